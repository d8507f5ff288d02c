// Boss behaviour and boss speed passes.
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "attribute_fixture.h"
#include "randomizer/attribute_common.h"

namespace quelm::testing {
namespace {

// The twelve values a kListA pick may write; BehaviorStaysInsideItsLists expects every one of them
// to appear.
const std::vector<uint16_t> kListA{0x10, 0x30, 0x50, 0x60, 0x70, 0x80,
                                   0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xF0};
// The nine values of kListB, picked twice for each of 11 entries.
const std::vector<uint16_t> kListB{0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
struct Pair {
  uint32_t offset;
  uint16_t first, second;
};
// Six offsets, each getting one of its two values from a single draw.
const std::array<Pair, 6> kPairs{{{0x160BB, 0x3F, 0x1F},
                                  {0x161F9, 0x760, 0x770},
                                  {0x16D33, 0xEE0, 0xEF0},
                                  {0x16CF4, 0xE50, 0xE60},
                                  {0x16E4D, 0x7F, 0x3F},
                                  {0x16E8A, 0x3F, 0x1F}}};

// Values a pick from an n-element list consumes, by the rejection rule of the bounded draw.
uint64_t ConsumePick(RandomSource& r, uint32_t n) {
  uint64_t used = 0;
  // A pick from n items takes one accepted draw for each m from 2 to n; a draw v is accepted when
  // v / m < 32767 / m, or always when 32767 % m is m - 1.
  for (uint32_t m = 2; m <= n; ++m) {
    for (;;) {
      const uint32_t v = r.Next();
      ++used;
      // For m = 2, 32767 % 2 is 1, so every draw is accepted; for m = 9, 32767 / 9 is 3640 with 7
      // left, so any v with v / 9 of 3640 or more, that is v from 32760 up, is drawn again.
      if (v / m < 32767 / m || 32767 % m == m - 1) break;
    }
  }
  return used;
}

// Without rejections, 11 picks of 12 take 11 draws each (121), 6 picks of 2 take one each (6), and
// 22 picks of 9 take eight each (176): 303 in all.
uint64_t BehaviorDraws(uint32_t seed) {
  RandomSource r;
  r.Seed(seed);
  uint64_t used = 0;
  for (int i = 0; i < 11; ++i) used += ConsumePick(r, 12);
  for (int i = 0; i < 6; ++i) used += ConsumePick(r, 2);
  for (int i = 0; i < 22; ++i) used += ConsumePick(r, 9);
  return used;
}

using BossPassTest = AttributePassTest;

TEST_F(BossPassTest, BehaviorDrawsThreeHundredThreeValuesPlusRejections) {
  uint32_t seedWithRejection = 0;
  // The seeds are i times 2654435761 wrapped to 32 bits; the first seed that needs more than 303
  // draws is kept, to show that the rejection path was reached.
  for (uint32_t i = 1; i <= 200; ++i) {
    const uint32_t seed = i * 2654435761u;
    const uint64_t expected = BehaviorDraws(seed);
    if (expected > 303 && seedWithRejection == 0) seedWithRejection = seed;
    RunAndExpectDraws(BossBehaviorPass, seed, expected);
  }
  EXPECT_EQ(BehaviorDraws(1), 303u);
  // Seed 1 needs no rejection, so the pass must draw exactly 303 values.
  RunAndExpectDraws(BossBehaviorPass, 1, 303);
  EXPECT_NE(seedWithRejection, 0u) << "no seed among 200 rejected a draw";
}

TEST_F(BossPassTest, BehaviorWritesPicksInOrder) {
  for (uint32_t seed : {1u, 0xDEADBEEFu, 12345u}) {
    // 0x10 is written first, so that reading 8 afterwards shows the pass itself wrote that word.
    core.Write16(0x16E8D, 0x10);
    rng.Seed(seed);
    BossBehaviorPass(ctx);

    // probe replays the pass's draws in the same order: 11 kListA picks, six one-draw choices,
    // then kListB picks alternating between the two tables; its final state must equal rng's.
    RandomSource probe;
    probe.Seed(seed);
    for (uint32_t i = 0; i < 11; ++i) {
      EXPECT_EQ(core.Read16(0xC4D1 + 2 * i), probe.Pick(kListA)) << i;
    }
    for (const Pair& pair : kPairs) {
      // A two-value pick is one draw: odd keeps the first value, even takes the second.
      const uint32_t v = probe.Next();
      EXPECT_EQ(core.Read16(pair.offset), (v & 1) ? pair.first : pair.second)
          << std::hex << pair.offset;
    }
    EXPECT_EQ(core.Read16(0x16E8D), 8);
    for (uint32_t k = 0; k < 11; ++k) {
      EXPECT_EQ(core.Read16(0xC6BE + 2 * k), probe.Pick(kListB)) << k;
      EXPECT_EQ(core.Read16(0xC75C + 2 * k), probe.Pick(kListB)) << k;
    }
    EXPECT_EQ(probe.State(), rng.State());
  }
}

TEST_F(BossPassTest, BehaviorStaysInsideItsLists) {
  std::set<uint16_t> patterns, timings;
  // Over 60 seeds every list value must show up and no other value may, so the two sets must equal
  // the lists exactly.
  for (uint32_t i = 1; i <= 60; ++i) {
    rng.Seed(i * 2654435761u);
    BossBehaviorPass(ctx);
    for (uint32_t k = 0; k < 11; ++k) {
      patterns.insert(core.Read16(0xC4D1 + 2 * k));
      timings.insert(core.Read16(0xC6BE + 2 * k));
      timings.insert(core.Read16(0xC75C + 2 * k));
    }
  }
  EXPECT_EQ(patterns, std::set<uint16_t>(kListA.begin(), kListA.end()));
  EXPECT_EQ(timings, std::set<uint16_t>(kListB.begin(), kListB.end()));
}

TEST_F(BossPassTest, SpeedDrawsThirtyTwoValuesAndWritesThem) {
  const uint16_t scaledA[10] = {30000, 1, 0, 100, 0x4000, 0xFFFF, 7, 300, 0x2000, 9};
  for (uint32_t seed : {1u, 99u, 0xCAFEF00Du}) {
    // The words are written again for every seed, since the pass replaces them with scaled values.
    for (uint32_t k = 0; k < 10; ++k) {
      core.Write16(0xD1E7 + 2 * k, scaledA[k]);
      core.Write16(0xD253 + 2 * k, static_cast<uint16_t>(1000 * (k + 1)));
    }
    // Twelve Int draws and twenty Real draws, two for each of 10 indices, make the 32.
    RunAndExpectDraws(BossSpeedPass, seed, 32);

    RandomSource p;
    p.Seed(seed);
    const uint32_t a = p.Int(5, 7), b = p.Int(1, 2), c = p.Int(128, 160), d = p.Int(160, 192);
    const uint32_t e = p.Int(4, 5), f = p.Int(4, 7), g = p.Int(8, 10), h = p.Int(4, 8);
    const uint32_t k = p.Int(128, 256), m = p.Int(4096, 8192), n = p.Int(2048, 3584);
    const uint32_t q = p.Int(3, 5);
    // b from Int(1, 2) goes as b + 1 to four words and as 0xFFFF - b to four others; e gives
    // 0xE000 only when it is 4.
    const std::vector<std::pair<uint32_t, uint32_t>> expected{{0x15B33, 0x8000 - 0x1000 * a},
                                                              {0x15B9A, 0x8000 + 0x1000 * a},
                                                              {0xCA7A, b + 1},
                                                              {0xCA7E, b + 1},
                                                              {0xCA82, b + 1},
                                                              {0xCA86, b + 1},
                                                              {0xCA6A, 0xFFFF - b},
                                                              {0xCA6E, 0xFFFF - b},
                                                              {0xCA72, 0xFFFF - b},
                                                              {0xCA76, 0xFFFF - b},
                                                              {0x1655B, c},
                                                              {0x16834, d},
                                                              {0x174C7, 0xFFFC},
                                                              {0x174D2, 4},
                                                              {0x1738D, e == 4 ? 0xE000u : 0xF000u},
                                                              {0x17398, 0x1000 * f},
                                                              {0x173DD, 0x100 * g},
                                                              {0x17445, 0x100 * g},
                                                              {0x2EE27, 0x1000 * h},
                                                              {0x2E90E, k},
                                                              {0x2DFAF, m},
                                                              {0x2DFE0, m},
                                                              {0x2DF34, n},
                                                              {0x2DF65, n},
                                                              {0x2E025, 0xFFFF - q},
                                                              {0x2E033, q}};
    for (const auto& [offset, value] : expected) {
      EXPECT_EQ(core.Read16(offset), value) << "seed " << seed << " at " << std::hex << offset;
    }
    for (uint32_t i = 0; i < 10; ++i) {
      const double fa = p.Real(1.5, 3.0);
      // Some products pass 16 bits, such as 0xFFFF times any factor from 1.5 up, or 30000 times a
      // factor above about 2.18, so only the low 16 bits of the truncated product are expected.
      EXPECT_EQ(core.Read16(0xD1E7 + 2 * i),
                static_cast<uint16_t>(static_cast<int64_t>(fa * scaledA[i])))
          << "seed " << seed << " word A" << i;
      const double fb = p.Real(1.5, 3.0);
      EXPECT_EQ(core.Read16(0xD253 + 2 * i),
                static_cast<uint16_t>(static_cast<int64_t>(fb * (1000.0 * (i + 1)))))
          << "seed " << seed << " word B" << i;
    }
  }
}

TEST_F(BossPassTest, SpeedEdgeValues) {
  // Step 1 gives one of three pairs; step 9 reaches 0x8000.
  std::set<std::pair<uint16_t, uint16_t>> pairs;
  for (uint32_t i = 1; i <= 40; ++i) {
    rng.Seed(i * 2654435761u);
    BossSpeedPass(ctx);
    pairs.insert({core.Read16(0x15B33), core.Read16(0x15B9A)});
  }
  // a = 5 gives 0x3000 and 0xD000, and a = 7 gives 0x1000 and 0xF000; 40 seeds must reach all
  // three pairs and nothing else.
  EXPECT_EQ(pairs, (std::set<std::pair<uint16_t, uint16_t>>{
                       {0x3000, 0xD000}, {0x2000, 0xE000}, {0x1000, 0xF000}}));

  const uint32_t seed = FindSeed([](RandomSource& r) {
    for (int i = 0; i < 8; ++i) r.Next();
    return r.Int(4, 8) == 8;
  });
  rng.Seed(seed);
  BossSpeedPass(ctx);
  EXPECT_EQ(core.Read16(0x2EE27), 0x8000);
}

TEST_F(BossPassTest, ScaledWordWraps) {
  // 30000 * 2.5 is 75000; less 65536 that is 9464, or 0x24F8.
  EXPECT_EQ(attr::ScaleUnsignedWord(30000, 2.5), 0x24F8);  // 75000 keeps its low 16 bits
  EXPECT_EQ(attr::ScaleUnsignedWord(0xFFFF, 1.0), 0xFFFF);
  EXPECT_EQ(attr::ScaleUnsignedWord(3, 1.9), 5);  // truncated, not rounded

  // In the pass: a first factor above 65536 / 30000 makes the word 30000 wrap.
  const uint32_t seed = FindSeed([](RandomSource& r) {
    // The 12 Int draws are skipped, so the Real draw is the first factor, the one for the word at
    // 0xD1E7.
    for (int i = 0; i < 12; ++i) r.Next();
    return r.Real(1.5, 3.0) > 2.5;
  });
  core.Write16(0xD1E7, 30000);
  rng.Seed(seed);
  BossSpeedPass(ctx);
  RandomSource p;
  p.Seed(seed);
  for (int i = 0; i < 12; ++i) p.Next();
  const double f = p.Real(1.5, 3.0);
  // With the factor between 2.5 and 3.0, the product lies between 75000 and 90000, so subtracting
  // 0x10000 once gives its low 16 bits, at most 24464 and so below 30000.
  EXPECT_EQ(core.Read16(0xD1E7), static_cast<uint16_t>(static_cast<int64_t>(f * 30000) - 0x10000));
  EXPECT_LT(core.Read16(0xD1E7), 30000);
}

}  // namespace
}  // namespace quelm::testing
