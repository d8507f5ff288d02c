/*
 * Builds the main frame window and passes menu commands, dropped files, timer ticks and scale
 * changes to the form model. The window is the model's listener: FormChanged refreshes the form,
 * the status pane, the title and the recent-file menu items. FitToForm sizes the window around the
 * form's layout, fitted to the height of the monitor's work area, and runs again whenever the
 * scale, the work area or the restored position changes. The settings keep the window's last
 * top-left corner, which is restored after creation and saved on close. A notice stays in the
 * status pane until a timer brings back the ordinary status text.
 */
#include "win/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <optional>

#include "form/form_texts.h"
#include "win/dialogs.h"
#include "win/dpi.h"
#include "win/resource.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

// The frame's class name; Create accepts that it may already be registered in this process.
constexpr wchar_t kWindowClass[] = L"QuelmRandomizerFrame";
constexpr int kStatusBarId = 59393;
// The only timer this window sets; when it fires, the current notice ends.
constexpr UINT_PTR kNoticeTimer = 1;
// Where the window was left, in screen coordinates (kept with the settings).
constexpr std::string_view kWindowLeft = "WindowLeft";
constexpr std::string_view kWindowTop = "WindowTop";
// What ReadInt returns when no position was saved; RestorePosition then leaves the window where
// the system placed it.
constexpr int kNoPosition = INT_MIN;

// Keeps the text after the last backslash or slash: "C:\roms\game.smc" gives "game.smc"; a path
// with no separator comes back whole.
std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Whether `path` ends in `extension` (".json"), in any case.
bool HasExtension(const std::wstring& path, const wchar_t* extension) {
  const size_t n = std::wcslen(extension);
  // With ".json" (n = 5) and "a.JSON", the last five characters are compared without regard to
  // case and match; a path shorter than the extension is false.
  return path.size() >= n && ::lstrcmpiW(path.c_str() + path.size() - n, extension) == 0;
}

