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

// The states the flags ask for; nullopt where a flag was not given. One flag per settings-table
// entry, named by the table: "--candles" / "--no-candles", and "--reverse off|on|always" for the
// three-state box.
struct OptionFlagValues {
  std::array<std::optional<bool>, kSettingCount> onOff{};
  std::string reverse;  // a name of kCheckStateNames, or empty
};

// The help text of an entry's flag, without its default.
std::string OptionFlagHelp(const SettingEntry& entry);

// Adds the per-option flags to a command.
void AddOptionFlags(CLI::App& command, OptionFlagValues& values);

// The states after the given flags: each flag overrides the state it names.
void ApplyOptionFlags(const OptionFlagValues& values, std::array<uint8_t, kSettingCount>& checks);

}  // namespace quelm::cli
