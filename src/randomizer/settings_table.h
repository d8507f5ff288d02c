#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quelm {

// The group box a setting's check box sits in on the form; its title also starts the setting's
// label in the spoiler report ("Room Candles").
enum class SettingGroup { kCommon, kArvek, kRoom, kEnemy, kBoss };

// What a box does to a run.
enum class SettingEffect {
  kPass,          // gates a pass (or, for Reverse, a part of one)
  kCodeOnly,      // read by the run but changes no byte; it only goes into the code
  kNotAvailable,  // no pass behind it yet: the form keeps the box disabled, the code records it
};

// One of the form's 21 option boxes, described once: every front end, the code, the saved
// settings and the spoiler report take what they need from here.
struct SettingEntry {
  std::string_view name;  // saved setting name, also the control's object name
  uint8_t defaultState;   // first start, and the command line's default
  std::string_view label;
  SettingGroup group;
  std::string_view toolTip;
  std::string_view flagName;  // command line: "--candles" / "--no-candles"
  SettingEffect effect;
  bool threeState;  // only "Reverse" has a third state (every stage that can be reversed is)
};

// The boxes in their fixed order: the order of the code's digits, of the saved settings and of
// code application.
constexpr std::array<SettingEntry, 21> kSettingsTable{{
    {"IDC_COMMON_RANDOMBEHAVIOR", 1, "Random Function", SettingGroup::kCommon,
     "Use different in game pseudo random number generation", "random-function",
     SettingEffect::kCodeOnly, false},
    {"IDC_ARVEK_HEALTH", 1, "Health", SettingGroup::kArvek, "Randomize Arvek's health",
     "player-health", SettingEffect::kPass, false},
    {"IDC_ARVEK_SPEED", 0, "Speed", SettingGroup::kArvek, "Randomize Arvek's speed", "player-speed",
     SettingEffect::kPass, false},
    {"IDC_ARVEK_ACCELERATION", 0, "Gravity", SettingGroup::kArvek, "Randomize Arvek's acceleration",
     "player-gravity", SettingEffect::kPass, false},
    {"IDC_ARVEK_WHIPDAMAGE", 1, "Whip Damage", SettingGroup::kArvek,
     "Randomize damage done by Arvek's whip", "whip-damage", SettingEffect::kPass, false},
    {"IDC_ARVEK_WHIPLENGTH", 1, "Whip Length", SettingGroup::kArvek,
     "Randomize Arvek's whip length", "whip-length", SettingEffect::kPass, false},
    {"IDC_ARVEK_ITEMDAMAGE", 1, "Item Damage", SettingGroup::kArvek,
     "Randomize damage done by item (subweapon)", "item-damage", SettingEffect::kPass, false},
    {"IDC_LEVEL_ORDER", 1, "Order", SettingGroup::kRoom,
     "Randomize the order of levels (also known as rooms).", "stage-order", SettingEffect::kPass,
     false},
    {"IDC_LEVEL_REVERSE", 1, "Reverse", SettingGroup::kRoom,
     "Reverse the entrance and exits of levels that support it", "reverse", SettingEffect::kPass,
     true},
    {"IDC_LEVEL_CANDLE", 1, "Candles", SettingGroup::kRoom, "Randomize candle drops", "candles",
     SettingEffect::kPass, false},
    {"IDC_LEVEL_CRUSHERS", 1, "Crushers", SettingGroup::kRoom, "Randomize crusher speed",
     "crushers", SettingEffect::kPass, false},
    {"IDC_LEVEL_ITEMGFX", 1, "Item Gfx", SettingGroup::kRoom, "Randomize subweapon drop graphics",
     "item-gfx", SettingEffect::kPass, false},
    {"IDC_ENEMY_HEALTH", 1, "Health", SettingGroup::kEnemy, "Randomize enemy health",
     "enemy-health", SettingEffect::kPass, false},
    {"IDC_ENEMY_DAMAGE", 1, "Damage", SettingGroup::kEnemy, "Randomize damage to Arvek by an enemy",
     "enemy-damage", SettingEffect::kNotAvailable, false},
    {"IDC_ENEMY_SPEED", 1, "Speed", SettingGroup::kEnemy, "Randomize enemy speed", "enemy-speed",
     SettingEffect::kPass, false},
    {"IDC_ENEMY_BEHAVIOR", 1, "Behavior", SettingGroup::kEnemy, "Randomize enemy AI",
     "enemy-behavior", SettingEffect::kNotAvailable, false},
    {"IDC_ENEMY_ID", 1, "Type", SettingGroup::kEnemy, "Randomize the type of enemy", "enemy-type",
     SettingEffect::kNotAvailable, false},
    {"IDC_BOSS_HEALTH", 1, "Health", SettingGroup::kBoss, "Randomize boss health", "boss-health",
     SettingEffect::kNotAvailable, false},
    {"IDC_BOSS_DAMAGE", 1, "Damage", SettingGroup::kBoss, "Randomize damage to Arvek by boss",
     "boss-damage", SettingEffect::kNotAvailable, false},
    {"IDC_BOSS_SPEED", 1, "Speed", SettingGroup::kBoss, "Randomize boss speed", "boss-speed",
     SettingEffect::kPass, false},
    {"IDC_BOSS_BEHAVIOR", 1, "Behavior", SettingGroup::kBoss, "Randomize boss AI", "boss-behavior",
     SettingEffect::kPass, false},
}};
constexpr size_t kSettingCount = kSettingsTable.size();
static_assert(kSettingCount == 21);

