/*
 * Integer settings go through a QSettings store opened under the application's organisation and
 * application names, with each key placed in the settings section.
 */
#include "app/settings_adapter.h"

#include <QSettings>

#include "app/qt_text.h"
#include "app_strings.h"

namespace quelm::app {
namespace {

QString Key(std::string_view name) {
  // Key("x") gives "<section>/x", the group/key form QSettings uses for a key inside a group.
  return ToQString(text::kSettingsSection) + QLatin1Char('/') + ToQString(name);
}

}  // namespace

SettingsAdapter::SettingsAdapter()
    : settings_(std::make_unique<QSettings>(ToQString(text::kSettingsOrganization),
                                            ToQString(text::kSettingsApplication))) {}

SettingsAdapter::~SettingsAdapter() = default;

int SettingsAdapter::ReadInt(std::string_view name, int defaultValue) const {
  const QVariant value = settings_->value(Key(name));
  if (!value.isValid()) return defaultValue;
  bool ok = false;
  const int number = value.toInt(&ok);
  return ok ? number : defaultValue;
}

void SettingsAdapter::WriteInt(std::string_view name, int value) {
  settings_->setValue(Key(name), value);
}

void SettingsAdapter::Sync() {
  settings_->sync();
}

}  // namespace quelm::app