// The work area of the monitor nearest to `rect`.
RECT WorkAreaNear(const RECT& rect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ::GetMonitorInfoW(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

// `rect` moved (not resized, unless it is larger) so that it lies inside `area`.
RECT ClampInto(RECT rect, const RECT& area) {
  // Example: a 400-wide rect at left 100 in an area from 0 to 300 becomes 300 wide with left
  // clamp(100, 0, 0) = 0; a 200-wide rect at left -50 in an area from 0 to 1920 moves to left 0.
  const int width = std::min<int>(rect.right - rect.left, area.right - area.left);
  const int height = std::min<int>(rect.bottom - rect.top, area.bottom - area.top);
  const int left = std::clamp<int>(rect.left, area.left, area.right - width);
  const int top = std::clamp<int>(rect.top, area.top, area.bottom - height);
  return {left, top, left + width, top + height};
}

}  // namespace

// The model is built on files_ and sink_, and the form on the model, so those members have to be
// initialized first, which C++ does in declaration order. SetListener makes the model's change
// reports reach FormChanged.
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
  // `this` travels as the creation parameter so that WindowProc can bind it at WM_NCCREATE.
  // 400x700 is only provisional, because WM_CREATE runs inside this call and FitToForm sets the
  // real size.
  hwnd_ = ::CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, L"", style, CW_USEDEFAULT,
                            CW_USEDEFAULT, 400, 700, nullptr, nullptr, instance, this);
  if (hwnd_ == nullptr) return false;
  // The message boxes need an owner, so this waits until the window exists.
  sink_.boxes.SetOwner(hwnd_);
  // Runs before ShowWindow, so the window first appears at its saved place.
  RestorePosition();
  ::ShowWindow(hwnd_, showCommand);
  ::UpdateWindow(hwnd_);
  return true;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that come before WM_NCCREATE find no object and go to DefWindowProcW. Setting hwnd_
  // here lets Handle use it during WM_CREATE, before CreateWindowExW has returned.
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
      // The scale is recorded before the form is built; Rescale and AdjustForDpi use it later.
      dpi_ = DpiOf(hwnd_);
      statusBar_ = ::CreateWindowExW(
          0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_TOOLTIPS, 0, 0, 0, 0, hwnd_,
          reinterpret_cast<HMENU>(kStatusBarId), ::GetModuleHandleW(nullptr), nullptr);
      // Returning -1 makes CreateWindowExW fail, and Create then returns false.
      if (statusBar_ == nullptr) return -1;
      HMENU file = ::GetSubMenu(::GetMenu(hwnd_), 0);
      for (int i = 0; file != nullptr && i < ::GetMenuItemCount(file); ++i) {
        // Notes where the first recent-file item sits in the File menu; ShowRecentFiles inserts
        // the entries at that position.
        if (::GetMenuItemID(file, i) == ID_FILE_MRU_FILE1) recentAt_ = i;
      }
      if (!form_.Create(hwnd_)) return -1;
      // Settings are loaded before InitialUpdate, so the controls first show the saved options.
      model_.LoadSettings(settings_);
      form_.InitialUpdate();
      ::ShowWindow(form_.hwnd(), SW_SHOW);
      // FitToForm needs both the status bar and the form; FormChanged(kPartAll) then fills in the
      // form, the status, the title and the recent files.
      FitToForm();
      FormChanged(form::kPartAll);
      return 0;
    }
    case WM_SIZE:
      ::SendMessageW(statusBar_, WM_SIZE, 0, 0);
      return 0;
    case WM_DPICHANGED: {
      // The window moved to a monitor with another scale, or the scale changed: the form
      // scales itself, then the window takes the place the system proposes, fitted again.
      const UINT dpi = HIWORD(wParam);
      // Rescale must receive the old scale, so dpi_ is updated only afterwards.
      form_.Rescale(dpi_, dpi);
      dpi_ = dpi;
      const auto* proposed = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(hwnd_, nullptr, proposed->left, proposed->top,
                     proposed->right - proposed->left, proposed->bottom - proposed->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      // The system's proposed rectangle is adjusted again because the form's laid-out size changes
      // with the scale.
      FitToForm();
      return 0;
    }
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE:
      FitToForm();  // the work area may have changed (resolution, task bar)
      // break rather than return, so DefWindowProcW also handles these messages.
      break;
    case WM_INITMENUPOPUP: {
      // Save and Enter Code work on an accepted ROM only; the exports on a run's image.
      auto menu = reinterpret_cast<HMENU>(wParam);
      const auto enable = [menu](UINT id, bool enabled) {
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
      };
      // States are worked out again each time the menu opens, so the menu keeps no state of its
      // own.
      enable(ID_FILE_SAVE, model_.SaveEnabled());
      enable(ID_ENTER_CODE, model_.EnterCodeEnabled());
      enable(ID_FILE_EXPORTPATCH, model_.RunProduced());
      enable(ID_FILE_SAVESPOILER, model_.RunProduced());
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kNoticeTimer) {
        ::KillTimer(hwnd_, kNoticeTimer);
        noticeShown_ = false;
        ShowStatus();
        return 0;
      }
      break;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      // The buffer holds MAX_PATH*4 characters. DragQueryFileW returns the copied length without
      // the terminator, and resize trims to it. Only the first dropped file is opened.
      std::wstring path(MAX_PATH * 4, L'\0');
      const UINT n = ::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size()));
      ::DragFinish(drop);
      path.resize(n);
      if (n > 0) model_.OpenFile(Narrow(path));
      return 0;
    }
    case WM_CLOSE:
      // Settings and position are saved while the window handle is still valid.
      model_.SaveSettings(settings_);
      SavePosition();
      ::DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      ::KillTimer(hwnd_, kNoticeTimer);
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

