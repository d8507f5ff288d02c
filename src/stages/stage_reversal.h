#pragma once
// Reversing stages: the player enters at a stage's end and leaves through a door at its start.
#include <cstdint>
#include <span>
#include <vector>

#include "randomizer/random_source.h"
#include "rom/quelm_core.h"

namespace quelm {

// Chance of a stage being reversed when the Reverse box is checked (state 1).
double ReversalChance(uint16_t stage);

// Prepares the image, chooses which stages of `reversible` to reverse (state 1: by one random
// real per stage; state 2: all of them) and edits each chosen stage. Returns the reversed stages
// in the order of `reversible`. Leaves currentStage at the stage loaded last.
std::vector<uint16_t> ReverseStages(QuelmCore& core, RandomSource& rng, uint8_t state,
                                    std::span<const uint16_t> reversible);

}  // namespace quelm
