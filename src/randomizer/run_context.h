#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "randomizer/random_source.h"
#include "randomizer/settings_table.h"
#include "randomizer/spoiler.h"
#include "rom/quelm_core.h"

namespace quelm {

// Everything a pass may use during one run. Passes keep no state of their own.
struct RunContext {
  QuelmCore& core;
  RandomSource& rng;
  SpoilerReport& spoiler;
  std::array<uint8_t, kSettingCount> checks{};  // check states in settings-table order
  int difficultyIndex = 1;                      // track bar position 0..3
  bool dynamicMode = true;                      // random mode read once by the run
  bool stageOrderError = false;                 // raised by the stage order pass

  uint8_t Check(Setting s) const { return checks[s]; }
  // The difficulty name the passes compare against ("Easy", "Medium", "Hard", "Furious").
  std::string_view DifficultyName() const {
    return difficultyIndex >= 0 && difficultyIndex < kDifficultyCount
               ? kDifficultyNames[difficultyIndex]
               : std::string_view{};
  }
};

// A pass: changes the image in place, draws from ctx.rng, records its decisions in ctx.spoiler.
using PassFunction = void (*)(RunContext& ctx);

}  // namespace quelm
