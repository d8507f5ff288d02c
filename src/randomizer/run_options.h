#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "randomizer/settings_table.h"

namespace quelm {

// The inputs of one randomization, gathered by a front end from its form, its flags or a code.
struct RunOptions {
  std::string seedText;  // empty or not acceptable: the clock gives the seed
  int difficultyIndex = kDefaultDifficultyIndex;  // 0..3
  int randomModeIndex = kDefaultRandomModeIndex;  // 0 Dynamic, 1 Static
  std::array<uint8_t, kSettingCount> checks{};    // settings-table order; 0, 1, 2
};

// First-start defaults of the form.
RunOptions DefaultRunOptions();

}  // namespace quelm
