// Enemy speed: a fixed set of speed words from small ranges and two one-byte code patches.
#include <array>

#include "randomizer/attribute_common.h"
#include "randomizer/attribute_passes.h"
#include "randomizer/spoiler_writes.h"

namespace quelm {
namespace {

constexpr SnesAddress kFirstUp = 0x80F3F7_snes;     // image offset 0x73F7
constexpr SnesAddress kFirstDown = 0x80F517_snes;   // image offset 0x7517
constexpr SnesAddress kSecondUp = 0x86C610_snes;    // image offset 0x34610
constexpr SnesAddress kSecondDown = 0x86C620_snes;  // image offset 0x34620
static_assert(LoRomToOffset(kFirstDown) == 0x7517 && LoRomToOffset(kSecondDown) == 0x34620);
// A speed of 0x8000 + s split into a 15-bit fraction and a whole part, with inverses.
constexpr SnesAddress kThirdFraction = 0x82C1F1_snes;          // image offset 0x141F1
constexpr SnesAddress kThirdWhole = 0x82C1F6_snes;             // 0x141F6
constexpr SnesAddress kThirdInvertedFraction = 0x82C201_snes;  // 0x14201
constexpr SnesAddress kThirdInvertedWhole = 0x82C206_snes;     // 0x14206
static_assert(LoRomToOffset(kThirdInvertedWhole) == 0x14206);
constexpr SnesAddress kFourthFraction = 0x82C1DE_snes;  // 0x141DE
constexpr SnesAddress kFourthWhole = 0x82C1E3_snes;     // 0x141E3
// Two instruction bytes turned into NOP, and the two operands that follow them.
constexpr std::array<SnesAddress, 2> kNopBytes{0x82C4C7_snes, 0x82C4CE_snes};  // 0x144C7, 0x144CE
constexpr std::array<uint8_t, 1> kNop{0xEA};
constexpr SnesAddress kFifthLimit = 0x82C4C9_snes;  // 0x144C9
constexpr SnesAddress kFifthStep = 0x82C4D0_snes;   // 0x144D0
static_assert(LoRomToOffset(kFifthStep) == 0x144D0);

}  // namespace

void EnemySpeedPass(RunContext& ctx) {
  RandomSource& rng = ctx.rng;
  ctx.spoiler.Section("Enemy speed");

  const uint32_t e = static_cast<uint32_t>(rng.Int(0, 4));
  attr::PutRecordedWord(ctx, "enemy", "speed", kFirstUp, 0x1000 * e);
  attr::PutRecordedWord(ctx, "enemy", "speed", kFirstDown, 0xFFFF - 0x1000 * e);
  ctx.spoiler.Line("Speed group 1: " + attr::Hex(0x1000 * e));

  const uint32_t l = static_cast<uint32_t>(rng.Int(0, 1));
  attr::PutRecordedWord(ctx, "enemy", "speed", kSecondUp, l);
  attr::PutRecordedWord(ctx, "enemy", "speed", kSecondDown, 0xFFFF - l);
  ctx.spoiler.Line("Speed group 2: " + std::to_string(l));

  const uint32_t y = static_cast<uint32_t>(rng.Int(0, 3));
  const uint32_t third = 0x3000 + 0x1000 * y;
  attr::PutRecordedWord(ctx, "enemy", "speed", kThirdFraction, third);
  PutFixedWord(ctx, "enemy", "speed", kThirdWhole, 1);
  attr::PutRecordedWord(ctx, "enemy", "speed", kThirdInvertedFraction, 0xFFFF - third);
  PutFixedWord(ctx, "enemy", "speed", kThirdInvertedWhole, 0xFFFE);
  ctx.spoiler.Line("Speed group 3: 1 + " + attr::Hex(third) + "/0x8000");

  const uint32_t z = static_cast<uint32_t>(rng.Int(2, 5));
  const uint32_t fourth = 0x4000 + 0x1000 * z;
  attr::PutRecordedWord(ctx, "enemy", "speed", kFourthFraction, fourth % 0x8000);
  attr::PutRecordedWord(ctx, "enemy", "speed", kFourthWhole, 3 + fourth / 0x8000);
  ctx.spoiler.Line("Speed group 4: " + std::to_string(3 + fourth / 0x8000) + " + " +
                   attr::Hex(fourth % 0x8000) + "/0x8000");

  for (SnesAddress address : kNopBytes) PutFixedBytes(ctx, address, kNop);

  const int32_t q = rng.Int(-5, -2);
  attr::PutRecordedWord(ctx, "enemy", "speed", kFifthLimit, static_cast<uint32_t>(0x120 + q));
  const uint32_t t = static_cast<uint32_t>(rng.Int(0, 3));
  attr::PutRecordedWord(ctx, "enemy", "speed", kFifthStep, 0x20 + t);
  ctx.spoiler.Line("Speed group 5: limit " + attr::Hex(static_cast<uint32_t>(0x120 + q)) +
                   ", step " + attr::Hex(0x20 + t, 2));
}

}  // namespace quelm
