#pragma once
#include <memory>
#include <string_view>

class QSettings;

namespace quelm::app {

// The saved settings: integer values in the section "Settings" of the application's settings
// store (organisation "Local AppWizard-Generated Applications", application "QuelmRandomizer").
class SettingsAdapter {
 public:
  SettingsAdapter();
  ~SettingsAdapter();
  SettingsAdapter(const SettingsAdapter&) = delete;
  SettingsAdapter& operator=(const SettingsAdapter&) = delete;

  // The saved value, or `defaultValue` when there is none or it is not an integer.
  int ReadInt(std::string_view name, int defaultValue) const;
  void WriteInt(std::string_view name, int value);
  // Writes pending changes to the store now.
  void Sync();

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace quelm::app
