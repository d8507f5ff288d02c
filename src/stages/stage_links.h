#pragma once
// The stage link table of the expanded image: which stage, and which entrance of it, each exit
// of a stage leads to. Exit 0 is taken at a stage's normal end, exit 1 through the doors at its
// start; entrance 0 is a stage's start, entrance 1 its end.
#include <cstdint>
#include <span>
#include <vector>

#include "rom/lorom.h"
#include "rom/quelm_core.h"

namespace quelm {

// Per-stage tables the game keeps one byte per stage in; reset to the identity (with the last
// stage mapped to the one before it) whenever the order changes.
constexpr SnesAddress kStageIndexTableUs = 0x81B395_snes;  // image offset 0xB395
constexpr SnesAddress kStageIndexTableJp = 0x81B369_snes;  // image offset 0xB369
constexpr SnesAddress kStageIndexTable2 = 0x81FBAC_snes;   // image offset 0xFBAC
static_assert(LoRomToOffset(kStageIndexTableUs) == 0xB395);
static_assert(LoRomToOffset(kStageIndexTableJp) == 0xB369);
static_assert(LoRomToOffset(kStageIndexTable2) == 0xFBAC);

// One exit a link writer set: two bytes at `offset`, the target stage and its entrance.
struct StageExitWrite {
  uint16_t stage;
  uint32_t exit;
  uint16_t target;
  uint8_t entrance;
  uint32_t offset;
};

// Links each stage of `order` to the next one. A stage in `reversed` is left forward through
// exit 1 and entered forward at entrance 1; every other stage uses exit 0 and entrance 0.
// Each exit written is added to `written` when given.
void WriteForwardLinks(QuelmCore& core, std::span<const uint16_t> order,
                       std::span<const uint16_t> reversed,
                       std::vector<StageExitWrite>* written = nullptr);
// Links each stage of `order` back to the one before it: exit 1 and entrance 1 for a stage that
// is played forward, exit 0 and entrance 0 for a reversed one.
void WriteBackwardLinks(QuelmCore& core, std::span<const uint16_t> order,
                        std::span<const uint16_t> reversed,
                        std::vector<StageExitWrite>* written = nullptr);

struct StageWalkResult {
  bool consistent = true;  // false: the links make an unplayable sequence
  uint32_t steps = 0;      // exits followed
  uint32_t endStage = 0;   // where the walk stopped (stageCount when it ran off the end)
};

// Follows the links from stage 0 the way the game would, checking that every stage is reached
// at most once, that the run does not end early and that stages are entered from behind only
// where they were reversed. Reads the image only.
StageWalkResult WalkStageLinks(const QuelmCore& core, std::span<const uint16_t> reversed);

// Writes 0, 1, 2, ... into both stage index tables, with the last stage's byte one lower.
void ResetStageIndexTables(QuelmCore& core);

}  // namespace quelm
