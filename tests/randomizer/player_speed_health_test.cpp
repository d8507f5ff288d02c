// Player health, speed and gravity passes.
#include <set>

#include "../support/quelm_core_access.h"
#include "attribute_fixture.h"

namespace quelm::testing {
namespace {

constexpr uint32_t kHealthA = 0x14E0, kHealthB = 0x1555;
// The head holds four movement words and the tail holds 64; FillMovement and ExpectMovement use
// the same layout.
constexpr uint32_t kScaledHead = 0x900F, kScaledTail = 0x9017;
constexpr uint32_t kStage23Layout = 0x200000;  // where the test puts stage 23's layout copy
// SetLayoutBlock(6, 2, 0, row, v) on a stage 8 screens wide: 2 * (((2 * 8 + 6) * 8 + row) * 8).
constexpr uint32_t kBlockRow1 = kStage23Layout + 2832, kBlockRow2 = kStage23Layout + 2848;

class PlayerPassTest : public AttributePassTest {
 protected:
  // This registers a 0x1000-byte unpacked copy of stage 23's layout at kStage23Layout, so the
  // stage fix has a block to write; StageFixWithoutLayoutCopyChangesNothing clears it again.
  PlayerPassTest() { QuelmCoreTestAccess::Unpacked(core)[23][0x7E8000] = {kStage23Layout, 0x1000}; }

  void ExpectStage23Fixed() {
    EXPECT_EQ(core.CurrentStage(), 23);
    EXPECT_EQ(core.Read16(kBlockRow1), 3);
    EXPECT_EQ(core.Read16(kBlockRow2), 7);
    // The neighbouring words stay 0, which shows that only the two blocks were written.
    EXPECT_EQ(core.Read16(kBlockRow1 - 2), 0);  // only the two blocks
    EXPECT_EQ(core.Read16(kBlockRow1 + 2), 0);
  }

  // The speed value written to a fraction/whole/inverse quadruple.
  void ExpectSpeed(uint32_t fraction, uint32_t whole, uint32_t invFraction, uint32_t invWhole,
                   uint16_t f, uint16_t w) {
    EXPECT_EQ(core.Read16(fraction), f) << std::hex << fraction;
    EXPECT_EQ(core.Read16(whole), w) << std::hex << whole;
    // Each inverse word is 0xFFFF minus its value, the bitwise complement.
    EXPECT_EQ(core.Read16(invFraction), 0xFFFF - f) << std::hex << invFraction;
    EXPECT_EQ(core.Read16(invWhole), 0xFFFF - w) << std::hex << invWhole;
  }

  void ExpectFirstSpeed(uint16_t f, uint16_t w) {
    ExpectSpeed(0x265F, 0x2665, 0x2678, 0x267E, f, w);
    // The copies in the game's code.
    ExpectSpeed(0x2916, 0x290B, 0x2947, 0x293C, f, w);
    ExpectSpeed(0x28C2, 0x28C8, 0x28A0, 0x28A6, f, w);
    // These two copies of the whole part have no fraction beside them.
    EXPECT_EQ(core.Read16(0x2910), w);
    EXPECT_EQ(core.Read16(0x2941), 0xFFFF - w);
  }

  // Movement words: head -3, 3, 0x7FFF, -0x100; tail alternates the same.
  void FillMovement() {
    const uint16_t pattern[4] = {0xFFFD, 3, 0x7FFF, 0xFF00};
    for (uint32_t i = 0; i < 4; ++i) core.Write16(kScaledHead + 2 * i, pattern[i]);
    // The tail repeats the head's four-word pattern 16 times.
    for (uint32_t i = 0; i < 64; ++i) core.Write16(kScaledTail + 2 * i, pattern[i % 4]);
  }
  void ExpectMovement(const uint16_t head[4], const uint16_t tail[4]) {
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(core.Read16(kScaledHead + 2 * i), head[i]) << i;
    for (uint32_t i = 0; i < 64; ++i) {
      EXPECT_EQ(core.Read16(kScaledTail + 2 * i), tail[i % 4]) << i;
    }
  }

