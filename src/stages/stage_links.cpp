#include "stages/stage_links.h"

#include <algorithm>

#include "stages/stage_lists.h"

namespace quelm {

namespace {

void WriteExit(QuelmCore& core, uint16_t stage, uint32_t exit, uint16_t target, uint8_t entrance,
               std::vector<StageExitWrite>* written) {
  const uint32_t at = core.StageEntry2Offset(exit, stage);
  core.Write8(at, static_cast<uint8_t>(target));
  core.Write8(at + 1, entrance);
  if (written) written->push_back({stage, exit, target, entrance, at});
}

}  // namespace

void WriteForwardLinks(QuelmCore& core, std::span<const uint16_t> order,
                       std::span<const uint16_t> reversed, std::vector<StageExitWrite>* written) {
  uint16_t prev = kFirstStage;
  for (uint16_t e : order) {
    if (e != prev) {
      const uint32_t exit = ContainsStage(reversed, prev) ? 1 : 0;
      WriteExit(core, prev, exit, e, ContainsStage(reversed, e) ? 1 : 0, written);
    }
    prev = e;
  }
}

void WriteBackwardLinks(QuelmCore& core, std::span<const uint16_t> order,
                        std::span<const uint16_t> reversed, std::vector<StageExitWrite>* written) {
  // Walked from the last stage down to the first; 0 means "no stage yet", which is safe since
  // stage 0 only ever comes last on this walk.
  uint16_t prev = 0;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const uint16_t e = *it;
    if (prev != 0) {
      const uint32_t exit = ContainsStage(reversed, prev) ? 0 : 1;
      WriteExit(core, prev, exit, e, ContainsStage(reversed, e) ? 0 : 1, written);
    }
    prev = e;
  }
}

StageWalkResult WalkStageLinks(const QuelmCore& core, std::span<const uint16_t> reversed) {
  StageWalkResult result;
  const uint32_t count = core.StageCount();
  std::vector<bool> unvisited(count, true);
  uint32_t cur = 0;
  uint32_t steps = 0;
  while (cur != count && steps < count) {
    const bool curReversed = ContainsStage(reversed, cur);
    const uint32_t at = core.StageEntry2Offset(curReversed ? 1 : 0, static_cast<int>(cur));
    const uint32_t next = core.Read8(at);
    const uint8_t entrance = core.Read8(at + 1);

    // Only a stage prepared for it may be entered at its end.
    if (entrance == 1 && ContainsStage(kSingleStages, next)) {
      if (!ContainsStage(reversed, next)) result.consistent = false;
      if (!ContainsStage(kReversibleStages, next)) result.consistent = false;
    }
    if (curReversed && !ContainsStage(kReversibleStages, cur)) result.consistent = false;
    // Leaving the game's stages before the last ones ends the run too early.
    if (next >= count && steps < count - 3) result.consistent = false;
    // A stage reached twice means the links loop.
    if (cur < count && unvisited[cur]) {
      unvisited[cur] = false;
    } else {
      result.consistent = false;
    }
    cur = next;
    ++steps;
  }
  result.steps = steps;
  result.endStage = cur;
  return result;
}

void ResetStageIndexTables(QuelmCore& core) {
  const uint32_t first =
      LoRomToOffset(core.IsJapanese() == 1 ? kStageIndexTableJp : kStageIndexTableUs);
  const uint32_t second = LoRomToOffset(kStageIndexTable2);
  for (uint32_t table : {first, second}) {
    for (uint32_t n = 0; n < core.StageCount(); ++n) {
      const uint32_t value = n == kLastStages[1] ? kLastStages[0] : n;
      core.Write8(table + n, static_cast<uint8_t>(value));
    }
  }
}

}  // namespace quelm
