#include "randomizer/random_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quelm {
namespace {

constexpr uint32_t kMul = 214013u;
constexpr uint32_t kAdd = 2531011u;

// Inverse of an odd number modulo 2^32 (Newton iteration).
constexpr uint32_t InverseMod32(uint32_t a) {
  uint32_t x = a;
  for (int i = 0; i < 5; ++i) x *= 2u - a * x;
  return x;
}
static_assert(InverseMod32(kMul) * kMul == 1u);

// A seed whose first drawn value is `value`, with the state's low bits from `low`.
uint32_t SeedGivingFirstValue(uint32_t value, uint16_t low = 0x1234) {
  const uint32_t state = (value << 16) | low;
  return (state - kAdd) * InverseMod32(kMul);
}

TEST(RandomSourceTest, FirstValuesAfterSeedingWithOne) {
  RandomSource rng;
  rng.Seed(1);
  const uint32_t expected[] = {41, 18467, 6334, 26500, 19169};
  for (uint32_t v : expected) EXPECT_EQ(rng.Next(), v);
  EXPECT_EQ(rng.ValuesDrawn(), 5u);
}

TEST(RandomSourceTest, IntegerDraws) {
  RandomSource rng;
  rng.Seed(1);
  EXPECT_EQ(rng.Int(1, 12), 1);
  EXPECT_EQ(rng.Int(1, 12), 7);
  EXPECT_EQ(rng.Int(1, 12), 3);

  rng.Seed(1);
  EXPECT_EQ(rng.Int(5, 5), 5);  // still one value
  EXPECT_EQ(rng.ValuesDrawn(), 4u);
  EXPECT_EQ(rng.Int(1, 0), 1);   // an empty range gives its lower end
  EXPECT_EQ(rng.Next(), 6334u);  // each of the two draws consumed exactly one value

  // The extremes of the value range stay inside [a, b].
  rng.Seed(SeedGivingFirstValue(32767));
  EXPECT_EQ(rng.Int(-3, 3), 3);
  rng.Seed(SeedGivingFirstValue(0));
  EXPECT_EQ(rng.Int(-3, 3), -3);
}

TEST(RandomSourceTest, RealDraws) {
  RandomSource rng;
  rng.Seed(1);
  EXPECT_EQ(rng.Real(0.0, 1.0), 41.0 / 32768.0);
  EXPECT_EQ(rng.Real(10.0, 12.0), 10.0 + 18467.0 / 16384.0);
  rng.Seed(SeedGivingFirstValue(32767));
  EXPECT_LT(rng.Real(0.5, 1.5), 1.5);
}

TEST(RandomSourceTest, BoundedDrawRejectsTheTopValuesForThree) {
  struct Case {
    uint32_t firstValue;
    uint64_t m;
    uint64_t valuesDrawn;
  };
  const Case cases[] = {
      {32766, 3, 2},                 // rejected, drawn again
      {32767, 3, 2}, {32765, 3, 1},  // accepted
      {32767, 2, 1},                 // powers of two never reject
      {32767, 4, 1}, {32767, 7, 2},  // 32767 div 7 = 4681 is not below 32767 div 7: rejected
      {32760, 7, 1},                 // 4680 is below 4681: accepted
  };
  for (const Case& c : cases) {
    const uint32_t seed = SeedGivingFirstValue(c.firstValue);
    RandomSource reference;
    reference.Seed(seed);
    ASSERT_EQ(reference.Next(), c.firstValue);
    const uint32_t accepted = c.valuesDrawn == 1 ? c.firstValue : reference.Next();

    RandomSource rng;
    rng.Seed(seed);
    EXPECT_EQ(rng.Bounded(c.m), accepted % c.m) << c.firstValue << " mod " << c.m;
    EXPECT_EQ(rng.ValuesDrawn(), c.valuesDrawn) << c.firstValue << " mod " << c.m;
  }
  RandomSource rng;
  EXPECT_EQ(rng.Bounded(1), 0u);
  EXPECT_EQ(rng.ValuesDrawn(), 0u);  // m = 1 draws nothing
}

TEST(RandomSourceTest, BoundedDrawBelowTwoIsTheParity) {
  RandomSource rng;
  for (uint32_t seed = 0; seed < 64; ++seed) {
    rng.Seed(seed);
    RandomSource reference;
    reference.Seed(seed);
    EXPECT_EQ(rng.Bounded(2), reference.Next() & 1u) << seed;
  }
}

TEST(RandomSourceTest, ShuffleOrderAndDrawCounts) {
  RandomSource rng;
  rng.Seed(1);
  // Values 41, 18467, 6334: j = 1 (41 mod 2), j = 2 (18467 mod 3), j = 2 (6334 mod 4).
  std::vector<int> list{0, 1, 2, 3};
  rng.Shuffle(list);
  EXPECT_EQ(list, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(rng.ValuesDrawn(), 3u);

  std::vector<int> one{7};
  rng.Shuffle(one);
  std::vector<int> none;
  rng.Shuffle(none);
  EXPECT_EQ(rng.ValuesDrawn(), 3u);  // lists below two elements draw nothing

  // A rejection makes the shuffle draw more than n - 1 values: i = 2 draws below 3 and the first
  // value there is 32766.
  const uint32_t seed = (SeedGivingFirstValue(32766) - kAdd) * InverseMod32(kMul);
  RandomSource probe;
  probe.Seed(seed);
  probe.Next();
  ASSERT_EQ(probe.Next(), 32766u);
  rng.Seed(seed);
  const uint64_t before = rng.ValuesDrawn();
  std::vector<int> three{0, 1, 2};
  rng.Shuffle(three);
  EXPECT_EQ(rng.ValuesDrawn() - before, 3u);
}

TEST(RandomSourceTest, TwoElementShuffleSwapsOnEvenValues) {
  for (uint32_t value : {100u, 101u}) {
    RandomSource rng;
    rng.Seed(SeedGivingFirstValue(value));
    std::vector<char> pair{'a', 'b'};
    rng.Shuffle(pair);
    EXPECT_EQ(pair, value % 2 == 0 ? (std::vector<char>{'b', 'a'}) : (std::vector<char>{'a', 'b'}));
  }
}

TEST(RandomSourceTest, PickShufflesACopyAndTakesTheFirst) {
  RandomSource rng;
  rng.Seed(1);
  const std::vector<int> list{10, 20, 30, 40};
  EXPECT_EQ(rng.Pick(list), 10);  // shuffled to 10 20 40 30, as above
  EXPECT_EQ(list, (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(rng.ValuesDrawn(), 3u);
}

}  // namespace
}  // namespace quelm
