/*
 * Keeps the program's settings as values under one key of the current user's registry hive,
 * turning names and texts between UTF-8 and UTF-16. Reads go straight to RegGetValueW, which also
 * checks the value's type; both writes share one helper that creates the key if it is missing.
 */
#include "win/registry_settings.h"

#include <windows.h>

#include "win/win_text.h"

namespace quelm::win {
namespace {

// Opens or creates the key for each single write and closes it again, so no key handle is held
// between calls.
void SetValue(std::string_view name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    return;  // settings that cannot be kept are lost, as a forced end would lose them
  }
  ::RegSetValueExW(key, Widen(std::string(name)).c_str(), 0, type, static_cast<const BYTE*>(data),
                   size);
  ::RegCloseKey(key);
}

}  // namespace

int RegistrySettings::ReadInt(std::string_view name, int defaultValue) const {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status =
      ::RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, Widen(std::string(name)).c_str(),
                     RRF_RT_REG_DWORD, nullptr, &value, &size);
  // The DWORD is read back as a signed int, so -1 written as 0xFFFFFFFF comes back as -1.
  return status == ERROR_SUCCESS ? static_cast<int>(value) : defaultValue;
}

void RegistrySettings::WriteInt(std::string_view name, int value) {
  const DWORD data = static_cast<DWORD>(value);
  SetValue(name, REG_DWORD, &data, sizeof data);
}

std::string RegistrySettings::ReadText(std::string_view name) const {
  const std::wstring wideName = Widen(std::string(name));
  DWORD size = 0;
  // This first call passes no buffer and only asks for the size in bytes, terminator included.
  if (::RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, wideName.c_str(), RRF_RT_REG_SZ, nullptr,
                     nullptr, &size) != ERROR_SUCCESS) {
    return {};
  }
  // One spare wide character beyond the reported size leaves room for a terminator even if the
  // stored string lacks one.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, wideName.c_str(), RRF_RT_REG_SZ, nullptr,
                     text.data(), &size) != ERROR_SUCCESS) {
    return {};
  }
  // Cuts at the first NUL so neither the terminator nor the spare character ends up in the text.
  text.resize(wcslen(text.c_str()));
  return Narrow(text);
}

void RegistrySettings::WriteText(std::string_view name, std::string_view value) {
  const std::wstring wide = Widen(std::string(value));
  // The size counts the terminating NUL: "ab" is stored as 3 wide characters, 6 bytes.
  SetValue(name, REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

}  // namespace quelm::win
