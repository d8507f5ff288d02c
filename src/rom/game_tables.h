#pragma once
// Per-stage tables of the game that more than one part of the engine reads: one home each.
#include "rom/lorom.h"

namespace quelm::game_tables {

// One layout type word per stage.
constexpr SnesAddress kLayoutTypes = 0x868296_snes;  // image offset 0x30296
static_assert(LoRomToOffset(kLayoutTypes) == 0x30296);

// One word per stage: where the stage's collision thresholds are, in this table's bank.
constexpr SnesAddress kCollisionThresholdPointers = 0x85C2D0_snes;  // image offset 0x2C2D0
static_assert(LoRomToOffset(kCollisionThresholdPointers) == 0x2C2D0);

}  // namespace quelm::game_tables
