#pragma once
// The changes to single stages that make them playable from their end to their start.
#include <cstdint>
#include <span>

#include "randomizer/random_source.h"
#include "rom/quelm_core.h"
#include "stages/byte_patch.h"

namespace quelm {

// Changes made to stages 14, 27, 28 and 29 every time stages are reversed, whether or not these
// stages are among them: extra doors and entrances that the reversed neighbours rely on.
void PrepareReversal(QuelmCore& core);

// The edits of one reversed stage (objects, layout blocks, entrance records, game code).
// Stages without edits are left alone. Only stage 57's edit draws from `rng`.
void ApplyReversalEdits(QuelmCore& core, RandomSource& rng, uint16_t stage);

// The rows of game code the edit of a reversed stage always writes (stages 21, 22 and 57; none
// for the others), so that the report can name them.
std::span<const BytePatch> ReversalCodePatches(uint16_t stage);

}  // namespace quelm
