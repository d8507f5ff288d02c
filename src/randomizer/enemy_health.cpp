// Enemy health. Static mode rewrites the health table once; Dynamic mode keeps it, stores four
// candidate changes per enemy and patches the game to pick one of them with its own random value
// each time an enemy's health is loaded.
#include <array>

#include "randomizer/attribute_common.h"
#include "randomizer/attribute_passes.h"
#include "randomizer/spoiler_writes.h"

namespace quelm {
namespace {

constexpr SnesAddress kHealthTable = 0x81AC00_snes;  // image offset 0xAC00, 128 words
constexpr uint32_t kHealthCount = 128;
static_assert(LoRomToOffset(kHealthTable) + 2 * (kHealthCount - 1) == 0xACFE);
// Marks of entries that are not health values.
constexpr uint16_t kSkipZero = 0x0000;
constexpr uint16_t kSkipMax = 0x7FFF;

// Dynamic mode: 128 rows of four signed changes in the expansion area.
constexpr SnesAddress kChangeTable = 0xA0C500_snes;  // image offset 0x104500
constexpr uint32_t kChangeColumns = 4;
constexpr uint32_t kChangeTableSize = kHealthCount * kChangeColumns * 2;  // 1024 bytes
static_assert(LoRomToOffset(kChangeTable) == 0x104500);
constexpr int32_t kChangeCap = 48;

//                                        Easy Medium Hard Furious
constexpr std::array<int32_t, 4> kChangeLow{1, -1, -1, 0};
constexpr std::array<int32_t, 4> kChangeHigh{0, 1, 2, 3};

// The game's load of the health word (LDA $AC00,Y) becomes a jump to the selection routine.
constexpr SnesAddress kEntryJump = 0x80D74E_snes;  // image offset 0x574E
static_assert(LoRomToOffset(kEntryJump) == 0x574E);
constexpr std::array<uint8_t, 3> kEntryJumpBytes{0x82, 0x51, 0x28};  // BRL $FFA2

constexpr SnesAddress kSelectionRoutine =
    0x80FFA2_snes;  // image offset 0x7FA2, ends before the header
static_assert(LoRomToOffset(kSelectionRoutine) == 0x7FA2);
constexpr std::array<uint8_t, 26> kSelectionRoutineBytes{
    0xDA,                    // PHX
    0xA5, 0xE8,              // LDA $E8          the game's random value
    0x29, 0x03, 0x00,        // AND #$0003       column j
    0x0A,                    // ASL A
    0x95, 0x06,              // STA $06,X
    0x98,                    // TYA              Y = 2i
    0x0A,                    // ASL A
    0x0A,                    // ASL A
    0x75, 0x06,              // ADC $06,X        X = 4Y + 2j = 8i + 2j
    0xAA,                    // TAX
    0xB9, 0x00, 0xAC,        // LDA $AC00,Y      base health
    0x7F, 0x00, 0xC5, 0xA0,  // ADC $A0C500,X    plus the change
    0xFA,                    // PLX
    0x82, 0x95, 0xD7,        // BRL $D751        back behind the jump
};
static_assert(LoRomToOffset(kSelectionRoutine) + kSelectionRoutineBytes.size() == 0x7FBC);

void StaticHealth(RunContext& ctx, int32_t low, int32_t high) {
  QuelmCore& core = ctx.core;
  for (uint32_t i = 0; i < kHealthCount; ++i) {
    const uint32_t offset = LoRomToOffset(kHealthTable) + 2 * i;
    const uint16_t h = core.Read16(offset);
    if (h == kSkipZero || h == kSkipMax) continue;
    const int32_t k = ctx.rng.Int(low, high);
    int32_t n = static_cast<int16_t>(static_cast<uint16_t>(h + k));
    if (n <= 0) n = 1;
    core.Write16(offset, static_cast<uint16_t>(n));
    ctx.spoiler.Line("Enemy " + std::to_string(i) + ": health " + attr::Signed(h) + " -> " +
                     std::to_string(n));
    ctx.spoiler.Record("enemy", {{"attribute", "health"},
                                 {"index", int64_t{i}},
                                 {"address", int64_t{OffsetToLoRom(offset).value()}},
                                 {"old", int64_t{static_cast<int16_t>(h)}},
                                 {"new", int64_t{n}}});
  }
}

void DynamicHealth(RunContext& ctx, int32_t low, int32_t high) {
  QuelmCore& core = ctx.core;
  const uint32_t table = LoRomToOffset(kChangeTable);
  // Enemies without health keep zeros here.
  PutFixedFill(ctx, kChangeTable, kChangeTableSize, 0);
  for (uint32_t i = 0; i < kHealthCount; ++i) {
    const uint16_t h = core.Read16(LoRomToOffset(kHealthTable) + 2 * i);
    if (h == kSkipZero || h == kSkipMax) continue;
    const int32_t base = static_cast<int16_t>(h);
    const int32_t cap = base < kChangeCap ? base : kChangeCap;
    std::string changes;
    for (uint32_t j = 0; j < kChangeColumns; ++j) {
      const int32_t k = ctx.rng.Int(low, high);
      int32_t d = static_cast<int16_t>(static_cast<uint16_t>(k * cap));
      if (d + base <= 0) d = 1 - base;
      core.Write16(table + 8 * i + 2 * j, static_cast<uint16_t>(d));
      changes += (j ? ", " : "") + std::to_string(static_cast<int16_t>(d));
      ctx.spoiler.Record("enemy",
                         {{"attribute", "healthChange"},
                          {"index", int64_t{i}},
                          {"column", int64_t{j}},
                          {"address", int64_t{OffsetToLoRom(table + 8 * i + 2 * j).value()}},
                          {"old", int64_t{base}},
                          {"new", int64_t{static_cast<int16_t>(d)}}});
    }
    ctx.spoiler.Line("Enemy " + std::to_string(i) + ": health " + std::to_string(base) +
                     ", changes " + changes);
  }
  PutFixedBytes(ctx, kEntryJump, kEntryJumpBytes);
  PutFixedBytes(ctx, kSelectionRoutine, kSelectionRoutineBytes);
}

}  // namespace

void EnemyHealthPass(RunContext& ctx) {
  const int32_t low = attr::ByDifficulty(kChangeLow, ctx);
  const int32_t high = attr::ByDifficulty(kChangeHigh, ctx);
  if (ctx.dynamicMode) {
    ctx.spoiler.Section("Enemy health (Dynamic: the game picks one change each time)");
    DynamicHealth(ctx, low, high);
  } else {
    ctx.spoiler.Section("Enemy health (Static)");
    StaticHealth(ctx, low, high);
  }
}

}  // namespace quelm
