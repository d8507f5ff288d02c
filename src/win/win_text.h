#pragma once
// Text at the Win32 boundary: the program works in UTF-8, Windows in UTF-16.
#include <windows.h>

#include <string>

namespace quelm::win {

// The platform layer's conversion (platform/utf16.h), as the window code needs it: text for the
// eye, where bytes that are no UTF-8 show as U+FFFD rather than nothing.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

// A string resource of this program (empty if it is missing).
std::wstring LoadText(UINT id);

// A window's text in UTF-8.
std::string WindowText(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& utf8);

}  // namespace quelm::win
