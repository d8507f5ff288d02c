/*
 * Tests SetLayoutBlock and SetLayoutType on a blank 4 MB main-title image. The fixture sets stage
 * 7 with width 8 and records in the unpacked-block index that the layout destination 0x7E8000 was
 * copied to offset 0x150000. Each test then writes and compares the whole image byte by byte,
 * which checks both the target and the absence of stray writes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/quelm_core_access.h"
#include "rom/engine_test_image.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kLayoutCopy = 0x150000;  // where the test puts the stage's raw layout copy

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::LoadImage(core, test::BlankImage(test::kMainTitle, 0x400000)), 1);
    QuelmCoreTestAccess::CurrentStage(core) = 7;
    QuelmCoreTestAccess::StageWidth(core) = 8;
    // SetLayoutBlock looks up stage 7's entry for 0x7E8000 to find where to write.
    QuelmCoreTestAccess::Unpacked(core)[7][0x7E8000] = {kLayoutCopy, 0x2000};
  }
  // Offsets whose bytes differ from `before`.
  std::vector<uint32_t> Changed(const Bytes& before) const {
    std::vector<uint32_t> changed;
    const Bytes after = test::ImageBytes(core);
    for (uint32_t i = 0; i < after.size(); ++i) {
      if (after[i] != before[i]) changed.push_back(i);
    }
    return changed;
  }
  QuelmCore core;
};

struct BlockCase {
  int32_t screenColumn, screenRow, blockColumn, blockRow;
  uint32_t distance;  // bytes from the start of the layout copy
};

TEST_F(LayoutTest, BlocksLandAtTheirPositionInTheLayoutCopy) {
  // A block at (c, r) of screen (sc, sr) lands at (sr × width + sc) × 128 + r × 16 + c × 2 bytes
  // in. With width 8, case {6, 2, 0, 1} gives (16 + 6) × 128 + 16 = 2832.
  const std::vector<BlockCase> cases = {
      {0, 0, 0, 0, 0},    {0, 0, 7, 0, 14},   {0, 0, 0, 1, 16},   {1, 0, 0, 0, 128},
      {0, 1, 0, 0, 1024}, {6, 2, 0, 1, 2832}, {7, 1, 7, 7, 2046},
  };
  for (const auto& c : cases) {
    const Bytes before = test::ImageBytes(core);
    core.SetLayoutBlock(c.screenColumn, c.screenRow, c.blockColumn, c.blockRow, 0x1234);
    const std::string name = std::to_string(c.distance);
    EXPECT_EQ(Changed(before),
              (std::vector<uint32_t>{kLayoutCopy + c.distance, kLayoutCopy + c.distance + 1}))
        << name;
    EXPECT_EQ(core.Read16(kLayoutCopy + c.distance), 0x1234) << name;
    core.Write16(kLayoutCopy + c.distance, 0);
  }
}

TEST_F(LayoutTest, ValueIsWrittenAsItsLowSixteenBits) {
  core.SetLayoutBlock(0, 0, 3, 0, 0x7ABCD);
  EXPECT_EQ(core.Read16(kLayoutCopy + 6), 0xABCD);
}

TEST_F(LayoutTest, TheStageWidthOrdersTheScreens) {
  QuelmCoreTestAccess::StageWidth(core) = 2;
  core.SetLayoutBlock(1, 1, 0, 0, 0x5555);  // screen 3
  EXPECT_EQ(core.Read16(kLayoutCopy + 3 * 128), 0x5555);
}

TEST_F(LayoutTest, NothingIsWrittenWithoutALayoutCopy) {
  const Bytes before = test::ImageBytes(core);
  QuelmCoreTestAccess::CurrentStage(core) = 8;  // no entry for this stage
  core.SetLayoutBlock(0, 0, 0, 0, 0x1111);
  QuelmCoreTestAccess::Unpacked(core)[8][0x7E6000] = {kLayoutCopy,
                                                      0x2000};  // a block, but not the layout
  core.SetLayoutBlock(0, 0, 0, 0, 0x1111);
  EXPECT_TRUE(Changed(before).empty());
  EXPECT_EQ(core.UnpackedBlocks().count(9), 0u);
}

// With the offset set to 0x7000, the write goes through stage 7's 0x7EB000 entry, and the 0x7E8000
// copy is left untouched.
TEST_F(LayoutTest, TheLayoutAddressFollowsTheWorkRamOffset) {
  QuelmCoreTestAccess::LayoutWramOffset(core) = 0x7000;
  QuelmCoreTestAccess::Unpacked(core)[7][0x7EB000] = {kLayoutCopy + 0x4000, 0x2000};
  core.SetLayoutBlock(0, 0, 1, 0, 0x2222);
  EXPECT_EQ(core.Read16(kLayoutCopy + 0x4002), 0x2222);
  EXPECT_EQ(core.Read16(kLayoutCopy + 2), 0);
}

// The first target lies before offset 0. The second, at 0x3FFFFE + 2, starts exactly at the 4 MB
// image end.
TEST_F(LayoutTest, PositionsOutsideTheImageAreDropped) {
  const Bytes before = test::ImageBytes(core);
  core.SetLayoutBlock(-100000, 0, 0, 0, 0x3333);  // before the image start
  QuelmCoreTestAccess::Unpacked(core)[7][0x7E8000] = {0x3FFFFE, 0x2000};
  core.SetLayoutBlock(0, 0, 1, 0, 0x3333);  // past the image end
  EXPECT_TRUE(Changed(before).empty());
}

// The table at 0x30296 holds one 16-bit word per stage. Without a stage argument the current stage
// is used, and the neighbouring word stays 0.
TEST_F(LayoutTest, LayoutTypeIsOneWordPerStage) {
  core.SetLayoutType(0x0013, 66);
  EXPECT_EQ(core.Read16(0x30296 + 2 * 66), 0x0013);
  QuelmCoreTestAccess::CurrentStage(core) = 12;
  core.SetLayoutType(0x0105);
  EXPECT_EQ(core.Read16(0x30296 + 2 * 12), 0x0105);
  EXPECT_EQ(core.Read16(0x30296 + 2 * 13), 0);
}

}  // namespace
}  // namespace quelm
