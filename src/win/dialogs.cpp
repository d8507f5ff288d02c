/*
 * Runs the two modal dialogs from the program's own resources. Each procedure ends its dialog with
 * the id of the button pressed, and DialogBoxParamW hands that id back to the caller.
 */
#include "win/dialogs.h"

#include "win/resource.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

INT_PTR CALLBACK AboutProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  // TRUE leaves the initial focus to the system.
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    ::EndDialog(hwnd, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// OK hands back the edit box's text as it stands.
INT_PTR CALLBACK CodeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // lParam is the address of AskForCode's string, which stays alive for the whole modal call.
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      // The user types at once: the focus starts in the edit box (FALSE keeps it there).
      ::SetFocus(::GetDlgItem(hwnd, IDC_CODE_ENTRY));
      return FALSE;
    case WM_COMMAND:
      // The text is read before EndDialog, while the edit box still exists.
      if (LOWORD(wParam) == IDOK) {
        auto* text = reinterpret_cast<std::string*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
        *text = WindowText(::GetDlgItem(hwnd, IDC_CODE_ENTRY));
      }
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void ShowAboutBox(HWND owner) {
  ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, AboutProc,
                    0);
}

std::optional<std::string> AskForCode(HWND owner) {
  std::string text;
  const INT_PTR result =
      ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ENTER_CODE), owner,
                        CodeProc, reinterpret_cast<LPARAM>(&text));
  // Anything but IDOK gives nothing, including a failed dialog (-1); the close box arrives as
  // IDCANCEL.
  if (result != IDOK) return std::nullopt;
  return text;
}

}  // namespace quelm::win
