// The tables and code bytes of the stand-in that the expansion moves, copies or overwrites.
#include <algorithm>
#include <string>

#include "rom/code_patch_table.h"
#include "rom/lorom.h"
#include "sample_rom/expansion_sources.h"

namespace quelm::sample {
namespace {

constexpr uint32_t kStages = 68;

// Entrance source tables in bank 0x85: two runs of per-stage tables (2 or 4 bytes per stage).
struct TableRun {
  uint32_t offset;
  uint32_t size;
  const char* what;
};
constexpr TableRun kEntranceRuns[] = {
    // 0x2BE08 (2/stage), 0x2BE90, 0x2BFA0 (4/stage), 0x2C0B0, 0x2C138, 0x2C1C0 (2/stage)
    {0x2BE08, 2 * kStages + 4 * kStages * 2 + 2 * kStages * 3, "entrance tables 0x2BE08-0x2C247"},
    // 0x2CB92, 0x2CCA2, 0x2CDB2, 0x2CEC2 (4/stage), 0x2CFD2 .. 0x2D27A (2/stage)
    {0x2CB92, 4 * kStages * 4 + 2 * kStages * 6, "entrance tables 0x2CB92-0x2D301"},
};
static_assert(0x2BE08 + 2 * kStages + 4 * kStages * 2 + 2 * kStages * 3 == 0x2C248);
static_assert(0x2CB92 + 4 * kStages * 4 + 2 * kStages * 6 == 0x2D302);

// Shared engine tables the expansion copies once per stage.
constexpr TableRun kEngineTables[] = {
    {0xB783, 384, "object table 0x81B783"},
    {0xC07D, 84, "object parameters 0x81C07D"},
};

// The game code the expansion changes outside the rows: the old threshold search it erases and
// the bank operands of the object-list loader (bank 0x85 before the expansion).
constexpr uint32_t kOldThresholdSearch = 0x3389E;
constexpr uint32_t kOldThresholdSearchSize = 21;
constexpr uint32_t kObjectBankOperands[] = {0x542B, 0x54DA, 0x576A};

void PutRandom(SampleRomBuilder& b, uint32_t at, uint32_t size, SampleRandom& rng) {
  for (uint32_t i = 0; i < size; ++i) b.Put8(at + i, static_cast<uint8_t>(rng.Next()));
}

void AddEntranceTables(SampleRomBuilder& b) {
  SampleRandom rng = b.RandomFor("entrance tables");
  for (const TableRun& run : kEntranceRuns) {
    b.Claim(run.offset, run.size, run.what);
    // Positions and flags of the game fit in 12 bits; keep the stand-in's words alike.
    for (uint32_t i = 0; i < run.size; i += 2)
      b.Put16(run.offset + i, static_cast<uint16_t>(rng.Below(0x1000)));
  }
}

void AddEngineTables(SampleRomBuilder& b) {
  SampleRandom rng = b.RandomFor("engine tables");
  for (const TableRun& table : kEngineTables) {
    b.Claim(table.offset, table.size, table.what);
    PutRandom(b, table.offset, table.size, rng);
  }
}

// Stand-in code under every code row: its bytes and, for the rows that move code, the bytes they
// move. Rows that lie inside a table of this piece (the table is overwritten) need nothing more.
void AddCodeUnderRows(SampleRomBuilder& b) {
  SampleRandom rng = b.RandomFor("expansion code");
  for (const CodePatchRow& row : CodePatchTable()) {
    const auto size = std::max<uint32_t>(row.moveDistance + row.moveCount,
                                         row.moveCount + static_cast<uint32_t>(row.bytes.size()));
    for (uint32_t site = 0; site < row.siteCount; ++site) {
      const uint32_t at = row.sites[site].offset;
      if (b.IsClaimed(at, size)) continue;
      b.Claim(at, size, "expansion code row " + std::string(row.label));
      PutRandom(b, at, size, rng);
    }
  }
  b.Claim(kOldThresholdSearch, kOldThresholdSearchSize, "collision threshold search code");
  PutRandom(b, kOldThresholdSearch, kOldThresholdSearchSize, rng);
  for (uint32_t operand : kObjectBankOperands) {
    b.Claim(operand, 1, "object list bank operand");
    b.Put8(operand, 0x85);
  }
}

}  // namespace

void AddExpansionTables(SampleRomBuilder& b) {
  AddEntranceTables(b);
  AddEngineTables(b);
  AddCodeUnderRows(b);
}

}  // namespace quelm::sample
