// The stage fixes of the player passes on an expanded stand-in image: stage 23's two layout
// blocks (speed, gravity) and stage 56's ninth object (whip length).
#include <gtest/gtest.h>

#include "../support/quelm_core_access.h"
#include "randomizer/attribute_passes.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"
#include "spoiler_records.h"

namespace quelm {
namespace {

using testing::IntField;
using testing::IsFixed;

// Each test builds the sample image from seed 11, identifies it and expands it, so unpacked stage
// blocks such as stage 23's layout exist.
class ExpandedPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core.LoadFromBytes(sample::BuildSampleRom({.seed = 11}));
    ASSERT_NE(core.Identify(), 0);
    ASSERT_TRUE(core.Expand());
  }
  size_t StageEdits() const {
    size_t count = 0;
    // Only stageEdit records are counted; the passes may add records of other kinds.
    for (const SpoilerRecord& r : spoiler.Records()) count += r.kind == "stageEdit";
    return count;
  }
  QuelmCore core;
  RandomSource rng;
  SpoilerReport spoiler;
  // Declared after core, rng and spoiler because members are initialised in declaration order and
  // ctx refers to all three.
  RunContext ctx{core, rng, spoiler};
};

TEST_F(ExpandedPlayerTest, SpeedAndGravityOpenStage23) {
  const auto stage = core.UnpackedBlocks().find(23);
  ASSERT_NE(stage, core.UnpackedBlocks().end());
  const auto layout = stage->second.find(0x7E8000);
  ASSERT_NE(layout, stage->second.end());
  core.LoadStage(23);
  const uint32_t width = core.StageWidth();
  // Two layout words, rows 1 and 2 of the same column, placed from the stage width; the ASSERT
  // below keeps both inside the unpacked copy.
  const uint32_t row1 = layout->second.offset + 2 * (((2 * width + 6) * 8 + 1) * 8);
  const uint32_t row2 = layout->second.offset + 2 * (((2 * width + 6) * 8 + 2) * 8);
  ASSERT_LE(row2 + 2, layout->second.offset + layout->second.size);  // inside the copy

  for (PassFunction pass : {PlayerSpeedPass, PlayerGravityPass}) {
    // The rows are rewritten before each pass so that a 3 and a 7 afterwards can only come from
    // that pass.
    core.Write16(row1, 0x1111);
    core.Write16(row2, 0x2222);
    rng.Seed(5);
    pass(ctx);
    EXPECT_EQ(core.CurrentStage(), 23);
    EXPECT_EQ(core.Read16(row1), 3);
    EXPECT_EQ(core.Read16(row2), 7);
    // Both blocks are in the report by address, marked as always written.
    std::vector<std::pair<int64_t, int64_t>> reported;
    for (const SpoilerRecord& r : spoiler.Records()) {
      if (r.kind != "stageEdit") continue;
      EXPECT_TRUE(IsFixed(r));
      EXPECT_EQ(IntField(r, "stage"), 23);
      reported.emplace_back(IntField(r, "address").value(), IntField(r, "new").value());
    }
    EXPECT_EQ(reported, (std::vector<std::pair<int64_t, int64_t>>{
                            {OffsetToLoRom(row1).value(), 3}, {OffsetToLoRom(row2).value(), 7}}));
    // The report is reset so that the second pass's records are checked on their own.
    spoiler = SpoilerReport();
  }
  EXPECT_EQ(core.OutOfRangeWrites(), 0u);
}

TEST_F(ExpandedPlayerTest, WhipLengthMovesOnlyTheMatchingNinthObject) {
  core.LoadStage(56);
  std::vector<StageObject> expected = ObjectsOf(core);
  bool moved = false;
  // The move is made only when the ninth object has exactly this kind, type, param and x;
  // otherwise the stage must come back unchanged with no record.
  if (expected.size() > 8 && expected[8].kind == 2 && expected[8].type == 3 &&
      expected[8].param == 0 && expected[8].x == 0xA0) {
    expected[8].x = 0x90;
    moved = true;
  }
  rng.Seed(5);
  WhipLengthPass(ctx);
  core.LoadStage(56);
  EXPECT_EQ(ObjectsOf(core), expected);
  EXPECT_EQ(StageEdits(), moved ? 1u : 0u) << "a record only for a move made";

  // Make the ninth object match (adding records where the list is short) and run again.
  StageObject ninth;
  ninth.kind = 2;
  ninth.type = 3;
  ninth.param = 0;
  ninth.x = 0xA0;
  ninth.y = 0x80;
  // The inserted copies make the list at least nine long, so index 8 exists.
  while (core.Objects().size() < 9) {
    ASSERT_TRUE(core.InsertObject(static_cast<uint32_t>(core.Objects().size()), ninth));
  }
  // The existing extra value is kept so the object differs from its stored form only in the fields
  // the pass tests.
  ninth.extra = core.Objects()[8].extra;
  core.MutableObjects()[8] = ninth;
  // The edited list is stored before the pass runs, and the stage is reloaded afterwards to read
  // what the pass wrote.
  core.StoreObjects();
  rng.Seed(5);
  WhipLengthPass(ctx);
  core.LoadStage(56);
  ASSERT_GT(core.Objects().size(), 8u);
  EXPECT_EQ(core.Objects()[8].x, 0x90);
  EXPECT_EQ(core.Objects()[8].kind, 2);
  EXPECT_EQ(core.Objects()[8].type, 3);
  // The move is in the report, marked as always made.
  const SpoilerRecord& edit = spoiler.Records().back();
  EXPECT_EQ(edit.kind, "stageEdit");
  EXPECT_EQ(IntField(edit, "stage"), 56);
  EXPECT_EQ(IntField(edit, "object"), 8);
  EXPECT_EQ(IntField(edit, "old"), 0xA0);
  EXPECT_EQ(IntField(edit, "new"), 0x90);
  EXPECT_TRUE(IsFixed(edit));
}

}  // namespace
}  // namespace quelm
