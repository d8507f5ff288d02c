#include "app/qt_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/qt_text.h"
#include "app_strings.h"

namespace quelm::app {
namespace {

QString Key(std::string_view name) {
  return ToQString(text::kSettingsSection) + QLatin1Char('/') + ToQString(name);
}

}  // namespace

std::unique_ptr<QSettings> OpenAppSettings() {
#ifdef Q_OS_WIN
  const std::string_view organization = text::kOldSettingsOrganization;
#else
  const std::string_view organization = text::kSettingsOrganization;
#endif
  return std::make_unique<QSettings>(ToQString(organization),
                                     ToQString(text::kSettingsApplication));
}

bool MoveOldSettings() {
#ifdef Q_OS_WIN
  return false;  // the registry key never moved
#else
  QSettings old(ToQString(text::kOldSettingsOrganization), ToQString(text::kSettingsApplication));
  const QStringList keys = old.allKeys();
  if (keys.isEmpty()) return false;
  const std::unique_ptr<QSettings> settings = OpenAppSettings();
  // Settings saved at the new place are newer than any at the old one: the old ones stay unread.
  if (!settings->allKeys().isEmpty()) return false;
  for (const QString& key : keys) settings->setValue(key, old.value(key));
  settings->sync();
  if (settings->status() != QSettings::NoError) return false;  // the old file stays, for next time
  const QString oldFile = old.fileName();
  old.clear();
  old.sync();
  QFile::remove(oldFile);
  // The old organisation's folder held nothing else of ours; it goes when it is empty.
  QDir().rmdir(QFileInfo(oldFile).absolutePath());
  return true;
#endif
}

QtSettingsStore::QtSettingsStore() : m_settings(OpenAppSettings()) {}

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

QByteArray QtSettingsStore::windowGeometry() const {
  return m_settings->value(ToQString(text::kWindowGeometryKey)).toByteArray();
}

void QtSettingsStore::setWindowGeometry(const QByteArray& geometry) {
  m_settings->setValue(ToQString(text::kWindowGeometryKey), geometry);
}

}  // namespace quelm::app
