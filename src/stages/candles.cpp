#include <map>
#include <string>
#include <vector>

#include "randomizer/spoiler_writes.h"
#include "stages/candle_patches.h"
#include "stages/drop_table.h"
#include "stages/stage_passes.h"

namespace quelm {

namespace {

constexpr uint8_t kCandleKind = 1;

// Writes the rows in table order, each recorded as fixed.
void PutFixedBytePatches(RunContext& ctx, std::span<const BytePatch> rows) {
  for (const BytePatch& row : rows) PutFixedBytes(ctx, row.address, row.bytes);
}

// Every candle of every stage gets its drop now, stored in the object lists.
void DrawStaticDrops(RunContext& ctx, const CandleDropTable& table) {
  QuelmCore& core = ctx.core;
  ctx.spoiler.Section("Candle drops (Static)");
  const uint32_t stageCount = core.StageCount();
  for (uint32_t stage = 0; stage < stageCount; ++stage) {
    core.LoadStage(stage);
    std::string drops;
    int64_t candle = 0;
    for (StageObject& object : core.MutableObjects()) {
      if (object.kind != kCandleKind) continue;
      object.type = CandleDropFor(table, ctx.rng.Real(0.0, 1.0));
      ctx.spoiler.Record(
          "candle",
          {{"stage", int64_t{stage}}, {"candle", candle++}, {"drop", int64_t{object.type}}});
      drops += (drops.empty() ? "" : ", ") + std::to_string(object.type);
    }
    core.StoreObjects();
    if (!drops.empty()) ctx.spoiler.Line("Stage " + std::to_string(stage) + ": " + drops);
  }
}

// The game draws a drop from a shuffled table on every strike.
void WriteDynamicDrops(RunContext& ctx, const CandleDropTable& table) {
  std::array<uint8_t, kDynamicDropTableSize> bytes = BuildDynamicDropTable(table);
  std::vector<uint8_t> shuffled(bytes.begin(), bytes.end());
  ctx.rng.Shuffle(shuffled);
  ctx.spoiler.Section("Candle drops (Dynamic)");
  ctx.core.WriteBytes(LoRomToOffset(candle_patches::kDynamicDropTable), shuffled);
  // The shares below describe the table's bytes; their order is the shuffle's.
  RecordDrawnBytes(ctx, candle_patches::kDynamicDropTable, kDynamicDropTableSize);
  PutFixedBytePatches(ctx, candle_patches::kDynamicPatches);

  std::map<uint8_t, uint32_t> counts;
  for (uint8_t drop : shuffled) ++counts[drop];
  for (const auto& [drop, count] : counts) {
    ctx.spoiler.Record("candleDropShare", {{"drop", int64_t{drop}},
                                           {"count", int64_t{count}},
                                           {"of", int64_t{kDynamicDropTableSize}}});
    ctx.spoiler.Line("Drop " + std::to_string(drop) + ": " + std::to_string(count) + " of " +
                     std::to_string(kDynamicDropTableSize));
  }
}

}  // namespace

void CandlesPass(RunContext& ctx) {
  // Building the table draws nothing; it is made fresh for every run.
  const CandleDropTable table = BuildCandleDropTable();
  if (ctx.dynamicMode) {
    WriteDynamicDrops(ctx, table);
  } else {
    DrawStaticDrops(ctx, table);
  }
  PutFixedBytePatches(ctx, candle_patches::kCommonPatches);
}

}  // namespace quelm
