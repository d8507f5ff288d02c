// Enemy health (Static and Dynamic) and enemy speed passes.
#include <array>
#include <set>
#include <vector>

#include "attribute_fixture.h"

namespace quelm::testing {
namespace {

// Base health, one 16-bit word per entry for 128 entries; SetHealth writes all of them at a stride
// of 2.
constexpr uint32_t kHealthTable = 0xAC00;
// Dynamic mode's change table: 128 rows of 8 bytes, each row holding four signed 16-bit changes
// for one health entry, so 1024 bytes in all.
constexpr uint32_t kChangeTable = 0x104500;
// Dynamic mode replaces the 3 bytes here with kJump and the 26 bytes at kRoutine with
// kRoutineBytes; Static mode leaves both as the constructor wrote them.
constexpr uint32_t kEntryJump = 0x574E;
constexpr uint32_t kRoutine = 0x7FA2;
const std::array<uint8_t, 3> kJump{0x82, 0x51, 0x28};
const std::array<uint8_t, 26> kRoutineBytes{0xDA, 0xA5, 0xE8, 0x29, 0x03, 0x00, 0x0A, 0x95, 0x06,
                                            0x98, 0x0A, 0x0A, 0x75, 0x06, 0xAA, 0xB9, 0x00, 0xAC,
                                            0x7F, 0x00, 0xC5, 0xA0, 0xFA, 0x82, 0x95, 0xD7};

class EnemyPassTest : public AttributePassTest {
 protected:
  // Pre-filling with 0xFF and 0xAA lets a test tell a cleared or rewritten byte from an untouched
  // one.
  EnemyPassTest() {
    // The game's own bytes at the patched places, and a change table full of old data.
    core.WriteBytes(kEntryJump, std::array<uint8_t, 3>{0xB9, 0x00, 0xAC});
    // Only 26 bytes are filled, so the byte after the routine keeps its earlier value and shows
    // whether the pass writes past the 26.
    core.Fill(kRoutine, 26, 0xFF);
    core.Fill(kChangeTable, 1024, 0xAA);
  }
  // Entries past the given values are zeroed, a skip mark, so a loop that calls this again starts
  // from a clean table.
  void SetHealth(const std::vector<uint16_t>& values) {
    for (uint32_t i = 0; i < 128; ++i) {
      core.Write16(kHealthTable + 2 * i, i < values.size() ? values[i] : 0);
    }
  }
  std::vector<uint8_t> Bytes(uint32_t offset, uint32_t size) const {
    return std::vector<uint8_t>(core.Image().begin() + offset,
                                core.Image().begin() + offset + size);
  }
  // Read as signed so a change such as -9 compares as a number and not as 0xFFF7.
  int16_t Change(uint32_t row, uint32_t column) const {
    return static_cast<int16_t>(core.Read16(kChangeTable + 8 * row + 2 * column));
  }
};

// Entry 0 (0) and entry 1 (0x7FFF) are skip marks that draw nothing; every other entry draws once
// and gains 1, topping out at 0x7FFF (0x7FFE + 1) and raising negatives to 1.
TEST_F(EnemyPassTest, StaticEasyAddsExactlyOne) {
  const std::vector<uint16_t> health{0, 0x7FFF, 1, 10, 47, 48, 49, 60, 0x7FFE, 0xFFFF, 0x8000};
  SetHealth(health);
  // Entries 11 to 127 hold their own index, so none is 0 or 0x7FFF and each takes a draw.
  for (uint32_t i = 11; i < 128; ++i) core.Write16(kHealthTable + 2 * i, static_cast<uint16_t>(i));
  ctx.dynamicMode = false;
  SetDifficulty(0);
  // Only entries 0 and 1 hold the marks: 126 draws.
  RunAndExpectDraws(EnemyHealthPass, 4242, 126);
  EXPECT_EQ(core.Read16(kHealthTable + 0), 0);
  EXPECT_EQ(core.Read16(kHealthTable + 2), 0x7FFF);
  const std::vector<uint16_t> grown{2, 11, 48, 49, 50, 61, 0x7FFF};
  for (size_t i = 0; i < grown.size(); ++i) {
    EXPECT_EQ(core.Read16(kHealthTable + 2 * (i + 2)), grown[i]) << i;
  }
  EXPECT_EQ(core.Read16(kHealthTable + 18), 1);  // -1 + 1 = 0, raised to 1
  EXPECT_EQ(core.Read16(kHealthTable + 20), 1);  // 0x8001 is negative, raised to 1
  for (uint32_t i = 11; i < 128; ++i) EXPECT_EQ(core.Read16(kHealthTable + 2 * i), i + 1) << i;
  // Static mode leaves the code and the change table alone.
  EXPECT_EQ(Bytes(kEntryJump, 3), (std::vector<uint8_t>{0xB9, 0x00, 0xAC}));
  EXPECT_EQ(Bytes(kRoutine, 26), std::vector<uint8_t>(26, 0xFF));
  EXPECT_EQ(Bytes(kChangeTable, 1024), std::vector<uint8_t>(1024, 0xAA));
}

TEST_F(EnemyPassTest, StaticMediumNeverGoesBelowOne) {
  ctx.dynamicMode = false;
  SetDifficulty(1);
  // First value below 32768 / 3 draws -1 in [-1, 1].
  const uint32_t seed = FindSeed([](RandomSource& r) { return r.Int(-1, 1) == -1; });
  SetHealth({1, 5});
  RunAndExpectDraws(EnemyHealthPass, seed, 2);
  EXPECT_EQ(core.Read16(kHealthTable), 1);
  // The reference generator is advanced past entry 0's draw, so its next Int gives the value drawn
  // for entry 1.
  RandomSource p;
  p.Seed(seed);
  p.Next();
  EXPECT_EQ(core.Read16(kHealthTable + 2), 5 + p.Int(-1, 1));
}

TEST_F(EnemyPassTest, StaticDrawsPerDifficulty) {
  ctx.dynamicMode = false;
  // The same seed is used for every difficulty; SetHealth resets the table, so each pass starts
  // from the same five values.
  const int32_t low[4] = {1, -1, -1, 0}, high[4] = {0, 1, 2, 3};
  for (int d = 0; d < 4; ++d) {
    SetDifficulty(d);
    SetHealth({100, 0, 200, 0x7FFF, 300});
    RunAndExpectDraws(EnemyHealthPass, 31337, 3);
    RandomSource p;
    p.Seed(31337);
    // Entries 1 and 3 hold skip marks, so the three draws land on entries 0, 2 and 4 in that
    // order, and the reference replays them in the same sequence.
    EXPECT_EQ(core.Read16(kHealthTable + 0), 100 + p.Int(low[d], high[d])) << d;
    EXPECT_EQ(core.Read16(kHealthTable + 4), 200 + p.Int(low[d], high[d])) << d;
    EXPECT_EQ(core.Read16(kHealthTable + 8), 300 + p.Int(low[d], high[d])) << d;
  }
}

TEST_F(EnemyPassTest, DynamicMediumChanges) {
  SetDifficulty(1);
  // Entry 0: 10 with a first draw of -1; entry 1: 60, capped at 48; entry 2 skipped.
  const uint32_t seed = FindSeed([](RandomSource& r) { return r.Int(-1, 1) == -1; });
  // Entries 2 and 3 and everything from 5 on are skip marks, so only entries 0, 1 and 4 draw, four
  // each: 12 draws.
  SetHealth({10, 60, 0x7FFF, 0, 1});
  RunAndExpectDraws(EnemyHealthPass, seed, 12);
  RandomSource p;
  p.Seed(seed);
  for (uint32_t j = 0; j < 4; ++j) {
    const int32_t k = p.Int(-1, 1);
    // A change is the base (capped at 48) times the draw, but base plus change must stay at least
    // 1: for 10 and -1, -10 becomes -9.
    EXPECT_EQ(Change(0, j), k == -1 ? -9 : 10 * k) << j;
  }
  EXPECT_EQ(Change(0, 0), -9);
  std::set<int16_t> seen;
  for (uint32_t j = 0; j < 4; ++j) {
    // Entry 60 is capped to 48, so its changes can only be -48, 0 or 48; 60 - 48 = 12 stays above
    // 1.
    EXPECT_EQ(Change(1, j), 48 * p.Int(-1, 1)) << j;
    seen.insert(Change(1, j));
  }
  for (int16_t v : seen) EXPECT_TRUE(v == -48 || v == 0 || v == 48) << v;
  for (uint32_t j = 0; j < 4; ++j) {
    // Skipped rows are still cleared from the constructor's 0xAA fill.
    EXPECT_EQ(Change(2, j), 0);  // cleared, skipped
    EXPECT_EQ(Change(3, j), 0);
    // Entry 4 holds 1: any change of -1 becomes 0 (base plus change is 1).
    EXPECT_GE(Change(4, j), 0);
  }
  for (uint32_t row = 5; row < 128; ++row) EXPECT_EQ(Change(row, 0), 0) << row;
  // The table of base values itself is untouched.
  EXPECT_EQ(core.Read16(kHealthTable), 10);
  EXPECT_EQ(core.Read16(kHealthTable + 2), 60);
  EXPECT_EQ(Bytes(kEntryJump, 3), std::vector<uint8_t>(kJump.begin(), kJump.end()));
  EXPECT_EQ(Bytes(kRoutine, 26), std::vector<uint8_t>(kRoutineBytes.begin(), kRoutineBytes.end()));
}

TEST_F(EnemyPassTest, DynamicEasyRepeatsTheCappedValue) {
  SetDifficulty(0);
  SetHealth({5, 48, 100, 0xFFF0});
  // Four non-skip entries times four columns gives 16 draws; on Easy every column of a row holds
  // the same capped value.
  RunAndExpectDraws(EnemyHealthPass, 9, 16);
  // 0xFFF0 is -16, below the cap: its change -16 gives -32, raised to 1 - (-16) = 17.
  const int16_t expected[4] = {5, 48, 48, 17};
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(Change(row, j), expected[row]) << row << "," << j;
  }
}

TEST_F(EnemyPassTest, DynamicWritesTheRoutineWithEveryEntrySkipped) {
  SetDifficulty(2);
  std::vector<uint16_t> marks(128);
  for (uint32_t i = 0; i < 128; ++i) marks[i] = (i % 2) ? 0x7FFF : 0;
  SetHealth(marks);
  // Every entry is a skip mark, so nothing is drawn, yet the whole change table is still cleared
  // and the code is still patched.
  RunAndExpectDraws(EnemyHealthPass, 3, 0);
  EXPECT_EQ(Bytes(kChangeTable, 1024), std::vector<uint8_t>(1024, 0));
  EXPECT_EQ(Bytes(kEntryJump, 3), std::vector<uint8_t>(kJump.begin(), kJump.end()));
  EXPECT_EQ(Bytes(kRoutine, 26), std::vector<uint8_t>(kRoutineBytes.begin(), kRoutineBytes.end()));
  EXPECT_EQ(core.Read8(kRoutine + 26), 0);  // nothing past the 26 bytes
}

TEST_F(EnemyPassTest, SpeedWithSeedOne) {
  // Values 41, 18467, 6334, 26500, 19169, 15724: e 0, l 1, y 0, z 5, q -3, t 1.
  core.WriteBytes(0x144C7, std::array<uint8_t, 11>{0x0A, 0xC9, 0x1C, 0x01, 0xB0, 0x02, 0x1A, 0x18,
                                                   0x69, 0x22, 0x00});
  // Six draws, one for each of the six values named above.
  RunAndExpectDraws(EnemySpeedPass, 1, 6);
  const std::vector<std::pair<uint32_t, uint16_t>> words{
      {0x73F7, 0x0000},  {0x7517, 0xFFFF}, {0x34610, 1},      {0x34620, 0xFFFE},
      {0x141F1, 0x3000}, {0x141F6, 1},     {0x14201, 0xCFFF}, {0x14206, 0xFFFE},
      {0x141DE, 0x1000}, {0x141E3, 4},     {0x144C9, 0x11D},  {0x144D0, 0x21}};
  for (const auto& [offset, value] : words) {
    EXPECT_EQ(core.Read16(offset), value) << std::hex << offset;
  }
  // The pass edits some of the 11 bytes written at 0x144C7 in place and leaves the others as they
  // were.
  EXPECT_EQ(Bytes(0x144C7, 11), (std::vector<uint8_t>{0xEA, 0xC9, 0x1D, 0x01, 0xB0, 0x02, 0x1A,
                                                      0xEA, 0x69, 0x21, 0x00}));
}

TEST_F(EnemyPassTest, SpeedSecondStepTable) {
  // z from 2 to 5 gives the fraction and whole part of 0x4000 + 0x1000 z.
  const uint16_t fraction[4] = {0x6000, 0x7000, 0x0000, 0x1000};
  const uint16_t whole[4] = {3, 3, 4, 4};
  // The value 0x4000 + 0x1000 z is split into its low 15 bits and a whole part that starts at 3: z
  // = 4 gives 0x8000, so fraction 0 and whole 4.
  for (int32_t z = 2; z <= 5; ++z) {
    // Three draws are skipped so that the fourth, the one the pass uses for z in [2, 5], is the
    // one tested.
    const uint32_t seed = FindSeed([z](RandomSource& r) {
      r.Next();
      r.Next();
      r.Next();
      return r.Int(2, 5) == z;
    });
    rng.Seed(seed);
    EnemySpeedPass(ctx);
    EXPECT_EQ(core.Read16(0x141DE), fraction[z - 2]) << z;
    EXPECT_EQ(core.Read16(0x141E3), whole[z - 2]) << z;
    // These two words come out the same for every z, so they do not depend on the fourth draw.
    EXPECT_EQ(core.Read16(0x141F6), 1);
    EXPECT_EQ(core.Read16(0x14206), 0xFFFE);
  }
}

}  // namespace
}  // namespace quelm::testing
