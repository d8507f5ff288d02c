// The work RAM and video RAM regions that the expansion gathers into one copy per stage, and the
// video RAM span a stage's layout tiles take.
#include <array>

#include "rom/game_tables.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

enum class Kinds {
  kVram,         // kind 0 only
  kWramMain,     // any kind other than 0, 2, 3 and 0xA001 (2-byte destination kinds)
  kWramSibling,  // any kind other than 0
};

struct RegionRow {
  uint8_t variant;
  Kinds kinds;
  uint32_t first;  // first destination in the region
  uint32_t last;   // last destination in the region
  uint32_t base;
  uint32_t size;  // bytes
};

constexpr std::array<RegionRow, 15> kRegions{{
    // Main game.
    {0, Kinds::kVram, 0x2000, 0x3FFF, 0x2000, 0x4000},
    {0, Kinds::kWramMain, 0x7E6000, 0x7E7FFF, 0x7E6000, 0x2000},
    {0, Kinds::kWramMain, 0x7E8000, 0x7E9FFF, 0x7E8000, 0x2000},  // the stage layout
    {0, Kinds::kWramMain, 0x7EC000, 0x7EDFFF, 0x7EC000, 0x2000},
    {0, Kinds::kWramMain, 0x7EE000, 0x7EFFFF, 0x7EE000, 0x2000},
    // First sibling game.
    {1, Kinds::kVram, 0x3000, 0x3FFF, 0x3000, 0x2000},
    {1, Kinds::kWramSibling, 0x7E5000, 0x7E6FFF, 0x7E5000, 0x2000},
    {1, Kinds::kWramSibling, 0x7E7000, 0x7E8FFF, 0x7E7000, 0x2000},
    {1, Kinds::kWramSibling, 0x7F0000, 0x7F7FFF, 0x7F0000, 0x8000},
    {1, Kinds::kWramSibling, 0x7F8000, 0x7FFFFF, 0x7F8000, 0x8000},
    // Second sibling game: no video RAM region.
    {2, Kinds::kWramSibling, 0x7EA000, 0x7EAFFF, 0x7EA000, 0x1000},
    {2, Kinds::kWramSibling, 0x7EB000, 0x7EBFFF, 0x7EB000, 0x1000},
    {2, Kinds::kWramSibling, 0x7EE000, 0x7EEFFF, 0x7EE000, 0x1000},
    {2, Kinds::kWramSibling, 0x7EF000, 0x7EFFFF, 0x7EF000, 0x1000},
    {2, Kinds::kWramSibling, 0x7F0000, 0x7FB9BF, 0x7F0000, 0xB9C0},
}};

bool KindMatches(Kinds kinds, uint32_t kind) {
  switch (kinds) {
    case Kinds::kVram:
      return kind == 0;
    case Kinds::kWramMain:
      return kind != 0 && kind != 2 && kind != 3 && kind != 0xA001;
    case Kinds::kWramSibling:
      return kind != 0;
  }
  return false;
}

constexpr uint16_t kNarrowLayoutType = 19;
constexpr uint16_t kNoTilesLayoutType = 5;

}  // namespace

QuelmCore::Region QuelmCore::FindRelocatableRegion(uint32_t kind, uint32_t destination) const {
  for (const RegionRow& row : kRegions) {
    if (row.variant != variant_ || !KindMatches(row.kinds, kind)) continue;
    if (destination >= row.first && destination <= row.last) return {true, row.base, row.size};
  }
  return {false, destination, 0};
}

uint16_t QuelmCore::LayoutVramSpan(uint32_t stage) const {
  if (variant_ == 1) return 0;
  if (variant_ == 2) return 0x8000;
  switch (Read16(LoRomToOffset(game_tables::kLayoutTypes) + 2 * stage)) {
    case kNarrowLayoutType:
      return 0x2000;
    case kNoTilesLayoutType:
      return 0;
    default:
      return 0x4000;
  }
}

}  // namespace quelm
