/*
 * Chooses and edits the reversed stages: PrepareReversal runs once before any stage, then each
 * chosen stage has entrance 1 marked and its edits applied, in list order.
 */
#include "stages/stage_reversal.h"

#include "stages/reversal_edits.h"
#include "stages/reversal_support.h"

namespace quelm {

double ReversalChance(uint16_t stage) {
  if (stage == 36) return 0.8;
  if (stage == 52 || stage == 56) return 0.2;
  return 0.6;
}

std::vector<uint16_t> ReverseStages(QuelmCore& core, RandomSource& rng, uint8_t state,
                                    std::span<const uint16_t> reversible) {
  std::vector<uint16_t> reversed;
  PrepareReversal(core);
  for (uint16_t stage : reversible) {
    // State 1 keeps a stage when its draw is below its chance; a draw of 0.5 keeps 36 (0.8) but
    // not 52 (0.2). Any other state keeps every stage without a draw.
    if (state == 1 && !(rng.Real(0.0, 1.0) < ReversalChance(stage))) continue;
    reversed.push_back(stage);
    // Entrance 1 (the stage's end) is where a reversed stage starts.
    MarkEntranceReversed(core, stage, 1);
    ApplyReversalEdits(core, rng, stage);
  }
  return reversed;
}

}  // namespace quelm