  // Seed whose speed pass picks `scale` from the scale list.
  static uint32_t SeedPickingScale(float scale) {
    // The search replays the pass's draw order: the step in [1, 12], then the multiple in [1, 2],
    // then a pick from the same four scales.
    return FindSeed([scale](RandomSource& r) {
      r.Int(1, 12);
      r.Int(1, 2);
      return r.Pick(std::vector<float>{0.0f, 0.5f, 1.0f, 2.0f}) == scale;
    });
  }
};

TEST_F(PlayerPassTest, HealthDrawsTwoValuesPerDifficulty) {
  // Seed 1 gives the values 41 and 18467.
  struct Case {
    int difficulty;
    uint16_t first, second;
  };
  // With seed 1 every difficulty writes two values 2 apart, and the values drop as the difficulty
  // rises.
  const Case cases[] = {{0, 16, 18}, {1, 14, 16}, {2, 12, 14}, {3, 6, 8}};
  for (const Case& c : cases) {
    SetDifficulty(c.difficulty);
    RunAndExpectDraws(PlayerHealthPass, 1, 2);
    EXPECT_EQ(core.Read16(kHealthA), c.first) << c.difficulty;
    EXPECT_EQ(core.Read16(kHealthB), c.second) << c.difficulty;
  }
}

TEST_F(PlayerPassTest, HealthOnEasyCoversSixteenToTwenty) {
  SetDifficulty(0);
  std::set<uint16_t> seen;
  for (uint32_t i = 1; i <= 100; ++i) {
    rng.Seed(i * 2654435761u);
    PlayerHealthPass(ctx);
    seen.insert(core.Read16(kHealthA));
    seen.insert(core.Read16(kHealthB));
  }
  // The set must equal the range exactly: every value from 16 to 20 appears and nothing outside
  // it.
  EXPECT_EQ(seen, (std::set<uint16_t>{16, 17, 18, 19, 20}));
}

TEST_F(PlayerPassTest, SpeedWithSeedOne) {
  // Values 41, 18467, 6334, 26500, 19169: d = 1, o = 2; the shuffle gives 0.5 first.
  FillMovement();
  core.Write16(0x15D6, 0x1234);
  core.Write16(0x15DE, 0x5678);
  RunAndExpectDraws(PlayerSpeedPass, 1, 5);
  ExpectFirstSpeed(0x5000, 1);                             // 0xD000
  ExpectSpeed(0x26FF, 0x2705, 0x2710, 0x2716, 0x0000, 1);  // 0x6000 + 0x2000 = 0x8000
  const uint16_t halved[4] = {0xFFFF, 1, 0x3FFF, 0xFF80};  // -3 -> -1, 3 -> 1
  ExpectMovement(halved, halved);
  // Both words are cleared whatever they held before.
  EXPECT_EQ(core.Read16(0x15D6), 0);
  EXPECT_EQ(core.Read16(0x15DE), 0);
  ExpectStage23Fixed();
}

TEST_F(PlayerPassTest, SpeedStepTwelveAndThree) {
  struct Case {
    int32_t step;
    uint16_t fraction, whole;
  };
  // The first speed is 0x8000 + 0x4000 + 0x1000 times the step, split into a low 15-bit fraction
  // and a whole part: step 4 gives 0x10000, so fraction 0 and whole 2.
  const Case cases[] = {{12, 0x0000, 3}, {3, 0x7000, 1}, {4, 0x0000, 2}, {1, 0x5000, 1}};
  for (const Case& c : cases) {
    const uint32_t seed = FindSeed([&](RandomSource& r) { return r.Int(1, 12) == c.step; });
    RandomSource probe;
    probe.Seed(seed);
    // The step draw is skipped so that the probe reads the multiple from the second draw.
    probe.Next();
    const uint32_t multiple = static_cast<uint32_t>(probe.Int(1, 2));
    rng.Seed(seed);
    PlayerSpeedPass(ctx);
    ExpectFirstSpeed(c.fraction, c.whole);
    // For example step 3 with multiple 2 gives 0x6000 + 0x6000 = 0xC000, so fraction 0x4000 and
    // whole 1.
    const uint32_t t = 0x6000 + 0x1000 * multiple * static_cast<uint32_t>(c.step);
    ExpectSpeed(0x26FF, 0x2705, 0x2710, 0x2716, static_cast<uint16_t>(t & 0x7FFF),
                static_cast<uint16_t>(t >> 15));
  }
  // d = 12 with o = 2 reaches the largest second value, 0x1E000: its whole part is 3.
  const uint32_t seed =
      FindSeed([](RandomSource& r) { return r.Int(1, 12) == 12 && r.Int(1, 2) == 2; });
  rng.Seed(seed);
  PlayerSpeedPass(ctx);
  ExpectSpeed(0x26FF, 0x2705, 0x2710, 0x2716, 0x6000, 3);
}

TEST_F(PlayerPassTest, SpeedScaleZeroKeepsHeadAndClearsTail) {
  FillMovement();
  rng.Seed(SeedPickingScale(0.0f));
  PlayerSpeedPass(ctx);
  const uint16_t head[4] = {0xFFFD, 3, 0x7FFF, 0xFF00};
  const uint16_t zero[4] = {0, 0, 0, 0};
  ExpectMovement(head, zero);
}

TEST_F(PlayerPassTest, SpeedScaleTwoAndOne) {
  FillMovement();
  rng.Seed(SeedPickingScale(2.0f));
  PlayerSpeedPass(ctx);
  const uint16_t doubled[4] = {0xFFFA, 6, 0xFFFE, 0xFE00};  // 0x7FFF * 2 keeps its low 16 bits
  ExpectMovement(doubled, doubled);

  // The movement words are refilled because the doubling pass changed them.
  FillMovement();
  rng.Seed(SeedPickingScale(1.0f));
  PlayerSpeedPass(ctx);
  const uint16_t same[4] = {0xFFFD, 3, 0x7FFF, 0xFF00};
  ExpectMovement(same, same);
}

TEST_F(PlayerPassTest, SpeedCountsARejectedShuffleDraw) {
  // The shuffle's draw below 3 (the fourth value) rejects 32766 and 32767 and draws again.
  const uint32_t seed = FindSeed([](RandomSource& r) {
    r.Next();
    r.Next();
    r.Next();
    return r.Next() >= 32766;
  });
  // The rejected draw adds one to the five draws seen with seed 1.
  RunAndExpectDraws(PlayerSpeedPass, seed, 6);
}

TEST_F(PlayerPassTest, GravityWritesItsFourValues) {
  std::set<uint16_t> seen;
  for (uint32_t i = 1; i <= 40; ++i) {
    const uint32_t seed = i * 2654435761u;  // spread out: nearby seeds start with nearby values
    RandomSource probe;
    probe.Seed(seed);
    // The pass's single draw, in [3, 6], times 0x1000 is the word written at 0x273E.
    const uint16_t expected = static_cast<uint16_t>(0x1000 * probe.Int(3, 6));
    RunAndExpectDraws(PlayerGravityPass, seed, 1);
    ASSERT_EQ(core.Read16(0x273E), expected) << seed;
    seen.insert(expected);
  }
  EXPECT_EQ(seen, (std::set<uint16_t>{0x3000, 0x4000, 0x5000, 0x6000}));
  ExpectStage23Fixed();
}

TEST_F(PlayerPassTest, StageFixWithoutLayoutCopyChangesNothing) {
  // With no unpacked layout copy at all, the pass has no block to write to.
  QuelmCoreTestAccess::Unpacked(core).clear();
  rng.Seed(7);
  PlayerGravityPass(ctx);
  EXPECT_EQ(core.Read16(kBlockRow1), 0);
  EXPECT_EQ(core.Read16(kBlockRow2), 0);
  // Nothing is written outside the image and no block edit is reported.
  EXPECT_EQ(core.OutOfRangeWrites(), 0u);
  for (const SpoilerRecord& r : spoiler.Records())
    EXPECT_NE(r.kind, "stageEdit") << "a block reported that was not written";
}

}  // namespace
}  // namespace quelm::testing
