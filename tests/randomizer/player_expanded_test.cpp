// The stage fixes of the player passes on an expanded stand-in image: stage 23's two layout
// blocks (speed, gravity) and stage 56's ninth object (whip length).
#include <gtest/gtest.h>

#include "../support/quelm_core_access.h"
#include "randomizer/attribute_passes.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

class ExpandedPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core.LoadFromBytes(sample::BuildSampleRom({.seed = 11}));
    ASSERT_NE(core.Identify(), 0);
    ASSERT_TRUE(core.Expand());
  }
  QuelmCore core;
  RandomSource rng;
  SpoilerReport spoiler;
  RunContext ctx{core, rng, spoiler};
};

TEST_F(ExpandedPlayerTest, SpeedAndGravityOpenStage23) {
  const auto stage = core.UnpackedBlocks().find(23);
  ASSERT_NE(stage, core.UnpackedBlocks().end());
  const auto layout = stage->second.find(0x7E8000);
  ASSERT_NE(layout, stage->second.end());
  core.LoadStage(23);
  const uint32_t width = core.StageWidth();
  const uint32_t row1 = layout->second.offset + 2 * (((2 * width + 6) * 8 + 1) * 8);
  const uint32_t row2 = layout->second.offset + 2 * (((2 * width + 6) * 8 + 2) * 8);
  ASSERT_LE(row2 + 2, layout->second.offset + layout->second.size);  // inside the copy

  for (PassFunction pass : {PlayerSpeedPass, PlayerGravityPass}) {
    core.Write16(row1, 0x1111);
    core.Write16(row2, 0x2222);
    rng.Seed(5);
    pass(ctx);
    EXPECT_EQ(core.CurrentStage(), 23);
    EXPECT_EQ(core.Read16(row1), 3);
    EXPECT_EQ(core.Read16(row2), 7);
  }
  EXPECT_EQ(core.OutOfRangeWrites(), 0u);
}

TEST_F(ExpandedPlayerTest, WhipLengthMovesOnlyTheMatchingNinthObject) {
  core.LoadStage(56);
  std::vector<StageObject> expected = ObjectsOf(core);
  if (expected.size() > 8 && expected[8].kind == 2 && expected[8].type == 3 &&
      expected[8].param == 0 && expected[8].x == 0xA0) {
    expected[8].x = 0x90;
  }
  rng.Seed(5);
  WhipLengthPass(ctx);
  core.LoadStage(56);
  EXPECT_EQ(ObjectsOf(core), expected);

  // Make the ninth object match (adding records where the list is short) and run again.
  StageObject ninth;
  ninth.kind = 2;
  ninth.type = 3;
  ninth.param = 0;
  ninth.x = 0xA0;
  ninth.y = 0x80;
  while (core.Objects().size() < 9) {
    ASSERT_TRUE(core.InsertObject(static_cast<uint32_t>(core.Objects().size()), ninth));
  }
  ninth.extra = core.Objects()[8].extra;
  core.MutableObjects()[8] = ninth;
  core.StoreObjects();
  rng.Seed(5);
  WhipLengthPass(ctx);
  core.LoadStage(56);
  ASSERT_GT(core.Objects().size(), 8u);
  EXPECT_EQ(core.Objects()[8].x, 0x90);
  EXPECT_EQ(core.Objects()[8].kind, 2);
  EXPECT_EQ(core.Objects()[8].type, 3);
}

}  // namespace
}  // namespace quelm
