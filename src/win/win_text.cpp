/*
 * Converts between the program's UTF-8 and the UTF-16 that Win32 calls take, and wraps string
 * resources and window texts in those conversions.
 */
#include "win/win_text.h"

#include "platform/utf16.h"

namespace quelm::win {

std::wstring Widen(const std::string& utf8) {
  return Utf16FromUtf8(utf8, InvalidUtf8::kReplace).value_or(L"");
}

std::string Narrow(const std::wstring& wide) {
  return Utf8FromUtf16(wide);
}

std::wstring LoadText(UINT id) {
  const wchar_t* text = nullptr;
  // With a zero length the call hands out a pointer into the resource itself.
  const int n = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  // A missing resource gives 0 and so an empty text; the resource string need not end in NUL, so n
  // bounds the copy.
  return n > 0 ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
}

std::string WindowText(HWND window) {
  const int n = ::GetWindowTextLengthW(window);
  // One extra character holds the NUL that GetWindowTextW writes; the resize then drops it.
  std::wstring wide(static_cast<size_t>(n) + 1, L'\0');
  ::GetWindowTextW(window, wide.data(), n + 1);
  wide.resize(static_cast<size_t>(n));
  return Narrow(wide);
}

void SetWindowTextUtf8(HWND window, const std::string& utf8) {
  ::SetWindowTextW(window, Widen(utf8).c_str());
}

}  // namespace quelm::win
