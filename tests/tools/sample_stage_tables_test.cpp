// The stand-in stages as the engine loads them: list placement, positions inside the stage,
// distinct extras, the objects the stage passes look for, layout types and collision thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "../support/quelm_core_access.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

// LoadAll loads stages 0 to 67 and reads one pointer for each, so every per-stage vector below is
// indexed directly by stage number.
constexpr uint32_t kStages = 68;
// Table of 16-bit little-endian list pointers, two bytes per stage: stage 3's pointer is read at
// 0x581B + 6 = 0x5821.
constexpr uint32_t kPointerTable = 0x581B;
// Seeds 1 to 40 are used by the pass and threshold tests; each threshold must come out both ways
// somewhere in this range.
constexpr uint32_t kSeedsTried = 40;

// A copy of what the engine holds right after LoadStage; it is taken before the next stage
// replaces that state.
struct LoadedStage {
  std::vector<StageObject> objects;
  uint32_t capacity = 0;
  uint16_t width = 0, height = 0;
  uint16_t pointer = 0;
};

// Every stage of one stand-in image, loaded through the engine.
std::vector<LoadedStage> LoadAll(QuelmCore& core, uint32_t seed) {
  SampleRomOptions o;
  o.seed = seed;
  core.LoadFromBytes(BuildSampleRom(o));
  EXPECT_EQ(core.Identify(), 1);
  std::vector<LoadedStage> stages(kStages);
  for (uint32_t s = 0; s < kStages; ++s) {
    core.LoadStage(static_cast<uint16_t>(s));
    // Everything is read immediately after each LoadStage, because the next call replaces the
    // current objects, capacity and size.
    stages[s] = {ObjectsOf(core), core.ObjectCapacity(), core.StageWidth(), core.StageHeight(),
                 core.Read16(kPointerTable + 2 * s)};
  }
  return stages;
}

// Matches one exact record (kind 2, type 3, param 0, x 0xA0); it is only ever tested on the ninth
// record of stage 56.
bool IsWhipFixObject(const StageObject& o) {
  return o.kind == 2 && o.type == 3 && o.param == 0 && o.x == 0xA0;
}

TEST(SampleStageTables, ListsLieInStageOrderInsideTheObjectArea) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    QuelmCore core;
    const std::vector<LoadedStage> stages = LoadAll(core, seed);
    EXPECT_EQ(stages[0].pointer, 0x8000) << seed;
    uint32_t objectBytes = 0;
    for (uint32_t s = 0; s < kStages; ++s) {
      const LoadedStage& st = stages[s];
      // A list is its records, the terminator and its free records; the next list follows.
      const uint32_t end = st.pointer + 6u * (st.capacity + 1);
      // With 6-byte records, a list at 0x8000 with capacity 20 ends at 0x8000 + 6 * 21 = 0x807E,
      // where the next stage's list must start.
      if (s + 1 < kStages) {
        EXPECT_EQ(stages[s + 1].pointer, end) << "seed " << seed << " stage " << s;
      } else {
        // The last list has no successor to check against, so it only has to end at or before
        // 0xBCF8.
        EXPECT_LE(end, 0xBCF8u) << seed;
      }
      // Counts only the used records and each terminator, leaving out free records, which is the
      // amount the relocation copies.
      objectBytes += 6u * static_cast<uint32_t>(st.objects.size() + 1);
    }
    // The relocation copies the records and puts 8 bytes after each list, all in bank 0xA1.
    EXPECT_LT(objectBytes + 2 * kStages, 0x8000u) << seed;
    EXPECT_LE(objectBytes, 12u * 1024) << seed;
    // The area after the last list is free records up to its end.
    EXPECT_GT(core.FreeObjectSlots(), 0) << seed;
  }
}

