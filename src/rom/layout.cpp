// Layout primitives: a stage's layout type word and single blocks of the raw layout copy that the
// expansion keeps for every stage.
#include "rom/game_tables.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

// The stage layout lives in work RAM at this base plus layoutWramOffset: screens of 8 rows of 8
// little-endian block words, screens row by row over the stage.
constexpr uint32_t kLayoutWramBase = 0x7E4000;
constexpr int64_t kBlocksPerScreenSide = 8;

}  // namespace

void QuelmCore::SetLayoutType(uint16_t value, int stage) {
  const uint32_t s = stage < 0 ? currentStage_ : static_cast<uint32_t>(stage);
  Write16(LoRomToOffset(game_tables::kLayoutTypes) + 2 * s, value);
}

void QuelmCore::SetLayoutBlock(int32_t screenColumn, int32_t screenRow, int32_t blockColumn,
                               int32_t blockRow, int32_t value) {
  const uint32_t layout = kLayoutWramBase + layoutWramOffset_;
  const auto stage = unpackedIndex_.find(currentStage_);
  if (stage == unpackedIndex_.end()) return;
  const auto block = stage->second.find(layout);
  if (block == stage->second.end()) return;  // the expansion kept no copy of this layout

  // Wide arithmetic: positions outside the layout land outside the image and are dropped there
  // instead of wrapping around onto unrelated bytes.
  const int64_t screen = static_cast<int64_t>(screenRow) * stageWidth_ + screenColumn;
  const int64_t d =
      2 * ((screen * kBlocksPerScreenSide + blockRow) * kBlocksPerScreenSide + blockColumn);
  const int64_t target = static_cast<int64_t>(block->second.offset) + d;
  if (target < 0 || target > 0xFFFFFFFFLL) return;
  Write16(static_cast<uint32_t>(target), static_cast<uint16_t>(value));
}

}  // namespace quelm
