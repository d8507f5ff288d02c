#include "app/qt_settings_store.h"

#include <QSettings>

#include "app/qt_text.h"
#include "app_strings.h"

namespace quelm::app {
namespace {

QString Key(std::string_view name) {
  return ToQString(text::kSettingsSection) + QLatin1Char('/') + ToQString(name);
}

}  // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(ToQString(text::kSettingsOrganization),
                                             ToQString(text::kSettingsApplication))) {}

QtSettingsStore::~QtSettingsStore() = default;

int QtSettingsStore::ReadInt(std::string_view name, int defaultValue) const {
  const QVariant value = m_settings->value(Key(name));
  if (!value.isValid()) return defaultValue;
  bool ok = false;
  const int number = value.toInt(&ok);
  return ok ? number : defaultValue;
}

void QtSettingsStore::WriteInt(std::string_view name, int value) {
  m_settings->setValue(Key(name), value);
}

std::string QtSettingsStore::ReadText(std::string_view name) const {
  return ToStdString(m_settings->value(Key(name)).toString());
}

void QtSettingsStore::WriteText(std::string_view name, std::string_view value) {
  // An empty text is no value: the entry leaves the store.
  if (value.empty()) {
    m_settings->remove(Key(name));
  } else {
    m_settings->setValue(Key(name), ToQString(value));
  }
}

void QtSettingsStore::Flush() {
  m_settings->sync();
}

}  // namespace quelm::app
