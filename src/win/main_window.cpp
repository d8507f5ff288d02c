#include "win/main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <optional>

#include "platform/file_error.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"
#include "rom/acceptance.h"
#include "run/run.h"
#include "win/dialogs.h"
#include "win/resource.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

constexpr wchar_t kWindowClass[] = L"QuelmRandomizerFrame";
constexpr int kStatusBarId = 59393;

// "SNES Files (*.smc;*.sfc)|*.smc; *.sfc|All Files (*.*)|*.*||" with its bars turned into the
// zeros the file dialogs want.
std::wstring FileFilter() {
  std::wstring filter = LoadText(IDS_ROM_FILTER);
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  return filter;
}

// Shows the system's Open or Save dialog for ROM files, starting from `initial`; the chosen
// path, or nothing when the user cancels.
std::optional<std::wstring> AskForRomPath(HWND owner, bool save, const std::wstring& initial) {
  const std::wstring filter = FileFilter();
  std::wstring path = initial;
  path.resize(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  if (save) {
    dialog.lpstrDefExt = L"smc";
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
    if (!::GetSaveFileNameW(&dialog)) return std::nullopt;
  } else {
    dialog.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
  }
  path.resize(std::wcslen(path.c_str()));
  return path;
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

MainWindow::MainWindow() : model_(files_, sink_), form_(model_) {
  model_.SetListener(this);
}

bool MainWindow::Create(int showCommand) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAINFRAME));
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszMenuName = MAKEINTRESOURCEW(IDR_MAINFRAME);
  windowClass.lpszClassName = kWindowClass;
  if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return false;
  }
  accelerators_ = ::LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME));

  // No sizing border: the form decides the window's size.
  const DWORD style = WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME & ~WS_MAXIMIZEBOX;
  hwnd_ = ::CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, L"", style, CW_USEDEFAULT,
                            CW_USEDEFAULT, 400, 700, nullptr, nullptr, instance, this);
  if (hwnd_ == nullptr) return false;
  sink_.boxes.SetOwner(hwnd_);
  ::ShowWindow(hwnd_, showCommand);
  ::UpdateWindow(hwnd_);
  return true;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    reinterpret_cast<MainWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->Handle(message, wParam, lParam)
              : ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      statusBar_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0,
                                     0, hwnd_, reinterpret_cast<HMENU>(kStatusBarId),
                                     ::GetModuleHandleW(nullptr), nullptr);
      if (statusBar_ == nullptr) return -1;
      if (!form_.Create(hwnd_)) return -1;
      model_.LoadSettings(settings_);
      form_.InitialUpdate();
      ::ShowWindow(form_.hwnd(), SW_SHOW);
      FitToForm();
      FormChanged(form::kPartAll);
      return 0;
    }
    case WM_SIZE:
      ::SendMessageW(statusBar_, WM_SIZE, 0, 0);
      return 0;
    case WM_INITMENUPOPUP: {
      // Save and Enter Code work on an accepted ROM only.
      auto menu = reinterpret_cast<HMENU>(wParam);
      ::EnableMenuItem(menu, ID_FILE_SAVE,
                       MF_BYCOMMAND | (model_.SaveEnabled() ? MF_ENABLED : MF_GRAYED));
      ::EnableMenuItem(menu, ID_ENTER_CODE,
                       MF_BYCOMMAND | (model_.EnterCodeEnabled() ? MF_ENABLED : MF_GRAYED));
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      std::wstring path(MAX_PATH * 4, L'\0');
      const UINT n = ::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size()));
      ::DragFinish(drop);
      path.resize(n);
      if (n > 0) model_.OpenFile(Narrow(path));
      return 0;
    }
    case WM_CLOSE:
      model_.SaveSettings(settings_);
      ::DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

void MainWindow::OnCommand(int id) {
  switch (id) {
    case ID_FILE_OPEN:
      OnFileOpen();
      break;
    case ID_FILE_SAVE:
      if (model_.SaveEnabled()) OnFileSave();  // the accelerator follows the menu item's state
      break;
    case ID_ENTER_CODE:
      if (model_.EnterCodeEnabled()) OnEnterCode();
      break;
    case ID_APP_ABOUT:
      ShowAboutBox(hwnd_);
      break;
    case ID_APP_EXIT:
      ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void MainWindow::FitToForm() {
  // The frame takes the form's size plus menu, status bar and borders, never growing.
  RECT form{};
  ::GetWindowRect(form_.hwnd(), &form);
  RECT status{};
  ::GetWindowRect(statusBar_, &status);
  RECT frame{0, 0, form.right - form.left, form.bottom - form.top + (status.bottom - status.top)};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  RECT now{};
  ::GetWindowRect(hwnd_, &now);
  const int width = std::min<int>(frame.right - frame.left, now.right - now.left);
  const int height = std::min<int>(frame.bottom - frame.top, now.bottom - now.top);
  ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  const int parts[] = {width - 180, width - 120, width - 60, -1};
  ::SendMessageW(statusBar_, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
  ::SendMessageW(statusBar_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L"CAP"));
  ::SendMessageW(statusBar_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(L"NUM"));
  ::SendMessageW(statusBar_, SB_SETTEXTW, 3, reinterpret_cast<LPARAM>(L"SCRL"));
}

void MainWindow::FormChanged(unsigned parts) {
  form_.Refresh(parts);
  if (parts & form::kPartStatus) {
    ::SendMessageW(statusBar_, SB_SETTEXTW, 0,
                   reinterpret_cast<LPARAM>(Widen(std::string(model_.StatusText())).c_str()));
  }
  if (parts & form::kPartDocument) {
    const std::wstring document =
        model_.RomLoaded() ? FileNameOf(Widen(model_.RomName())) : std::wstring(L"Untitled");
    ::SetWindowTextW(hwnd_, (document + L" - " + LoadText(IDS_APP_TITLE)).c_str());
  }
}

std::string MainWindow::StatusText() const {
  const LRESULT length = ::SendMessageW(statusBar_, SB_GETTEXTLENGTHW, 0, 0);
  std::wstring text(static_cast<size_t>(LOWORD(length)) + 1, L'\0');
  ::SendMessageW(statusBar_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(LOWORD(length));
  return Narrow(text);
}

void MainWindow::OnFileOpen() {
  model_.BeginOpen();
  const std::optional<std::wstring> path = AskForRomPath(hwnd_, false, L"");
  if (path) model_.OpenFile(Narrow(*path));
}

void MainWindow::OnEnterCode() {
  const std::optional<std::string> typed = AskForCode(hwnd_);
  if (typed) model_.EnterCode(*typed);
}

void MainWindow::OnFileSave() {
  const std::optional<std::wstring> path = AskForRomPath(hwnd_, true, Widen(model_.SaveName()));
  if (path) model_.Save(Narrow(*path));
}

}  // namespace quelm::win
