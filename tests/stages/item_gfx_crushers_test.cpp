#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../support/quelm_core_access.h"
#include "randomizer/spoiler_records.h"
#include "stage_fixture.h"
#include "stages/item_gfx.h"

namespace quelm::testing {
namespace {

constexpr std::array<uint32_t, 5> kFirstTiles{6, 8, 10, 36, 40};

class ItemGfxTest : public StagePassTest {
 protected:
  // The 128 bytes of the picture whose top-left tile is t, in tile order t, t+1, t+16, t+17.
  std::vector<uint8_t> Picture(const std::vector<uint8_t>& tiles, uint32_t t) const {
    std::vector<uint8_t> out;
    for (uint32_t tile : {t, t + 1, t + 16, t + 17}) {
      out.insert(out.end(), tiles.begin() + 32 * tile, tiles.begin() + 32 * (tile + 1));
    }
    return out;
  }
  std::vector<uint32_t> PermFor(uint32_t seed) const {
    RandomSource r;
    r.Seed(seed);
    std::vector<uint32_t> perm{0, 1, 2, 3, 4};
    r.Shuffle(perm);
    return perm;
  }
};

// Each position shows the picture the shuffle moved there; positions 2 and 3 show it twice
// when it moved, and keep their second picture when it did not. Nothing else changes.
TEST_F(ItemGfxTest, PicturesFollowThePermutation) {
  const uint32_t identity = FindSeed([](RandomSource& r) {
    std::vector<uint32_t> p{0, 1, 2, 3, 4};
    r.Shuffle(p);
    return p == std::vector<uint32_t>{0, 1, 2, 3, 4};
  });
  const uint32_t moved = FindSeed([](RandomSource& r) {
    std::vector<uint32_t> p{0, 1, 2, 3, 4};
    r.Shuffle(p);
    return p[2] != 2 && p[3] == 3;
  });
  for (uint32_t seed : {identity, moved, 17u, 90210u}) {
    Prepare(1);
    const std::vector<uint8_t> before = Bytes(kSubweaponTiles, kSubweaponTilesSize);
    const std::vector<uint32_t> perm = PermFor(seed);
    spoiler = SpoilerReport();
    rng.Seed(seed);
    ItemGfxPass(ctx);
    const std::vector<uint8_t> after = Bytes(kSubweaponTiles, kSubweaponTilesSize);

    std::vector<uint8_t> expected = before;
    auto put = [&](uint32_t t, const std::vector<uint8_t>& picture) {
      const uint32_t tiles[] = {t, t + 1, t + 16, t + 17};
      for (int k = 0; k < 4; ++k) {
        std::copy(picture.begin() + 32 * k, picture.begin() + 32 * (k + 1),
                  expected.begin() + 32 * tiles[k]);
      }
    };
    for (uint32_t p = 0; p < 5; ++p) put(kFirstTiles[p], Picture(before, kFirstTiles[perm[p]]));
    for (uint32_t p : {2u, 3u}) {
      if (perm[p] != p) put(kFirstTiles[p] + 2, Picture(before, kFirstTiles[perm[p]]));
    }
    EXPECT_EQ(after, expected) << "seed " << seed;
    // The report names the picture each position shows now.
    std::vector<int64_t> reported;
    for (const SpoilerRecord& r : spoiler.Records()) {
      if (r.kind != "itemPicture") continue;
      EXPECT_EQ(IntField(r, "position"), static_cast<int64_t>(reported.size()));
      reported.push_back(IntField(r, "picture").value());
    }
    EXPECT_EQ(reported, std::vector<int64_t>(perm.begin(), perm.end())) << "seed " << seed;
    if (seed == identity) {
      EXPECT_EQ(after, before);
    }
    if (seed == moved) {
      EXPECT_EQ(Picture(after, 12), Picture(before, kFirstTiles[perm[2]]));
      EXPECT_EQ(Picture(after, 38), Picture(before, 38));
    }
  }
}

// Without a recorded tile block, or with one too small for the pictures, nothing is written;
// the permutation is still drawn so that later passes draw the same values.
TEST_F(ItemGfxTest, MissingOrShortTileBlockChangesNothing) {
  for (uint32_t size : {0u, 57u * 32u}) {
    Prepare(1);
    if (size == 0) {
      QuelmCoreTestAccess::Unpacked(core)[68].erase(0x6200);
    } else {
      QuelmCoreTestAccess::Unpacked(core)[68][0x6200].size = size;
    }
    const std::vector<uint8_t> before(core.Image().begin(), core.Image().end());
    rng.Seed(17);
    ItemGfxPass(ctx);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), core.Image().begin(), core.Image().end()));
    EXPECT_EQ(rng.State(), StateAfter(17, 4));
  }
  QuelmCoreTestAccess::Unpacked(core)[68][0x6200] = UnpackedBlock{kSubweaponTiles, 58 * 32};
  EXPECT_TRUE(SubweaponTilesOffset(core).has_value());
  QuelmCoreTestAccess::Unpacked(core)[68][0x6200] =
      UnpackedBlock{0x3FFFF0, 58 * 32};  // runs off the image
  EXPECT_FALSE(SubweaponTilesOffset(core).has_value());
}

