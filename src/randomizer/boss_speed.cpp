// Boss speed: values drawn from fixed ranges, then twenty movement words scaled up.
#include <array>

#include "randomizer/attribute_common.h"
#include "randomizer/attribute_passes.h"
#include "randomizer/spoiler_writes.h"

namespace quelm {
namespace {

// A low and a high word set symmetrically around 0x8000 from one draw.
constexpr SnesAddress kStepOneLow = 0x82DB33_snes;   // image offset 0x15B33
constexpr SnesAddress kStepOneHigh = 0x82DB9A_snes;  // image offset 0x15B9A
// Checks the LoRom conversion: bank 0x82, address 0xDB33 maps to image offset 0x15B33.
static_assert(LoRomToOffset(kStepOneLow) == 0x15B33);
// Four words take a positive step, and the four below take its negative, both from one draw.
constexpr std::array<SnesAddress, 4> kStepTwoUp{0x81CA7A_snes, 0x81CA7E_snes, 0x81CA82_snes,
                                                0x81CA86_snes};
constexpr std::array<SnesAddress, 4> kStepTwoDown{0x81CA6A_snes, 0x81CA6E_snes, 0x81CA72_snes,
                                                  0x81CA76_snes};
constexpr SnesAddress kStepThree = 0x82E55B_snes;  // 0x1655B
constexpr SnesAddress kStepFour = 0x82E834_snes;   // 0x16834
constexpr SnesAddress kFixedDown = 0x82F4C7_snes;  // 0x174C7, always 0xFFFC
constexpr SnesAddress kFixedUp = 0x82F4D2_snes;    // 0x174D2, always 4
constexpr SnesAddress kStepSix = 0x82F38D_snes;    // 0x1738D
constexpr SnesAddress kStepSeven = 0x82F398_snes;  // 0x17398
// Each pair of addresses below receives one shared drawn value.
constexpr std::array<SnesAddress, 2> kStepEight{0x82F3DD_snes, 0x82F445_snes};   // 0x173DD, 0x17445
constexpr SnesAddress kStepNine = 0x85EE27_snes;                                 // 0x2EE27
constexpr SnesAddress kStepTen = 0x85E90E_snes;                                  // 0x2E90E
constexpr std::array<SnesAddress, 2> kStepEleven{0x85DFAF_snes, 0x85DFE0_snes};  // 0x2DFAF, 0x2DFE0
constexpr std::array<SnesAddress, 2> kStepTwelve{0x85DF34_snes, 0x85DF65_snes};  // 0x2DF34, 0x2DF65
constexpr SnesAddress kStepThirteenDown = 0x85E025_snes;                         // 0x2E025
constexpr SnesAddress kStepThirteenUp = 0x85E033_snes;                           // 0x2E033
static_assert(LoRomToOffset(kStepThirteenUp) == 0x2E033);

// Two tables of ten movement words, scaled alternately by factors in [1.5, 3.0).
constexpr SnesAddress kScaledA = 0x81D1E7_snes;  // image offset 0xD1E7
// Table A's words are at 0xD1E7 onward and table B's at 0xD253 onward, two bytes apart.
constexpr SnesAddress kScaledB = 0x81D253_snes;  // image offset 0xD253
constexpr uint32_t kScaledCount = 10;
// Pins the last word of table B: 0xD253 + 2 * 9 = 0xD265.
static_assert(LoRomToOffset(kScaledB) + 2 * (kScaledCount - 1) == 0xD265);
// Bounds of the factor drawn separately for each movement word.
constexpr double kScaleLow = 1.5;
constexpr double kScaleHigh = 3.0;

}  // namespace

void BossSpeedPass(RunContext& ctx) {
  QuelmCore& core = ctx.core;
  RandomSource& rng = ctx.rng;
  ctx.spoiler.Section("Boss speed");

  // With a = 6 the pair is 0x8000 - 0x6000 = 0x2000 and 0x8000 + 0x6000 = 0xE000.
  const uint32_t a = static_cast<uint32_t>(rng.Int(5, 7));
  attr::PutRecordedWord(ctx, "boss", "speed", kStepOneLow, 0x8000 - 0x1000 * a);
  attr::PutRecordedWord(ctx, "boss", "speed", kStepOneHigh, 0x8000 + 0x1000 * a);

  // Writes b + 1 upward and 0xFFFF - b downward, which is -(b + 1) as a signed word; b = 1 gives 2
  // and 0xFFFE (-2).
  const uint32_t b = static_cast<uint32_t>(rng.Int(1, 2));
  for (SnesAddress address : kStepTwoUp)
    attr::PutRecordedWord(ctx, "boss", "speed", address, b + 1);
  for (SnesAddress address : kStepTwoDown)
    attr::PutRecordedWord(ctx, "boss", "speed", address, 0xFFFF - b);

  const uint32_t c = static_cast<uint32_t>(rng.Int(128, 160));
  attr::PutRecordedWord(ctx, "boss", "speed", kStepThree, c);
  const uint32_t d = static_cast<uint32_t>(rng.Int(160, 192));
  attr::PutRecordedWord(ctx, "boss", "speed", kStepFour, d);

  // These two words are written without a draw; 0xFFFC is -4 as a signed word, the mirror of 4.
  PutFixedWord(ctx, "boss", "speed", kFixedDown, 0xFFFC);
  PutFixedWord(ctx, "boss", "speed", kFixedUp, 4);

  const uint32_t e = static_cast<uint32_t>(rng.Int(4, 5));
  // The subtraction wraps in 32 bits and the mask keeps 16: e = 4 gives 0xFFFFE000, masked to
  // 0xE000, and e = 5 gives 0xF000.
  attr::PutRecordedWord(ctx, "boss", "speed", kStepSix, (0x1000 * e - 0x6000) & 0xFFFF);
  const uint32_t f = static_cast<uint32_t>(rng.Int(4, 7));
  attr::PutRecordedWord(ctx, "boss", "speed", kStepSeven, 0x1000 * f);
  const uint32_t g = static_cast<uint32_t>(rng.Int(8, 10));
  // Both words of this step take the same value, for example g = 9 gives 0x900.
  for (SnesAddress address : kStepEight)
    attr::PutRecordedWord(ctx, "boss", "speed", address, 0x100 * g);
  const uint32_t h = static_cast<uint32_t>(rng.Int(4, 8));
  attr::PutRecordedWord(ctx, "boss", "speed", kStepNine, 0x1000 * h);
  const uint32_t k = static_cast<uint32_t>(rng.Int(128, 256));
  attr::PutRecordedWord(ctx, "boss", "speed", kStepTen, k);
  const uint32_t m = static_cast<uint32_t>(rng.Int(4096, 8192));
  // One draw of m fills both words of this step, and one draw of n fills both words of the next.
  for (SnesAddress address : kStepEleven) attr::PutRecordedWord(ctx, "boss", "speed", address, m);
  const uint32_t n = static_cast<uint32_t>(rng.Int(2048, 3584));
  for (SnesAddress address : kStepTwelve) attr::PutRecordedWord(ctx, "boss", "speed", address, n);
  const uint32_t p = static_cast<uint32_t>(rng.Int(3, 5));
  attr::PutRecordedWord(ctx, "boss", "speed", kStepThirteenDown, 0xFFFF - p);
  attr::PutRecordedWord(ctx, "boss", "speed", kStepThirteenUp, p);

  // The summary lines rebuild the values from the same variables, so they match the words written
  // above.
  ctx.spoiler.Line("Speed pair: " + attr::Hex(0x8000 - 0x1000 * a) + " and " +
                   attr::Hex(0x8000 + 0x1000 * a));
  ctx.spoiler.Line("Step speed: " + std::to_string(b + 1));
  ctx.spoiler.Line("Speeds: " + attr::Hex((0x1000 * e - 0x6000) & 0xFFFF) + ", " +
                   attr::Hex(0x1000 * f) + ", " + attr::Hex(0x100 * g) + ", " +
                   attr::Hex(0x1000 * h));
  ctx.spoiler.Line("Other values: " + std::to_string(c) + ", " + std::to_string(d) + ", " +
                   std::to_string(k) + ", " + std::to_string(m) + ", " + std::to_string(n) + ", " +
                   std::to_string(p));

  // For each index, table A's word takes a factor before table B's. Changing this order changes
  // which factor each word receives.
  for (uint32_t i = 0; i < kScaledCount; ++i) {
    for (SnesAddress table : {kScaledA, kScaledB}) {
      const uint32_t offset = LoRomToOffset(table) + 2 * i;
      // Each word draws its own factor; the spoiler records it next to the old and new words.
      const double factor = rng.Real(kScaleLow, kScaleHigh);
      const uint16_t before = core.Read16(offset);
      // Truncated toward zero: 1000 at a factor of 2.2507 becomes 2250.
      const uint16_t after = attr::ScaleUnsignedWord(before, factor);
      core.Write16(offset, after);
      ctx.spoiler.Record("boss", {{"attribute", "movement"},
                                  {"address", int64_t{OffsetToLoRom(offset).value()}},
                                  {"old", int64_t{before}},
                                  {"new", int64_t{after}},
                                  {"factor", factor}});
      ctx.spoiler.Line("Movement word at " + attr::Hex(OffsetToLoRom(offset).value(), 6) + ": " +
                       std::to_string(before) + " -> " + std::to_string(after) + " (x" +
                       attr::Factor(factor) + ")");
    }
  }
}

}  // namespace quelm
