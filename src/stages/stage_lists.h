#pragma once
// The fixed stage lists behind the stage order and the stage reversal. Their order matters: each
// list is shuffled or walked exactly as written, so a different order gives a different result
// for the same seed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quelm {

// Stages that start a chain of connected stages.
constexpr std::array<uint16_t, 13> kHeadStages{2, 5, 18, 26, 31, 35, 38, 42, 44, 46, 49, 55, 60};
// Stages that sit between a chain's head and its tail.
constexpr std::array<uint16_t, 20> kInnerStages{3,  6,  14, 15, 16, 19, 27, 28, 29, 32,
                                                33, 36, 39, 40, 47, 50, 51, 52, 56, 57};
// Stages that end a chain.
constexpr std::array<uint16_t, 13> kTailStages{4, 7, 17, 20, 34, 37, 41, 43, 45, 48, 53, 58, 61};
// Stages that stand on their own anywhere between the first and the last stages.
constexpr std::array<uint16_t, 17> kSingleStages{1,  8,  9,  10, 11, 12, 13, 21, 22,
                                                 23, 24, 25, 59, 62, 63, 64, 65};
// Stages that can be played from their end to their start.
constexpr std::array<uint16_t, 26> kReversibleStages{3,  6,  10, 11, 12, 14, 15, 16, 19,
                                                     21, 22, 25, 27, 28, 29, 32, 33, 36,
                                                     39, 40, 47, 50, 51, 52, 56, 57};

// The fixed ends of the sequence and the two stages that stay out of it.
constexpr uint16_t kFirstStage = 0;
constexpr std::array<uint16_t, 2> kLastStages{66, 67};
constexpr std::array<uint16_t, 2> kUnlistedStages{30, 54};
// Reversed by the reversal step but linked as a stage that is played forward.
constexpr uint16_t kForwardLinkedStage = 21;

constexpr bool ContainsStage(std::span<const uint16_t> list, uint32_t stage) {
  for (uint16_t s : list) {
    if (s == stage) return true;
  }
  return false;
}

static_assert(kHeadStages.size() + kInnerStages.size() + kTailStages.size() + kSingleStages.size() +
                  1 + kLastStages.size() ==
              66);

}  // namespace quelm
