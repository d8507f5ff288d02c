// The stage passes on stand-in images expanded by the engine, as a run sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stage_fixture.h"
#include "stages/item_gfx.h"
#include "stages/stage_links.h"
#include "stages/stage_lists.h"

namespace quelm::testing {
namespace {

class ExpandedStandInTest : public StagePassTest {
 protected:
  void LoadExpanded(uint32_t sampleSeed) {
    sample::SampleRomOptions options;
    options.seed = sampleSeed;
    core.LoadFromBytes(sample::BuildSampleRom(options));
    ASSERT_EQ(core.Identify(), 1);
    ASSERT_TRUE(core.Expand());
  }
};

TEST_F(ExpandedStandInTest, ExpansionGivesWhatThePassesRead) {
  LoadExpanded(1);
  for (uint32_t s = 0; s < 68; ++s) {
    EXPECT_EQ(core.UnpackedBlocks().at(s).count(0x7E8000), 1u) << "layout copy of stage " << s;
  }
  EXPECT_TRUE(SubweaponTilesOffset(core).has_value());
  EXPECT_TRUE(WalkStageLinks(core, {}).consistent);
}

// All four passes in the run's order, for every Reverse state and both random modes, over
// several stand-ins: the walk passes, and the same seed gives the same image.
TEST_F(ExpandedStandInTest, AllStagePassesRunCleanly) {
  for (uint32_t sampleSeed : {1u, 2u, 3u}) {
    for (uint8_t reverse : {0, 1, 2}) {
      for (bool dynamic : {false, true}) {
        std::vector<uint8_t> images[2];
        uint32_t states[2];
        for (int round = 0; round < 2; ++round) {
          LoadExpanded(sampleSeed);
          ctx.stageOrderError = false;
          ctx.dynamicMode = dynamic;
          ctx.checks[kLevelReverse] = reverse;
          rng.Seed(1000 + reverse);
          CandlesPass(ctx);
          ItemGfxPass(ctx);
          CrushersPass(ctx);
          StageOrderPass(ctx);
          EXPECT_FALSE(ctx.stageOrderError)
              << "stand-in " << sampleSeed << " reverse " << int(reverse) << " dynamic " << dynamic;
          EXPECT_EQ(core.OutOfRangeWrites(), 0u);
          images[round].assign(core.Image().begin(), core.Image().end());
          states[round] = rng.State();
        }
        EXPECT_EQ(images[0], images[1]);
        EXPECT_EQ(states[0], states[1]);
      }
    }
  }
}

TEST_F(ExpandedStandInTest, ReversalEditsLandInTheExpandedTables) {
  LoadExpanded(2);
  const size_t count14 = ObjectsOf(14).size();
  const uint32_t layout29 = core.UnpackedBlocks().at(29).at(0x7E8000).offset;
  ctx.checks[kLevelReverse] = 2;
  rng.Seed(5);
  StageOrderPass(ctx);
  EXPECT_FALSE(ctx.stageOrderError);
  EXPECT_EQ(ObjectsOf(14).size(), count14 + 2);
  ObjectsOf(29);
  EXPECT_EQ(core.Read16(layout29 + 2 * ((0 * 8 + 3) * 8 + 6)), 0x0007);
  EXPECT_EQ(core.Read16(layout29 + 2 * ((0 * 8 + 4) * 8 + 6)), 0x0058);
  EXPECT_EQ(core.Read8(0x138000 + 256 * 3 + 32 + 1), 1);  // stage 3's reversed flag
  EXPECT_EQ(core.Read8(0x104000 + 16 * 67), 68);
}

}  // namespace
}  // namespace quelm::testing
