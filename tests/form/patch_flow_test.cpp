// Patches on a front end that holds bytes: a run's patch equals the form's Export Patch (the
// command line's bytes), and applying a patch refuses a wrong ROM or a damaged patch before
// producing anything.
#include "form/patch_flow.h"

#include <gtest/gtest.h>

#include "form/form_model.h"
#include "form_fakes.h"
#include "formats/bps.h"
#include "platform/message_sink.h"
#include "run/expanded_source.h"
#include "sample_rom/sample_rom.h"

namespace quelm::form::test {
namespace {

struct PatchedRun {
  std::vector<uint8_t> rom;    // the clean ROM file
  std::vector<uint8_t> saved;  // the run's file
  std::vector<uint8_t> patch;  // Export Patch's bytes
};

// One run through the form model, as the desktop makes it: its file and its exported patch.
PatchedRun RunThroughForm(bool copierHeader) {
  sample::SampleRomOptions options;
  options.copierHeader = copierHeader;
  MemoryFiles files;
  RecordingSink sink;
  files.files["game.smc"] = sample::BuildSampleRom(options);
  FormModel model(files, sink, [] { return uint64_t{0x1E240}; });
  model.BeginOpen();
  EXPECT_TRUE(model.OpenFile("game.smc"));
  model.SetSeedText("c0ffee");
  model.Randomize();
  EXPECT_TRUE(model.Save("run.smc"));
  EXPECT_TRUE(model.ExportPatch("run.bps"));
  return {files.files["game.smc"], files.files["run.smc"], files.files["run.bps"]};
}

TEST(PatchFlowTest, ARunsPatchIsExportPatchsAndAppliesBackWithTheHeaderKept) {
  for (const bool header : {false, true}) {
    SCOPED_TRACE(header ? "copier header" : "no header");
    const PatchedRun run = RunThroughForm(header);
    NullMessageSink quiet;
    const std::unique_ptr<ExpandedSource> source = ExpandedSource::Prepare(run.rom, quiet);
    ASSERT_TRUE(source);
    RunPatcher patcher(*source);
    BpsHeader info;
    ASSERT_EQ(ReadBpsHeader(run.patch, info), BpsError::kNone);
    const std::string code = info.metadata.substr(0, info.metadata.find('\n'));
    EXPECT_EQ(patcher.Patch(run.saved, code), run.patch);
    EXPECT_EQ(patcher.Patch(run.saved, code), run.patch);  // from the kept base

    const AppliedPatch applied = ApplyPatchFile(run.rom, "game.smc", run.patch, "run.bps");
    ASSERT_TRUE(applied.applied) << applied.text;
    EXPECT_EQ(applied.file, run.saved);
    EXPECT_EQ(applied.text, info.metadata);
  }
}

TEST(PatchFlowTest, AWrongRomOrADamagedPatchIsRefusedWithNothingProduced) {
  const PatchedRun run = RunThroughForm(false);
  sample::SampleRomOptions otherOptions;
  otherOptions.seed = 99;
  const std::vector<uint8_t> other = sample::BuildSampleRom(otherOptions);
  std::vector<uint8_t> damaged = run.patch;
  damaged[damaged.size() / 2] ^= 0x40;
  const std::vector<uint8_t> truncated(run.patch.begin(), run.patch.begin() + 3);
  struct Case {
    const char* name;
    std::vector<uint8_t> rom;
    std::vector<uint8_t> patch;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"another ROM", other, run.patch,
       "run.bps: " + std::string(BpsErrorText(BpsError::kWrongSourceCrc)) + ".\n" +
           "The patch expects a ROM of 1048576 bytes with CRC32 "},
      {"a ROM cut short", std::vector<uint8_t>(run.rom.begin(), run.rom.begin() + 4096), run.patch,
       "run.bps: " + std::string(BpsErrorText(BpsError::kWrongSourceSize)) + ".\n"},
      {"a damaged patch", run.rom, damaged,
       "run.bps: " + std::string(BpsErrorText(BpsError::kBadPatchCrc)) + ".\n"},
      {"a patch cut short", run.rom, truncated,
       "run.bps: " + std::string(BpsErrorText(BpsError::kTooShort)) + ".\n"},
      {"a patch making a tiny image", run.rom,
       EncodeBps(run.rom, std::vector<uint8_t>(16, 0xEA), "tiny"),
       "run.bps makes an image of 16 bytes; the program takes images of 32768 to 16777216 "
       "bytes.\n"},
      {"an empty patch", run.rom, {}, "run.bps is too large or empty.\n"},
      {"an empty ROM", {}, run.patch, "game.smc is too large or empty.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AppliedPatch applied = ApplyPatchFile(c.rom, "game.smc", c.patch, "run.bps");
    EXPECT_FALSE(applied.applied);
    EXPECT_TRUE(applied.file.empty());
    EXPECT_EQ(applied.text.rfind(c.text, 0), 0u) << applied.text;
    // As apply-patch says it: a patch that was tried and refused ends so.
    EXPECT_EQ(applied.text.ends_with("Nothing was written.\n"),
              c.text.find("too large or empty") == std::string::npos)
        << applied.text;
  }
}

}  // namespace
}  // namespace quelm::form::test
