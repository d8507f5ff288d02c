// The spoiler lists every value a pass writes, drawn or fixed: a pass run over an image of noise
// (so that nearly every write changes a byte) may change no byte that none of its records names,
// and what it always writes is marked as fixed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "attribute_fixture.h"
#include "randomizer/stored_code.h"
#include "rom/lorom.h"
#include "run/run.h"
#include "sample_rom/sample_rom.h"
#include "spoiler_records.h"
#include "stages/stage_passes.h"

namespace quelm::testing {
namespace {

struct PassCase {
  const char* name;
  PassFunction pass;
  bool dynamicMode;
};

// Every pass the blank 4 MB image can run. The candles' Static drops live in the stages' object
// lists and are checked by the stage tests; Dynamic writes a table and code, named here by address.
constexpr PassCase kPassCases[] = {
    {"player health", PlayerHealthPass, true},
    {"player speed", PlayerSpeedPass, true},
    {"player gravity", PlayerGravityPass, true},
    {"whip damage", WhipDamagePass, true},
    {"whip length", WhipLengthPass, true},
    {"item damage", ItemDamagePass, true},
    {"boss behavior", BossBehaviorPass, true},
    {"boss speed", BossSpeedPass, true},
    {"enemy health (Static)", EnemyHealthPass, false},
    {"enemy health (Dynamic)", EnemyHealthPass, true},
    {"enemy speed", EnemySpeedPass, true},
    {"fixed game patches", FixedGamePatches, true},
    {"candles (Dynamic)", CandlesPass, true},
    {"crushers", CrushersPass, true},
};

class SpoilerCoverageTest : public AttributePassTest {
 protected:
  // Noise everywhere outside the internal header, so that a write of nearly any value shows.
  void FillWithNoise(uint32_t seed) {
    std::mt19937 noise(seed);
    for (uint32_t offset = 0; offset < kExpandedImageSize; ++offset) {
      if (offset < kInternalHeader || offset >= kInternalHeader + 0x40)
        core.Write8(offset, static_cast<uint8_t>(noise()));
    }
  }

  void RunCase(const PassCase& c, uint32_t seed) {
    spoiler = SpoilerReport();
    ctx.dynamicMode = c.dynamicMode;
    rng.Seed(seed);
    c.pass(ctx);
  }
};

TEST_F(SpoilerCoverageTest, EveryChangedByteOfAPassIsInTheReport) {
  for (const PassCase& c : kPassCases) {
    for (uint32_t seed : {1u, 0xC0FFEEu, 0x12345678u}) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      FillWithNoise(seed);
      const std::vector<uint8_t> before(core.Image().begin(), core.Image().end());
      RunCase(c, seed);
      const std::set<uint32_t> recorded = RecordedBytes(spoiler);
      const std::span<const uint8_t> after = core.Image();
      size_t changed = 0;
      for (uint32_t offset = 0; offset < before.size(); ++offset) {
        if (before[offset] == after[offset]) continue;
        ++changed;
        EXPECT_TRUE(recorded.count(offset))
            << "the pass changed image offset 0x" << std::hex << offset << " ($"
            << OffsetToLoRom(offset).value() << ") and no record names it";
      }
      EXPECT_GT(changed, 0u) << "the pass changed nothing: the case shows nothing";
    }
  }
}

// A value marked fixed is the same whatever the seed, and the text report says it in one line
// ("Fixed at 0x82EE8D: 0x08 (always)").
TEST_F(SpoilerCoverageTest, FixedWritesDoNotDependOnTheSeedAndAreInTheText) {
  for (const PassCase& c : kPassCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<SpoilerRecord>> fixedBySeed;
    for (uint32_t seed : {7u, 0xBADC0DEu}) {
      FillWithNoise(99);  // the same old values for both seeds
      RunCase(c, seed);
      std::vector<SpoilerRecord> fixed;
      const std::string text = spoiler.ToText();
      for (const SpoilerRecord& record : spoiler.Records()) {
        if (!IsFixed(record)) continue;
        fixed.push_back(record);
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "Fixed at 0x%06llX: ",
                      static_cast<unsigned long long>(IntField(record, "address").value_or(-1)));
        EXPECT_NE(text.find(prefix), std::string::npos) << prefix << "is not in\n" << text;
      }
      fixedBySeed.push_back(std::move(fixed));
    }
    ASSERT_EQ(fixedBySeed[0].size(), fixedBySeed[1].size());
    for (size_t i = 0; i < fixedBySeed[0].size(); ++i) {
      EXPECT_EQ(fixedBySeed[0][i].fields.size(), fixedBySeed[1][i].fields.size());
      for (size_t f = 0; f < fixedBySeed[0][i].fields.size(); ++f) {
        EXPECT_EQ(fixedBySeed[0][i].fields[f].key, fixedBySeed[1][i].fields[f].key);
        EXPECT_TRUE(fixedBySeed[0][i].fields[f].value == fixedBySeed[1][i].fields[f].value)
            << "fixed record " << i << ", field " << fixedBySeed[0][i].fields[f].key;
      }
    }
  }
}

