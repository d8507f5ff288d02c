/*
 * Runs the stage order pass: a chain sequence is drawn and joined, stages are reversed when the
 * option asks for it, the link table is written in both directions and then walked as a check, the
 * stage index tables are reset, and the result goes to the spoiler. The two report helpers only
 * read what the pass built, so they run last; ReportWrites reads the index tables back from the
 * image after the reset. Two lists travel together: reversedStages holds every stage whose layout
 * was edited, and linkedReversed holds the same stages without stage 21; only linkedReversed
 * drives the links, the walk and the "(reversed)" labels.
 */
#include <algorithm>
#include <string>

#include "randomizer/spoiler_writes.h"
#include "stages/reversal_edits.h"
#include "stages/stage_links.h"
#include "stages/stage_lists.h"
#include "stages/stage_passes.h"
#include "stages/stage_reversal.h"
#include "stages/stage_sequence.h"

namespace quelm {

namespace {

// Example: stage 36 becomes "36 (reversed)" when it is in the list; callers pass the linked list,
// so stage 21 never gets the mark.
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
      // One record per stage in play order; "reversed" follows the links and "layoutReversed" the
      // edits, so the two differ only for stage 21.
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

// Every exit the links were written to, the game code the edits of reversed stages wrote, and the
// two stage index tables (always the same bytes).
void ReportWrites(RunContext& ctx, const std::vector<StageExitWrite>& exits,
                  const std::vector<uint16_t>& reversedStages) {
  for (const StageExitWrite& w : exits) {
    // The address is the exit's image offset turned back into a SNES address.
    ctx.spoiler.Record("stageExit", {{"stage", int64_t{w.stage}},
                                     {"exit", int64_t{w.exit}},
                                     {"target", int64_t{w.target}},
                                     {"entrance", int64_t{w.entrance}},
                                     {"address", int64_t{OffsetToLoRom(w.offset).value()}}});
  }
  for (uint16_t stage : reversedStages) {
    for (const BytePatch& row : ReversalCodePatches(stage))
      RecordFixedBytes(ctx, row.address, row.bytes);
  }
  const QuelmCore& core = ctx.core;
  // The table is picked the same way as in ResetStageIndexTables, so the bytes read here are the
  // ones it wrote.
  for (SnesAddress table :
       {core.IsJapanese() == 1 ? kStageIndexTableJp : kStageIndexTableUs, kStageIndexTable2}) {
    std::vector<uint8_t> bytes(core.StageCount());
    for (uint32_t n = 0; n < core.StageCount(); ++n)
      bytes[n] = core.Read8(LoRomToOffset(table) + n);
    if (!bytes.empty()) RecordFixedBytes(ctx, table, bytes);
  }
}

}  // namespace

void StageOrderPass(RunContext& ctx) {
  QuelmCore& core = ctx.core;
  const ChainSequence chains = BuildStageSequence(ctx.rng);
  const std::vector<uint16_t> order = JoinChains(chains);

  std::vector<uint16_t> reversedStages;
  // Zero leaves every stage forward. ReverseStages draws only after BuildStageSequence, so its
  // draws cannot change the order drawn for a seed.
  const uint8_t reverseState = ctx.Check(kLevelReverse);
  if (reverseState != 0) {
    reversedStages = ReverseStages(core, ctx.rng, reverseState, kReversibleStages);
  }
  // Stage 21 keeps its reversal edits but is linked as a stage played forward.
  std::vector<uint16_t> linkedReversed = reversedStages;
  // Example: reversedStages {3, 21, 36} gives linkedReversed {3, 36}.
  linkedReversed.erase(
      std::remove(linkedReversed.begin(), linkedReversed.end(), kForwardLinkedStage),
      linkedReversed.end());

  std::vector<StageExitWrite> exits;
  // For each stage, the forward writer sets one exit and the backward writer sets the other (exits
  // 0 and 1, swapped for a reversed stage), so the second call does not overwrite the first.
  WriteForwardLinks(core, order, linkedReversed, &exits);
  WriteBackwardLinks(core, order, linkedReversed, &exits);

  // The walk runs after both writers, on the links as they now stand in the image; a failed check
  // is only flagged on the context and nothing is undone.
  const StageWalkResult walk = WalkStageLinks(core, linkedReversed);
  if (!walk.consistent) ctx.stageOrderError = true;

  ResetStageIndexTables(core);
  ReportOrder(ctx.spoiler, chains, reversedStages, linkedReversed, walk);
  ReportWrites(ctx, exits, reversedStages);
}

}  // namespace quelm
