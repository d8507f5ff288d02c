// Player running speed and gravity.
//
// Speeds are stored as a 15-bit fraction and a whole part (value = whole * 0x8000 + fraction),
// each beside its inverse (0xFFFF - x) for running left.
#include <array>
#include <vector>

#include "randomizer/attribute_common.h"
#include "randomizer/attribute_passes.h"
#include "randomizer/spoiler_writes.h"

namespace quelm {
namespace {

// Where one speed value lives: fraction, whole part and their inverses.
struct SpeedSlots {
  // The four word addresses of one speed: its fraction, its whole part, and their 0xFFFF-minus
  // inverses.
  SnesAddress fraction, whole, invertedFraction, invertedWhole;
};
constexpr SpeedSlots kFirstSpeed{0x80A65F_snes, 0x80A665_snes, 0x80A678_snes,
                                 0x80A67E_snes};  // 0x265F..0x267E
constexpr SpeedSlots kSecondSpeed{0x80A6FF_snes, 0x80A705_snes, 0x80A710_snes,
                                  0x80A716_snes};  // 0x26FF..0x2716
static_assert(LoRomToOffset(kFirstSpeed.fraction) == 0x265F);
static_assert(LoRomToOffset(kSecondSpeed.invertedWhole) == 0x2716);

// Further copies of the first speed value in the game's code.
enum class Part { kFraction, kWhole, kInvertedFraction, kInvertedWhole };
// Pairs a code address with which of the four speed words belongs there, so every copy comes from
// the same split value.
struct SpeedCopy {
  SnesAddress address;
  Part part;
};
// Every entry is written from the running speed, never from the second speed.
constexpr std::array<SpeedCopy, 10> kFirstSpeedCopies{{
    {0x80A916_snes, Part::kFraction},          // image offset 0x2916
    {0x80A90B_snes, Part::kWhole},             // 0x290B
    {0x80A910_snes, Part::kWhole},             // 0x2910
    {0x80A947_snes, Part::kInvertedFraction},  // 0x2947
    {0x80A93C_snes, Part::kInvertedWhole},     // 0x293C
    {0x80A941_snes, Part::kInvertedWhole},     // 0x2941
    {0x80A8C2_snes, Part::kFraction},          // 0x28C2
    {0x80A8C8_snes, Part::kWhole},             // 0x28C8
    {0x80A8A0_snes, Part::kInvertedFraction},  // 0x28A0
    {0x80A8A6_snes, Part::kInvertedWhole},     // 0x28A6
}};

// Movement words scaled with the speed: four that a zero scale leaves alone, then 64 more.
constexpr SnesAddress kScaledHead = 0x81900F_snes;  // image offset 0x900F, 4 words
// The tail starts right after the head's four words: 0x900F + 2 * 4 = 0x9017.
constexpr SnesAddress kScaledTail = 0x819017_snes;  // image offset 0x9017, 64 words
constexpr uint32_t kScaledHeadCount = 4;
constexpr uint32_t kScaledTailCount = 64;
static_assert(LoRomToOffset(kScaledTail) + 2 * (kScaledTailCount - 1) == 0x9095);

// Both words are written as zero by PlayerSpeedPass on every run.
constexpr std::array<SnesAddress, 2> kClearedWords{0x8095D6_snes, 0x8095DE_snes};  // 0x15D6, 0x15DE

constexpr SnesAddress kGravity = 0x80A73E_snes;  // image offset 0x273E
static_assert(LoRomToOffset(kGravity) == 0x273E);

struct SplitSpeed {
  uint16_t fraction, whole;
};
// Low 15 bits become the fraction, the bits above become the whole part. For example, 0xD000 gives
// fraction 0x5000 and whole 1, and 0x18000 gives fraction 0 and whole 3.
constexpr SplitSpeed Split(uint32_t value) {
  return {static_cast<uint16_t>(value & 0x7FFF), static_cast<uint16_t>(value >> 15)};
}

// Inverses are 0xFFFF minus the part, so fraction 0x5000 gives 0xAFFF and whole 1 gives 0xFFFE.
uint16_t PartValue(const SplitSpeed& speed, Part part) {
  switch (part) {
    case Part::kFraction:
      return speed.fraction;
    case Part::kWhole:
      return speed.whole;
    case Part::kInvertedFraction:
      return static_cast<uint16_t>(0xFFFF - speed.fraction);
    case Part::kInvertedWhole:
      return static_cast<uint16_t>(0xFFFF - speed.whole);
  }
  // Reached only for a value outside the four enumerators.
  return 0;
}

// Writes the four words of a speed, each recorded as `attribute` with its address.
void WriteSpeed(RunContext& ctx, const char* attribute, const SpeedSlots& slots,
                const SplitSpeed& speed) {
  // Written in slot order: fraction, whole, inverted fraction, inverted whole.
  attr::PutRecordedWord(ctx, "player", attribute, slots.fraction,
                        PartValue(speed, Part::kFraction));
  attr::PutRecordedWord(ctx, "player", attribute, slots.whole, PartValue(speed, Part::kWhole));
  attr::PutRecordedWord(ctx, "player", attribute, slots.invertedFraction,
                        PartValue(speed, Part::kInvertedFraction));
  attr::PutRecordedWord(ctx, "player", attribute, slots.invertedWhole,
                        PartValue(speed, Part::kInvertedWhole));
}

// A movement word scaled by `scale`, recorded with its address.
void ScaleMovementWord(RunContext& ctx, uint32_t offset, float scale) {
  // Scales the word currently in the image, then records it under the address converted back from
  // the offset.
  attr::PutRecordedWord(ctx, "player", "movementWord", OffsetToLoRom(offset),
                        attr::ScaleSignedWordSingle(ctx.core.Read16(offset), scale));
}

std::string SpeedText(const SplitSpeed& speed) {
  return std::to_string(speed.whole) + " + " + attr::Hex(speed.fraction) + "/0x8000";
}

}  // namespace

void PlayerSpeedPass(RunContext& ctx) {
  ctx.spoiler.Section("Player speed");

  // This one draw sets the running speed and also multiplies into the second speed. Step 12 gives
  // 0xC000 + 0xC000 = 0x18000, so whole 3 and fraction 0.
  const int32_t step = ctx.rng.Int(1, 12);
  const SplitSpeed run = Split(0xC000u + 0x1000u * static_cast<uint32_t>(step));
  WriteSpeed(ctx, "runningSpeedWord", kFirstSpeed, run);

  const int32_t multiple = ctx.rng.Int(1, 2);
  // Step 12 with multiple 2 gives 0x6000 + 0x18000 = 0x1E000, so whole 3 and fraction 0x6000.
  const SplitSpeed second =
      Split(0x6000u + 0x1000u * static_cast<uint32_t>(multiple) * static_cast<uint32_t>(step));
  WriteSpeed(ctx, "secondSpeedWord", kSecondSpeed, second);

  // Copies are written after both speeds, each taking the part its entry names.
  for (const SpeedCopy& copy : kFirstSpeedCopies) {
    attr::PutRecordedWord(ctx, "player", "runningSpeedWord", copy.address,
                          PartValue(run, copy.part));
  }
  ctx.spoiler.Line("Speed step " + std::to_string(step) + ": running speed " + SpeedText(run));
  ctx.spoiler.Line("Second speed (multiple " + std::to_string(multiple) +
                   "): " + SpeedText(second));
  ctx.spoiler.Record("player", {{"attribute", "runningSpeed"},
                                {"step", int64_t{step}},
                                {"whole", int64_t{run.whole}},
                                {"fraction", int64_t{run.fraction}}});
  ctx.spoiler.Record("player", {{"attribute", "secondSpeed"},
                                {"multiple", int64_t{multiple}},
                                {"whole", int64_t{second.whole}},
                                {"fraction", int64_t{second.fraction}}});

  // Draw order is step, multiple, then scale. Reordering these draws changes every value for a
  // given seed.
  const float scale = ctx.rng.Pick(std::vector<float>{0.0f, 0.5f, 1.0f, 2.0f});
  // Exact float comparison works here because the scale is always one of the listed literals.
  if (scale != 0.0f) {
    for (uint32_t i = 0; i < kScaledHeadCount; ++i)
      ScaleMovementWord(ctx, LoRomToOffset(kScaledHead) + 2 * i, scale);
  }
  // The tail words are scaled by every drawn scale, zero included.
  for (uint32_t i = 0; i < kScaledTailCount; ++i)
    ScaleMovementWord(ctx, LoRomToOffset(kScaledTail) + 2 * i, scale);
  ctx.spoiler.Line("Movement scale: " + attr::Factor(scale) +
                   (scale == 0.0f ? " (the first four movement words kept)" : ""));
  ctx.spoiler.Record("player", {{"attribute", "movementScale"}, {"new", double{scale}}});

  for (SnesAddress address : kClearedWords) PutFixedWord(ctx, "player", "cleared", address, 0);
  // Called at the end of both the speed pass and the gravity pass.
  attr::FixStage23Floor(ctx);
}

void PlayerGravityPass(RunContext& ctx) {
  const int32_t g = ctx.rng.Int(3, 6);
  // The drawn value is placed in the high nibble. For example, g = 4 gives 0x4000.
  const uint16_t gravity = static_cast<uint16_t>(g * 0x1000);
  // Read before the write so the spoiler records the original gravity.
  const uint16_t before = ctx.core.Read16(LoRomToOffset(kGravity));
  ctx.core.Write16(LoRomToOffset(kGravity), gravity);
  ctx.spoiler.Section("Player gravity");
  ctx.spoiler.Line("Gravity: " + attr::Hex(gravity));
  ctx.spoiler.Record("player", {{"attribute", "gravity"},
                                {"address", int64_t{kGravity.value()}},
                                {"old", int64_t{before}},
                                {"new", int64_t{gravity}}});
  // Runs after gravity is written, just as PlayerSpeedPass calls it after its own writes.
  attr::FixStage23Floor(ctx);
}

}  // namespace quelm
