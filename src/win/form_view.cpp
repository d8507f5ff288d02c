#include "win/form_view.h"

#include <commctrl.h>

#include <optional>
#include <string_view>

#include "platform/product_version.h"
#include "randomizer/seed.h"
#include "win/resource.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

// Tool tips of the form: control and the string resource with its text, in the order they are
// added.
struct ToolTipEntry {
  int controlId;
  UINT textId;
};
constexpr std::array<ToolTipEntry, 25> kToolTips{{
    {IDC_COMMON_DIFFICULTY, IDS_TIP_DIFFICULTY},
    {IDC_COMMON_RANDOMBEHAVIOR, IDS_TIP_RANDOMBEHAVIOR},
    {IDC_COMMON_RANDTYPE, IDS_TIP_RANDTYPE},
    {IDC_SEED, IDS_TIP_SEED},
    {IDC_ARVEK_HEALTH, IDS_TIP_ARVEK_HEALTH},
    {IDC_ARVEK_ACCELERATION, IDS_TIP_ARVEK_ACCELERATION},
    {IDC_ARVEK_SPEED, IDS_TIP_ARVEK_SPEED},
    {IDC_ARVEK_WHIPDAMAGE, IDS_TIP_ARVEK_WHIPDAMAGE},
    {IDC_ARVEK_WHIPLENGTH, IDS_TIP_ARVEK_WHIPLENGTH},
    {IDC_ARVEK_ITEMDAMAGE, IDS_TIP_ARVEK_ITEMDAMAGE},
    {IDC_LEVEL_ORDER, IDS_TIP_LEVEL_ORDER},
    {IDC_LEVEL_REVERSE, IDS_TIP_LEVEL_REVERSE},
    {IDC_LEVEL_CANDLE, IDS_TIP_LEVEL_CANDLE},
    {IDC_LEVEL_CRUSHERS, IDS_TIP_LEVEL_CRUSHERS},
    {IDC_LEVEL_ITEMGFX, IDS_TIP_LEVEL_ITEMGFX},
    {IDC_ENEMY_HEALTH, IDS_TIP_ENEMY_HEALTH},
    {IDC_ENEMY_DAMAGE, IDS_TIP_ENEMY_DAMAGE},
    {IDC_ENEMY_SPEED, IDS_TIP_ENEMY_SPEED},
    {IDC_ENEMY_BEHAVIOR, IDS_TIP_ENEMY_BEHAVIOR},
    {IDC_ENEMY_ID, IDS_TIP_ENEMY_ID},
    {IDC_BOSS_HEALTH, IDS_TIP_BOSS_HEALTH},
    {IDC_BOSS_DAMAGE, IDS_TIP_BOSS_DAMAGE},
    {IDC_BOSS_SPEED, IDS_TIP_BOSS_SPEED},
    {IDC_BOSS_BEHAVIOR, IDS_TIP_BOSS_BEHAVIOR},
    {IDC_CODE, IDS_TIP_CODE},
}};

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

bool FormView::Create(HWND parent, std::function<void()> onRandomize) {
  onRandomize_ = std::move(onRandomize);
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
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_RANDOMIZE && HIWORD(wParam) == BN_CLICKED) {
        if (onRandomize_) onRandomize_();
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_SEED && HIWORD(wParam) == EN_CHANGE) {
        SetWindowTextUtf8(Item(IDC_SEED_INDICATION), std::string(SeedIndication(SeedText())));
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      // The difficulty label follows the track bar whenever it is drawn: moved by the user or set
      // by a code.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_COMMON_DIFFICULTY && header->code == NM_CUSTOMDRAW) {
        UpdateDifficultyLabel();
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

void FormView::InitialUpdate(const RegistrySettings& settings) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    SetCheckState(k, settings.ReadInt(kSettingsTable[k].name, kSettingsTable[k].defaultState));
  }
  HWND combo = Item(IDC_COMMON_RANDTYPE);
  for (std::string_view name : kRandomModeNames) {
    ::SendMessageW(combo, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(Widen(std::string(name)).c_str()));
  }
  SetRandomMode(settings.ReadInt(kRandTypeSetting, 0));
  HWND slider = Item(IDC_COMMON_DIFFICULTY);
  ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, 0);
  ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(kDifficultyNames.size() - 1));
  SetDifficulty(settings.ReadInt(kDifficultySetting, 1));  // the track bar clamps it

  const std::optional<std::string> version = GetProductVersion();
  ::SetWindowTextW(Item(IDC_VERSION),
                   version ? (LoadText(IDS_VERSION_PREFIX) + Widen(*version)).c_str() : L"???");
  AddToolTips();
  ::SetWindowSubclass(Item(IDC_CODE), CodeBoxProc, 1, 0);
}

