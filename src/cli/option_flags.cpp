/*
 * Builds one command-line flag per settings-table entry and folds the flags that were given into a
 * run's check states. AddOptionFlags registers a --name/--no-name pair for each on/off entry,
 * writing an optional bool, and a named-mode option for the three-state entry, writing a string.
 * ApplyOptionFlags then overwrites only the states whose flags appeared.
 */
#include "cli/option_flags.h"

#include <CLI/CLI.hpp>
#include <vector>

namespace quelm::cli {
namespace {

// The three-state box's flag takes a state by name.
constexpr std::string_view kThreeStateHelp =
    ": off, on (some, drawn at random) or always (every one that supports it); used only with "
    "stage order";
static_assert(kSettingsTable[kLevelReverse].threeState, "the help above describes Reverse");

}  // namespace

std::string OptionFlagHelp(const SettingEntry& entry) {
  std::string help(entry.toolTip);
  if (entry.threeState) help += kThreeStateHelp;
  if (entry.effect == SettingEffect::kCodeOnly) help += " (recorded in the code only)";
  if (entry.effect == SettingEffect::kNotAvailable) {
    help += " (not available yet; recorded in the code only)";
  }
  return help;
}

void AddOptionFlags(CLI::App& command, OptionFlagValues& values) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    const SettingEntry& entry = kSettingsTable[k];
    const std::string name(entry.flagName);
    const std::string help = OptionFlagHelp(entry) + " (default " +
                             std::string(kCheckStateNames[entry.defaultState]) + ")";
    if (entry.threeState) {
      // Every three-state entry writes the one reverse string, which ApplyOptionFlags applies only
      // to kLevelReverse.
      command.add_option("--" + name, values.reverse, help)
          ->check(CLI::IsMember(
              std::vector<std::string>(kCheckStateNames.begin(), kCheckStateNames.end())))
          ->type_name("MODE")
          ->group("Options (override --options)");
      continue;
    }
    // The lambda keeps a reference into `values`, so `values` must outlive the parsing.
    auto& slot = values.onOff[k];
    command
        .add_flag_function(
            "--" + name + ",!--no-" + name, [&slot](int64_t count) { slot = count > 0; }, help)
        ->group("Options (override --options)");
  }
}

void ApplyOptionFlags(const OptionFlagValues& values, std::array<uint8_t, kSettingCount>& checks) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    if (values.onOff[k]) checks[k] = *values.onOff[k] ? 1 : 0;
  }
  // The state is the matched name's index in kCheckStateNames; with no match, Reverse keeps its
  // state.
  for (size_t state = 0; state < kCheckStateNames.size(); ++state) {
    if (values.reverse == kCheckStateNames[state]) {
      checks[kLevelReverse] = static_cast<uint8_t>(state);
    }
  }
}

}  // namespace quelm::cli
