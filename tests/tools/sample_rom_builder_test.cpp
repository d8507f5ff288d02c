// The builder's bookkeeping: claims that refuse overlaps, allocation inside one bank, bounded
// writes and per-piece random streams.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

TEST(SampleRomBuilder, ClaimRefusesOverlapAndNamesBothPieces) {
  SampleRomBuilder b(SampleRomOptions{});
  b.Claim(0x1000, 0x10, "first piece");
  // 0x1010 is the first byte after the first piece, so the ranges share no byte.
  b.Claim(0x1010, 0x10, "adjacent piece");  // touching is fine
  b.Claim(0x0FF0, 0x10, "before");
  // 0x100F is the last byte of the first piece.
  EXPECT_TRUE(b.IsClaimed(0x100F, 1));
  // 0x1020 is the first byte past the adjacent piece.
  EXPECT_FALSE(b.IsClaimed(0x1020, 0x100));
  // This range ends at 0x0FEF, just before "before" begins.
  EXPECT_FALSE(b.IsClaimed(0x0FE0, 0x10));

  struct Case {
    uint32_t offset, size;
  } overlapping[] = {{0x1000, 1}, {0x100F, 2}, {0x0FFF, 2}, {0x0F00, 0x200}, {0x1005, 4}};
  for (const Case& c : overlapping) {
    try {
      b.Claim(c.offset, c.size, "intruder");
      ADD_FAILURE() << "no overlap reported for " << c.offset;
    } catch (const std::logic_error& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find("intruder"), std::string::npos) << text;
      EXPECT_TRUE(text.find("first piece") != std::string::npos ||
                  text.find("adjacent piece") != std::string::npos ||
                  text.find("before") != std::string::npos)
          << text;
    }
  }
  // Two bytes at 0xFFFFF would reach 0x100000, one past the 1 MB image.
  EXPECT_THROW(b.Claim(0xFFFFF, 2, "past the end"), std::logic_error);
  b.Claim(0xFFFFF, 1, "last byte");
}

TEST(SampleRomBuilder, AllocateStaysInOneBankAndSkipsClaims) {
  SampleRomBuilder b(SampleRomOptions{});
  // Free banks start at 0x38000.
  EXPECT_EQ(b.Allocate(0x100, "a"), 0x38000u);
  EXPECT_EQ(b.Allocate(0x100, "b"), 0x38100u);
  // This claim ends at 0x38200 + 0x7D00 = 0x3FF00, leaving only 0x3FF00..0x3FFFF free in that
  // bank.
  b.Claim(0x38200, 0x7D00, "most of the bank");
  // 0x100 bytes remain at the bank's end; 0x200 do not fit there and go to the next bank.
  EXPECT_EQ(b.Allocate(0x200, "c"), 0x40000u);
  // "d" fills the gap left earlier, so each allocation searches again from the start rather than
  // after the last one.
  EXPECT_EQ(b.Allocate(0x100, "d"), 0x3FF00u);
  // An explicit range, and a range that holds no room.
  EXPECT_EQ(b.Allocate(0x10, "e", 0x2D000, 0x2D100), 0x2D000u);
  EXPECT_THROW(b.Allocate(0x200, "f", 0x2D000, 0x2D100), std::logic_error);
  // One byte more than a 0x8000-byte bank.
  EXPECT_THROW(b.Allocate(0x8001, "bigger than a bank"), std::logic_error);
  // The second free area begins after the bank the stand-in keeps for itself.
  b.Claim(0x40200, 0x60000 - 0x40200, "rest of the first area");
  // "c" already holds 0x40000..0x401FF, and this claim covers the rest up to 0x60000.
  EXPECT_EQ(b.Allocate(0x40, "g"), 0x68000u);
}

TEST(SampleRomBuilder, WritesAreLittleEndianAndBounded) {
  SampleRomBuilder b(SampleRomOptions{});
  b.Put16(0x10, 0xA1B2);
  b.Put24(0x20, 0xC1D2E3);
  const uint8_t run[] = {1, 2, 3};
  b.PutBytes(0x30, run);
  const auto& image = b.image();
  ASSERT_EQ(image.size(), 0x100000u);
  // The low byte comes first: 0xA1B2 is stored as B2 then A1.
  EXPECT_EQ(image[0x10], 0xB2);
  EXPECT_EQ(image[0x11], 0xA1);
  EXPECT_EQ(image[0x20], 0xE3);
  EXPECT_EQ(image[0x22], 0xC1);
  EXPECT_EQ(image[0x32], 3);
  // A word at the last byte would need offset 0x100000.
  EXPECT_THROW(b.Put16(0xFFFFF, 1), std::out_of_range);
  EXPECT_THROW(b.PutBytes(0xFFFFE, run), std::out_of_range);
}

TEST(SampleRomBuilder, RandomStreamsDependOnSeedAndPiece) {
  SampleRomOptions one;
  one.seed = 1;
  SampleRomOptions two;
  two.seed = 2;
  SampleRomBuilder b1(one), b1again(one), b2(two);
  SampleRandom a = b1.RandomFor("piece"), same = b1again.RandomFor("piece");
  SampleRandom other = b1.RandomFor("other piece"), otherSeed = b2.RandomFor("piece");
  int differentPiece = 0, differentSeed = 0;
  for (int i = 0; i < 16; ++i) {
    const uint32_t v = a.Next();
    // The same seed and piece name give the same stream even from a separate builder.
    EXPECT_EQ(v, same.Next());
    differentPiece += v != other.Next();
    differentSeed += v != otherSeed.Next();
  }
  // More than 12 of 16 values must differ; the margin allows a few chance matches.
  EXPECT_GT(differentPiece, 12);
  EXPECT_GT(differentSeed, 12);
}

TEST(SampleRandom, BelowCoversItsRangeOnly) {
  SampleRandom r(99);
  bool seen[7] = {};
  for (int i = 0; i < 1000; ++i) {
    const uint32_t v = r.Below(7);
    // Below(n) yields 0..n-1, and 1000 draws must hit all seven values.
    ASSERT_LT(v, 7u);
    seen[v] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  EXPECT_EQ(r.Below(1), 0u);
  EXPECT_THROW(r.Below(0), std::invalid_argument);
  int hits = 0;
  for (int i = 0; i < 1000; ++i) hits += r.Chance(30);
  // Chance(30) should hit about 300 times in 1000; the window 230..370 accepts normal spread.
  EXPECT_GT(hits, 230);
  EXPECT_LT(hits, 370);
  EXPECT_FALSE(r.Chance(0));
  EXPECT_TRUE(r.Chance(100));
}

}  // namespace
}  // namespace quelm::sample