// Positions in the settings table (0-based).
enum Setting : size_t {
  kRandomBehavior = 0,
  kArvekHealth,
  kArvekSpeed,
  kArvekAcceleration,
  kArvekWhipDamage,
  kArvekWhipLength,
  kArvekItemDamage,
  kLevelOrder,
  kLevelReverse,
  kLevelCandle,
  kLevelCrushers,
  kLevelItemGfx,
  kEnemyHealth,
  kEnemyDamage,
  kEnemySpeed,
  kEnemyBehavior,
  kEnemyId,
  kBossHealth,
  kBossDamage,
  kBossSpeed,
  kBossBehavior,
};

// Each position names its entry: the passes, the run and the code rely on this pairing.
static_assert(kSettingsTable[kRandomBehavior].name == "IDC_COMMON_RANDOMBEHAVIOR");
static_assert(kSettingsTable[kArvekHealth].name == "IDC_ARVEK_HEALTH");
static_assert(kSettingsTable[kArvekSpeed].name == "IDC_ARVEK_SPEED");
static_assert(kSettingsTable[kArvekAcceleration].name == "IDC_ARVEK_ACCELERATION");
static_assert(kSettingsTable[kArvekWhipDamage].name == "IDC_ARVEK_WHIPDAMAGE");
static_assert(kSettingsTable[kArvekWhipLength].name == "IDC_ARVEK_WHIPLENGTH");
static_assert(kSettingsTable[kArvekItemDamage].name == "IDC_ARVEK_ITEMDAMAGE");
static_assert(kSettingsTable[kLevelOrder].name == "IDC_LEVEL_ORDER");
static_assert(kSettingsTable[kLevelReverse].name == "IDC_LEVEL_REVERSE");
static_assert(kSettingsTable[kLevelCandle].name == "IDC_LEVEL_CANDLE");
static_assert(kSettingsTable[kLevelCrushers].name == "IDC_LEVEL_CRUSHERS");
static_assert(kSettingsTable[kLevelItemGfx].name == "IDC_LEVEL_ITEMGFX");
static_assert(kSettingsTable[kEnemyHealth].name == "IDC_ENEMY_HEALTH");
static_assert(kSettingsTable[kEnemyDamage].name == "IDC_ENEMY_DAMAGE");
static_assert(kSettingsTable[kEnemySpeed].name == "IDC_ENEMY_SPEED");
static_assert(kSettingsTable[kEnemyBehavior].name == "IDC_ENEMY_BEHAVIOR");
static_assert(kSettingsTable[kEnemyId].name == "IDC_ENEMY_ID");
static_assert(kSettingsTable[kBossHealth].name == "IDC_BOSS_HEALTH");
static_assert(kSettingsTable[kBossDamage].name == "IDC_BOSS_DAMAGE");
static_assert(kSettingsTable[kBossSpeed].name == "IDC_BOSS_SPEED");
static_assert(kSettingsTable[kBossBehavior].name == "IDC_BOSS_BEHAVIOR");

// The highest state a box takes: 2 for the one three-state box, 1 for the others.
constexpr uint8_t HighestState(size_t setting) {
  return kSettingsTable[setting].threeState ? 2 : 1;
}
static_assert(HighestState(kLevelReverse) == 2 && HighestState(kLevelOrder) == 1);

// A box's state as the spoiler report and the command line name it: 0 "off", 1 "on", 2 "always"
// (the third state, which only Reverse holds: every stage that can be reversed is).
constexpr std::array<std::string_view, 3> kCheckStateNames{"off", "on", "always"};

// The group boxes' titles, in SettingGroup order.
constexpr std::array<std::string_view, 5> kSettingGroupTitles{"Common", "Arvek", "Room", "Enemy",
                                                              "Boss"};
static_assert(static_cast<size_t>(SettingGroup::kBoss) + 1 == kSettingGroupTitles.size());

constexpr std::string_view GroupTitle(SettingGroup group) {
  return kSettingGroupTitles[static_cast<size_t>(group)];
}

// The box as the spoiler report names it: its group's title, then its label ("Room Reverse").
inline std::string SpoilerLabel(size_t setting) {
  const SettingEntry& entry = kSettingsTable[setting];
  return std::string(GroupTitle(entry.group)) + " " + std::string(entry.label);
}

// Settings that are not check boxes.
constexpr std::string_view kRandTypeSetting = "IDC_COMMON_RANDTYPE";      // default 0
constexpr std::string_view kDifficultySetting = "IDC_COMMON_DIFFICULTY";  // default 1
constexpr int kDefaultRandomModeIndex = 0;
constexpr int kDefaultDifficultyIndex = 1;

constexpr std::array<std::string_view, 4> kDifficultyNames{"Easy", "Medium", "Hard", "Furious"};
constexpr std::array<std::string_view, 2> kRandomModeNames{"Dynamic", "Static"};
constexpr int kDynamicModeIndex = 0;
constexpr int kStaticModeIndex = 1;
static_assert(kRandomModeNames[kDynamicModeIndex] == "Dynamic");
static_assert(kRandomModeNames[kStaticModeIndex] == "Static");
constexpr int kDifficultyCount = static_cast<int>(kDifficultyNames.size());
constexpr int kRandomModeCount = static_cast<int>(kRandomModeNames.size());
static_assert(kRandomModeNames[kDefaultRandomModeIndex] == "Dynamic");
static_assert(kDifficultyNames[kDefaultDifficultyIndex] == "Medium");

}  // namespace quelm