TEST(SampleStageTables, ObjectsFitTheirStageAndKeepTheGameOrder) {
  std::set<uint8_t> kinds;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    QuelmCore core;
    const std::vector<LoadedStage> stages = LoadAll(core, seed);
    for (uint32_t s = 0; s < kStages; ++s) {
      const LoadedStage& st = stages[s];
      // A stage with no area would make the position bounds below impossible to meet, so the loop
      // stops here.
      ASSERT_GT(st.width * st.height, 0) << "stage " << s;
      EXPECT_EQ(st.width, SampleStageWidth(s)) << "stage " << s;
      EXPECT_EQ(st.height, SampleStageHeight(s)) << "stage " << s;
      std::set<uint16_t> extras;
      for (const StageObject& o : st.objects) {
        kinds.insert(o.kind);
        EXPECT_LT(o.x, st.width * 256) << "seed " << seed << " stage " << s;
        EXPECT_LT(o.y, st.height * 256) << "seed " << seed << " stage " << s;
        // Extras must be distinct within a stage only for kinds 1 and 2; kinds 0 and 3 may repeat
        // them.
        if (o.kind == 1 || o.kind == 2) {
          EXPECT_TRUE(extras.insert(o.extra).second)
              << "seed " << seed << " stage " << s << " repeats extra " << o.extra;
        }
      }
      // Lists are stored sorted, so sorting a fresh list changes nothing, and storing it back
      // gives the same bytes.
      core.LoadStage(static_cast<uint16_t>(s));
      // A copy of the whole image, taken so the bytes written back by StoreObjects can be compared
      // against it.
      const std::vector<uint8_t> before(core.Image().begin(), core.Image().end());
      core.SortObjects();
      EXPECT_EQ(ObjectsOf(core), st.objects) << "seed " << seed << " stage " << s;
      core.StoreObjects();
      EXPECT_TRUE(std::equal(before.begin(), before.end(), core.Image().begin()))
          << "seed " << seed << " stage " << s;
    }
  }
  EXPECT_EQ(kinds, (std::set<uint8_t>{0, 1, 2, 3}));
}

TEST(SampleStageTables, StagesHoldWhatThePassesNeedOnEverySeed) {
  // Each entry is a stage and the fewest objects it may hold on any seed from 1 to 40.
  struct MinCount {
    uint32_t stage, atLeast;
  } minimums[] = {{14, 21}, {27, 24}, {28, 21}, {10, 30}, {11, 3}, {12, 3}, {22, 3}, {25, 3}};
  for (uint32_t seed = 1; seed <= kSeedsTried; ++seed) {
    QuelmCore core;
    const std::vector<LoadedStage> stages = LoadAll(core, seed);
    for (const MinCount& m : minimums) {
      EXPECT_GE(stages[m.stage].objects.size(), m.atLeast)
          << "seed " << seed << " stage " << m.stage;
    }
    uint32_t withCandles = 0;
    for (const LoadedStage& st : stages) {
      // any_of adds at most one per stage, so this counts the stages that hold at least one
      // candle, not the candles.
      withCandles += std::any_of(st.objects.begin(), st.objects.end(),
                                 [](const StageObject& o) { return o.kind == 1; });
    }
    EXPECT_GE(withCandles, 50u) << seed;
    EXPECT_LT(withCandles, kStages) << seed;  // some stages never hold candles
    for (uint32_t s : {56u, 58u}) {
      const auto& objs = stages[s].objects;
      EXPECT_GE(std::count_if(objs.begin(), objs.end(),
                              [](const StageObject& o) {
                                // Stages 56 and 58 each need at least two records with kind 2,
                                // type 0x7C and param 2.
                                return o.kind == 2 && o.type == 0x7C && o.param == 2;
                              }),
                2)
          << "seed " << seed << " stage " << s;
    }
  }
}

// Some conditions of the passes must come out both ways, depending on the seed.
TEST(SampleStageTables, ThresholdStagesVaryWithTheSeed) {
  struct Threshold {
    uint32_t stage, above;
  } thresholds[] = {{6, 28}, {39, 24}, {47, 36}, {50, 25}};
  // Maps each stage to the outcomes of "count > above" seen so far; a set of size 2 means both
  // true and false occurred.
  std::map<uint32_t, std::set<bool>> seen;
  std::set<bool> whipFix, stage56Short;
  for (uint32_t seed = 1; seed <= kSeedsTried; ++seed) {
    QuelmCore core;
    const std::vector<LoadedStage> stages = LoadAll(core, seed);
    for (const Threshold& t : thresholds) {
      seen[t.stage].insert(stages[t.stage].objects.size() > t.above);
    }
    const auto& objs = stages[56].objects;
    stage56Short.insert(objs.size() <= 8);
    // The ninth record is only examined when stage 56 has more than 8 objects, so both the short
    // case and both ninth-record outcomes must show up.
    if (objs.size() > 8) whipFix.insert(IsWhipFixObject(objs[8]));
  }
  for (const Threshold& t : thresholds) {
    EXPECT_EQ(seen[t.stage].size(), 2u) << "stage " << t.stage;
  }
  EXPECT_EQ(whipFix.size(), 2u);
  EXPECT_EQ(stage56Short.size(), 2u);
}

