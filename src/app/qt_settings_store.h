#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "form/settings_store.h"

class QSettings;

namespace quelm::app {

// The saved settings in QSettings: the section "Settings" of organisation "Local
// AppWizard-Generated Applications", application "QuelmRandomizer".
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

 private:
  std::unique_ptr<QSettings> m_settings;
};

}  // namespace quelm::app
