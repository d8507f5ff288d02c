// Every value the reversal of all reversible stages writes, checked byte for byte against tables
// typed out here independently of the pass's own tables: code runs, entrance words, door
// parameter records, layout types and door objects. The layout block edits are checked by what
// they do to the stand-in's layouts (their values are pinned by the end-to-end golden images).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage_lists.h"
#include "stages/stage_reversal.h"

namespace quelm::testing {
namespace {

std::vector<uint8_t> HexBytes(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    i += 2;
  }
  return out;
}

struct CodeRun {
  uint32_t offset;
  std::string bytes;
};

// Stage 21, 22 and 57 code runs at their image offsets.
const CodeRun kCodeRuns[] = {
    {0x1D2DC, "6B"},
    // Sixteen words E47C E60B E61C E4BC E4F6 E52F E53C E562 E5B8 E5E9 E52F E53C E562 E5F7 E654
    // E664, little-endian.
    {0x1E45C,
     "7C E4 0B E6 1C E6 BC E4 F6 E4 2F E5 3C E5 62 E5 B8 E5 E9 E5 2F E5 3C E5 62 E5 "
     "F7 E5 54 E6 64 E6"},
    {0x1E489, "00 01"},
    {0x1E491, "DA 5A 22 93 8B 00 4C DD D2"},
    {0x1E4BD, "4A"},
    {0x1E4C0, "90 01 90"},
    {0x1E4CB, "EA EA EA EA EA"},
    {0x1E577, "EE"},
    {0x1E5FE, "64 80 64 00 EA A9 25"},
    {0x1E60B, "EA EA EA EA"},
    {0x1E64D, "08"},
    {0x1D2DD, "7A FA F6 12 A9 25 00 85 00 1A 1A 85 02 4C 9A E4"},
    {0x140C7, "22 B5 FF 04 EA EA"},
    {0x27FB5, "AD D4 13 F0 07 B5 0A 38 ED 4A 05 6B AD 4A 05 38 F5 0A 6B"},
    {0x140D0, "50"},
    {0x1D9DF, "AD 4A 05 38 F5 0A"},
    {0x33B79, "4C D0 FF"},
    {0x37FD0,
     "B5 14 89 01 00 D0 12 AD 58 05 18 75 34 8D 58 05 AD 5A 05 75 36 8D 5A 05 6B AD 58 "
     "05 38 F5 34 8D 58 05 AD 5A 05 F5 36 8D 5A 05 6B"},
    {0x33C04, "20 7C BB"},
    {0x33B7C, "DA B6 14 8A FA 4A B5 3E B0 02 1A 60 3A 60"},
};

struct WordValue {
  uint16_t stage;
  uint8_t record, word;
  uint16_t value;
};

// Entrance words set outright (word 0 of record 1 of stage 10 keeps its low byte instead).
const WordValue kEntranceWords[] = {
    {10, 1, 12, 0x01E0}, {11, 1, 0, 0x0180},  {11, 1, 7, 2},      {11, 1, 1, 0x07D0},
    {11, 1, 2, 0x03B1},  {11, 1, 3, 0x0700},  {11, 1, 4, 0x0320}, {11, 1, 5, 0x0700},
    {11, 1, 6, 0x0320},  {12, 1, 0, 0x0180},  {12, 1, 7, 2},      {12, 1, 1, 0x0EE0},
    {12, 1, 2, 0x0145},  {12, 1, 3, 0x0E00},  {12, 1, 4, 0x00D5}, {12, 1, 5, 0x0599},
    {12, 1, 6, 0x00BA},  {12, 1, 12, 0x0120}, {21, 0, 1, 0x0050}, {21, 0, 2, 0x0080},
    {21, 0, 3, 0x0030},  {21, 0, 4, 0x0060},  {21, 1, 1, 0x0050}, {21, 1, 2, 0x0080},
    {21, 1, 3, 0x0030},  {21, 1, 4, 0x0060},  {22, 1, 0, 0x018A}, {22, 1, 7, 2},
    {22, 1, 1, 0x07C0},  {22, 1, 2, 0x00A5},  {22, 1, 3, 0x0700}, {22, 1, 4, 0},
    {22, 1, 5, 0x0700},  {22, 1, 6, 0},       {25, 1, 0, 0x018A}, {25, 1, 7, 2},
    {25, 1, 1, 0x07CA},  {25, 1, 2, 0x0085},  {25, 1, 3, 0x0700}, {25, 1, 4, 0},
    {25, 1, 5, 0x0700},  {25, 1, 6, 0},       {25, 1, 12, 0},     {27, 1, 0, 0x010A},
    {27, 1, 1, 0x0080},  {27, 1, 2, 0x0055},  {27, 1, 3, 0x0060}, {27, 1, 5, 0x0060},
    {29, 1, 0, 0x018A},  {29, 1, 7, 2},       {29, 1, 1, 0x06E0}, {29, 1, 2, 0x0045},
    {29, 1, 3, 0x0600},  {29, 1, 4, 0},       {29, 1, 5, 0x04D0}, {29, 1, 6, 0},
};

struct ParamRecord {
  uint16_t stage, record;
  uint8_t b0, b1;
  uint16_t word;
};
const ParamRecord kParamRecords[] = {
    {14, 22, 3, 1, 12}, {28, 21, 4, 1, 0x09F5}, {10, 23, 3, 1, 12}, {11, 24, 3, 1, 12},
    {12, 25, 3, 1, 12}, {22, 26, 3, 1, 12},     {25, 27, 3, 1, 12},
};

class ReversalTablesTest : public StagePassTest {
 protected:
  // Gives each stage a layout eight screens wide and two high, so that every block a reversal
  // edit names lies inside the stage's own 8 KB layout copy of the fixture.
  void Prepare8x2() {
    Prepare(1);
    for (uint32_t s = 0; s < kMainStageCount; ++s) core.Write16(0x30296 + 2 * s, 0);
  }
  std::vector<uint8_t> LayoutCopies() const {
    return Bytes(kLayoutCopies, 0x2000 * kMainStageCount);
  }
  // The layout words that differ from `before`, as stage -> (word offset in its copy -> value).
  std::map<uint32_t, std::map<uint32_t, uint16_t>> ChangedLayoutWords(
      const std::vector<uint8_t>& before) const {
    std::map<uint32_t, std::map<uint32_t, uint16_t>> changed;
    const std::vector<uint8_t> after = LayoutCopies();
    for (uint32_t at = 0; at < after.size(); at += 2) {
      if (after[at] != before[at] || after[at + 1] != before[at + 1])
        changed[at / 0x2000][at % 0x2000] = static_cast<uint16_t>(after[at] | after[at + 1] << 8);
    }
    return changed;
  }
};

TEST_F(ReversalTablesTest, AllStagesReversedWriteEveryTableValue) {
  Prepare(1);
  const uint16_t word10 = core.Read16(0x138000 + 256 * 10 + 32);
  std::map<uint16_t, std::vector<StageObject>> before;
  for (uint16_t s : {6, 10, 11, 12, 22, 25, 39, 47, 50}) before[s] = ObjectsOf(s);

  rng.Seed(77);
  ReverseStages(core, rng, 2, kReversibleStages);

  for (const CodeRun& run : kCodeRuns) {
    const std::vector<uint8_t> expected = HexBytes(run.bytes);
    EXPECT_EQ(Bytes(run.offset, static_cast<uint32_t>(expected.size())), expected)
        << std::hex << run.offset;
  }
  for (const WordValue& w : kEntranceWords) {
    EXPECT_EQ(core.Read16(0x138000 + 256 * w.stage + 32 * w.record + 2 * w.word), w.value)
        << "stage " << w.stage << " record " << int(w.record) << " word " << int(w.word);
  }
  EXPECT_EQ(core.Read16(0x138000 + 256 * 10 + 32), (word10 & 0xFF) | 0x0100);
  for (const ParamRecord& p : kParamRecords) {
    EXPECT_EQ(Bytes(0x130000 + 256 * p.stage + 4 * p.record, 4),
              (std::vector<uint8_t>{p.b0, p.b1, static_cast<uint8_t>(p.word & 0xFF),
                                    static_cast<uint8_t>(p.word >> 8)}))
        << "stage " << p.stage << " record " << p.record;
  }
  EXPECT_EQ(core.Read16(0x30296 + 2 * 36), 7);
  EXPECT_EQ(core.Read16(0x30296 + 2 * 52), 8);
  EXPECT_EQ(core.Read16(0x30296 + 2 * 56), 8);
  EXPECT_EQ(core.Read16(0x33638), 3);
  EXPECT_EQ(core.Read16(0x33620), 3);

  // Door objects and moved objects: each changed object is found with exactly its new fields
  // (positions as the record keeps them, to multiples of 4).
  struct ObjectEdit {
    uint16_t stage;
    int index;        // -1: the last object
    int x, y, param;  // -1: unchanged
    size_t minimumCount;
  };
  const ObjectEdit edits[] = {
      {10, 1, 0x076A, 0x0236, -1, 0},  {10, 29, 0x0080, 0x0080, 23, 0},
      {11, 2, 0x0780, 0x03D0, -1, 0},  {11, -1, 0x0030, 0x0030, 24, 0},
      {12, -1, 0x0030, 0x0080, 25, 0}, {22, 1, 0x07E0, -1, -1, 0},
      {22, -1, 0x0010, -1, 26, 0},     {25, -1, 0x0020, 0x0160, 27, 0},
      {6, 28, -1, 0x00A0, -1, 29},     {39, 20, 0x02B0, -1, -1, 25},
      {39, 24, -1, 0x0040, -1, 25},    {47, 1, -1, 0x002C, -1, 37},
      {50, 13, 0x00B0, -1, -1, 26},
  };
  size_t checked = 0;
  for (const ObjectEdit& e : edits) {
    const std::vector<StageObject>& list = before[e.stage];
    const size_t index = e.index < 0 ? list.size() - 1 : static_cast<size_t>(e.index);
    if (index >= list.size() || list.size() < e.minimumCount || list[index].kind == 3) continue;
    StageObject expected = list[index];
    if (e.x >= 0) expected.x = static_cast<uint16_t>(e.x & 0xFFC);
    if (e.y >= 0) expected.y = static_cast<uint16_t>(e.y & 0xFFC);
    if (e.param >= 0) expected.param = static_cast<uint16_t>(e.param);
    const std::vector<StageObject> after = ObjectsOf(e.stage);
    EXPECT_NE(std::find(after.begin(), after.end(), expected), after.end())
        << "stage " << e.stage << " object " << e.index;
    ++checked;
  }
  EXPECT_GE(checked, 8u) << "the stand-in should give most edits an object to change";
}

// Each stage's layout edits, made alone, stay inside that stage's own layout copy; made all
// together, they are exactly the union of the edits made alone: an edit table attached to the
// wrong stage, or a block landing in a neighbour's copy, shows here.
TEST_F(ReversalTablesTest, LayoutEditsStayInTheirStagesCopyAndAddUp) {
  Prepare8x2();
  const std::vector<uint8_t> clean = LayoutCopies();
  rng.Seed(5);
  ReverseStages(core, rng, 2, std::vector<uint16_t>{});
  const auto byPreparation = ChangedLayoutWords(clean);

  std::map<uint32_t, std::map<uint32_t, uint16_t>> union_ = byPreparation;
  std::set<uint32_t> editing;
  for (uint16_t stage : kReversibleStages) {
    Prepare8x2();
    rng.Seed(5);
    ReverseStages(core, rng, 2, std::vector<uint16_t>{stage});
    auto changed = ChangedLayoutWords(clean);
    for (const auto& [s, words] : byPreparation) {
      for (const auto& [at, value] : words) {
        if (changed[s].count(at) && changed[s][at] == value) changed[s].erase(at);
      }
      if (changed[s].empty()) changed.erase(s);
    }
    for (const auto& [s, words] : changed) {
      EXPECT_EQ(s, stage) << "reversing stage " << stage << " edited the layout of stage " << s;
      for (const auto& [at, value] : words) union_[s][at] = value;
    }
    if (!changed.empty()) editing.insert(stage);
  }
  EXPECT_EQ(editing, (std::set<uint32_t>{6, 12, 14, 29, 36, 39, 47, 50, 51}));

  Prepare8x2();
  rng.Seed(5);
  ReverseStages(core, rng, 2, kReversibleStages);
  EXPECT_EQ(ChangedLayoutWords(clean), union_);
}

// The layout edits are fixed: another seed gives the same layouts.
TEST_F(ReversalTablesTest, LayoutEditsDoNotDependOnTheSeed) {
  std::vector<std::vector<uint8_t>> layouts;
  for (uint32_t seed : {77u, 123456u}) {
    Prepare8x2();
    rng.Seed(seed);
    ReverseStages(core, rng, 2, kReversibleStages);
    layouts.push_back(LayoutCopies());
  }
  EXPECT_EQ(layouts[0], layouts[1]);
}

}  // namespace
}  // namespace quelm::testing
