// Whip damage, whip length (with its stage 56 object fix) and item damage.
#include <array>
#include <set>

#include "attribute_fixture.h"

namespace quelm::testing {
namespace {

// The twelve words of the damage table are read and written through the core's 16-bit accessors at
// kDamageTable + 2 * i. So entry i sits 2 * i bytes past this offset, and entry 8 sits at
// kDamageTable + 16.
constexpr uint32_t kDamageTable = 0xA6EC;  // 12 words: 6 whip, 1 kept, 5 items
// Entries 2 and 8 are 0, which checks that a zero stays zero in each pass. Entry 4 is 0xC000,
// which pushes the Easy whip product past 0xFFFF.
const std::array<uint16_t, 12> kDamage{100,    200, 0, 1000, 0xC000, 50,
                                       0x1234, 7,   0, 3000, 0xFFFF, 1};

// Stage 56's object list, reached through the main game's pointer table in bank 0x85.
constexpr uint32_t kPointerStage56 = 0x581B + 2 * 56;
// BuildStage56 writes 0x9000 into the stage 56 pointer entry, so the pass finds the list at this
// image offset. The pointer table holds two bytes per stage, so stage 56's entry is 112 bytes in.
constexpr uint32_t kListStage56 = 0x29000;  // $85:9000

// Adds helpers that lay out the damage table and the stage 56 object list in the fixture's core
// before a pass runs.
class PlayerWeaponTest : public AttributePassTest {
 protected:
  // The passes scale the table in place. Each case of a loop refills all twelve words first, or a
  // later difficulty would scale the values an earlier case already scaled.
  void FillDamage() {
    for (uint32_t i = 0; i < kDamage.size(); ++i) core.Write16(kDamageTable + 2 * i, kDamage[i]);
  }
  // Truncates the product toward zero, then keeps only its low 16 bits. For example, 0xC000 * 1.6
  // = 78643.2 truncates to 78643 and wraps to 13107.
  static uint16_t Scaled(uint16_t w, double f) {
    return static_cast<uint16_t>(static_cast<int64_t>(f * w));
  }

