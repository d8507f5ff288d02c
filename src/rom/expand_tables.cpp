// The expansion's table steps: object lists to bank 0xA1, collision class tables, per-stage copies
// of engine tables, entrance records, stage links, and the renumbered object slot bits.
#include <algorithm>
#include <array>

#include "rom/code_patches.h"
#include "rom/expand_internal.h"
#include "rom/expanded_layout.h"
#include "rom/object_records.h"
#include "rom/quelm_core.h"

namespace quelm::expand {
namespace {

// --- Object lists ---
// The main game's lists lie in bank 0x85 before they move; kMainObjectPointerTable points to them.
constexpr SnesAddress kOldObjectBank = 0x850000_snes;
constexpr uint32_t kObjectArea = 0x108000;  // bank 0xA1
constexpr uint32_t kObjectAreaLimit = 0x110000;
constexpr uint32_t kObjectRecordSize = 6;
constexpr uint32_t kListGap = 8;  // 0xFF bytes behind every relocated list
static_assert(OffsetToLoRom(kObjectArea) == 0xA18000_snes);

// --- Collision classes ---
constexpr uint32_t kTilesPerStage = 1024;

// --- Engine table copies ---
struct TableCopy {
  uint32_t source;  // image offset of the game's shared table
  uint32_t size;
  uint32_t destination;  // image offset of stage 0's copy
  uint32_t stride;       // bytes from one stage's copy to the next
  const char* firstRow;
  const char* lastRow;
};
constexpr std::array<TableCopy, 2> kTableCopies{{
    {0xB783, 384, 0x128000, 384, "5", "6"},  // SNES 0x81B783 -> 0xA58000 + 384 * stage
    {0xC07D, 84, 0x130000, 256, "7", "8"},   // SNES 0x81C07D -> 0xA68000 + 256 * stage
}};
static_assert(OffsetToLoRom(0x128000) == 0xA58000_snes && OffsetToLoRom(0x130000) == 0xA68000_snes);

// --- Entrance records ---
constexpr uint32_t kEntranceRecordSize = 256;
constexpr uint32_t kEntranceSize = 32;
constexpr uint32_t kEntranceWords = 16;

// One word of an entrance, read from a per-stage table of the game: base + stride * stage.
struct WordSource {
  uint32_t base;
  uint32_t stride;
  bool isByte;  // a byte, zero-extended
};
constexpr std::array<WordSource, kEntranceWords> kEntrance0{{
    {0x2BE08, 2, true},
    {0x2BE90, 4, false},
    {0x2BE92, 4, false},
    {0x2CB92, 4, false},
    {0x2CB94, 4, false},
    {0x2CDB2, 4, false},
    {0x2CDB4, 4, false},
    {0x2C138, 2, false},
    {0x2C0B0, 2, false},
    {0x2CFD2, 2, false},
    {0x2D05A, 2, false},
    {0x2D0E2, 2, false},
    {0x2D16A, 2, false},
    {0x2D1F2, 2, false},
    {0x2D27A, 2, false},
    {0x2C2D0, 2, false},
}};
constexpr std::array<WordSource, kEntranceWords> kEntrance1{{
    {0x2BE09, 2, true},
    {0x2BFA0, 4, false},
    {0x2BFA2, 4, false},
    {0x2CCA2, 4, false},
    {0x2CCA4, 4, false},
    {0x2CEC2, 4, false},
    {0x2CEC4, 4, false},
    {0x2C1C0, 2, false},
    {0x2C0B0, 2, false},
    {0x2CFD2, 2, false},
    {0x2D05A, 2, false},
    {0x2D0E2, 2, false},
    {0x2D16A, 2, false},
    {0x2D1F2, 2, false},
    {0x2D27A, 2, false},
    {0x2C2D0, 2, false},
}};

// The two stages with a third entrance: words 1-6 of it are fixed positions.
struct ThirdEntrance {
  uint32_t stage;
  std::array<uint16_t, 6> words;
};
constexpr std::array<ThirdEntrance, 2> kThirdEntrances{{
    {51, {0x0266, 0x0035, 0x01E6, 0x0000, 0x0184, 0x0000}},
    {28, {0x0790, 0x00A5, 0x0710, 0x0000, 0x0773, 0x0000}},
}};

// Old tables the records replace, erased afterwards: per stage `stride` bytes.
struct OldTable {
  uint32_t offset;
  uint32_t stride;
};
constexpr std::array<OldTable, 7> kOldEntranceTables{{
    {0x2BE90, 4},
    {0x2CB92, 4},
    {0x2CDB2, 4},
    {0x2BFA0, 4},
    {0x2CCA2, 4},
    {0x2CEC2, 4},
    {0x2C1C0, 2},
}};

// --- Stage links ---
constexpr uint32_t kLinkRecordSize = 16;
// Stages whose forward or backward neighbour lies two stages away.
constexpr std::array<uint32_t, 2> kSkipForward = {29, 53};
constexpr std::array<uint32_t, 2> kSkipBackward = {31, 55};
// Stages entered backward through entrance 2 of another stage.
struct BackLink {
  uint32_t stage;
  uint8_t target;
  uint8_t entrance;
};
constexpr std::array<BackLink, 2> kBackLinks{{{30, 28, 2}, {54, 51, 2}}};

template <size_t N>
bool Contains(const std::array<uint32_t, N>& list, uint32_t value) {
  for (uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

uint16_t ReadWordSource(const QuelmCore& core, const WordSource& source, uint32_t stage) {
  const uint32_t at = source.base + source.stride * stage;
  return source.isByte ? core.Read8(at) : core.Read16(at);
}

}  // namespace

bool RelocateObjectLists(QuelmCore& core) {
  uint32_t j = kObjectArea;
  for (uint32_t v = 0; v < core.StageCount(); ++v) {
    const uint32_t entry = LoRomToOffset(kMainObjectPointerTable + 2 * v);
    const uint16_t old = core.Read16(entry);
    core.Write16(entry, static_cast<uint16_t>(j));
    uint32_t source = LoRomToOffset(kOldObjectBank.WithLow16(old));
    // Records move one by one; each copied record is erased, the terminator stays where it is.
    while (core.Read32(source) != 0xFFFFFFFF) {
      if (j + kObjectRecordSize > kObjectAreaLimit || !core.InImage(source, kObjectRecordSize)) {
        return false;  // the lists do not fit bank 0xA1 (or run off a damaged image)
      }
      core.MoveBytes(j, source, kObjectRecordSize);
      core.Fill(source, kObjectRecordSize, 0xFF);
      source += kObjectRecordSize;
      j += kObjectRecordSize;
    }
    if (j + kListGap > kObjectAreaLimit) return false;
    core.Fill(j, kListGap, 0xFF);
    j += kListGap;
  }
  return j < kObjectAreaLimit;
}

void BuildCollisionTables(QuelmCore& core) {
  std::array<uint8_t, kTilesPerStage> classes{};
  for (uint32_t s = 0; s < core.StageCount(); ++s) {
    // The same classes CollisionClass gives on the unexpanded image, with the thresholds read once
    // and each rule laid over the tiles as a run, the rule that decides first laid last: below
    // W[k] (the smallest such k, k = 2..14) class k - 1, else 14; from W[14] on 14; below W[0] 0.
    const auto w = core.CollisionThresholds(s);
    const auto below = [&w](size_t k) { return std::min<size_t>(w[k], kTilesPerStage); };
    classes.fill(14);
    for (size_t k = 14; k >= 2; --k) {
      std::fill_n(classes.begin(), below(k), static_cast<uint8_t>(k - 1));
    }
    std::fill(classes.begin() + below(14), classes.end(), 14);
    std::fill_n(classes.begin(), below(0), 0);
    core.WriteBytes(layout::kClassTables.offset + kTilesPerStage * s, classes);
  }
}

void CopyEngineTables(QuelmCore& core) {
  for (const TableCopy& copy : kTableCopies) {
    for (uint32_t s = 0; s < core.StageCount(); ++s) {
      core.MoveBytes(copy.destination + copy.stride * s, copy.source, copy.size);
    }
    core.Fill(copy.source, copy.size, 0xFF);
    WriteCodePatchRows(core, copy.firstRow, copy.lastRow);
  }
}

void BuildEntranceRecords(QuelmCore& core) {
  const uint32_t n = core.StageCount();
  for (uint32_t s = 0; s < n; ++s) {
    const uint32_t record = layout::kEntranceRecords.offset + kEntranceRecordSize * s;
    for (uint32_t w = 0; w < kEntranceWords; ++w) {
      core.Write16(record + 2 * w, ReadWordSource(core, kEntrance0[w], s));
      core.Write16(record + kEntranceSize + 2 * w, ReadWordSource(core, kEntrance1[w], s));
    }
    for (const ThirdEntrance& third : kThirdEntrances) {
      if (third.stage != s) continue;
      const uint32_t e2 = record + 2 * kEntranceSize;
      core.Write16(e2, ReadWordSource(core, kEntrance0[0], s));
      for (uint32_t w = 0; w < third.words.size(); ++w)
        core.Write16(e2 + 2 + 2 * w, third.words[w]);
      core.Write16(e2 + 2 * 7, ReadWordSource(core, kEntrance0[7], s));
      for (uint32_t w = 8; w < kEntranceWords; ++w) {
        core.Write16(e2 + 2 * w, ReadWordSource(core, kEntrance0[w], s));
      }
    }
  }
  for (const OldTable& old : kOldEntranceTables) core.Fill(old.offset, old.stride * n, 0xFF);
}

void BuildStageLinks(QuelmCore& core) {
  for (uint32_t s = 0; s < core.StageCount(); ++s) {
    const uint32_t record = layout::kLinkRecords.offset + kLinkRecordSize * s;
    const uint32_t next = Contains(kSkipForward, s) ? s + 2 : s + 1;
    const uint32_t previous = Contains(kSkipBackward, s) ? s - 2 : s - 1;  // stage 0: 0xFF
    core.Write8(record + 0, static_cast<uint8_t>(next));
    core.Write8(record + 1, 0);
    core.Write8(record + 2, static_cast<uint8_t>(previous));
    core.Write8(record + 3, 1);
    for (const BackLink& link : kBackLinks) {
      if (link.stage != s) continue;
      core.Write8(record + 2, link.target);
      core.Write8(record + 3, link.entrance);
    }
  }
}

void RenumberObjectSlots(QuelmCore& core) {
  for (uint32_t s = 0; s < core.StageCount(); ++s) {
    core.LoadStage(s);
    for (size_t i = 1; i < core.Objects().size(); ++i) {
      StageObject& object = core.MutableObjects()[i];
      // Only the low two bits are stored: the slot is the list position plus 3, modulo 4.
      if (object.flags == object.kind) object.flags = static_cast<uint16_t>(i + 3);
    }
    core.StoreObjects();
  }
}

}  // namespace quelm::expand
