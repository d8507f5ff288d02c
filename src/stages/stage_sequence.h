#pragma once
// The new order of the main game's stages, built as a sequence of chains that stay together.
#include <cstdint>
#include <vector>

#include "randomizer/random_source.h"

namespace quelm {

using StageChain = std::vector<uint16_t>;       // stages that stay together, in play order
using ChainSequence = std::vector<StageChain>;  // the chains, front to back

// Builds the 32 chains of a new stage order: [0] first, [66, 67] last, and in between the
// single stages and the head chains (head, inner stages, tail) in random order. Draws only list
// shuffles from `rng`.
ChainSequence BuildStageSequence(RandomSource& rng);

// The chains joined front to back: the order in which the stages are played.
std::vector<uint16_t> JoinChains(const ChainSequence& chains);

}  // namespace quelm
