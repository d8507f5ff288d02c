// The stand-in image's player, boss and enemy values: present at their locations, with the edge
// cases the attribute passes must meet, and the passes run over them.
#include <gtest/gtest.h>

#include <set>

#include "randomizer/attribute_passes.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

uint16_t Word(const std::vector<uint8_t>& image, uint32_t offset) {
  return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
}

TEST(AttributeTables, HoldTheEdgeCases) {
  for (uint32_t seed : {1u, 2u, 0xABCDu}) {
    const std::vector<uint8_t> image = sample::BuildSampleRom({.seed = seed});
    std::set<uint16_t> health;
    bool below48 = false, above48 = false;
    for (uint32_t i = 0; i < 128; ++i) {
      const uint16_t h = Word(image, 0xAC00 + 2 * i);
      health.insert(h);
      if (h != 0 && h < 48) below48 = true;
      if (h > 48 && h != 0x7FFF) above48 = true;
    }
    EXPECT_TRUE(health.count(0) && health.count(0x7FFF) && health.count(1)) << seed;
    EXPECT_TRUE(below48 && above48) << seed;

    EXPECT_EQ(Word(image, 0xD1E7), 30000) << seed;
    int negative = 0;
    for (uint32_t offset = 0x900F; offset <= 0x9095; offset += 2) {
      if (static_cast<int16_t>(Word(image, offset)) < 0) ++negative;
    }
    EXPECT_GT(negative, 4) << seed;
    EXPECT_EQ(Word(image, 0xA6EC + 4), 0) << seed;   // a whip damage word of 0
    EXPECT_EQ(Word(image, 0xA6EC + 18), 0) << seed;  // an item damage word of 0
    // The game's health load that Dynamic mode replaces by a jump.
    EXPECT_EQ(image[0x574E], 0xB9);
  }
}

TEST(AttributeTables, PassesRunOverTheStandInImage) {
  const std::vector<uint8_t> file = sample::BuildSampleRom({.seed = 3});
  QuelmCore core;
  core.LoadFromBytes(file);
  RandomSource rng;
  SpoilerReport spoiler;
  RunContext ctx{core, rng, spoiler};
  ctx.dynamicMode = false;
  ctx.difficultyIndex = 0;
  rng.Seed(0x1234);
  for (PassFunction pass : {PlayerHealthPass, WhipDamagePass, ItemDamagePass, BossBehaviorPass,
                            BossSpeedPass, EnemyHealthPass, EnemySpeedPass}) {
    pass(ctx);
  }
  EXPECT_EQ(core.OutOfRangeWrites(), 0u);
  // Static Easy: every health entry other than the marks grew by exactly 1.
  for (uint32_t i = 0; i < 128; ++i) {
    const uint16_t before = Word(file, 0xAC00 + 2 * i);
    const uint16_t after = core.Read16(0xAC00 + 2 * i);
    if (before == 0 || before == 0x7FFF) {
      EXPECT_EQ(after, before) << i;
    } else {
      EXPECT_EQ(after, before + 1) << i;
    }
  }
  EXPECT_EQ(core.Read16(0xA6EC + 4), 0);
  EXPECT_EQ(core.Read16(0xA6F8), Word(file, 0xA6F8));  // the entry between whip and items
  EXPECT_EQ(core.Read16(0x16E8D), 8);
  EXPECT_EQ(core.Read8(0x144C7), 0xEA);
  EXPECT_EQ(core.Read8(0x144CE), 0xEA);
  // One section per pass, each with something to say.
  ASSERT_EQ(spoiler.Sections().size(), 7u);
  for (const SpoilerSection& section : spoiler.Sections()) EXPECT_FALSE(section.lines.empty());
}

}  // namespace
}  // namespace quelm
