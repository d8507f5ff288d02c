#pragma once
// The saved settings of the desktop program: integer values in the registry, under the key an
// existing user's settings already live in.
#include <string_view>

namespace quelm::win {

// HKEY_CURRENT_USER\<kSettingsKey>
inline constexpr wchar_t kSettingsKey[] =
    L"Software\\Local AppWizard-Generated Applications\\QuelmRandomizer\\Settings";

class RegistrySettings {
 public:
  // The stored value, or `fallback` when it is missing or not a number.
  int ReadInt(std::string_view name, int fallback) const;
  // Stores `value` as a DWORD; false when the key cannot be created or written.
  bool WriteInt(std::string_view name, int value);
};

}  // namespace quelm::win
