#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace quelm {

// The form's 21 option boxes in their fixed order: the order of the code's digits, of the saved
// settings and of code application.
struct SettingEntry {
  std::string_view name;  // saved setting name, also the control's object name
  int controlId;
  uint8_t defaultState;
};

constexpr std::array<SettingEntry, 21> kSettingsTable{{
    {"IDC_COMMON_RANDOMBEHAVIOR", 1018, 1},
    {"IDC_ARVEK_HEALTH", 1003, 1},
    {"IDC_ARVEK_SPEED", 1005, 0},
    {"IDC_ARVEK_ACCELERATION", 1004, 0},
    {"IDC_ARVEK_WHIPDAMAGE", 1001, 1},
    {"IDC_ARVEK_WHIPLENGTH", 1033, 1},
    {"IDC_ARVEK_ITEMDAMAGE", 1032, 1},
    {"IDC_LEVEL_ORDER", 1007, 1},
    {"IDC_LEVEL_REVERSE", 1030, 1},
    {"IDC_LEVEL_CANDLE", 1020, 1},
    {"IDC_LEVEL_CRUSHERS", 1035, 1},
    {"IDC_LEVEL_ITEMGFX", 1037, 1},
    {"IDC_ENEMY_HEALTH", 1011, 1},
    {"IDC_ENEMY_DAMAGE", 1016, 1},
    {"IDC_ENEMY_SPEED", 1017, 1},
    {"IDC_ENEMY_BEHAVIOR", 1019, 1},
    {"IDC_ENEMY_ID", 1036, 1},
    {"IDC_BOSS_HEALTH", 1024, 1},
    {"IDC_BOSS_DAMAGE", 1025, 1},
    {"IDC_BOSS_SPEED", 1026, 1},
    {"IDC_BOSS_BEHAVIOR", 1027, 1},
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

// Settings that are not check boxes.
constexpr std::string_view kRandTypeSetting = "IDC_COMMON_RANDTYPE";      // default 0
constexpr std::string_view kDifficultySetting = "IDC_COMMON_DIFFICULTY";  // default 1

constexpr std::array<std::string_view, 4> kDifficultyNames{"Easy", "Medium", "Hard", "Furious"};
constexpr std::array<std::string_view, 2> kRandomModeNames{"Dynamic", "Static"};

}  // namespace quelm
