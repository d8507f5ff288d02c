#include "formats/suffix_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

// The order by plain comparison of every suffix: slow, obviously right.
std::vector<int32_t> SortedByComparison(const std::vector<uint8_t>& bytes) {
  std::vector<int32_t> sa(bytes.size());
  for (size_t i = 0; i < sa.size(); ++i) sa[i] = static_cast<int32_t>(i);
  std::sort(sa.begin(), sa.end(), [&](int32_t a, int32_t b) {
    return std::lexicographical_compare(bytes.begin() + a, bytes.end(), bytes.begin() + b,
                                        bytes.end());
  });
  return sa;
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Both constructions give the one suffix array, so a patch is the same on every build.
TEST(SuffixArray, BothConstructionsGiveTheOrderOfTheSuffixes) {
  std::vector<uint8_t> mixed(5000);
  uint32_t x = 7;
  for (auto& b : mixed) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>((x >> 16) % 3);  // few letters: long common prefixes
  }
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte", Bytes("a")},
      {"banana", Bytes("banana")},
      {"one run", std::vector<uint8_t>(3000, 0xFF)},
      {"runs and a tail", Bytes(std::string(700, 'x') + "xy" + std::string(700, 'x'))},
      {"three letters", mixed},
  };
  for (const auto& c : cases) {
    const std::vector<int32_t> expected = SortedByComparison(c.bytes);
    EXPECT_EQ(BuildSuffixArrayPortable(c.bytes), expected) << c.name;
    EXPECT_EQ(BuildSuffixArray(c.bytes), expected) << c.name;
  }
}

TEST(SuffixArray, PortableEqualsTheLibraryOnAStandInImage) {
  const std::vector<uint8_t> image = sample::BuildSampleRom({.seed = 3});
  EXPECT_EQ(BuildSuffixArrayPortable(image), BuildSuffixArray(image));
}

}  // namespace
}  // namespace quelm
