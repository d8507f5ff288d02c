/*
 * Tests InspectRom on sample images built to hit each verdict. For every verdict it checks whether
 * the file still opens in the form, the message shown and whether a copier header is reported. A
 * second test checks the facts read from a clean image, and that its CRC covers the image without
 * the copier header.
 */
#include "rom/acceptance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rom/quelm_core.h"
#include "run/run.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

// Runs the whole randomizer with seed "1" on the clean sample and returns the written file, giving
// an image that has already been randomized.
std::vector<uint8_t> Randomized() {
  NullMessageSink sink;
  RunOptions options = DefaultRunOptions();
  options.seedText = "1";
  return RandomizeImage(sample::BuildSampleRom({}), options, sink).file;
}

TEST(Acceptance, VerdictsMessagesAndWhatOpens) {
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    uint64_t fileSize;  // 0: the bytes' size
    RomVerdict verdict;
    bool opens;
    std::string message;
    bool copierHeader;
  } cases[] = {
      {"clean", sample::BuildSampleRom({}), 0, RomVerdict::kAccepted, true, "", false},
      {"clean with copier header", sample::BuildSampleRom({.copierHeader = true}), 0,
       RomVerdict::kAccepted, true, "", true},
      {"Japanese edition", sample::BuildSampleRom({.title = "TORVENNA KAIROS"}), 0,
       RomVerdict::kJapanese, false, "JP ROM not currently supported", false},
      {"sibling game", sample::BuildSampleRom({.title = "VORRIN KATASTRAL WYNDS"}), 0,
       RomVerdict::kSiblingGame, true, "Error opening or expanding ROM", false},
      {"another title", sample::BuildSampleRom({.title = "SOMETHING ELSE"}), 0,
       RomVerdict::kWrongRom, false, "Wrong ROM. Please open Quelm (US/JP) ROM.", false},
      {"randomized before", Randomized(), 0, RomVerdict::kAlreadyRandomized, true,
       "Error opening or expanding ROM", false},
      {"empty",
       {},
       0,
       RomVerdict::kTooSmall,
       false,
       "Wrong ROM. Please open Quelm (US/JP) ROM.",
       true},
      {"513 bytes", std::vector<uint8_t>(513, 0x55), 0, RomVerdict::kTooSmall, false,
       "Wrong ROM. Please open Quelm (US/JP) ROM.", true},
      {"too large to read",
       {},
       kMaxRomFileSize + 1,
       RomVerdict::kTooLarge,
       false,
       "Wrong ROM. Please open Quelm (US/JP) ROM.",
       false},
  };
  for (const auto& c : cases) {
    // The declared size is passed apart from the bytes. This lets the too-large case declare
    // kMaxRomFileSize + 1 while holding an empty vector.
    const RomFacts facts =
        InspectRom(c.file, c.fileSize ? c.fileSize : static_cast<uint64_t>(c.file.size()));
    EXPECT_EQ(facts.verdict, c.verdict) << c.name;
    // The sibling game and the already randomized file open in the form even though each has an
    // error message. The Japanese edition and the wrong title do not open.
    EXPECT_EQ(OpensInForm(facts.verdict), c.opens) << c.name;
    EXPECT_EQ(VerdictMessage(facts.verdict), c.message) << c.name;
    EXPECT_EQ(facts.copierHeader, c.copierHeader) << c.name;
  }
}

TEST(Acceptance, FactsOfACleanImage) {
  const std::vector<uint8_t> file = sample::BuildSampleRom({.copierHeader = true});
  const RomFacts facts = InspectRom(file);
  EXPECT_EQ(facts.fileSize, file.size());
  // The image size excludes the copier header, while the file size keeps it.
  EXPECT_EQ(facts.imageSize, file.size() - kCopierHeaderSize);
  EXPECT_EQ(facts.title, "QUELM VESPERTHRONES");
  EXPECT_EQ(facts.gameName, "Quelm (US edition)");
  EXPECT_EQ(facts.romSizeByte, 10);
  QuelmCore core;
  core.LoadFromBytes(file);
  // Both sides read the same file, so equal CRCs show that InspectRom skips the copier header just
  // as the core does.
  EXPECT_EQ(facts.crc32, core.Crc32());  // of the image, without the copier header
}

}  // namespace
}  // namespace quelm
