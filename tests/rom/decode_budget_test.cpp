// Load lists that name large packed blocks thousands of times: the expansion and the index
// rebuild stop decoding after a fixed amount of work instead of keeping a run busy for minutes or
// hours. Images of ordinary size are not touched by the limit.
#include <gtest/gtest.h>

#include "rom/quelm_core.h"
#include "support/costly_images.h"

namespace quelm {
namespace {

using testing_support::ExpandedImageNamingOneBlockThousandsOfTimes;
using testing_support::ManyLargeBlocks;

TEST(DecodeBudget, ExpansionRefusesListsThatDecodeWithoutEnd) {
  const std::vector<uint8_t> image = ManyLargeBlocks(1000);
  ASSERT_FALSE(image.empty()) << "the stand-in has no unused stretch for the blocks";
  QuelmCore core;
  core.LoadFromBytes(image);
  ASSERT_EQ(core.Identify(), 1);
  EXPECT_FALSE(core.Expand());
  EXPECT_EQ(core.OutOfRangeWrites(), 0u);
}

TEST(DecodeBudget, ManyBlocksThatFitAreExpanded) {
  const std::vector<uint8_t> image = ManyLargeBlocks(100);
  ASSERT_FALSE(image.empty());
  QuelmCore core;
  core.LoadFromBytes(image);
  ASSERT_EQ(core.Identify(), 1);
  ASSERT_TRUE(core.Expand());
  // Every stage names the same hundred blocks: one shared copy each, stage 27 and 52 their own.
  ASSERT_TRUE(core.UnpackedBlocks().count(0));
  const auto& stage0 = core.UnpackedBlocks().at(0);
  ASSERT_TRUE(stage0.count(0x1000));
  EXPECT_EQ(stage0.at(0x1000).size, 16576u);  // length 0x8181: 16576 two-byte literal runs
}

TEST(DecodeBudget, IndexOfAnExpandedImageStopsDecodingButKeepsRawBlocks) {
  const std::vector<uint8_t> image = ExpandedImageNamingOneBlockThousandsOfTimes();
  ASSERT_EQ(image.size(), kExpandedImageSize);
  QuelmCore core;
  core.LoadFromBytes(image);
  ASSERT_EQ(core.Identify(), 1);
  ASSERT_TRUE(core.IsExpanded());
  // The first stage's list is decoded until the work runs out; later stages get nothing from it.
  ASSERT_TRUE(core.UnpackedBlocks().count(0));
  ASSERT_TRUE(core.UnpackedBlocks().at(0).count(0x1000));
  EXPECT_EQ(core.UnpackedBlocks().at(0).at(0x1000).size, 0x7FFFu);
  EXPECT_FALSE(core.UnpackedBlocks().count(67) && core.UnpackedBlocks().at(67).count(0x1000));
  // The shared list's raw blocks are measured without decoding and are still indexed.
  ASSERT_TRUE(core.UnpackedBlocks().count(kMainStageCount));
  EXPECT_FALSE(core.UnpackedBlocks().at(kMainStageCount).empty());
}

}  // namespace
}  // namespace quelm
