#include "cli/option_flags.h"

#include <CLI/CLI.hpp>

namespace quelm::cli {

const std::array<OptionFlag, kSettingCount> kOptionFlags{{
    {kRandomBehavior, "random-function",
     "Use different in game pseudo random number generation (recorded in the code only)", false},
    {kArvekHealth, "player-health", "Randomize Arvek's health", false},
    {kArvekSpeed, "player-speed", "Randomize Arvek's speed", false},
    {kArvekAcceleration, "player-gravity", "Randomize Arvek's acceleration", false},
    {kArvekWhipDamage, "whip-damage", "Randomize damage done by Arvek's whip", false},
    {kArvekWhipLength, "whip-length", "Randomize Arvek's whip length", false},
    {kArvekItemDamage, "item-damage", "Randomize damage done by item (subweapon)", false},
    {kLevelOrder, "stage-order", "Randomize the order of levels (also known as rooms).", false},
    {kLevelReverse, "reverse",
     "Reverse the entrance and exits of levels that support it: off, on (some, drawn at random) or "
     "always (every one that supports it); used only with stage order",
     true},
    {kLevelCandle, "candles", "Randomize candle drops", false},
    {kLevelCrushers, "crushers", "Randomize crusher speed", false},
    {kLevelItemGfx, "item-gfx", "Randomize subweapon drop graphics", false},
    {kEnemyHealth, "enemy-health", "Randomize enemy health", false},
    {kEnemyDamage, "enemy-damage",
     "Randomize damage to Arvek by an enemy (not available yet; recorded in the code only)", false},
    {kEnemySpeed, "enemy-speed", "Randomize enemy speed", false},
    {kEnemyBehavior, "enemy-behavior",
     "Randomize enemy AI (not available yet; recorded in the code only)", false},
    {kEnemyId, "enemy-type",
     "Randomize the type of enemy (not available yet; recorded in the code only)", false},
    {kBossHealth, "boss-health",
     "Randomize boss health (not available yet; recorded in the code only)", false},
    {kBossDamage, "boss-damage",
     "Randomize damage to Arvek by boss (not available yet; recorded in the code only)", false},
    {kBossSpeed, "boss-speed", "Randomize boss speed", false},
    {kBossBehavior, "boss-behavior", "Randomize boss AI", false},
}};

namespace {
constexpr bool TableInOrder() {
  for (size_t k = 0; k < kSettingCount; ++k) {
    if (kOptionFlags[k].setting != k) return false;
  }
  return true;
}
}  // namespace

void AddOptionFlags(CLI::App& command, OptionFlagValues& values) {
  if (!TableInOrder()) throw std::logic_error("option flags out of settings-table order");
  for (const OptionFlag& flag : kOptionFlags) {
    const std::string name(flag.name);
    const std::string def = kSettingsTable[flag.setting].defaultState ? "on" : "off";
    if (flag.threeState) {
      command
          .add_option("--" + name, values.reverse,
                      std::string(flag.help) + " (default " + def + ")")
          ->check(CLI::IsMember({"off", "on", "always"}))
          ->type_name("MODE")
          ->group("Options (override --options)");
      continue;
    }
    auto& slot = values.onOff[flag.setting];
    command
        .add_flag_function(
            "--" + name + ",!--no-" + name, [&slot](int64_t count) { slot = count > 0; },
            std::string(flag.help) + " (default " + def + ")")
        ->group("Options (override --options)");
  }
}

std::optional<std::array<uint8_t, kSettingCount>> ParseOptionDigits(std::string_view digits) {
  if (digits.size() != kSettingCount) return std::nullopt;
  std::array<uint8_t, kSettingCount> checks{};
  for (size_t k = 0; k < kSettingCount; ++k) {
    if (digits[k] < '0' || digits[k] > '2') return std::nullopt;
    checks[k] = static_cast<uint8_t>(digits[k] - '0');
  }
  return checks;
}

void ApplyOptionFlags(const OptionFlagValues& values, std::array<uint8_t, kSettingCount>& checks) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    if (values.onOff[k]) checks[k] = *values.onOff[k] ? 1 : 0;
  }
  if (values.reverse == "off") checks[kLevelReverse] = 0;
  if (values.reverse == "on") checks[kLevelReverse] = 1;
  if (values.reverse == "always") checks[kLevelReverse] = 2;
}

std::string OptionDigits(const std::array<uint8_t, kSettingCount>& checks) {
  std::string digits;
  for (uint8_t state : checks) digits += std::to_string(state);
  return digits;
}

}  // namespace quelm::cli
