// The spoiler lists every word a pass writes, drawn or fixed: a pass run over an image of noise
// (so that nearly every write changes a byte) may change no byte that none of its records names.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "attribute_fixture.h"
#include "rom/lorom.h"

namespace quelm::testing {
namespace {

struct PassCase {
  const char* name;
  PassFunction pass;
};

// The image offsets of both bytes of every word the report's records name by address.
std::set<uint32_t> RecordedBytes(const SpoilerReport& report) {
  std::set<uint32_t> bytes;
  for (const SpoilerRecord& record : report.Records()) {
    for (const SpoilerField& field : record.fields) {
      if (field.key != "address") continue;
      const uint32_t offset =
          LoRomToOffset(SnesAddress(static_cast<uint32_t>(std::get<int64_t>(field.value))));
      bytes.insert(offset);
      bytes.insert(offset + 1);
    }
  }
  return bytes;
}

class SpoilerCoverageTest : public AttributePassTest {};

TEST_F(SpoilerCoverageTest, EveryChangedWordOfABossPassIsInTheReport) {
  const PassCase cases[] = {
      {"boss behavior", BossBehaviorPass},
      {"boss speed", BossSpeedPass},
  };
  for (const PassCase& c : cases) {
    for (uint32_t seed : {1u, 0xC0FFEEu, 0x12345678u}) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      // Noise everywhere outside the internal header, so that a write of any value shows.
      std::mt19937 noise(seed);
      for (uint32_t offset = 0; offset < kExpandedImageSize; ++offset) {
        if (offset < kInternalHeader || offset >= kInternalHeader + 0x40)
          core.Write8(offset, static_cast<uint8_t>(noise()));
      }
      const std::vector<uint8_t> before(core.Image().begin(), core.Image().end());
      spoiler = SpoilerReport();
      rng.Seed(seed);
      c.pass(ctx);
      const std::set<uint32_t> recorded = RecordedBytes(spoiler);
      const std::span<const uint8_t> after = core.Image();
      for (uint32_t offset = 0; offset < before.size(); ++offset) {
        if (before[offset] == after[offset]) continue;
        EXPECT_TRUE(recorded.count(offset))
            << "the pass changed image offset 0x" << std::hex << offset << " ($"
            << OffsetToLoRom(offset).value() << ") and no record names it";
      }
    }
  }
}

TEST_F(SpoilerCoverageTest, FixedBossWordIsMarkedAndInTheText) {
  rng.Seed(7);
  BossBehaviorPass(ctx);
  size_t fixed = 0;
  for (const SpoilerRecord& record : spoiler.Records()) {
    bool isFixed = false;
    int64_t address = 0;
    for (const SpoilerField& field : record.fields) {
      if (field.key == "fixed") isFixed = std::get<bool>(field.value);
      if (field.key == "address") address = std::get<int64_t>(field.value);
    }
    if (!isFixed) continue;
    ++fixed;
    EXPECT_EQ(address, 0x82EE8D);
  }
  EXPECT_EQ(fixed, 1u);
  EXPECT_NE(spoiler.ToText().find("Fixed at 0x82EE8D: 0x08 (always)"), std::string::npos)
      << spoiler.ToText();
}

}  // namespace
}  // namespace quelm::testing