void FormView::AddToolTips() {
  toolTip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  if (toolTip_ == nullptr) return;  // the form goes on without tool tips
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 400);
  for (const ToolTipEntry& tip : kToolTips) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = hwnd_;
    info.uId = reinterpret_cast<UINT_PTR>(Item(tip.controlId));
    info.hinst = ::GetModuleHandleW(nullptr);
    info.lpszText = MAKEINTRESOURCEW(tip.textId);
    ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  ::SendMessageW(toolTip_, TTM_ACTIVATE, TRUE, 0);
}

void FormView::SaveSettings(RegistrySettings& settings) const {
  for (size_t k = 0; k < kSettingCount; ++k)
    settings.WriteInt(kSettingsTable[k].name, CheckState(k));
  settings.WriteInt(kRandTypeSetting, RandomMode());
  settings.WriteInt(kDifficultySetting, Difficulty());
}

int FormView::CheckState(size_t setting) const {
  return static_cast<int>(
      ::SendMessageW(Item(kSettingsTable[setting].controlId), BM_GETCHECK, 0, 0));
}

void FormView::SetCheckState(size_t setting, int state) {
  ::SendMessageW(Item(kSettingsTable[setting].controlId), BM_SETCHECK, static_cast<WPARAM>(state),
                 0);
}

std::array<uint8_t, kSettingCount> FormView::CheckStates() const {
  std::array<uint8_t, kSettingCount> states{};
  for (size_t k = 0; k < kSettingCount; ++k) states[k] = static_cast<uint8_t>(CheckState(k));
  return states;
}

int FormView::Difficulty() const {
  return static_cast<int>(::SendMessageW(Item(IDC_COMMON_DIFFICULTY), TBM_GETPOS, 0, 0));
}

void FormView::SetDifficulty(int index) {
  ::SendMessageW(Item(IDC_COMMON_DIFFICULTY), TBM_SETPOS, TRUE, index);
  UpdateDifficultyLabel();
}

int FormView::RandomMode() const {
  return static_cast<int>(::SendMessageW(Item(IDC_COMMON_RANDTYPE), CB_GETCURSEL, 0, 0));
}

void FormView::SetRandomMode(int index) {
  // An index outside the list leaves the combo without a selection.
  ::SendMessageW(Item(IDC_COMMON_RANDTYPE), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string FormView::SeedText() const {
  return WindowText(Item(IDC_SEED));
}
void FormView::SetSeedText(const std::string& text) {
  SetWindowTextUtf8(Item(IDC_SEED), text);
}
void FormView::SetCode(const std::string& code) {
  SetWindowTextUtf8(Item(IDC_CODE), code);
}
std::string FormView::Code() const {
  return WindowText(Item(IDC_CODE));
}
void FormView::SetChecksumLine(const std::string& line) {
  SetWindowTextUtf8(Item(IDC_CHECKSUM), line);
}
std::string FormView::ChecksumLine() const {
  return WindowText(Item(IDC_CHECKSUM));
}
void FormView::EnableRandomize(bool enabled) {
  ::EnableWindow(Item(IDC_RANDOMIZE), enabled);
}
bool FormView::RandomizeEnabled() const {
  return ::IsWindowEnabled(Item(IDC_RANDOMIZE)) != 0;
}

void FormView::UpdateDifficultyLabel() {
  const int position = Difficulty();
  if (position < 0 || position >= static_cast<int>(kDifficultyNames.size())) return;
  SetWindowTextUtf8(Item(IDC_DIFFICULTY_LABEL), std::string(kDifficultyNames[position]));
}

}  // namespace quelm::win
