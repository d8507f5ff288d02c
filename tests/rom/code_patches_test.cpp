#include "rom/code_patches.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "rom/code_patch_table.h"
#include "rom/engine_test_image.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

using Bytes = std::vector<uint8_t>;

// A 1 MB image whose every byte differs from its neighbours, so that moved bytes are told apart.
class CodePatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original = test::BlankImage(test::kMainTitle);
    for (uint32_t i = 0x8000; i < original.size(); ++i) {
      original[i] = static_cast<uint8_t>((i * 7 + (i >> 8) * 13 + 3) & 0xFF);
    }
    ASSERT_EQ(test::LoadImage(core, original), 1);
  }
  Bytes At(uint32_t offset, uint32_t count) const {
    Bytes out(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = core.Read8(offset + i);
    return out;
  }
  Bytes Original(uint32_t offset, uint32_t count) const {
    return Bytes(original.begin() + offset, original.begin() + offset + count);
  }
  // Every byte a row touches (its moves and its bytes), per row.
  static std::vector<std::pair<uint32_t, uint32_t>> Ranges(const CodePatchRow& row) {
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (uint32_t i = 0; i < row.siteCount; ++i) {
      ranges.push_back(
          {row.sites[i].offset, row.moveCount + static_cast<uint32_t>(row.bytes.size())});
    }
    return ranges;
  }
  Bytes original;
  QuelmCore core;
};

struct RowFacts {
  std::string label;
  size_t size;
  uint32_t byteSum;
  uint8_t last;
};

TEST_F(CodePatchTest, TableHoldsEveryRowInOrder) {
  // Size, byte sum and last byte of every row of the listing: a slip in a row shows here.
  const std::vector<RowFacts> facts = {
      {"1", 69, 7638, 0x6B},  {"2", 46, 5539, 0x50},   {"3", 27, 2973, 0xEA},
      {"4", 27, 2716, 0xEA},  {"5", 5, 535, 0x00},     {"6", 57, 6392, 0x6B},
      {"7", 4, 538, 0x81},    {"8", 43, 5737, 0x6B},   {"9", 235, 24877, 0x00},
      {"10", 2, 157, 0x00},   {"11", 5, 750, 0xEA},    {"12", 19, 1569, 0x6B},
      {"13", 4, 428, 0xBB},   {"14", 3, 284, 0xBB},    {"15", 50, 4954, 0x60},
      {"16", 10, 1488, 0xEA}, {"17", 2, 468, 0xEA},    {"18", 3, 523, 0xFF},
      {"19", 32, 3881, 0x6B}, {"20", 4, 611, 0x82},    {"21", 7, 841, 0x82},
      {"22", 6, 1012, 0xFF},  {"23", 30, 3636, 0x6B},  {"24", 4, 669, 0x82},
      {"25", 7, 849, 0x82},   {"26", 4, 669, 0x82},    {"27", 4, 669, 0x82},
      {"28", 4, 669, 0x82},   {"29", 4, 669, 0x82},    {"30", 2, 468, 0xEA},
      {"31", 5, 735, 0xEA},   {"31a", 39, 4481, 0x6B}, {"31b", 2, 468, 0xEA},
      {"32", 4, 590, 0x83},   {"33", 86, 10080, 0x82}, {"34", 15, 1691, 0x60},
      {"35", 5, 950, 0xEA},   {"36", 17, 2170, 0xFF},  {"37", 39, 3016, 0x60},
      {"38", 4, 569, 0xEA},   {"39", 4, 576, 0xEA},    {"40", 4, 569, 0xEA},
      {"41", 4, 576, 0xEA},
  };
  const auto table = CodePatchTable();
  ASSERT_EQ(table.size(), facts.size());
  for (size_t i = 0; i < facts.size(); ++i) {
    const CodePatchRow& row = table[i];
    EXPECT_EQ(row.label, facts[i].label);
    EXPECT_EQ(row.bytes.size(), facts[i].size) << facts[i].label;
    EXPECT_EQ(std::accumulate(row.bytes.begin(), row.bytes.end(), 0u), facts[i].byteSum)
        << facts[i].label;
    EXPECT_EQ(row.bytes.back(), facts[i].last) << facts[i].label;
  }
}

