#pragma once
// Shared fixture of the player, boss and enemy pass tests: a blank 4 MB main-game image in the
// engine, a run context over it, and seed searches that force particular draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "../support/quelm_core_access.h"
#include "randomizer/attribute_passes.h"
#include "randomizer/random_source.h"
#include "randomizer/run_context.h"
#include "randomizer/spoiler.h"
#include "rom/quelm_core.h"
#include "support/random_support.h"

namespace quelm::testing {

class AttributePassTest : public ::testing::Test {
 protected:
  AttributePassTest() : ctx{core, rng, spoiler} {
    std::vector<uint8_t> blank(kExpandedImageSize, 0);
    // A valid checksum pair, so that no copier header is assumed.
    blank[kChecksumComplement] = 0xFF;
    blank[kChecksumComplement + 1] = 0xFF;
    // Every stage's pointer is 0: an empty list at $85:8000 (image offset 0x28000).
    for (uint32_t i = 0; i < 4; ++i) blank[0x28000 + i] = 0xFF;
    core.LoadFromBytes(blank);
    QuelmCoreTestAccess::Variant(core) = 0;
    QuelmCoreTestAccess::ObjectBank(core) = 0x85;
    QuelmCoreTestAccess::Expanded(core) = true;
  }

  static uint32_t StateAfter(uint32_t seed, uint64_t count) {
    return testing_support::StateAfter(seed, count);
  }
  static uint32_t FindSeed(const std::function<bool(RandomSource&)>& test) {
    return testing_support::FindSeed(test);
  }

  // Runs `pass` seeded with `seed` and checks that it drew exactly `count` values.
  void RunAndExpectDraws(PassFunction pass, uint32_t seed, uint64_t count) {
    rng.Seed(seed);
    pass(ctx);
    EXPECT_EQ(rng.State(), StateAfter(seed, count)) << "seed " << seed;
  }

  void SetDifficulty(int index) { ctx.difficultyIndex = index; }

  QuelmCore core;
  RandomSource rng;
  SpoilerReport spoiler;
  RunContext ctx;
};

}  // namespace quelm::testing
