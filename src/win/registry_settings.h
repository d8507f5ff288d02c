#pragma once
// The saved settings of the desktop program: values in the registry, under the key an existing
// user's settings already live in.
#include <string>
#include <string_view>

#include "form/settings_store.h"

namespace quelm::win {

// HKEY_CURRENT_USER\<kSettingsKey>
inline constexpr wchar_t kSettingsKey[] =
    L"Software\\Local AppWizard-Generated Applications\\QuelmRandomizer\\Settings";

class RegistrySettings final : public form::SettingsStore {
 public:
  // Integers are DWORD values, texts string values; a missing or mistyped value gives the default.
  int ReadInt(std::string_view name, int defaultValue) const override;
  void WriteInt(std::string_view name, int value) override;
  std::string ReadText(std::string_view name) const override;
  void WriteText(std::string_view name, std::string_view value) override;
};

}  // namespace quelm::win
