// Boss behaviour: attack choices picked from short fixed lists.
#include <array>
#include <vector>

#include "randomizer/attribute_common.h"
#include "randomizer/attribute_passes.h"

namespace quelm {
namespace {

// Eleven words at odd addresses, each a pick from list A.
constexpr SnesAddress kPatternWords = 0x81C4D1_snes;  // image offset 0xC4D1, step 2
constexpr uint32_t kPatternCount = 11;
static_assert(LoRomToOffset(kPatternWords) + 2 * (kPatternCount - 1) == 0xC4E5);
constexpr std::array<uint16_t, 12> kListA{0x10, 0x30, 0x50, 0x60, 0x70, 0x80,
                                          0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xF0};

// Single words, each a pick between two values (first value first).
struct PairPick {
  SnesAddress address;
  uint16_t first, second;
};
constexpr std::array<PairPick, 6> kPairPicks{{
    {0x82E0BB_snes, 0x3F, 0x1F},    // image offset 0x160BB
    {0x82E1F9_snes, 0x760, 0x770},  // 0x161F9
    {0x82ED33_snes, 0xEE0, 0xEF0},  // 0x16D33
    {0x82ECF4_snes, 0xE50, 0xE60},  // 0x16CF4
    {0x82EE4D_snes, 0x7F, 0x3F},    // 0x16E4D
    {0x82EE8A_snes, 0x3F, 0x1F},    // 0x16E8A
}};
static_assert(LoRomToOffset(0x82E0BB_snes) == 0x160BB);

constexpr SnesAddress kFixedWord = 0x82EE8D_snes;  // image offset 0x16E8D, always 8
constexpr uint16_t kFixedValue = 8;

// Two tables filled alternately, one word of each per step, from list B.
constexpr SnesAddress kTimingTableA = 0x81C6BE_snes;  // image offset 0xC6BE, 11 words
constexpr SnesAddress kTimingTableB = 0x81C75C_snes;  // image offset 0xC75C, 11 words
constexpr uint32_t kTimingCount = 11;
static_assert(LoRomToOffset(kTimingTableB) + 2 * (kTimingCount - 1) == 0xC770);
constexpr std::array<uint16_t, 9> kListB{0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};

template <size_t N>
uint16_t PickFrom(RunContext& ctx, const std::array<uint16_t, N>& list) {
  // A fresh copy in the listed order every time, so one pick never shapes the next.
  return ctx.rng.Pick(std::vector<uint16_t>(list.begin(), list.end()));
}

std::string Join(const std::vector<uint16_t>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += ", ";
    text += attr::Hex(values[i], 2);
  }
  return text;
}

// Records the word at `offset` before the pass replaces it with `value`; a value the pass always
// writes, without a draw, is marked as fixed.
void RecordBossWord(RunContext& ctx, const char* attribute, uint32_t offset, uint16_t value,
                    bool fixed = false) {
  std::vector<SpoilerField> fields = {{"attribute", attribute},
                                      {"address", int64_t{OffsetToLoRom(offset).value()}},
                                      {"old", int64_t{ctx.core.Read16(offset)}},
                                      {"new", int64_t{value}}};
  if (fixed) fields.push_back({"fixed", true});
  ctx.spoiler.Record("boss", std::move(fields));
}

}  // namespace

void BossBehaviorPass(RunContext& ctx) {
  QuelmCore& core = ctx.core;
  ctx.spoiler.Section("Boss behavior");

  std::vector<uint16_t> patterns;
  for (uint32_t i = 0; i < kPatternCount; ++i) {
    const uint16_t value = PickFrom(ctx, kListA);
    RecordBossWord(ctx, "attackPattern", LoRomToOffset(kPatternWords) + 2 * i, value);
    core.Write16(LoRomToOffset(kPatternWords) + 2 * i, value);
    patterns.push_back(value);
  }
  ctx.spoiler.Line("Attack patterns: " + Join(patterns));

  for (const PairPick& pair : kPairPicks) {
    const uint16_t value = ctx.rng.Pick(std::vector<uint16_t>{pair.first, pair.second});
    RecordBossWord(ctx, "choice", LoRomToOffset(pair.address), value);
    core.Write16(LoRomToOffset(pair.address), value);
    ctx.spoiler.Line("Choice at " + attr::Hex(pair.address.value(), 6) + ": " +
                     attr::Hex(value, 2) + " (of " + attr::Hex(pair.first, 2) + " and " +
                     attr::Hex(pair.second, 2) + ")");
  }
  RecordBossWord(ctx, "fixed", LoRomToOffset(kFixedWord), kFixedValue, true);
  core.Write16(LoRomToOffset(kFixedWord), kFixedValue);
  ctx.spoiler.Line("Fixed at " + attr::Hex(kFixedWord.value(), 6) + ": " +
                   attr::Hex(kFixedValue, 2) + " (always)");

  std::vector<uint16_t> timingA, timingB;
  for (uint32_t k = 0; k < kTimingCount; ++k) {
    const uint16_t a = PickFrom(ctx, kListB);
    RecordBossWord(ctx, "timing", LoRomToOffset(kTimingTableA) + 2 * k, a);
    core.Write16(LoRomToOffset(kTimingTableA) + 2 * k, a);
    const uint16_t b = PickFrom(ctx, kListB);
    RecordBossWord(ctx, "timing", LoRomToOffset(kTimingTableB) + 2 * k, b);
    core.Write16(LoRomToOffset(kTimingTableB) + 2 * k, b);
    timingA.push_back(a);
    timingB.push_back(b);
  }
  ctx.spoiler.Line("Timing table 1: " + Join(timingA));
  ctx.spoiler.Line("Timing table 2: " + Join(timingB));
}

}  // namespace quelm