// The fixed writes each pass is known to make, with the exact text line of a few of them.
TEST_F(SpoilerCoverageTest, KnownFixedWritesAreMarked) {
  struct Known {
    PassFunction pass;
    int64_t address;
    const char* line;
  };
  const Known known[] = {
      {BossBehaviorPass, 0x82EE8D, "Fixed at 0x82EE8D: 0x08 (always)"},
      {BossSpeedPass, 0x82F4C7, "Fixed at 0x82F4C7: 0xFFFC (always)"},
      {BossSpeedPass, 0x82F4D2, "Fixed at 0x82F4D2: 0x04 (always)"},
      {EnemySpeedPass, 0x82C4C7, "Fixed at 0x82C4C7: EA (always)"},
      {EnemySpeedPass, 0x82C4CE, "Fixed at 0x82C4CE: EA (always)"},
      {EnemySpeedPass, 0x82C1F6, "Fixed at 0x82C1F6: 0x01 (always)"},
      {PlayerSpeedPass, 0x8095D6, "Fixed at 0x8095D6: 0x00 (always)"},
      {PlayerSpeedPass, 0x8095DE, "Fixed at 0x8095DE: 0x00 (always)"},
      {WhipLengthPass, 0x819261, "Fixed at 0x819261: 0x08 (always)"},
      {WhipLengthPass, 0x8190FB, "Fixed at 0x8190FB: 0xFF (always)"},
      {WhipLengthPass, 0x80DF29, "Fixed at 0x80DF29: 0x00 (always)"},
      {FixedGamePatches, 0x8280A1, "Fixed at 0x8280A1: 69 00 (always)"},
      {CandlesPass, 0x80DF11, "Fixed at 0x80DF11: 20 70 FF (always)"},
  };
  for (const Known& k : known) {
    SCOPED_TRACE(k.line);
    spoiler = SpoilerReport();
    rng.Seed(7);
    k.pass(ctx);
    bool marked = false;
    for (const SpoilerRecord& record : spoiler.Records())
      marked = marked || (IsFixed(record) && IntField(record, "address") == k.address);
    EXPECT_TRUE(marked);
    EXPECT_NE(spoiler.ToText().find(k.line), std::string::npos) << spoiler.ToText();
  }
}

// A whole run on an expanded stand-in, Dynamic, every box on but Reverse and the subweapon
// pictures (whose records name stages and positions; the stage tests check those): every byte
// the run changes is named by a record, but the code text the run stores below its end mark.
TEST(SpoilerCoverageRunTest, EveryByteARunChangesIsInTheReport) {
  QuelmCore source;
  ASSERT_TRUE(PrepareSource(source, sample::BuildSampleRom({.seed = 5})));
  const std::vector<uint8_t> before(source.Image().begin(), source.Image().end());
  for (const char* seed : {"1", "c0ffee"}) {
    SCOPED_TRACE(seed);
    QuelmCore core(source);
    RunOptions options;
    options.seedText = seed;
    options.difficultyIndex = 3;
    options.randomModeIndex = kDynamicModeIndex;
    options.checks.fill(1);
    options.checks[kLevelReverse] = 0;
    options.checks[kLevelItemGfx] = 0;
    const RunResult result = RunPasses(core, options, SystemSecondsSinceEpoch);
    ASSERT_TRUE(result.produced);
    const std::span<const uint8_t> after = result.Image();
    ASSERT_EQ(after.size(), before.size());
    const std::set<uint32_t> recorded = RecordedBytes(result.spoiler);
    const uint32_t codeStart = kCodeTextEnd - static_cast<uint32_t>(result.code.size());
    size_t changed = 0;
    for (uint32_t offset = 0; offset < before.size(); ++offset) {
      if (before[offset] == after[offset] || (offset >= codeStart && offset <= kCodeTextEnd))
        continue;
      ++changed;
      EXPECT_TRUE(recorded.count(offset))
          << "the run changed image offset 0x" << std::hex << offset << " ($"
          << OffsetToLoRom(offset).value() << ") and no record names it";
    }
    EXPECT_GT(changed, 4096u);
  }
}

}  // namespace
}  // namespace quelm::testing
