#include "win/registry_settings.h"

#include <windows.h>

#include <string>

#include "win/win_text.h"

namespace quelm::win {

int RegistrySettings::ReadInt(std::string_view name, int fallback) const {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status =
      ::RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, Widen(std::string(name)).c_str(),
                     RRF_RT_REG_DWORD, nullptr, &value, &size);
  return status == ERROR_SUCCESS ? static_cast<int>(value) : fallback;
}

bool RegistrySettings::WriteInt(std::string_view name, int value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD data = static_cast<DWORD>(value);
  const LSTATUS status = ::RegSetValueExW(key, Widen(std::string(name)).c_str(), 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&data), sizeof data);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace quelm::win
