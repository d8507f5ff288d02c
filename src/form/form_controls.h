#pragma once
// The options form's controls other than the 21 option boxes (those are the settings table; their
// control ids are kSettingControlIds below), and the order in which the keyboard visits them all.
// Every desktop and web view builds its form from these ids and names.
#include <array>
#include <cstddef>
#include <string_view>

#include "randomizer/settings_table.h"

namespace quelm::form {

enum class ControlKind { kGroupBox, kLabel, kTrackBar, kComboBox, kEdit, kButton };

struct FormControl {
  int controlId;          // 0: a label without an id of its own
  std::string_view name;  // the control's object name in the views
  ControlKind kind;
  std::string_view text;     // caption at creation (empty: none, or set by the form)
  std::string_view toolTip;  // empty: none
};

namespace control {
constexpr int kRandomize = 1008;
constexpr int kCode = 1009;
constexpr int kSeed = 1010;
constexpr int kDifficulty = 1021;
constexpr int kRandomMode = 1023;
constexpr int kDifficultyLabel = 1028;
constexpr int kVersion = 1029;
constexpr int kSeedStatus = 1031;
constexpr int kChecksum = 1034;
}  // namespace control

constexpr std::array<FormControl, 15> kFormControls{{
    {1022, "IDC_GROUP_INFO", ControlKind::kGroupBox, "Info", ""},
    {control::kVersion, "IDC_VERSION", ControlKind::kLabel, "Version", ""},
    {1012, "IDC_GROUP_COMMON", ControlKind::kGroupBox, "Common", ""},
    {control::kRandomMode, "IDC_COMMON_RANDTYPE", ControlKind::kComboBox, "",
     "Dynamic: allow in game RNG.  Static: only pre game RNG"},
    {control::kDifficultyLabel, "IDC_DIFFICULTY_LABEL", ControlKind::kLabel, "Easy", ""},
    {control::kDifficulty, "IDC_COMMON_DIFFICULTY", ControlKind::kTrackBar, "",
     "Difficulty level applied when randomizing"},
    {0, "IDC_STATIC_SEED", ControlKind::kLabel, "Seed (8 digit hex)", ""},
    {control::kSeed, "IDC_SEED", ControlKind::kEdit, "",
     "8 digit hex value random seed.  Empty field uses timer as seed."},
    {control::kSeedStatus, "IDC_SEED_STATUS", ControlKind::kLabel, "OK", ""},
    {1002, "IDC_GROUP_ARVEK", ControlKind::kGroupBox, "Arvek", ""},
    {1006, "IDC_GROUP_ROOM", ControlKind::kGroupBox, "Room", ""},
    {1014, "IDC_GROUP_ENEMY", ControlKind::kGroupBox, "Enemy", ""},
    {1015, "IDC_GROUP_BOSS", ControlKind::kGroupBox, "Boss", ""},
    {control::kRandomize, "IDC_RANDOMIZE", ControlKind::kButton, "Randomize", ""},
    {control::kCode, "IDC_CODE", ControlKind::kEdit, "",
     "Code which determines all randomization components.  The same code used in the same version "
     "of the randomizer will produce the result"},
}};

// The id of each option box's control, in settings-table order.
constexpr std::array<int, kSettingCount> kSettingControlIds{
    1018,                                // Random Function
    1003, 1005, 1004, 1001, 1033, 1032,  // Arvek: Health, Speed, Gravity, Whip Damage and Length,
                                         // Item Damage
    1007, 1030, 1020, 1035, 1037,        // Room: Order, Reverse, Candles, Crushers, Item Gfx
    1011, 1016, 1017, 1019, 1036,        // Enemy: Health, Damage, Speed, Behavior, Type
    1024, 1025, 1026, 1027,              // Boss: Health, Damage, Speed, Behavior
};

// The group box of each settings group, in SettingGroup order.
constexpr std::array<int, 5> kGroupBoxIds{1012, 1002, 1006, 1014, 1015};

// The control with id `controlId` among kFormControls, or null.
constexpr const FormControl* FindFormControl(int controlId) {
  for (const FormControl& c : kFormControls) {
    if (c.controlId == controlId) return &c;
  }
  return nullptr;
}

// The option box with id `controlId`, as a settings-table position, or kSettingCount.
constexpr size_t FindSettingByControl(int controlId) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    if (kSettingControlIds[k] == controlId) return k;
  }
  return kSettingCount;
}

// The tool tip of any control of the form (empty: none).
constexpr std::string_view ToolTipOf(int controlId) {
  const size_t setting = FindSettingByControl(controlId);
  if (setting < kSettingCount) return kSettingsTable[setting].toolTip;
  const FormControl* c = FindFormControl(controlId);
  return c != nullptr ? c->toolTip : std::string_view{};
}

// The group titles of the settings table are the group boxes' captions.
constexpr bool GroupTitlesMatch() {
  for (size_t g = 0; g < kGroupBoxIds.size(); ++g) {
    const FormControl* box = FindFormControl(kGroupBoxIds[g]);
    if (box == nullptr || box->text != kSettingGroupTitles[g]) return false;
  }
  return true;
}
static_assert(GroupTitlesMatch());

// The order in which Tab visits the controls: group by group, top to bottom and left to right
// (Common; Arvek, then Room beside it; Enemy, then Boss beside it), then Randomize and the code.
// Disabled boxes keep their place and are skipped while disabled.
constexpr std::array<int, 26> kTabOrder{
    1018,
    control::kRandomMode,
    control::kDifficulty,
    control::kSeed,  // Common
    1003,
    1004,
    1005,
    1001,
    1032,
    1033,  // Arvek
    1007,
    1030,
    1020,
    1035,
    1037,  // Room
    1011,
    1016,
    1017,
    1019,
    1036,  // Enemy
    1024,
    1025,
    1026,
    1027,  // Boss
    control::kRandomize,
    control::kCode,
};

// Every option box and every control with a tool tip is visited exactly once.
constexpr bool TabOrderComplete() {
  for (int box : kSettingControlIds) {
    size_t seen = 0;
    for (int id : kTabOrder) seen += id == box ? 1 : 0;
    if (seen != 1) return false;
  }
  for (const FormControl& c : kFormControls) {
    if (c.toolTip.empty()) continue;
    size_t seen = 0;
    for (int id : kTabOrder) seen += id == c.controlId ? 1 : 0;
    if (seen != 1) return false;
  }
  return true;
}
static_assert(TabOrderComplete());

}  // namespace quelm::form
