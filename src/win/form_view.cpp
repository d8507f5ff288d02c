/*
 * Runs the program's main form: a dialog whose option controls are moved into a scrollable sheet
 * so the form fits short screens. Create makes the dialog, and BuildOptionsPane then moves every
 * control above Randomize onto a sheet window inside a pane window. Layout sizes the pane to a
 * given height and lifts the controls below it, while ScrollTo, OnPaneScroll and PaneProc move the
 * sheet inside the pane. Handle turns control messages into model calls, Refresh writes the model
 * back, and refreshing_ keeps the two from feeding each other.
 */
#include "win/form_view.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "form/form_controls.h"
#include "platform/product_version.h"
#include "win/dpi.h"
#include "win/resource.h"
#include "win/tool_tip_strings.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

constexpr wchar_t kPaneClass[] = L"QuelmRandomizerOptionsPane";
constexpr wchar_t kSheetClass[] = L"QuelmRandomizerOptionsSheet";
constexpr int kPaneId = 1100;

// A click in the code box copies the whole code: the box handles the release as an edit box
// does, then selects everything and copies it.
LRESULT CALLBACK CodeBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  if (message == WM_LBUTTONUP) {
    // Default handling runs first, so the edit box places its caret for the click before the
    // select-all rather than after it.
    const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
    ::SendMessageW(hwnd, EM_SETSEL, 0, -1);
    ::SendMessageW(hwnd, WM_COPY, 0, 0);
    return result;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

bool RegisterPaneClasses(WNDPROC paneProc, WNDPROC sheetProc) {
  // Registration happens once per process. A class that already exists counts as success, and a
  // failure leaves the flag clear so the next call tries again.
  static bool registered = false;
  if (registered) return true;
  for (const auto& [name, proc] :
       {std::pair{kPaneClass, paneProc}, std::pair{kSheetClass, sheetProc}}) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      return false;
  }
  registered = true;
  return true;
}

// A child's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND child) {
  RECT rect{};
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool IsComboBox(HWND window) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  return ::lstrcmpiW(name, L"ComboBox") == 0;
}

int Scale(int value, UINT newDpi, UINT oldDpi) {
  // MulDiv rounds to the nearest value: 13 at 96 to 144 gives 19.5, which becomes 20. An oldDpi of
  // zero gives -1, which Rescale keeps out.
  return ::MulDiv(value, static_cast<int>(newDpi), static_cast<int>(oldDpi));
}

RECT Scale(const RECT& r, UINT newDpi, UINT oldDpi) {
  return {Scale(r.left, newDpi, oldDpi), Scale(r.top, newDpi, oldDpi),
          Scale(r.right, newDpi, oldDpi), Scale(r.bottom, newDpi, oldDpi)};
}

// The widest code a run can give with the font selected into `dc`: each field at its widest.
std::wstring WidestCode(HDC dc) {
  // Measures with whatever font the caller selected. The strict comparison keeps the first of
  // several equally wide texts, and the empty start lets any text with a width win.
  const auto width = [dc](const std::wstring& text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  };
  const auto widest = [&width](const auto& texts) {
    std::wstring best;
    for (const auto& text : texts) {
      const std::wstring wide = Widen(std::string(text));
      if (width(wide) > width(best)) best = wide;
    }
    return best;
  };
  const std::wstring hex = widest(std::array<std::string_view, 16>{
      "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d", "e", "f"});
  const std::wstring digit = widest(std::array<std::string_view, 3>{"0", "1", "2"});
  std::wstring code = Widen(GetProductVersion().value_or("0.0.0.0")) + L"-";
  for (int i = 0; i < 8; ++i) code += hex;
  code += L"-" + widest(kDifficultyNames) + L"-" + widest(kRandomModeNames) + L"-";
  for (size_t i = 0; i < kSettingCount; ++i) code += digit;
  return code;
}

}  // namespace

FormView::~FormView() {
  if (font_ != nullptr) ::DeleteObject(font_);
  if (codeFont_ != nullptr) ::DeleteObject(codeFont_);
}

bool FormView::Create(HWND parent) {
  // `this` is passed as the init parameter; DialogProc stores it and sets hwnd_ during
  // WM_INITDIALOG, before this call returns.
  hwnd_ =
      ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_QUELMRANDOMIZER_FORM),
                           parent, DialogProc, reinterpret_cast<LPARAM>(this));
  if (hwnd_ == nullptr) return false;
  TakeOverDialogScaling(hwnd_);
  if (!RegisterPaneClasses(PaneProc, SheetProc)) return false;
  BuildOptionsPane();
  return pane_ != nullptr && sheet_ != nullptr;
}

