/*
 * Checks that runs from one ExpandedSource match RandomizeImage on the raw file. OptionsOf turns
 * each OptionSet into RunOptions, both paths get the same fixed clock, and ExpectSameRun compares
 * code, checksum line, status, spoiler text and output file. The source is built from a copied
 * span or a moved vector, with and without a copier header. Runs are repeated over two rounds and
 * also from parallel threads. A refused file must give no source and exactly one message.
 */
#include "run/expanded_source.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "randomizer/code.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

// Returns a constant, so a run with an empty seed field takes the same clock seed on both paths
// being compared.
uint64_t FixedClock() {
  return 0x5F5E100;
}

struct OptionSet {
  const char* seed;
  const char* digits;
  int difficulty, mode;
};
// Each digits string has one character per setting, read up to kSettingCount by OptionsOf. The
// empty seed leaves the seed to the clock.
constexpr OptionSet kOptionSets[] = {
    {"1a2b3c4d", "110011111111111111111", 1, 0},
    {"deadbeef", "111111111111111111111", 3, 1},
    {"0", "111111112111111111111", 0, 0},
    {"", "000000000000000000000", 2, 1},  // the clock's seed
    {"31337", "101101101101101101101", 2, 0},
};

RunOptions OptionsOf(const OptionSet& set) {
  RunOptions o;
  o.seedText = set.seed;
  o.difficultyIndex = set.difficulty;
  o.randomModeIndex = set.mode;
  // Each digit becomes its check value; for example '2' - '0' gives 2.
  for (size_t k = 0; k < kSettingCount; ++k)
    o.checks[k] = static_cast<uint8_t>(set.digits[k] - '0');
  return o;
}

void ExpectSameRun(const RunResult& a, const RunResult& b, const std::string& name) {
  // ASSERT leaves the function if either run was refused, because the other fields are not
  // comparable then.
  ASSERT_TRUE(a.produced && b.produced) << name;
  EXPECT_EQ(a.code, b.code) << name;
  EXPECT_EQ(a.checksumLine, b.checksumLine) << name;
  EXPECT_EQ(a.status, b.status) << name;
  EXPECT_EQ(a.spoiler.ToText(), b.spoiler.ToText()) << name;
  EXPECT_TRUE(a.file == b.file) << name;
}

// Runs from one expanded source, in any order and any number, equal fresh runs on the bytes;
// whether the source copied the file's bytes or took them over.
TEST(ExpandedSourceTest, EveryRunEqualsAFreshRun) {
  for (const bool headered : {false, true})
    for (const bool takesBytes : {false, true}) {
      const std::vector<uint8_t> rom =
          sample::BuildSampleRom({.seed = 5, .copierHeader = headered});
      NullMessageSink sink;
      // The vector overload gets a temporary copy, so rom stays intact for the fresh
      // RandomizeImage run below.
      const auto source = takesBytes ? ExpandedSource::Prepare(std::vector<uint8_t>(rom), sink)
                                     : ExpandedSource::Prepare(std::span<const uint8_t>(rom), sink);
      ASSERT_TRUE(source);
      // A headered file's image starts after kCopierHeaderSize bytes, so SourceImage must skip
      // exactly that many.
      EXPECT_EQ(source->SourceImage().size(), rom.size() - (headered ? kCopierHeaderSize : 0));
      EXPECT_EQ(source->HasCopierHeader(), headered);
      EXPECT_TRUE(std::equal(source->SourceImage().begin(), source->SourceImage().end(),
                             rom.begin() + (headered ? kCopierHeaderSize : 0), rom.end()));
      // Twice over, so that a run leaving a trace in the source would show.
      for (int round = 0; round < 2; ++round) {
        for (const OptionSet& set : kOptionSets) {
          const std::string name = std::string(set.seed) + " " + set.digits +
                                   (headered ? " headered" : "") + (takesBytes ? " taken" : "") +
                                   " round " + std::to_string(round);
          ExpectSameRun(source->Run(OptionsOf(set), sink, FixedClock),
                        RandomizeImage(rom, OptionsOf(set), sink, FixedClock), name);
        }
      }
    }
}

TEST(ExpandedSourceTest, ParallelRunsEqualSequentialOnes) {
  const std::vector<uint8_t> rom = sample::BuildSampleRom({.seed = 9});
  NullMessageSink sink;
  const auto source = ExpandedSource::Prepare(rom, sink);
  ASSERT_TRUE(source);
  constexpr size_t kRuns = std::size(kOptionSets);
  std::vector<RunResult> parallel(kRuns);
  {
    std::vector<std::thread> threads;
    for (size_t i = 0; i < kRuns; ++i) {
      // Each thread uses its own sink and writes only its own slot of parallel, and all threads
      // are joined before any slot is read.
      threads.emplace_back([&, i] {
        NullMessageSink own;
        parallel[i] = source->Run(OptionsOf(kOptionSets[i]), own, FixedClock);
      });
    }
    for (std::thread& t : threads) t.join();
  }
  for (size_t i = 0; i < kRuns; ++i) {
    ExpectSameRun(parallel[i], source->Run(OptionsOf(kOptionSets[i]), sink, FixedClock),
                  kOptionSets[i].digits);
  }
}

TEST(ExpandedSourceTest, RefusedFileGivesNoSourceAndTheRunsMessage) {
  struct Shown : MessageSink {
    std::vector<std::string> texts;
    void Show(MessageKind, const std::string&, const std::string& text) override {
      texts.push_back(text);
    }
  } sink;
  EXPECT_FALSE(ExpandedSource::Prepare(sample::BuildSampleRom({.title = "OTHER GAME"}), sink));
  ASSERT_EQ(sink.texts.size(), 1u);
  EXPECT_EQ(sink.texts[0], "Error opening or expanding ROM");
}

}  // namespace
}  // namespace quelm