  // A main-game record of kind 0 or 2: x, y, type, param.
  void PutRecord(uint32_t index, uint8_t kind, uint16_t x, uint16_t y, uint8_t type,
                 uint8_t param) {
    // Each record takes six bytes: an x word, a y word, a type byte and a param byte.
    const uint32_t at = kListStage56 + 6 * index;
    // The kind goes in the low two bits of the x word, which the 0xFFC mask frees. For example, x
    // 0xA0 with kind 2 is stored as 0x00A2.
    core.Write16(at, static_cast<uint16_t>((x & 0xFFC) | kind));
    core.Write16(at + 2, static_cast<uint16_t>(y & 0xFFC));
    core.Write8(at + 4, type);
    core.Write8(at + 5, param);
  }
  // Builds a stage 56 list of `count` records whose ninth has the given fields.
  void BuildStage56(uint32_t count, uint8_t kind, uint16_t x, uint8_t type, uint8_t param) {
    core.Write16(kPointerStage56, 0x9000);
    for (uint32_t i = 0; i < count; ++i) {
      // Only the ninth record (index 8) carries the fields under test. Every other record is kind
      // 0, type 5, param 1, with x stepping by 0x20, so none of them matches the fix's conditions.
      if (i == 8) {
        PutRecord(i, kind, x, 0x80, type, param);
      } else {
        PutRecord(i, 0, static_cast<uint16_t>(0x20 * i), 0x40, 5, 1);
      }
    }
    // Two 0xFFFF words right after the last record end the list.
    core.Write16(kListStage56 + 6 * count, 0xFFFF);
    core.Write16(kListStage56 + 6 * count + 2, 0xFFFF);
  }
};

// WhipDamagePass must draw exactly six values, one factor for each whip entry. Each factor falls
// in [low, high) for the difficulty, or 0.3 higher for entries 4 and 5.
TEST_F(PlayerWeaponTest, WhipDamageScalesSixWordsByDifficulty) {
  struct Case {
    int difficulty;
    double low, high;
  };
  const Case cases[] = {{0, 1.2, 1.5}, {1, 0.8, 1.1}, {2, 0.8, 1.0}, {3, 0.5, 0.8}};
  for (const Case& c : cases) {
    FillDamage();
    SetDifficulty(c.difficulty);
    const uint32_t seed = 1000 + static_cast<uint32_t>(c.difficulty);
    // The probe is seeded like the pass's source and draws one Real per entry in the same order,
    // so it replays each factor the pass used.
    RandomSource probe;
    probe.Seed(seed);
    RunAndExpectDraws(WhipDamagePass, seed, 6);
    for (uint32_t i = 0; i < 6; ++i) {
      // For example, on Easy entries 0 to 3 draw from [1.2, 1.5) and entries 4 and 5 draw from
      // [1.5, 1.8).
      const double e = i < 4 ? 0.0 : 0.3;
      const double f = probe.Real(e + c.low, e + c.high);
      EXPECT_GE(f, e + c.low);
      EXPECT_LT(f, e + c.high);
      EXPECT_EQ(core.Read16(kDamageTable + 2 * i), Scaled(kDamage[i], f))
          << "difficulty " << c.difficulty << " entry " << i;
    }
    EXPECT_EQ(core.Read16(kDamageTable + 4), 0);  // a damage word of 0 stays 0
    // Entry 6 and the five item entries must stay as filled.
    for (uint32_t i = 6; i < 12; ++i) EXPECT_EQ(core.Read16(kDamageTable + 2 * i), kDamage[i]);
  }
}

TEST_F(PlayerWeaponTest, WhipDamageProductAboveFFFFWraps) {
  // Entry 4 on Easy: 0xC000 times a factor of at least 1.5 passes 0xFFFF.
  FillDamage();
  SetDifficulty(0);
  rng.Seed(1);
  WhipDamagePass(ctx);
  RandomSource probe;
  probe.Seed(1);
  // Entry 4's factor is the fifth value drawn, so the probe skips the first four.
  for (int i = 0; i < 4; ++i) probe.Next();
  const double f = probe.Real(0.3 + 1.2, 0.3 + 1.5);
  // Even the lowest factor, 1.5, gives 73728, so this guard always holds. The highest, 1.8, gives
  // 88473.6, below 0x20000, so exactly one 0x10000 is lost.
  ASSERT_GT(f * 0xC000, 65535.0);
  EXPECT_EQ(core.Read16(kDamageTable + 8),
            static_cast<uint16_t>(static_cast<int64_t>(f * 0xC000) - 0x10000));
}

// ItemDamagePass draws five factors, one for each of entries 7 to 11, and leaves entries 0 to 6 as
// they were. Easy uses the same range as the whip.
TEST_F(PlayerWeaponTest, ItemDamageScalesFiveWordsByDifficulty) {
  struct Case {
    int difficulty;
    double low, high;
  };
  const Case cases[] = {{0, 1.2, 1.5}, {1, 0.9, 1.0}, {2, 0.8, 0.9}, {3, 0.6, 0.7}};
  for (const Case& c : cases) {
    FillDamage();
    SetDifficulty(c.difficulty);
    const uint32_t seed = 77 + static_cast<uint32_t>(c.difficulty);
    RandomSource probe;
    probe.Seed(seed);
    RunAndExpectDraws(ItemDamagePass, seed, 5);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(core.Read16(kDamageTable + 2 * i), kDamage[i]);
    for (uint32_t i = 7; i < 12; ++i) {
      const double f = probe.Real(c.low, c.high);
      EXPECT_EQ(core.Read16(kDamageTable + 2 * i), Scaled(kDamage[i], f))
          << "difficulty " << c.difficulty << " entry " << i;
    }
    // Entry 8 is 0 and must stay 0.
    EXPECT_EQ(core.Read16(kDamageTable + 16), 0);
  }
}

TEST_F(PlayerWeaponTest, WhipLengthOnEasy) {
  SetDifficulty(0);
  std::set<uint16_t> lengths;
  for (uint32_t i = 1; i <= 40; ++i) {
    // Multiplying by an odd constant modulo 2^32 is one to one, so the forty seeds differ.
    const uint32_t seed = i * 2654435761u;
    // This word is set to 0x0010 before every run, so the expectation that it reads 0 proves the
    // pass clears it each time.
    core.Write16(0x5F29, 0x0010);
    RunAndExpectDraws(WhipLengthPass, seed, 2);
    EXPECT_EQ(core.Read16(0x9261), 8);
    // 0x00FF equals 32 * 8 - 1: the fixed first length of 8 has its mask stored beside it.
    EXPECT_EQ(core.Read16(0x90FB), 0x00FF);
    EXPECT_EQ(core.Read16(0x5F29), 0);
    for (uint32_t k = 1; k <= 2; ++k) {
      const uint16_t length = core.Read16(0x9261 + 2 * k);
      ASSERT_GE(length, 6);
      ASSERT_LE(length, 8);
      // For example, a length of 7 must get a mask of 223.
      EXPECT_EQ(core.Read16(0x90FB + 2 * k), 32 * length - 1);
      lengths.insert(length);
    }
  }
  // Over forty seeds, all three Easy lengths must turn up.
  EXPECT_EQ(lengths, (std::set<uint16_t>{6, 7, 8}));
}

TEST_F(PlayerWeaponTest, WhipLengthLowestPerDifficulty) {
  // A first value of 0 gives the lowest length of the difficulty, mask 32 * m - 1.
  const uint32_t seed = FindSeed([](RandomSource& r) { return r.Next() < 1000; });
  const uint16_t lowest[4] = {6, 4, 3, 2};
  for (int d = 0; d < 4; ++d) {
    SetDifficulty(d);
    // Reseeding before each difficulty makes every run start from the same first value.
    rng.Seed(seed);
    WhipLengthPass(ctx);
    EXPECT_EQ(core.Read16(0x9263), lowest[d]);
    EXPECT_EQ(core.Read16(0x90FD), 32 * lowest[d] - 1);
  }
}

// The ninth record moves only when the list has at least nine records and that record is kind 2,
// type 3, param 0 at x 0xA0. Each case breaks one of these conditions, and a case that fails one
// must leave the list byte for byte as it was.
TEST_F(PlayerWeaponTest, Stage56ObjectFixNeedsAllFourConditions) {
  struct Case {
    const char* name;
    uint32_t count;
    uint8_t kind;
    uint16_t x;
    uint8_t type, param;
    bool moved;
  };
  const Case cases[] = {
      {"all four hold", 9, 2, 0xA0, 3, 0, true},
      {"ten records", 10, 2, 0xA0, 3, 0, true},
      {"only eight records", 8, 2, 0xA0, 3, 0, false},
      {"kind 0", 9, 0, 0xA0, 3, 0, false},
      {"type 4", 9, 2, 0xA0, 4, 0, false},
      {"param 1", 9, 2, 0xA0, 3, 1, false},
      {"x 0xA4", 9, 2, 0xA4, 3, 0, false},
  };
  for (const Case& c : cases) {
    // Clearing 0x100 bytes stops a longer list from an earlier case from lingering past a shorter
    // one's end mark. Ten records plus the mark take 64 bytes.
    core.Fill(kListStage56, 0x100, 0);
    BuildStage56(c.count, c.kind, c.x, c.type, c.param);
    const std::vector<uint8_t> before(core.Image().begin() + kListStage56,
                                      core.Image().begin() + kListStage56 + 0x100);
    rng.Seed(5);
    WhipLengthPass(ctx);
    EXPECT_EQ(core.CurrentStage(), 56) << c.name;
    if (c.moved) {
      EXPECT_EQ(core.Read16(kListStage56 + 48), 0x0092) << c.name;  // x 0x90, kind 2
      std::vector<uint8_t> expected = before;
      // The ninth record's x word is at 6 * 8 = 48. Its low byte goes from 0xA2 to 0x92 and its
      // high byte stays 0, so only one byte changes.
      expected[48] = 0x92;
      const std::vector<uint8_t> after(core.Image().begin() + kListStage56,
                                       core.Image().begin() + kListStage56 + 0x100);
      EXPECT_EQ(after, expected) << c.name;
    } else {
      const std::vector<uint8_t> after(core.Image().begin() + kListStage56,
                                       core.Image().begin() + kListStage56 + 0x100);
      EXPECT_EQ(after, before) << c.name;
    }
  }
}

}  // namespace
}  // namespace quelm::testing
