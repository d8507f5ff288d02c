// Where the main game's load lists are: the four per-stage tables and the shared lists.
#include "rom/expand_internal.h"
#include "rom/quelm_core.h"

namespace quelm::expand {

// Each table holds one 16-bit pointer per stage, read at table offset 2 * stage and placed in
// kStageListBank; for stage 3, the word at offset 6 of every table.
std::array<SnesAddress, 4> StageListAddresses(const QuelmCore& core, uint32_t stage) {
  std::array<SnesAddress, 4> addresses{};
  for (size_t t = 0; t < kStageListTables.size(); ++t) {
    addresses[t] =
        kStageListBank.WithLow16(core.Read16(LoRomToOffset(kStageListTables[t]) + 2 * stage));
  }
  return addresses;
}

std::vector<ListRef> CollectLoadLists(const QuelmCore& core) {
  std::vector<ListRef> lists;
  // Shared lists are tagged with the stage count, one past the last real stage, so they belong to
  // no stage.
  const uint32_t shared = core.StageCount();
  // Reserves exactly as many entries as the loops below push.
  lists.reserve(4 * core.StageCount() + kSharedListTableACount + kSharedListTableBCount +
                kFixedSharedLists.size());
  for (uint32_t s = 0; s < core.StageCount(); ++s) {
    for (SnesAddress address : StageListAddresses(core, s)) lists.push_back({s, address});
  }
  for (uint32_t i = 0; i < kSharedListTableACount; ++i) {
    lists.push_back(
        {shared, kSharedListBank.WithLow16(core.Read16(LoRomToOffset(kSharedListTableA) + 2 * i))});
  }
  for (uint32_t i = 0; i < kSharedListTableBCount; ++i) {
    lists.push_back(
        {shared, kSharedListBank.WithLow16(core.Read16(LoRomToOffset(kSharedListTableB) + 2 * i))});
  }
  // Fixed addresses are taken as they stand, not read from the image.
  for (SnesAddress address : kFixedSharedLists) lists.push_back({shared, address});
  return lists;
}

}  // namespace quelm::expand
