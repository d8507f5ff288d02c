#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "randomizer/settings_table.h"

namespace CLI {
class App;
}

namespace quelm::cli {

// One readable flag per settings-table entry, in table order.
struct OptionFlag {
  Setting setting;
  std::string_view name;  // "--candles" / "--no-candles"; "--reverse off|on|always"
  std::string_view help;
  bool threeState;  // only "Reverse" has a third state (always reverse)
};

extern const std::array<OptionFlag, kSettingCount> kOptionFlags;

// The states the flags ask for; nullopt where a flag was not given.
struct OptionFlagValues {
  std::array<std::optional<bool>, kSettingCount> onOff{};
  std::string reverse;  // "off", "on", "always" or empty
};

// Adds the per-option flags to a command.
void AddOptionFlags(CLI::App& command, OptionFlagValues& values);

// Reads an --options text: exactly 21 characters, each 0, 1 or 2, as in a code's last field.
std::optional<std::array<uint8_t, kSettingCount>> ParseOptionDigits(std::string_view digits);

// The states after the given flags: each flag overrides the state it names.
void ApplyOptionFlags(const OptionFlagValues& values, std::array<uint8_t, kSettingCount>& checks);

// The 21 states as digits, e.g. "110011111111111111111".
std::string OptionDigits(const std::array<uint8_t, kSettingCount>& checks);

}  // namespace quelm::cli