void MainWindow::OnCommand(int id) {
  // The four recent-file ids are consecutive: ID_FILE_MRU_FILE1 + 2 opens index 2, the third
  // entry.
  if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4) {
    model_.OpenRecentFile(static_cast<size_t>(id - ID_FILE_MRU_FILE1));
    return;
  }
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
    case ID_FILE_EXPORTPATCH:
      if (model_.RunProduced()) OnExportPatch();
      break;
    case ID_FILE_SAVESPOILER:
      if (model_.RunProduced()) OnSaveSpoiler();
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
  // A work-area message can arrive before WM_CREATE has made the status bar; nothing is fitted yet
  // then.
  if (statusBar_ == nullptr) return;
  RECT now{};
  ::GetWindowRect(hwnd_, &now);
  const RECT area = WorkAreaNear(now);
  RECT status{};
  ::GetWindowRect(statusBar_, &status);
  const int statusHeight = status.bottom - status.top;
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  RECT frame{0, 0, 0, 0};
  // An empty client rect widened by caption, menu and borders at dpi_ measures the frame alone.
  AdjustForDpi(frame, style, true, exStyle, dpi_);
  // The form gets what the work area leaves beside caption, menu, borders and status bar.
  const int room = (area.bottom - area.top) - (frame.bottom - frame.top) - statusHeight;
  const SIZE form = form_.Layout(room);
  ::SetWindowPos(form_.hwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The client area must hold the form with the status bar below it; the window then keeps its
  // top-left corner and is clamped into the work area.
  frame = {0, 0, form.cx, form.cy + statusHeight};
  AdjustForDpi(frame, style, true, exStyle, dpi_);
  RECT wanted{now.left, now.top, now.left + (frame.right - frame.left),
              now.top + (frame.bottom - frame.top)};
  wanted = ClampInto(wanted, area);
  ::SetWindowPos(hwnd_, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                 wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps on a narrow window takes more room than one line: make up for it.
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  // Example: form 900 + status 22 = 922, but after the menu wraps to two lines the client area is
  // 903, so the window grows by 19 and is clamped again.
  const int missing = form.cy + statusHeight - client.bottom;
  if (missing > 0) {
    wanted.bottom += missing;
    wanted = ClampInto(wanted, area);
    ::SetWindowPos(hwnd_, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                   wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SendMessageW(statusBar_, WM_SIZE, 0, 0);

  const int width = form.cx;
  const int pane = ::MulDiv(40, static_cast<int>(dpi_), 96);  // "SCRL" and the pane's margins
  // Right edges of the status parts. At width 400 and 96 dpi, pane is 40, so the edges are 280,
  // 320, 360, and -1 reaches the window's edge; at 144 dpi, pane is 60.
  const int parts[] = {width - 3 * pane, width - 2 * pane, width - pane, -1};
  ::SendMessageW(statusBar_, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
  ::SendMessageW(statusBar_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L"CAP"));
  ::SendMessageW(statusBar_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(L"NUM"));
  ::SendMessageW(statusBar_, SB_SETTEXTW, 3, reinterpret_cast<LPARAM>(L"SCRL"));
}

void MainWindow::RestorePosition() {
  const int left = settings_.ReadInt(kWindowLeft, kNoPosition);
  const int top = settings_.ReadInt(kWindowTop, kNoPosition);
  if (left == kNoPosition || top == kNoPosition) return;
  RECT now{};
  ::GetWindowRect(hwnd_, &now);
  // Only the corner is restored; the size stays the current one, because the form decides it.
  RECT wanted{left, top, left + (now.right - now.left), top + (now.bottom - now.top)};
  // A monitor that is gone or smaller now: the window comes back on the nearest one, whole.
  wanted = ClampInto(wanted, WorkAreaNear(wanted));
  ::SetWindowPos(hwnd_, nullptr, wanted.left, wanted.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The scale or the work area may differ there.
  const UINT dpi = DpiOf(hwnd_);
  if (dpi != dpi_) {
    form_.Rescale(dpi_, dpi);
    dpi_ = dpi;
  }
  FitToForm();
}

void MainWindow::SavePosition() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  RECT rect{};
  // A minimized or maximized window's current rect is not the one it returns to, so the normal
  // position is used. The offset turns work-area coordinates into screen coordinates; for example,
  // a 48-pixel task bar on the left adds 48.
  if (::IsIconic(hwnd_) || ::IsZoomed(hwnd_)) {
    // Where it would come back to; these are work-area coordinates.
    ::GetWindowPlacement(hwnd_, &placement);
    rect = placement.rcNormalPosition;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info);
    ::OffsetRect(&rect, info.rcWork.left - info.rcMonitor.left,
                 info.rcWork.top - info.rcMonitor.top);
  } else {
    ::GetWindowRect(hwnd_, &rect);
  }
  settings_.WriteInt(kWindowLeft, rect.left);
  settings_.WriteInt(kWindowTop, rect.top);
}

void MainWindow::FormChanged(unsigned parts) {
  form_.Refresh(parts);
  // A new notice is shown and starts the timer. The same notice again, while it is still shown,
  // leaves the pane and the timer alone. An empty notice, or one whose timer has run out, ends it
  // and brings back the status text.
  if (parts & form::kPartStatus) {
    // A new notice ("Saved ...") stays for a while; any other change (a run, Open) ends it and
    // shows the status at once.
    const std::string& notice = model_.Notice();
    if (!notice.empty() && notice != shownNotice_) {
      shownNotice_ = notice;
      ShowNotice(notice);
    } else if (notice.empty() || !noticeShown_) {
      shownNotice_ = notice;
      ::KillTimer(hwnd_, kNoticeTimer);
      noticeShown_ = false;
      ShowStatus();
      ::UpdateWindow(statusBar_);  // a run is one synchronous call: show "Busy" while it works
    }
  }
  if (parts & form::kPartDocument) {
    // The title is the ROM's file name without its folder, or the untitled text when no ROM is
    // loaded.
    const std::wstring document =
        model_.RomLoaded() ? FileNameOf(Widen(model_.RomName())) : LoadText(IDS_UNTITLED);
    ::SetWindowTextW(hwnd_, (document + L" - " + LoadText(IDS_APP_TITLE)).c_str());
  }
  if (parts & form::kPartRecentFiles) ShowRecentFiles();
}

void MainWindow::ShowStatus() {
  ::SendMessageW(statusBar_, SB_SETTEXTW, 0,
                 reinterpret_cast<LPARAM>(Widen(std::string(model_.StatusText())).c_str()));
  ::SendMessageW(statusBar_, SB_SETTIPTEXTW, 0, reinterpret_cast<LPARAM>(L""));
}

void MainWindow::ShowNotice(const std::string& text) {
  if (text.empty()) return;
  // "Saved <path>" rarely fits the message pane: "Saved " stays, the middle of the path gives
  // way so that its end stays in view, and the whole text is the pane's tool tip.
  const std::wstring whole = Widen(text);
  std::wstring prefix = Widen(std::string(form::kSavedNoticePrefix));
  // The prefix is kept only when the text starts with it; otherwise the whole text is treated as
  // the part to shorten.
  if (!whole.starts_with(prefix)) prefix.clear();
  // DT_MODIFYSTRING can write up to four characters beyond the text, so four nul characters give
  // it room.
  std::wstring path = whole.substr(prefix.size()) + std::wstring(4, L'\0');  // room for "..."
  RECT pane{};
  ::SendMessageW(statusBar_, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&pane));
  // 8 pixels at 96 dpi, scaled to the current dpi_.
  pane.right -= ::MulDiv(8, static_cast<int>(dpi_), 96);  // the pane's own margins
  if (HDC screen = ::GetDC(statusBar_)) {
    // The text is measured and cut in a memory DC that uses the status bar's font; the old font is
    // put back before the DC is deleted.
    if (HDC dc = ::CreateCompatibleDC(screen)) {  // measured and cut off screen
      const HGDIOBJ old =
          ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(statusBar_, WM_GETFONT, 0, 0)));
      RECT used = pane;
      ::DrawTextW(dc, prefix.c_str(), -1, &used, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
      // The path gets the pane's width minus what the prefix takes.
      pane.left += used.right - used.left;
      ::DrawTextW(dc, path.data(), -1, &pane,
                  DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX);
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
    }
    ::ReleaseDC(statusBar_, screen);
  }
  // c_str() stops at the first nul, so the padding is dropped from the shown text.
  const std::wstring shown = prefix + path.c_str();
  ::SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  ::SendMessageW(statusBar_, SB_SETTIPTEXTW, 0, reinterpret_cast<LPARAM>(whole.c_str()));
  // Each notice restarts the timer, so the newest one gets the full time.
  noticeShown_ = true;
  ::SetTimer(hwnd_, kNoticeTimer, kNoticeMilliseconds, nullptr);
}