TEST_F(CodePatchTest, RowsTouchDisjointRanges) {
  std::vector<std::pair<uint32_t, uint32_t>> all;
  for (const CodePatchRow& row : CodePatchTable()) {
    for (const auto& r : Ranges(row)) all.push_back(r);
  }
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      const bool apart = all[i].first + all[i].second <= all[j].first ||
                         all[j].first + all[j].second <= all[i].first;
      EXPECT_TRUE(apart) << std::hex << all[i].first << " and " << all[j].first;
    }
  }
}

TEST_F(CodePatchTest, AllRowsWriteTheirBytesAndNothingElse) {
  WriteCodePatchRows(core, "1", "41");
  std::vector<bool> touched(original.size(), false);
  for (const CodePatchRow& row : CodePatchTable()) {
    for (uint32_t i = 0; i < row.siteCount; ++i) {
      const uint32_t site = row.sites[i].offset;
      EXPECT_EQ(At(site, row.moveCount), Original(site + row.moveDistance, row.moveCount))
          << row.label;
      const Bytes bytes(row.bytes.begin(), row.bytes.end());
      EXPECT_EQ(At(row.BytesAt(i), static_cast<uint32_t>(bytes.size())), bytes) << row.label;
    }
    for (const auto& r : Ranges(row)) {
      for (uint32_t k = 0; k < r.second; ++k) touched[r.first + k] = true;
    }
  }
  const auto image = core.Image();
  ASSERT_EQ(image.size(), original.size());
  size_t differences = 0;
  for (size_t i = 0; i < original.size(); ++i) {
    if (!touched[i] && image[i] != original[i]) ++differences;
  }
  EXPECT_EQ(differences, 0u);
}

TEST_F(CodePatchTest, MovesAndDoubleSitesAsListed) {
  WriteCodePatchRows(core, "1", "41");
  // Row 24: six bytes from 0x0344A9 down to 0x0344A7, then the jump.
  EXPECT_EQ(At(0x0344A7, 6), Original(0x0344A9, 6));
  EXPECT_EQ(At(0x0344AD, 4), Bytes({0x5C, 0xC0, 0xFF, 0x82}));
  // Row 25 moves nine bytes down by seven: the source and target overlap.
  EXPECT_EQ(At(0x02680E, 9), Original(0x026815, 9));
  EXPECT_EQ(At(0x026817, 7), Bytes({0xA9, 0x0B, 0x00, 0x5C, 0xC0, 0xFF, 0x82}));
  // Rows 31 and 31b write at both of their sites.
  for (uint32_t site : {0x0100AFu, 0x067D57u}) {
    EXPECT_EQ(At(site, 5), Bytes({0x22, 0x90, 0xBE, 0x85, 0xEA})) << std::hex << site;
  }
  for (uint32_t site : {0x03355Du, 0x033593u}) {
    EXPECT_EQ(At(site, 2), Bytes({0xEA, 0xEA})) << std::hex << site;
  }
  // Row 9, the 235-byte entrance loader: its first and last bytes.
  EXPECT_EQ(At(0x03360D, 5), Bytes({0xA5, 0x86, 0xC9, 0x33, 0x00}));
  EXPECT_EQ(At(0x03360D + 231, 4), Bytes({0xAA, 0x82, 0xA2, 0x00}));
}

TEST_F(CodePatchTest, GroupsWriteOnlyTheirRows) {
  // Rows 13 to 31b, as one step of the expansion writes them.
  WriteCodePatchRows(core, "13", "31b");
  EXPECT_EQ(At(0x013B13, 4), Bytes({0x1B, 0xBB, 0x1B, 0xBB}));  // row 13
  EXPECT_EQ(At(0x03355D, 2), Bytes({0xEA, 0xEA}));              // row 31b
  EXPECT_EQ(At(0x02BE90, 3), Bytes({0xDA, 0xC5, 0x86}));        // row 31a
  EXPECT_EQ(At(0x02CB92, 19), Original(0x02CB92, 19));          // row 12 untouched
  EXPECT_EQ(At(0x0106DB, 4), Original(0x0106DB, 4));            // row 32 untouched

  const Bytes before = test::ImageBytes(core);
  WriteCodePatchRows(core, "99", "41");  // unknown label
  WriteCodePatchRows(core, "5", "4");    // reversed range
  EXPECT_EQ(test::ImageBytes(core), before);
}

}  // namespace
}  // namespace quelm
