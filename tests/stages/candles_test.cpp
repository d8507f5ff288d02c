#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "randomizer/spoiler_records.h"
#include "stage_fixture.h"
#include "stages/drop_table.h"

namespace quelm::testing {
namespace {

TEST(CandleDropTableTest, CumulativeSharesEndJustAboveOne) {
  const CandleDropTable table = BuildCandleDropTable();
  EXPECT_EQ(table.back().cumulative, 1.0000000000000002);
  EXPECT_EQ(table[0].cumulative, 150.0 / 934.0);
  // Drops 39 and 40 weigh nothing: their share equals that of drop 38 before them.
  EXPECT_EQ(table[16].cumulative, table[15].cumulative);
  EXPECT_EQ(table[17].cumulative, table[15].cumulative);

  struct Case {
    double r;
    uint16_t drop;
  };
  const Case cases[] = {
      {0.0, 0},
      {table[0].cumulative, 0},  // not below r: the entry itself
      {std::nextafter(table[0].cumulative, 1.0), 24},
      {table[15].cumulative, 38},
      {std::nextafter(table[15].cumulative, 1.0), 98},
      {0.9999999999999999, 226},
  };
  for (const Case& c : cases) EXPECT_EQ(CandleDropFor(table, c.r), c.drop) << c.r;
}

TEST(CandleDropTableTest, DynamicTableHoldsTheWeightedCounts) {
  const auto bytes = BuildDynamicDropTable(BuildCandleDropTable());
  std::map<uint8_t, uint32_t> counts;
  for (uint8_t b : bytes) ++counts[b];
  const std::map<uint8_t, uint32_t> expected{{0, 658},  {24, 1316}, {25, 219},  {26, 88}, {27, 88},
                                             {28, 87},  {29, 110},  {30, 66},   {31, 22}, {32, 22},
                                             {33, 350}, {34, 351},  {35, 9},    {36, 9},  {37, 131},
                                             {38, 44},  {98, 263},  {162, 176}, {226, 87}};
  EXPECT_EQ(counts, expected);
  // Before the shuffle the drops come in table order.
  EXPECT_EQ(bytes[657], 0);
  EXPECT_EQ(bytes[658], 24);
  EXPECT_EQ(bytes[4095], 226);
}

class CandlesTest : public StagePassTest {
 protected:
  std::vector<std::vector<StageObject>> AllObjects() {
    std::vector<std::vector<StageObject>> all;
    for (uint16_t s = 0; s < 68; ++s) all.push_back(ObjectsOf(s));
    return all;
  }
};

// Static: one draw per candle, stage by stage in list order; each candle gets the drop its own
// real picks, whatever its old type; other objects stay as they were.
TEST_F(CandlesTest, StaticDrawsOneDropPerCandle) {
  Prepare(1);
  ctx.dynamicMode = false;
  std::vector<std::vector<StageObject>> expected = AllObjects();
  const CandleDropTable table = BuildCandleDropTable();
  const uint32_t seed = 8;
  RandomSource mirror;
  mirror.Seed(seed);
  size_t candles = 0;
  for (auto& stage : expected) {
    for (StageObject& o : stage) {
      if (o.kind == 1) {
        o.type = CandleDropFor(table, mirror.Real(0.0, 1.0));
        ++candles;
      }
    }
  }
  ASSERT_GT(candles, 68u);
  rng.Seed(seed);
  CandlesPass(ctx);
  EXPECT_EQ(rng.State(), mirror.State());
  EXPECT_EQ(AllObjects(), expected);
  // The report names every candle's new drop, stage by stage in list order.
  std::vector<std::vector<int64_t>> written(expected.size()), reported(expected.size());
  for (size_t stage = 0; stage < expected.size(); ++stage) {
    for (const StageObject& o : expected[stage])
      if (o.kind == 1) written[stage].push_back(o.type);
  }
  for (const SpoilerRecord& r : spoiler.Records()) {
    if (r.kind != "candle") continue;
    const size_t stage = static_cast<size_t>(IntField(r, "stage").value());
    ASSERT_LT(stage, reported.size());
    EXPECT_EQ(IntField(r, "candle"), static_cast<int64_t>(reported[stage].size()));
    reported[stage].push_back(IntField(r, "drop").value());
  }
  EXPECT_EQ(reported, written);
  EXPECT_EQ(core.CurrentStage(), 67);
  // The dynamic table is left alone.
  EXPECT_EQ(core.Read8(0x100000), 0);
}

TEST_F(CandlesTest, StaticNeverChoosesDrops39Or40) {
  std::set<uint16_t> seen;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Prepare(seed);
    ctx.dynamicMode = false;
    rng.Seed(seed * 1000003u);
    CandlesPass(ctx);
    for (const auto& stage : AllObjects()) {
      for (const StageObject& o : stage) {
        if (o.kind == 1) seen.insert(o.type);
      }
    }
  }
  EXPECT_EQ(seen.count(39), 0u);
  EXPECT_EQ(seen.count(40), 0u);
  EXPECT_GE(seen.size(), 12u);
}

// Dynamic: the table in the image holds the weighted counts in shuffled order (4095 bounded
// draws), the object lists are untouched, and both modes write the common patch.
TEST_F(CandlesTest, DynamicWritesAShuffledTableAndLeavesCandlesAlone) {
  Prepare(2);
  ctx.dynamicMode = true;
  const auto objects = AllObjects();
  const uint32_t seed = 5;
  RandomSource mirror;
  mirror.Seed(seed);
  const auto ordered = BuildDynamicDropTable(BuildCandleDropTable());
  std::vector<uint8_t> shuffled(ordered.begin(), ordered.end());
  mirror.Shuffle(shuffled);

  rng.Seed(seed);
  CandlesPass(ctx);
  EXPECT_EQ(rng.State(), mirror.State());
  EXPECT_GE(rng.ValuesDrawn(), 4095u);
  EXPECT_EQ(Bytes(0x100000, 4096), shuffled);
  EXPECT_NE(shuffled, std::vector<uint8_t>(ordered.begin(), ordered.end()));
  EXPECT_EQ(AllObjects(), objects);
  EXPECT_EQ(Bytes(0x608E, 7), (std::vector<uint8_t>{0x22, 0x80, 0xFF, 0x80, 0x95, 0x10, 0xEA}));
  EXPECT_EQ(core.Read8(0x6057), 0x80);
  EXPECT_EQ(Bytes(0x34758, 2), (std::vector<uint8_t>{0x22, 0x80}));
}

TEST_F(CandlesTest, BothModesWriteTheCommonPatch) {
  for (bool dynamic : {false, true}) {
    Prepare(3);
    const std::vector<uint8_t> dynamicSite = Bytes(0x7F80, 22);
    ctx.dynamicMode = dynamic;
    rng.Seed(1);
    CandlesPass(ctx);
    EXPECT_EQ(Bytes(0x5F11, 3), (std::vector<uint8_t>{0x20, 0x70, 0xFF})) << dynamic;
    EXPECT_EQ(Bytes(0x7F70, 14), (std::vector<uint8_t>{0xA2, 0xFE, 0xB3, 0xA5, 0x92, 0xC9, 0x02,
                                                       0x00, 0xD0, 0x03, 0xA2, 0x11, 0xB4, 0x60}))
        << dynamic;
    // The picker routine belongs to the Dynamic mode only.
    EXPECT_EQ(Bytes(0x7F80, 22) == dynamicSite, !dynamic);
  }
}

}  // namespace
}  // namespace quelm::testing
