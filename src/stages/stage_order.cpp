#include <algorithm>
#include <string>

#include "stages/stage_links.h"
#include "stages/stage_lists.h"
#include "stages/stage_passes.h"
#include "stages/stage_reversal.h"
#include "stages/stage_sequence.h"

namespace quelm {

namespace {

std::string StageLabel(uint16_t stage, const std::vector<uint16_t>& reversed) {
  std::string label = std::to_string(stage);
  if (ContainsStage(reversed, stage)) label += " (reversed)";
  return label;
}

void ReportOrder(SpoilerReport& spoiler, const ChainSequence& chains,
                 const std::vector<uint16_t>& reversedStages,
                 const std::vector<uint16_t>& linkedReversed, const StageWalkResult& walk) {
  spoiler.Section("Stage order");
  for (const StageChain& chain : chains) {
    for (uint16_t stage : chain) {
      spoiler.Record("stage", {{"stage", int64_t{stage}},
                               {"reversed", ContainsStage(linkedReversed, stage)},
                               {"layoutReversed", ContainsStage(reversedStages, stage)}});
    }
  }
  spoiler.Record("stageLinks", {{"consistent", walk.consistent},
                                {"steps", int64_t{walk.steps}},
                                {"endStage", int64_t{walk.endStage}}});
  spoiler.Line("Played in this order, one line per group of stages that stay together:");
  for (const StageChain& chain : chains) {
    std::string line;
    for (uint16_t stage : chain) {
      if (!line.empty()) line += " > ";
      line += StageLabel(stage, linkedReversed);
    }
    spoiler.Line(line);
  }
  if (!reversedStages.empty()) {
    std::string line = "Reversed stages:";
    for (uint16_t stage : reversedStages) line += " " + std::to_string(stage);
    spoiler.Line(line);
    if (ContainsStage(reversedStages, kForwardLinkedStage)) {
      spoiler.Line("Stage 21 has its reversed layout but is linked to be played forward");
    }
  }
  spoiler.Line(walk.consistent
                   ? "Link check: passed after " + std::to_string(walk.steps) + " stages"
                   : "Link check: FAILED (stopped at stage " + std::to_string(walk.endStage) +
                         " after " + std::to_string(walk.steps) + " stages)");
}

}  // namespace

void StageOrderPass(RunContext& ctx) {
  QuelmCore& core = ctx.core;
  const ChainSequence chains = BuildStageSequence(ctx.rng);
  const std::vector<uint16_t> order = JoinChains(chains);

  std::vector<uint16_t> reversedStages;
  const uint8_t reverseState = ctx.Check(kLevelReverse);
  if (reverseState != 0) {
    reversedStages = ReverseStages(core, ctx.rng, reverseState, kReversibleStages);
  }
  // Stage 21 keeps its reversal edits but is linked as a stage played forward.
  std::vector<uint16_t> linkedReversed = reversedStages;
  linkedReversed.erase(
      std::remove(linkedReversed.begin(), linkedReversed.end(), kForwardLinkedStage),
      linkedReversed.end());

  WriteForwardLinks(core, order, linkedReversed);
  WriteBackwardLinks(core, order, linkedReversed);

  const StageWalkResult walk = WalkStageLinks(core, linkedReversed);
  if (!walk.consistent) ctx.stageOrderError = true;

  ResetStageIndexTables(core);
  ReportOrder(ctx.spoiler, chains, reversedStages, linkedReversed, walk);
}

}  // namespace quelm
