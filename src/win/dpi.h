#pragma once
// The scale a window is drawn at. The per-monitor calls arrived with Windows 10; on older systems
// they are looked up and missed, and the system-wide scale stands in.
#include <windows.h>

namespace quelm::win {

constexpr UINT kDefaultDpi = 96;  // 100 %

// The window's dots per inch (its monitor's, for a per-monitor aware program).
UINT DpiOf(HWND window);
// A system metric (SM_CXVSCROLL, ...) at `dpi`.
int MetricAt(int index, UINT dpi);
// The window size for a client area `rect` at `dpi` (AdjustWindowRectEx's answer at that scale).
void AdjustForDpi(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi);
// Keeps the system from resizing a dialog and its font by itself when the scale changes: the form
// scales itself, its option groups included (they do not sit on the dialog).
void TakeOverDialogScaling(HWND dialog);

}  // namespace quelm::win