void MainWindow::ShowRecentFiles() {
  HMENU file = ::GetSubMenu(::GetMenu(hwnd_), 0);
  if (file == nullptr || recentAt_ < 0) return;
  // All four ids are removed, whether or not they exist; the new list is then inserted at the
  // recorded position.
  for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id) {
    ::DeleteMenu(file, id, MF_BYCOMMAND);
  }
  const std::vector<std::string>& recent = model_.RecentFiles();
  if (recent.empty()) {
    ::InsertMenuW(file, static_cast<UINT>(recentAt_), MF_BYPOSITION | MF_STRING | MF_GRAYED,
                  ID_FILE_MRU_FILE1, L"Recent File");
    return;
  }
  // Stops at the list's end or at kRecentFileCount, whichever comes first.
  for (size_t i = 0; i < recent.size() && i < form::kRecentFileCount; ++i) {
    // "&1 C:\path\to\game.smc": the number is the entry's key; an ampersand in a name is shown.
    std::wstring text = L"&" + std::to_wstring(i + 1) + L" ";
    for (wchar_t c : Widen(recent[i])) {
      text += c;
      // A doubled ampersand shows as one: "R&D.smc" becomes "R&&D.smc" and is not read as a
      // shortcut key.
      if (c == L'&') text += L'&';
    }
    ::InsertMenuW(file, static_cast<UINT>(recentAt_ + static_cast<int>(i)),
                  MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1 + static_cast<UINT>(i),
                  text.c_str());
  }
}

