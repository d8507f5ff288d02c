/*
 * Converts between UTF-8 and UTF-16 with two calls each. The first call asks for the output
 * length, and the second converts into a buffer of exactly that size.
 */
#include <windows.h>

#include "platform/utf16.h"

namespace quelm {

std::optional<std::wstring> Utf16FromUtf8(std::string_view utf8, InvalidUtf8 invalid) {
  // An empty input returns early, because the system call reports a zero length as failure.
  if (utf8.empty()) return std::wstring();
  const DWORD flags = invalid == InvalidUtf8::kRefuse ? MB_ERR_INVALID_CHARS : 0;
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  // A second call that converts fewer units than the first call counted is treated as a failure.
  if (::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), n) != n) {
    return std::nullopt;
  }
  return wide;
}

std::string Utf8FromUtf16(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  // A failed length query gives an empty string rather than an error.
  if (n <= 0) return {};
  std::string utf8(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace quelm
