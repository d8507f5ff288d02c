#pragma once
#include <QByteArray>
#include <memory>
#include <string>
#include <string_view>

#include "form/settings_store.h"

class QSettings;

namespace quelm::app {

// The program's settings file: ~/.config/QuelmRandomizer/QuelmRandomizer.conf on Linux (under
// $XDG_CONFIG_HOME when set); on Windows the registry key HKEY_CURRENT_USER\Software\Local
// AppWizard-Generated Applications\QuelmRandomizer, as it always was.
std::unique_ptr<QSettings> OpenAppSettings();

// Moves the settings of the first versions' location (~/.config/Local AppWizard-Generated
// Applications/QuelmRandomizer.conf) into the program's own file, once: only when the own file
// holds nothing yet; the old file is removed after the copy. Returns true when it moved some.
bool MoveOldSettings();

// The saved settings in the section "Settings" of the program's settings file, and the main
// window's geometry beside them.
class QtSettingsStore final : public form::SettingsStore {
 public:
  QtSettingsStore();
  ~QtSettingsStore() override;
  QtSettingsStore(const QtSettingsStore&) = delete;
  QtSettingsStore& operator=(const QtSettingsStore&) = delete;

  int ReadInt(std::string_view name, int defaultValue) const override;
  void WriteInt(std::string_view name, int value) override;
  std::string ReadText(std::string_view name) const override;
  void WriteText(std::string_view name, std::string_view value) override;
  void Flush() override;

  // QWidget::saveGeometry()'s bytes; empty when none were saved.
  QByteArray windowGeometry() const;
  void setWindowGeometry(const QByteArray& geometry);

 private:
  std::unique_ptr<QSettings> m_settings;
};

}  // namespace quelm::app