// A full notice is kept in the tip. ShowStatus clears the tip, so an empty tip means the pane
// shows the plain status, and the pane's own text is read instead.
std::string MainWindow::StatusText() const {
  // A notice cut to fit the pane is whole in the pane's tool tip.
  std::wstring tip(32768, L'\0');
  ::SendMessageW(statusBar_, SB_GETTIPTEXTW, MAKEWPARAM(0, tip.size()),
                 reinterpret_cast<LPARAM>(tip.data()));
  tip.resize(std::wcslen(tip.c_str()));
  return tip.empty() ? StatusPaneText() : Narrow(tip);
}

std::string MainWindow::StatusPaneText() const {
  const LRESULT length = ::SendMessageW(statusBar_, SB_GETTEXTLENGTHW, 0, 0);
  // The low word of the reply is the length; one more character holds the terminator, which is
  // trimmed afterwards.
  std::wstring text(static_cast<size_t>(LOWORD(length)) + 1, L'\0');
  ::SendMessageW(statusBar_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(LOWORD(length));
  return Narrow(text);
}

void MainWindow::OnFileOpen() {
  // The model is told before the dialog opens, whether or not a file is chosen.
  model_.BeginOpen();
  const std::optional<ChosenFile> chosen = chooser_->Choose(hwnd_, FileKind::kOpenRom, L"");
  if (chosen) model_.OpenFile(Narrow(chosen->path));
}

void MainWindow::OnEnterCode() {
  const std::optional<std::string> typed = AskForCode(hwnd_);
  if (typed) model_.EnterCode(*typed);
}

void MainWindow::OnFileSave() {
  const std::optional<ChosenFile> chosen =
      chooser_->Choose(hwnd_, FileKind::kSaveRom, Widen(model_.SaveName()));
  if (chosen) model_.Save(Narrow(chosen->path));
}

void MainWindow::OnExportPatch() {
  const std::optional<ChosenFile> chosen =
      chooser_->Choose(hwnd_, FileKind::kPatch, Widen(model_.PatchName()));
  if (chosen) model_.ExportPatch(Narrow(chosen->path));
}

void MainWindow::OnSaveSpoiler() {
  using Format = form::FormModel::SpoilerFormat;
  const std::optional<ChosenFile> chosen =
      chooser_->Choose(hwnd_, FileKind::kSpoiler, Widen(model_.SpoilerName(Format::kText)));
  if (!chosen) return;
  // The format follows the file's type: its extension, else the type chosen in the dialog.
  Format format = chosen->filterIndex == 2   ? Format::kJson
                  : chosen->filterIndex == 3 ? Format::kHtml
                                             : Format::kText;
  if (HasExtension(chosen->path, L".json")) format = Format::kJson;
  if (HasExtension(chosen->path, L".txt")) format = Format::kText;
  if (HasExtension(chosen->path, L".html") || HasExtension(chosen->path, L".htm"))
    format = Format::kHtml;
  model_.SaveSpoiler(Narrow(chosen->path), format);
}

}  // namespace quelm::win
