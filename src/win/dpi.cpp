/*
 * Looks up the per-monitor user32 calls by name at run time and falls back to the system-wide
 * calls where they are missing. Each lookup is done once, on the first call, and kept in a
 * function-local static.
 */
#include "win/dpi.h"

namespace quelm::win {
namespace {

template <typename Function>
Function UserFunction(const char* name) {
  // Null when user32 does not export the name.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

UINT DpiOf(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = UserFunction<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  // Reached when the call is missing or returned 0. GetDC(nullptr) gives the screen's context, and
  // a failed query ends at 96.
  HDC dc = ::GetDC(window);
  const int dpi = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc != nullptr) ::ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

int MetricAt(int index, UINT dpi) {
  using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
  static const auto forDpi = UserFunction<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
  // Without the per-DPI call, the metric is the system-wide one whatever dpi is given.
  if (forDpi != nullptr) return forDpi(index, dpi);
  return ::GetSystemMetrics(index);
}

void AdjustForDpi(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi) {
  using AdjustFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto forDpi = UserFunction<AdjustFn>("AdjustWindowRectExForDpi");
  if (forDpi != nullptr && forDpi(&rect, style, menu, exStyle, dpi)) return;
  ::AdjustWindowRectEx(&rect, style, menu, exStyle);
}

void TakeOverDialogScaling(HWND dialog) {
  using BehaviorFn = BOOL(WINAPI*)(HWND, int, int);
  static const auto setBehavior = UserFunction<BehaviorFn>("SetDialogDpiChangeBehavior");
  constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
  if (setBehavior != nullptr) setBehavior(dialog, kDisableAll, kDisableAll);
}

}  // namespace quelm::win