HWND FormView::Item(int id) const {
  // After BuildOptionsPane the options are children of the sheet, which GetDlgItem on the form no
  // longer finds, so a miss on the form is retried on the sheet. Before the sheet exists, the
  // form's answer stands.
  HWND item = ::GetDlgItem(hwnd_, id);
  return item != nullptr || sheet_ == nullptr ? item : ::GetDlgItem(sheet_, id);
}

void FormView::BuildOptionsPane() {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  full_ = {client.right, client.bottom};
  const RECT randomize = PlaceOf(::GetDlgItem(hwnd_, IDC_RANDOMIZE));

  // Everything above Randomize is an option group (or the Info and Common groups' contents).
  std::vector<HWND> options;
  int optionsBottom = 0;
  for (HWND child = ::GetWindow(hwnd_, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    const RECT place = PlaceOf(child);
    // A control counts as an option by its top edge alone: anything starting above Randomize goes
    // to the sheet, and everything else stays on the form with its place recorded for Layout.
    if (place.top < randomize.top) {
      options.push_back(child);
      optionsBottom = std::max<int>(optionsBottom, place.bottom);
    } else {
      below_.push_back(child);
      belowAt_.push_back(place);
    }
  }
  // The options end halfway between the lowest option's bottom and Randomize's top, rounded up:
  // 400 and 411 give (400 + 411 + 1) / 2 = 406.
  optionsHeight_ = (optionsBottom + randomize.top + 1) / 2;
  shown_ = optionsHeight_;

  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // Pane and sheet both start at the form's origin, so a control moved onto the sheet keeps the
  // client coordinates it had on the form. WS_EX_CONTROLPARENT lets the dialog keys reach the
  // controls inside both windows, and `this` is the creation parameter that PaneProc and SheetProc
  // read.
  pane_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kPaneClass, L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, full_.cx, optionsHeight_,
                            hwnd_, reinterpret_cast<HMENU>(kPaneId), instance, this);
  if (pane_ == nullptr) return;
  sheet_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kSheetClass, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                             full_.cx, optionsHeight_, pane_, nullptr, instance, this);
  if (sheet_ == nullptr) return;
  // Moved in their order, which is the keyboard's order among them; the pane comes first.
  HWND previous = HWND_TOP;
  for (HWND child : options) {
    ::SetParent(child, sheet_);
    ::SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = child;
  }
  ::SetWindowPos(pane_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

SIZE FormView::Layout(int maxHeight) {
  const int belowHeight = full_.cy - optionsHeight_;
  // Example with a full height of 600 and 480 of options (120 below): a maxHeight of 400 shows 280
  // of options. A maxHeight of 200 would give 80, so a quarter of the options, 120, is shown and
  // the form ends taller than asked.
  const bool scrolls = maxHeight < full_.cy;
  // However short the screen, a few rows of options stay in view.
  shown_ = scrolls ? std::max(maxHeight - belowHeight, optionsHeight_ / 4) : optionsHeight_;
  const int bar = scrolls ? MetricAt(SM_CXVSCROLL, DpiOf(hwnd_)) : 0;
  const int width = full_.cx + bar;

  ::ShowScrollBar(pane_, SB_VERT, scrolls);
  ::SetWindowPos(pane_, nullptr, 0, 0, width, shown_, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(sheet_, nullptr, 0, 0, full_.cx, optionsHeight_,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  // The range is 0 to optionsHeight_ - 1 with a page of shown_, so the bar's last position is
  // optionsHeight_ - shown_, the same limit ScrollTo clamps to.
  info.nMax = optionsHeight_ - 1;
  info.nPage = static_cast<UINT>(shown_);
  ::SetScrollInfo(pane_, SB_VERT, &info, TRUE);
  ScrollTo(scrolls ? scroll_ : 0);

  // Randomize, the code and the checksum line follow the pane, centred as in the whole form.
  const int up = optionsHeight_ - shown_;
  // The controls below are lifted by the height the pane lost and shifted right by half the bar.
  // The shift always starts from their recorded places, so repeated calls do not add up.
  for (size_t i = 0; i < below_.size(); ++i) {
    const RECT& at = belowAt_[i];
    ::SetWindowPos(below_[i], nullptr, at.left + bar / 2, at.top - up, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const SIZE size{width, shown_ + belowHeight};
  ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return size;
}

void FormView::ScrollTo(int position) {
  scroll_ = std::clamp(position, 0, std::max(0, optionsHeight_ - shown_));
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  // Scrolling moves the sheet up inside the pane by scroll_ instead of scrolling pixels; the pane
  // clips whatever lies outside it.
  info.nPos = scroll_;
  ::SetScrollInfo(pane_, SB_VERT, &info, TRUE);
  ::SetWindowPos(sheet_, nullptr, 0, -scroll_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormView::OnPaneScroll(WPARAM wParam) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(pane_, SB_VERT, &info);
  // A line is a twentieth of the options' height, at least 1: 480 gives 24.
  const int line = std::max(1, optionsHeight_ / 20);
  int position = scroll_;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= shown_;
      break;
    case SB_PAGEDOWN:
      position += shown_;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // Uses the 32-bit track position from GetScrollInfo instead of the 16-bit one in wParam, so
      // positions above 65535 survive.
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      position = optionsHeight_;
      break;
    default:
      return;
  }
  ScrollTo(position);
}

void FormView::Rescale(UINT oldDpi, UINT newDpi) {
  if (oldDpi == 0 || newDpi == 0 || oldDpi == newDpi) return;
  // The form's font at the new scale.
  LOGFONTW logFont{};
  const auto current = reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  if (current != nullptr && ::GetObjectW(current, sizeof logFont, &logFont) == sizeof logFont) {
    // Both sizes scale by new over old: an lfHeight of -12 at 96 to 144 becomes -18.
    logFont.lfHeight = Scale(logFont.lfHeight, newDpi, oldDpi);
    logFont.lfWidth = Scale(logFont.lfWidth, newDpi, oldDpi);
    if (HFONT font = ::CreateFontIndirectW(&logFont)) {
      ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      // Every child of the form and of the sheet gets the new font, except the pane, which shows
      // no text. The old owned font is deleted only after every control has switched.
      for (HWND parent : {hwnd_, sheet_}) {
        for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
          if (child != pane_)
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
      }
      if (font_ != nullptr) ::DeleteObject(font_);
      font_ = font;
    }
  }
  // Every option at its new place and size (a combo box by its dropped-down size).
  for (HWND child = ::GetWindow(sheet_, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT place = PlaceOf(child);
    // A combo box's window covers only its closed part, but a size given to it sets the
    // dropped-down height, so the height of the dropped rectangle is the one scaled.
    if (IsComboBox(child)) {
      RECT dropped{};
      ::SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      place.bottom = place.top + (dropped.bottom - dropped.top);
    }
    const RECT to = Scale(place, newDpi, oldDpi);
    ::SetWindowPos(child, nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Recorded places are scaled and applied without Layout's lift and shift.
  for (size_t i = 0; i < below_.size(); ++i) {
    belowAt_[i] = Scale(belowAt_[i], newDpi, oldDpi);
    const RECT& to = belowAt_[i];
    ::SetWindowPos(below_[i], nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // shown_ is not scaled here; Layout sets it again from the height it is given.
  full_ = {Scale(full_.cx, newDpi, oldDpi), Scale(full_.cy, newDpi, oldDpi)};
  optionsHeight_ = Scale(optionsHeight_, newDpi, oldDpi);
  scroll_ = Scale(scroll_, newDpi, oldDpi);
  FitCodeFont();
}

void FormView::FitCodeFont() {
  HWND code = Item(IDC_CODE);
  const auto formFont = reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  RECT client{};
  ::GetClientRect(code, &client);
  const LRESULT margins = ::SendMessageW(code, EM_GETMARGINS, 0, 0);
  // The room for text is the client width less the left and right margins (the low and high words
  // of EM_GETMARGINS), less two more pixels.
  const int room = client.right - LOWORD(margins) - HIWORD(margins) - 2;
  HDC dc = ::GetDC(code);
  const HGDIOBJ original = ::SelectObject(dc, formFont);
  const std::wstring widest = WidestCode(dc);
  ::SelectObject(dc, original);
  const auto widthWith = [&](HFONT font) {
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, widest.c_str(), static_cast<int>(widest.size()), &size);
    ::SelectObject(dc, old);
    return static_cast<int>(size.cx);
  };
  // The form's font when a whole code fits; else the same face, just small enough.
  HFONT chosen = nullptr;
  LOGFONTW logFont{};
  // The form's font is kept, and chosen stays null, when the widest code fits or the font cannot
  // be read.
  if (formFont != nullptr && widthWith(formFont) > room &&
      ::GetObjectW(formFont, sizeof logFont, &logFont) == sizeof logFont) {
    const int height = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
    // The search starts one above the height at which width would fit in proportion and steps
    // down: height 16, width 500 and room 400 start at 16 * 400 / 500 + 1 = 13. Height 6 is taken
    // even when still too wide. A start below 6 tries nothing and keeps the form's font.
    for (int h = height * room / std::max(1, widthWith(formFont)) + 1; h >= 6; --h) {
      logFont.lfHeight = -h;
      logFont.lfWidth = 0;
      HFONT font = ::CreateFontIndirectW(&logFont);
      if (font == nullptr) break;
      if (widthWith(font) <= room || h == 6) {
        chosen = font;
        break;
      }
      ::DeleteObject(font);
    }
  }
  ::ReleaseDC(code, dc);
  ::SendMessageW(code, WM_SETFONT, reinterpret_cast<WPARAM>(chosen ? chosen : formFont), TRUE);
  // The previous code font is deleted only after WM_SETFONT has moved the box off it.
  if (codeFont_ != nullptr) ::DeleteObject(codeFont_);
  codeFont_ = chosen;
}

INT_PTR CALLBACK FormView::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The view is stored and hwnd_ is set at once, so Item and Handle work for messages sent while
  // the dialog is still being created. Messages that arrive before WM_INITDIALOG find no view and
  // get FALSE.
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    reinterpret_cast<FormView*>(lParam)->hwnd_ = hwnd;
    return TRUE;
  }
  auto* self = reinterpret_cast<FormView*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

LRESULT CALLBACK FormView::PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<FormView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr) {
    if (message == WM_VSCROLL) {
      self->OnPaneScroll(wParam);
      return 0;
    }
    if (message == WM_MOUSEWHEEL) {
      // Integer division: a delta of 120 is one notch, and the smaller deltas of fine-grained
      // wheels count as zero and do not scroll.
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      // Each notch moves a tenth of the options' height, at least 1; a positive delta, with the
      // wheel turned away from the user, scrolls toward the top.
      self->ScrollTo(self->scroll_ - notches * std::max(1, self->optionsHeight_ / 10));
      return 0;
    }
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The sheet hands what its controls tell their parent on to the form, as if they sat on it.
LRESULT CALLBACK FormView::SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<FormView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr && self->hwnd_ != nullptr) {
    switch (message) {
      case WM_COMMAND:
      case WM_NOTIFY:
      case WM_HSCROLL:
      case WM_VSCROLL:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
        return ::SendMessageW(self->hwnd_, message, wParam, lParam);
      // The wheel goes to the pane instead, so turning it over any option scrolls the options.
      case WM_MOUSEWHEEL:
        return ::SendMessageW(self->pane_, message, wParam, lParam);
      default:
        break;
    }
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

INT_PTR FormView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == IDC_RANDOMIZE && code == BN_CLICKED) {
        model_.Randomize();
        return TRUE;
      }
      // While Refresh writes into the controls, the notifications those writes cause (EN_CHANGE
      // from the seed box) are dropped, so the model is not handed its own values back.
      if (refreshing_) return FALSE;
      if (id == IDC_SEED && code == EN_CHANGE) {
        model_.SetSeedText(WindowText(Item(IDC_SEED)));
        return TRUE;
      }
      if (id == IDC_COMMON_RANDTYPE && code == CBN_SELCHANGE) {
        model_.SetRandomMode(static_cast<int>(::SendMessageW(Item(id), CB_GETCURSEL, 0, 0)));
        return TRUE;
      }
      for (size_t k = 0; k < kSettingCount; ++k) {
        if (form::kSettingControlIds[k] == id && code == BN_CLICKED) {
          // The box has already taken its next state; the model keeps it.
          model_.SetCheckState(k, static_cast<int>(::SendMessageW(Item(id), BM_GETCHECK, 0, 0)));
          return TRUE;
        }
      }
      break;
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == Item(IDC_COMMON_DIFFICULTY) && !refreshing_) {
        model_.SetDifficulty(
            static_cast<int>(::SendMessageW(Item(IDC_COMMON_DIFFICULTY), TBM_GETPOS, 0, 0)));
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      // The difficulty label follows the track bar whenever it is drawn.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Custom draw arrives at each stage of the bar's painting, so the label is set each time.
      // The answer goes through DWLP_MSGRESULT, as dialog procedures must answer, and
      // CDRF_DODEFAULT lets the bar draw itself.
      if (header->idFrom == IDC_COMMON_DIFFICULTY && header->code == NM_CUSTOMDRAW) {
        SetWindowTextUtf8(Item(IDC_DIFFICULTY_LABEL), std::string(model_.DifficultyLabel()));
        ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, CDRF_DODEFAULT);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return FALSE;
}

void FormView::InitialUpdate() {
  // Modes are added in list order, so a combo index is the mode number that SetRandomMode
  // receives.
  HWND combo = Item(IDC_COMMON_RANDTYPE);
  for (std::string_view name : kRandomModeNames) {
    ::SendMessageW(combo, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(Widen(std::string(name)).c_str()));
  }
  HWND slider = Item(IDC_COMMON_DIFFICULTY);
  ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, 0);
  ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(kDifficultyNames.size() - 1));
  SetWindowTextUtf8(Item(IDC_VERSION), form::FormModel::VersionLabel());
  for (size_t k = 0; k < kSettingCount; ++k) {
    ::EnableWindow(Item(form::kSettingControlIds[k]), form::FormModel::BoxEnabled(k));
  }
  AddToolTips();
  ::SetWindowSubclass(Item(IDC_CODE), CodeBoxProc, 1, 0);
  FitCodeFont();
  Refresh(form::kPartAll);
}

void FormView::Refresh(unsigned parts) {
  // parts is a mask of form::kPart bits, and only the named parts are written; the flag makes
  // Handle drop what these writes cause.
  refreshing_ = true;
  if (parts & form::kPartChecks) {
    for (size_t k = 0; k < kSettingCount; ++k) {
      ::SendMessageW(Item(form::kSettingControlIds[k]), BM_SETCHECK, model_.CheckState(k), 0);
    }
  }
  if (parts & form::kPartDifficulty) {
    ::SendMessageW(Item(IDC_COMMON_DIFFICULTY), TBM_SETPOS, TRUE, model_.Difficulty());
    SetWindowTextUtf8(Item(IDC_DIFFICULTY_LABEL), std::string(model_.DifficultyLabel()));
  }
  if (parts & form::kPartRandomMode) {
    ::SendMessageW(Item(IDC_COMMON_RANDTYPE), CB_SETCURSEL,
                   static_cast<WPARAM>(model_.RandomMode()), 0);
  }
  if (parts & form::kPartSeed) {
    // Writing identical text would still raise EN_CHANGE and reset the caret, so the box is left
    // alone when it already shows the model's seed.
    if (WindowText(Item(IDC_SEED)) != model_.SeedText()) {
      SetWindowTextUtf8(Item(IDC_SEED), model_.SeedText());
    }
    SetWindowTextUtf8(Item(IDC_SEED_INDICATION), std::string(model_.SeedIndication()));
  }
  if (parts & form::kPartCode) SetWindowTextUtf8(Item(IDC_CODE), model_.CodeText());
  if (parts & form::kPartChecksum) SetWindowTextUtf8(Item(IDC_CHECKSUM), model_.ChecksumLine());
  if (parts & form::kPartCommands) ::EnableWindow(Item(IDC_RANDOMIZE), model_.RandomizeEnabled());
  refreshing_ = false;
}

void FormView::AddToolTips() {
  toolTip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  if (toolTip_ == nullptr) return;  // the form goes on without tool tips
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 400);
  // The texts are string resources, one per control with a tool tip.
  for (const ToolTipString& tip : kToolTipStrings) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId the control's window, and TTF_SUBCLASS lets the tip watch that
    // control's mouse messages itself.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = hwnd_;
    info.uId = reinterpret_cast<UINT_PTR>(Item(tip.controlId));
    info.hinst = ::GetModuleHandleW(nullptr);
    info.lpszText = MAKEINTRESOURCEW(tip.textId);
    ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  ::SendMessageW(toolTip_, TTM_ACTIVATE, TRUE, 0);
}

}  // namespace quelm::win
