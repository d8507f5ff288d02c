#include "win/form_view.h"

#include <commctrl.h>

#include <optional>
#include <string_view>

#include "form/form_controls.h"
#include "win/resource.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

// A click in the code box copies the whole code: the box handles the release as an edit box
// does, then selects everything and copies it.
LRESULT CALLBACK CodeBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  if (message == WM_LBUTTONUP) {
    const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
    ::SendMessageW(hwnd, EM_SETSEL, 0, -1);
    ::SendMessageW(hwnd, WM_COPY, 0, 0);
    return result;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

bool FormView::Create(HWND parent) {
  hwnd_ =
      ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_QUELMRANDOMIZER_FORM),
                           parent, DialogProc, reinterpret_cast<LPARAM>(this));
  return hwnd_ != nullptr;
}

INT_PTR CALLBACK FormView::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    reinterpret_cast<FormView*>(lParam)->hwnd_ = hwnd;
    return TRUE;
  }
  auto* self = reinterpret_cast<FormView*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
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
        if (kSettingsTable[k].controlId == id && code == BN_CLICKED) {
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
    ::EnableWindow(Item(kSettingsTable[k].controlId), form::FormModel::BoxEnabled(k));
  }
  AddToolTips();
  ::SetWindowSubclass(Item(IDC_CODE), CodeBoxProc, 1, 0);
  Refresh(form::kPartAll);
}

void FormView::Refresh(unsigned parts) {
  refreshing_ = true;
  if (parts & form::kPartChecks) {
    for (size_t k = 0; k < kSettingCount; ++k) {
      ::SendMessageW(Item(kSettingsTable[k].controlId), BM_SETCHECK, model_.CheckState(k), 0);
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
  // The texts are string resources, named by the form's tables.
  const auto add = [this](int controlId, int textId) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = hwnd_;
    info.uId = reinterpret_cast<UINT_PTR>(Item(controlId));
    info.hinst = ::GetModuleHandleW(nullptr);
    info.lpszText = MAKEINTRESOURCEW(textId);
    ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  };
  for (const form::FormControl& c : form::kFormControls) {
    if (c.toolTipTextId != 0) add(c.controlId, c.toolTipTextId);
  }
  for (const SettingEntry& s : kSettingsTable) add(s.controlId, s.toolTipTextId);
  ::SendMessageW(toolTip_, TTM_ACTIVATE, TRUE, 0);
}

}  // namespace quelm::win
