#include "stages/stage_reversal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../support/quelm_core_access.h"
#include "stage_fixture.h"
#include "stages/reversal_edits.h"
#include "stages/stage_lists.h"

namespace quelm::testing {
namespace {

class StageReversalTest : public StagePassTest {
 protected:
  uint32_t Entrance(uint16_t stage, uint32_t record) const {
    return 0x138000 + 256 * stage + 32 * record;
  }
  uint16_t EntranceWord(uint16_t stage, uint32_t record, uint32_t word) const {
    return core.Read16(Entrance(stage, record) + 2 * word);
  }
  // Moving platforms of stages 56 and 58 that the stage 57 edit may turn round.
  size_t PlatformCount() {
    size_t n = 0;
    for (uint16_t stage : {56, 58}) {
      for (const StageObject& o : ObjectsOf(stage)) {
        if (o.kind == 2 && o.type == 0x7C && o.param == 2) ++n;
      }
    }
    return n;
  }
  std::vector<uint16_t> Reverse(uint8_t state, uint32_t seed) {
    rng.Seed(seed);
    return ReverseStages(core, rng, state, kReversibleStages);
  }
};

// Indeterminate: every reversible stage in list order; the only draws are the platforms'.
TEST_F(StageReversalTest, IndeterminateReversesAllAndDrawsOnlyForStage57) {
  Prepare(1);
  const size_t platforms = PlatformCount();
  ASSERT_GT(platforms, 0u) << "the stand-in should hold moving platforms in stages 56 and 58";
  const std::vector<uint16_t> r = Reverse(2, 500);
  EXPECT_EQ(r, std::vector<uint16_t>(kReversibleStages.begin(), kReversibleStages.end()));
  EXPECT_EQ(rng.State(), StateAfter(500, platforms));
  for (uint16_t s : kReversibleStages) EXPECT_EQ(EntranceWord(s, 1, 0) >> 8, 1) << s;
}

// Checked: 26 reals decide the selection in list order, before the platforms' draws.
TEST_F(StageReversalTest, CheckedDrawsOneRealPerReversibleStageFirst) {
  Prepare(1);
  const size_t platforms = PlatformCount();
  for (uint32_t seed : {1u, 2u, 3u, 1000u, 65536u}) {
    Prepare(1);
    RandomSource mirror;
    mirror.Seed(seed);
    std::vector<uint16_t> expected;
    for (uint16_t s : kReversibleStages) {
      if (mirror.Real(0.0, 1.0) < ReversalChance(s)) expected.push_back(s);
    }
    const std::vector<uint16_t> r = Reverse(1, seed);
    EXPECT_EQ(r, expected) << "seed " << seed;
    const bool platformsDrawn = ContainsStage(expected, 57);
    EXPECT_EQ(rng.State(), StateAfter(seed, 26 + (platformsDrawn ? platforms : 0)));
  }
  EXPECT_EQ(ReversalChance(36), 0.8);
  EXPECT_EQ(ReversalChance(52), 0.2);
  EXPECT_EQ(ReversalChance(56), 0.2);
  EXPECT_EQ(ReversalChance(3), 0.6);
}

// The preparation runs in both states, also when stages 14, 27, 28 and 29 themselves are not
// reversed: stage 14, 27 and 28 gain one object each, 27 and 29 carry the reversed flag.
TEST_F(StageReversalTest, PreparationIsMadeEvenWhenItsStagesAreNotReversed) {
  Prepare(1);
  const size_t count14 = ObjectsOf(14).size(), count27 = ObjectsOf(27).size();
  const size_t count28 = ObjectsOf(28).size();
  ASSERT_GE(count14, 21u);
  ASSERT_GE(count27, 24u);
  ASSERT_GE(count28, 21u);
  const uint32_t seed = FindSeed([](RandomSource& r) {
    for (uint16_t s : kReversibleStages) {
      const bool reversed = r.Real(0.0, 1.0) < ReversalChance(s);
      if (reversed && (s == 14 || s == 27 || s == 28 || s == 29)) return false;
    }
    return true;
  });
  const std::vector<uint16_t> r = Reverse(1, seed);
  for (uint16_t s : {14, 27, 28, 29}) EXPECT_FALSE(ContainsStage(r, s)) << s;

  EXPECT_EQ(ObjectsOf(14).size(), count14 + 1);
  EXPECT_EQ(ObjectsOf(27).size(), count27 + 1);
  EXPECT_EQ(ObjectsOf(28).size(), count28 + 1);
  EXPECT_EQ(EntranceWord(27, 1, 0), 0x010A);
  EXPECT_EQ(EntranceWord(29, 1, 0), 0x018A);
  EXPECT_EQ(EntranceWord(29, 1, 7), 2);
  EXPECT_EQ(EntranceWord(29, 1, 5), 0x04D0);
  // Door records of stages 14 and 28.
  EXPECT_EQ(Bytes(0x130000 + 256 * 14 + 4 * 22, 4), (std::vector<uint8_t>{3, 1, 12, 0}));
  EXPECT_EQ(Bytes(0x130000 + 256 * 28 + 4 * 21, 4), (std::vector<uint8_t>{4, 1, 0xF5, 0x09}));
  // The copy in stage 28 stands where the edit put it, with its parameter.
  const std::vector<StageObject> objects28 = ObjectsOf(28);
  EXPECT_TRUE(std::any_of(objects28.begin(), objects28.end(), [](const StageObject& o) {
    return o.x == 0x09E0 && o.y == 0x001C && (o.kind == 1 ? o.param == 21 : true);
  }));
}

TEST_F(StageReversalTest, Stage14GrowsByTwoWhenReversed) {
  Prepare(1);
  const std::vector<StageObject> before = ObjectsOf(14);
  Reverse(2, 9);
  const std::vector<StageObject> after = ObjectsOf(14);
  ASSERT_EQ(after.size(), before.size() + 2);
  const auto at = [&](uint16_t x, uint16_t y) {
    return std::count_if(after.begin(), after.end(),
                         [&](const StageObject& o) { return o.x == x && o.y == y; });
  };
  EXPECT_EQ(at(0x0018, 0x0080), 1);
  EXPECT_EQ(at(0x0348, 0x0058), 1);
}

// A stage without edits changes only the reversed flag of its entrance record 1.
TEST_F(StageReversalTest, StageWithoutEditsChangesOnlyItsFlag) {
  Prepare(4);
  for (uint16_t stage : {3, 15, 16, 19, 32, 33, 40}) {
    const std::vector<uint8_t> before = Bytes(Entrance(stage, 0), 256);
    const std::vector<StageObject> objectsBefore = ObjectsOf(stage);
    rng.Seed(1);
    ReverseStages(core, rng, 2, std::vector<uint16_t>{stage});
    std::vector<uint8_t> expected = before;
    expected[32 + 1] = 1;
    EXPECT_EQ(Bytes(Entrance(stage, 0), 256), expected) << stage;
    EXPECT_EQ(ObjectsOf(stage), objectsBefore) << stage;
  }
}

TEST_F(StageReversalTest, Stages28And51GetAReversedReentry) {
  Prepare(6);
  const std::vector<uint8_t> record28 = Bytes(Entrance(28, 2), 32);
  const std::vector<uint8_t> record51 = Bytes(Entrance(51, 2), 32);
  Reverse(2, 3);
  std::vector<uint8_t> expected28 = record28, expected51 = record51;
  expected28[1] = 1;
  expected51[1] = 1;
  EXPECT_EQ(Bytes(Entrance(28, 3), 32), expected28);
  EXPECT_EQ(Bytes(Entrance(51, 3), 32), expected51);
  EXPECT_EQ(core.Read8(0x104000 + 16 * 30 + 3), 3);  // exit 1 of stage 30
  EXPECT_EQ(core.Read8(0x104000 + 16 * 54 + 1), 3);  // exit 0 of stage 54
  EXPECT_EQ(core.Read16(0x33638), 3);
  EXPECT_EQ(core.Read16(0x33620), 3);
}

// Door edits, entrance words, layout types and code patches of the reversed stages.
TEST_F(StageReversalTest, EditsWriteDoorsEntrancesAndCode) {
  Prepare(1);
  Reverse(2, 11);
  struct Door {
    uint16_t stage, record;
  };
  for (Door d : {Door{10, 23}, Door{11, 24}, Door{12, 25}, Door{22, 26}, Door{25, 27}}) {
    EXPECT_EQ(Bytes(0x130000 + 256 * d.stage + 4 * d.record, 4),
              (std::vector<uint8_t>{3, 1, 12, 0}))
        << d.stage;
  }
  EXPECT_EQ(EntranceWord(10, 1, 12), 0x01E0);
  EXPECT_EQ(EntranceWord(11, 1, 0), 0x0180);
  EXPECT_EQ(EntranceWord(12, 1, 12), 0x0120);
  EXPECT_EQ(EntranceWord(25, 1, 12), 0);
  EXPECT_EQ(EntranceWord(25, 1, 1), 0x07CA);
  for (uint32_t record : {0u, 1u}) EXPECT_EQ(EntranceWord(21, record, 4), 0x0060);
  EXPECT_EQ(core.Read16(0x30296 + 2 * 36), 7);
  EXPECT_EQ(core.Read16(0x30296 + 2 * 52), 8);
  EXPECT_EQ(core.Read16(0x30296 + 2 * 56), 8);
  EXPECT_EQ(Bytes(0x1D2DC, 3), (std::vector<uint8_t>{0x6B, 0x7A, 0xFA}));
  EXPECT_EQ(Bytes(0x1E491, 3), (std::vector<uint8_t>{0xDA, 0x5A, 0x22}));
  EXPECT_EQ(Bytes(0x27FB5 + 18, 1), (std::vector<uint8_t>{0x6B}));
  EXPECT_EQ(Bytes(0x37FD0 + 42, 1), (std::vector<uint8_t>{0x6B}));
  EXPECT_EQ(Bytes(0x33B79, 3), (std::vector<uint8_t>{0x4C, 0xD0, 0xFF}));
  // Stage 10's door: object #29 moved to (0x80, 0x80) with parameter 23.
  const std::vector<StageObject> objects10 = ObjectsOf(10);
  EXPECT_TRUE(std::any_of(objects10.begin(), objects10.end(),
                          [](const StageObject& o) { return o.x == 0x0080 && o.y == 0x0080; }));
}

TEST_F(StageReversalTest, LayoutBlocksLandInTheStagesLayoutCopy) {
  Prepare(1);
  Reverse(2, 11);
  // Stage 29 block (0, 0 / 6, 3) and stage 51 block (1, 0 / 0, 5).
  const uint32_t width51 = (ObjectsOf(51), core.StageWidth());
  EXPECT_EQ(core.Read16(kLayoutCopies + 0x2000 * 29 + 2 * ((0 * 8 + 3) * 8 + 6)), 0x0007);
  EXPECT_EQ(core.Read16(kLayoutCopies + 0x2000 * 51 + 2 * (((0 * width51 + 1) * 8 + 5) * 8 + 0)),
            0x003C);
}

// Each platform turns round (parameter 3) exactly when its own draw is below 0.5.
TEST_F(StageReversalTest, Stage57TurnsPlatformsByCoinToss) {
  Prepare(1);
  std::vector<StageObject> before56 = ObjectsOf(56), before58 = ObjectsOf(58);
  const uint32_t seed = 4321;
  rng.Seed(seed);
  ApplyReversalEdits(core, rng, 57);
  RandomSource mirror;
  mirror.Seed(seed);
  size_t turned = 0, platforms = 0;
  for (auto* list : {&before56, &before58}) {
    for (StageObject& o : *list) {
      if (o.kind == 2 && o.type == 0x7C && o.param == 2) {
        ++platforms;
        if (mirror.Real(0.0, 1.0) < 0.5) {
          o.param = 3;
          ++turned;
        }
      }
    }
  }
  EXPECT_EQ(ObjectsOf(56), before56);
  EXPECT_EQ(ObjectsOf(58), before58);
  EXPECT_EQ(rng.State(), mirror.State());
  EXPECT_GT(platforms, 0u);
}

// Short lists: an edit that names an object the stage lacks leaves that object out and makes
// the rest; a guarded edit on a short stage skips its object changes and keeps its blocks.
TEST_F(StageReversalTest, ShortObjectListsAreNeverOverrun) {
  Prepare(1);
  // Cut stage 10 after five objects and stage 6 after ten.
  for (auto [stage, keep] : {std::pair<uint16_t, size_t>{10, 5}, {6, 10}}) {
    core.LoadStage(stage);
    ASSERT_GT(core.Objects().size(), keep);
    QuelmCoreTestAccess::Objects(core).resize(keep);
    core.StoreObjects();
  }
  const std::vector<StageObject> six = ObjectsOf(6);
  const uint32_t writesBefore = core.OutOfRangeWrites();
  rng.Seed(1);
  ApplyReversalEdits(core, rng, 10);
  ApplyReversalEdits(core, rng, 6);
  const std::vector<StageObject> ten = ObjectsOf(10);
  ASSERT_EQ(ten.size(), 5u);
  EXPECT_TRUE(std::any_of(ten.begin(), ten.end(),
                          [](const StageObject& o) { return o.x == 0x0768 && o.y == 0x0234; }));
  EXPECT_EQ(Bytes(0x130000 + 256 * 10 + 4 * 23, 4), (std::vector<uint8_t>{3, 1, 12, 0}));
  EXPECT_EQ(ObjectsOf(6), six);
  EXPECT_EQ(core.Read16(kLayoutCopies + 0x2000 * 6 + 2 * ((5 * 8 + 4) * 8 + 3)), 0x803F);
  EXPECT_EQ(core.OutOfRangeWrites(), writesBefore);
}

}  // namespace
}  // namespace quelm::testing