class CrushersTest : public StagePassTest {};

// Three draws: a halves w0 and doubles w8, b halves w10 and decrements w18, w20 moves by up
// to 10 either way; every result is kept to 16 bits.
TEST_F(CrushersTest, WordsChangeByTheirDraws) {
  struct Case {
    const char* what;
    int a, b;
    std::array<uint16_t, 5> words;     // w0, w8, w10, w18, w20 before
    std::array<uint16_t, 4> expected;  // w0, w8, w10, w18 after
  };
  const Case cases[] = {
      {"a = b = 0 leave four words", 0, 0, {5, 0x8001, 9, 0, 100}, {5, 0x8001, 9, 0}},
      {"odd w0 loses its low bit", 1, 0, {5, 0x0100, 9, 7, 100}, {2, 0x0200, 9, 7}},
      {"w8 loses its top bit", 1, 0, {4, 0x8001, 9, 7, 100}, {2, 0x0002, 9, 7}},
      {"w18 of 0 wraps", 0, 1, {4, 8, 9, 0, 100}, {4, 8, 4, 0xFFFF}},
      {"both", 1, 1, {0xFFFF, 0xFFFF, 1, 1, 3}, {0x7FFF, 0xFFFE, 0, 0}},
  };
  const uint32_t base = 0xC15B;
  for (const Case& c : cases) {
    const uint32_t seed =
        FindSeed([&](RandomSource& r) { return r.Int(0, 1) == c.a && r.Int(0, 1) == c.b; });
    RandomSource mirror;
    mirror.Seed(seed);
    mirror.Next();
    mirror.Next();
    const int32_t v = c.words[4];
    const auto w20 = static_cast<uint16_t>(mirror.Int(v - 10, v + 10));

    Prepare(1);
    const uint32_t offsets[] = {base, base + 8, base + 10, base + 18, base + 20};
    for (int i = 0; i < 5; ++i) core.Write16(offsets[i], c.words[i]);
    const std::vector<uint8_t> between = Bytes(base + 2, 6);
    rng.Seed(seed);
    CrushersPass(ctx);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(core.Read16(offsets[i]), c.expected[i]) << c.what << " " << i;
    EXPECT_EQ(core.Read16(offsets[4]), w20) << c.what;
    EXPECT_EQ(Bytes(base + 2, 6), between) << c.what;
    EXPECT_EQ(rng.State(), StateAfter(seed, 3)) << c.what;
  }
}

// w20 below 10 may become negative, stored in two's complement: 3 can give 0xFFF9.
TEST_F(CrushersTest, SmallW20WrapsBelowZero) {
  const uint32_t seed = FindSeed([](RandomSource& r) {
    r.Next();
    r.Next();
    return r.Int(-7, 13) == -7;
  });
  Prepare(1);
  core.Write16(0xC16F, 3);
  rng.Seed(seed);
  CrushersPass(ctx);
  EXPECT_EQ(core.Read16(0xC16F), 0xFFF9);
}

}  // namespace
}  // namespace quelm::testing
