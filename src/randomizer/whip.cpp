// Whip damage and whip length.
#include <array>

#include "randomizer/attribute_common.h"
#include "randomizer/attribute_passes.h"
#include "randomizer/spoiler_writes.h"

namespace quelm {
namespace {

// The damage table: entries 0-5 are the whip's, entry 6 is left alone, 7-11 are the items'.
constexpr SnesAddress kWhipDamageTable = 0x81A6EC_snes;  // image offset 0xA6EC
// Entries 0 to 5, two bytes each, starting at the table's offset.
constexpr uint32_t kWhipDamageCount = 6;
static_assert(LoRomToOffset(kWhipDamageTable) == 0xA6EC);

//                                          Easy Medium Hard Furious
constexpr std::array<double, 4> kWhipFactorLow{1.2, 0.8, 0.8, 0.5};
// The factors are chosen by difficulty index. Entries 4 and 5 also add 0.3 to both bounds, so on
// Medium they draw from [1.1, 1.4).
constexpr std::array<double, 4> kWhipFactorHigh{1.5, 1.1, 1.0, 0.8};
// The lowest drawn length depends on difficulty; all difficulties share the highest, 8. The draw
// includes both ends, so on Medium it gives 4 to 8.
constexpr std::array<int32_t, 4> kWhipLengthLowest{6, 4, 3, 2};
constexpr int32_t kWhipLengthHighest = 8;

// Lengths and their masks (32 * length - 1); entry 0 of each is the fixed first length.
constexpr SnesAddress kWhipLengths = 0x819261_snes;     // image offset 0x9261, 3 words
constexpr SnesAddress kWhipMasks = 0x8190FB_snes;       // image offset 0x90FB, 3 words
constexpr SnesAddress kWhipLengthFlag = 0x80DF29_snes;  // image offset 0x5F29
static_assert(LoRomToOffset(kWhipLengths) == 0x9261 && LoRomToOffset(kWhipMasks) == 0x90FB);
static_assert(LoRomToOffset(kWhipLengthFlag) == 0x5F29);

// Stage 56 has an object that a long whip reaches through the wall; it moves 16 pixels left.
constexpr uint16_t kObjectFixStage = 56;
// Index 8 is the ninth object. The kind, type, param and old x together identify it, and the move
// happens only when all four match.
constexpr size_t kObjectFixIndex = 8;
constexpr uint8_t kObjectFixKind = 2;
constexpr uint16_t kObjectFixType = 3;
constexpr uint16_t kObjectFixParam = 0;
constexpr uint16_t kObjectFixOldX = 0xA0;
constexpr uint16_t kObjectFixNewX = 0x90;

// Loads stage 56, moves the object only if it is present and still has the expected fields, stores
// the list, and records the edit under the current section ("Whip length").
void FixStage56Object(RunContext& ctx) {
  QuelmCore& core = ctx.core;
  core.LoadStage(kObjectFixStage);
  // A stage with fewer than nine objects is left unchanged, and nothing is recorded.
  if (core.Objects().size() <= kObjectFixIndex) return;
  StageObject& object = core.MutableObjects()[kObjectFixIndex];
  if (object.kind != kObjectFixKind || object.type != kObjectFixType ||
      object.param != kObjectFixParam || object.x != kObjectFixOldX) {
    // Any mismatch, including an x already moved to 0x90, leaves the stage unchanged, so a second
    // run does not shift the object again.
    return;
  }
  object.x = kObjectFixNewX;
  core.StoreObjects();
  ctx.spoiler.Record("stageEdit", {{"pass", PassTitle(ctx)},
                                   {"stage", int64_t{kObjectFixStage}},
                                   {"object", int64_t{kObjectFixIndex}},
                                   {"attribute", "x"},
                                   {"old", int64_t{kObjectFixOldX}},
                                   {"new", int64_t{kObjectFixNewX}},
                                   {"fixed", true}});
  ctx.spoiler.Line("Stage 56: the ninth object moved from x " + attr::Hex(kObjectFixOldX) + " to " +
                   attr::Hex(kObjectFixNewX));
}

}  // namespace

// Makes six Real draws in entry order, one per whip entry, so each later draw in the run depends
// on this count and order. Each factor lies in [lo, hi) and scales the word at 0xA6EC + 2 * i.
void WhipDamagePass(RunContext& ctx) {
  const double low = attr::ByDifficulty(kWhipFactorLow, ctx);
  const double high = attr::ByDifficulty(kWhipFactorHigh, ctx);
  ctx.spoiler.Section("Whip damage");
  for (uint32_t i = 0; i < kWhipDamageCount; ++i) {
    const double extra = i < 4 ? 0.0 : 0.3;
    const double lo = extra + low;
    const double hi = extra + high;
    const double factor = ctx.rng.Real(lo, hi);
    attr::ScaleDamageWord(ctx, LoRomToOffset(kWhipDamageTable) + 2 * i, factor,
                          "Whip entry " + std::to_string(i + 1), "whip", i + 1);
  }
}

// Makes two Int draws, for entries 2 and 3, and then fixes entry 1, the length flag and the stage
// 56 object without drawing.
void WhipLengthPass(RunContext& ctx) {
  QuelmCore& core = ctx.core;
  const int32_t lowest = attr::ByDifficulty(kWhipLengthLowest, ctx);
  ctx.spoiler.Section("Whip length");
  for (uint32_t k = 0; k < 2; ++k) {
    const int32_t length = ctx.rng.Int(lowest, kWhipLengthHighest);
    // The k + 1 skips word 0, which is the fixed first entry written below.
    const SnesAddress lengthWord = OffsetToLoRom(LoRomToOffset(kWhipLengths) + 2 * (k + 1));
    const SnesAddress maskWord = OffsetToLoRom(LoRomToOffset(kWhipMasks) + 2 * (k + 1));
    const uint16_t oldMask = core.Read16(LoRomToOffset(maskWord));
    core.Write16(LoRomToOffset(lengthWord), static_cast<uint16_t>(length));
    // The mask follows the length: length 5 gives 32 * 5 - 1 = 159 (0x9F).
    core.Write16(LoRomToOffset(maskWord), static_cast<uint16_t>(32 * length - 1));
    ctx.spoiler.Line("Whip entry " + std::to_string(k + 2) + ": length " + std::to_string(length));
    ctx.spoiler.Record("whip", {{"attribute", "length"},
                                {"index", int64_t{k + 2}},
                                {"address", int64_t{lengthWord.value()}},
                                {"new", int64_t{length}}});
    ctx.spoiler.Record("whip", {{"attribute", "mask"},
                                {"index", int64_t{k + 2}},
                                {"address", int64_t{maskWord.value()}},
                                {"old", int64_t{oldMask}},
                                {"new", int64_t{32 * length - 1}}});
  }
  // The first entry always takes the longest length, and the game's flag for it is cleared.
  ctx.spoiler.Line("Whip entry 1: length " + std::to_string(kWhipLengthHighest));
  // This record is added before the write and carries no old value. The mask record below does
  // read the old mask, and it must do so before the write on the line after it.
  ctx.spoiler.Record("whip", {{"attribute", "length"},
                              {"index", int64_t{1}},
                              {"address", int64_t{kWhipLengths.value()}},
                              {"new", int64_t{kWhipLengthHighest}},
                              {"fixed", true}});
  core.Write16(LoRomToOffset(kWhipLengths), static_cast<uint16_t>(kWhipLengthHighest));
  FixedWordLine(ctx, kWhipLengths, static_cast<uint16_t>(kWhipLengthHighest));
  // 32 * 8 - 1 = 255.
  constexpr uint16_t kFirstMask = 32 * kWhipLengthHighest - 1;
  ctx.spoiler.Record("whip", {{"attribute", "mask"},
                              {"index", int64_t{1}},
                              {"address", int64_t{kWhipMasks.value()}},
                              {"old", int64_t{core.Read16(LoRomToOffset(kWhipMasks))}},
                              {"new", int64_t{kFirstMask}},
                              {"fixed", true}});
  core.Write16(LoRomToOffset(kWhipMasks), kFirstMask);
  FixedWordLine(ctx, kWhipMasks, kFirstMask);
  // PutFixedWord reads the flag's old value before writing 0 and records both.
  PutFixedWord(ctx, "whip", "lengthFlag", kWhipLengthFlag, 0);
  // The stage edit is recorded under this pass's section.
  FixStage56Object(ctx);
}

}  // namespace quelm