TEST(SampleStageTables, LayoutTypes) {
  const std::vector<uint8_t> image = BuildSampleRom(SampleRomOptions{});
  std::set<uint16_t> used;
  for (uint32_t s = 0; s < kStages; ++s) {
    // Read straight from the image rather than through the engine: two little-endian bytes per
    // stage starting at 0x30296.
    const uint16_t type =
        static_cast<uint16_t>(image[0x30296 + 2 * s] | image[0x30297 + 2 * s] << 8);
    EXPECT_EQ(type, SampleLayoutType(s));
    EXPECT_TRUE(type != 4 && type < 20) << "stage " << s;
    used.insert(type);
  }
  // Type 4 is excluded and every type is below 20, so 19 distinct values means each of 0-3 and
  // 5-19 is used.
  EXPECT_EQ(used.size(), 19u);  // 0-3 and 5-19
  EXPECT_EQ(SampleLayoutType(66), 19);
  EXPECT_EQ(SampleLayoutType(27), 5);
  EXPECT_NE(SampleLayoutType(36), 7);
  EXPECT_NE(SampleLayoutType(52), 8);
  EXPECT_NE(SampleLayoutType(56), 8);
  // Room for the layout blocks the passes write: stage 23 (6, 2), stage 12 (10, 1), stage 36 (0,
  // 3).
  EXPECT_TRUE(SampleStageWidth(23) > 6 && SampleStageHeight(23) > 2);
  EXPECT_TRUE(SampleStageWidth(12) > 10 && SampleStageHeight(12) > 1);
  EXPECT_GT(SampleStageHeight(36), 3u);
}

TEST(SampleStageTables, CollisionThresholds) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SampleRomOptions o;
    o.seed = seed;
    QuelmCore core;
    core.LoadFromBytes(BuildSampleRom(o));
    ASSERT_EQ(core.Identify(), 1);
    std::set<uint16_t> tables;
    for (uint32_t s = 0; s < kStages; ++s) {
      // Each stage's table pointer lies in bank 0x85; LoRomToOffset turns it into an offset into
      // the image.
      const uint16_t p = core.Read16(0x2C2D0 + 2 * s);
      const uint32_t table = LoRomToOffset(SnesAddress::InBank(0x85, p));
      // A table is 15 words, or 30 bytes, and must lie entirely within 0x2D400 to 0x2DE00.
      EXPECT_TRUE(table >= 0x2D400 && table + 30 <= 0x2DE00) << "stage " << s;
      tables.insert(p);
      uint16_t w[15];
      for (uint32_t k = 0; k < 15; ++k) w[k] = core.Read16(table + 2 * k);
      // The thresholds must rise strictly, and the last one must stay below 1024.
      for (uint32_t k = 1; k < 15; ++k) EXPECT_LT(w[k - 1], w[k]) << "stage " << s;
      EXPECT_LT(w[14], 1024);
      // At each end the class changes exactly at the threshold value: 202 at w[0] and 200 just
      // below it, 228 at w[14] and 226 just below it.
      EXPECT_EQ(core.CollisionClass(w[0], s), 202) << "stage " << s;
      EXPECT_EQ(core.CollisionClass(w[14], s), 228) << "stage " << s;
      EXPECT_EQ(core.CollisionClass(w[14] - 1, s), 226) << "stage " << s;
      // Skipped when w[0] is 0, since no value lies below it.
      if (w[0] > 0) {
        EXPECT_EQ(core.CollisionClass(w[0] - 1, s), 200) << "stage " << s;
      }
    }
    // Stages share tables, so there must be more than one distinct pointer but fewer than the 68
    // stages.
    EXPECT_GT(tables.size(), 1u);       // several tables ...
    EXPECT_LT(tables.size(), kStages);  // ... shared by stages
  }
}

}  // namespace
}  // namespace quelm::sample
