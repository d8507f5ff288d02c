// Sharing a seed: BPS patches written by randomize --patch and applied by apply-patch (and by the
// independent applier of the format tests), the structured spoiler against its schema, the code
// that info reads back from an image, and verify.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../support/test_directory.h"
#include "cli_test_support.h"
#include "formats/reference_bps.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;
using namespace cli_test;
using Bytes = std::vector<uint8_t>;

using Result = ProgramResult;

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::FreshTestDirectory("quelm_share_test"); }
  void TearDown() override { test::RemoveTestDirectory(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string WriteRom(const std::string& name, bool header, uint32_t seed = 1) {
    sample::SampleRomOptions options;
    options.seed = seed;
    options.copierHeader = header;
    WriteBytes(name, sample::BuildSampleRom(options));
    return Path(name);
  }

  void WriteBytes(const std::string& name, const Bytes& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  Result Run(const std::vector<std::string>& args) const { return RunProgramIn(dir_, args); }

  fs::path dir_;
};

// The option sets of the end-to-end table: every pass on and off, both modes, every reversal.
const std::vector<std::vector<std::string>> kOptionSets = {
    {"--seed", "1a2b3c4d", "--options", "111111112111111111111"},
    {"--seed", "00000001", "--options", "110011111111111111111", "--mode", "Static"},
    {"--seed", "deadbeef", "--options", "000000000000000000000", "--difficulty", "Easy"},
    {"--seed", "0badf00d", "--options", "111111111111111111111", "--difficulty", "Furious",
     "--mode", "Static"},
};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// For a bare and a headered clean ROM and every option set, the image and patch from one randomize
// run are checked three ways: apply-patch must rebuild the image byte for byte, the reference
// applier must agree on the header-stripped bytes, and the patch metadata must start with the
// run's code.
TEST_F(ShareTest, PatchAppliedToTheCleanRomGivesTheOutputFile) {
  for (bool header : {false, true}) {
    const std::string rom = WriteRom("clean.smc", header);
    const Bytes clean = ReadBytes(rom);
    for (const auto& options : kOptionSets) {
      SCOPED_TRACE(std::string(header ? "headered " : "") + options[1]);
      // Outputs of the previous iteration are removed first, so a run that writes nothing cannot
      // pass by reading an older file.
      fs::remove(Path("out.smc"));
      fs::remove(Path("applied.smc"));
      Result r = Run(Join({"randomize", rom, "-o", "out.smc", "--patch", "out.bps"}, options));
      // Either exit code 0 or 3 counts as a finished run for these option sets; anything else
      // stops this iteration with the program's stderr.
      ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err;
      const Bytes out = ReadBytes(Path("out.smc"));
      const Bytes patch = ReadBytes(Path("out.bps"));

      r = Run({"apply-patch", rom, "out.bps", "-o", "applied.smc"});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_TRUE(ReadBytes(Path("applied.smc")) == out);

      // An applier written from the format description agrees, on images without header.
      const size_t skip = header ? 512 : 0;
      const auto reference = bps_reference::Apply(Bytes(clean.begin() + skip, clean.end()), patch);
      ASSERT_TRUE(reference.has_value());
      EXPECT_TRUE(reference->target == Bytes(out.begin() + skip, out.end()));
      // The metadata names the code and the program.
      const std::string code =
          Lines(Run(Join({"randomize", rom, "-o", "again.smc"}, options)).out)[0];
      // Comparing code.size() + 1 characters checks the code and its newline together; for a
      // 53-character code, the first 54 metadata characters must equal the code followed by "\n".
      EXPECT_EQ(reference->metadata.substr(0, code.size() + 1), code + "\n");
      EXPECT_NE(reference->metadata.find("QuelmRandomizer "), std::string::npos);
    }
  }
}

// With --patch and no -o, only the patch appears; the test checks that no file named after the
// printed code plus ".smc" exists.
TEST_F(ShareTest, PatchAloneWritesNoImage) {
  const std::string rom = WriteRom("clean.smc", false);
  Result r = Run({"randomize", rom, "--seed", "1a2b3c4d", "--patch", "only.bps"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("only.bps")));
  EXPECT_FALSE(fs::exists(Path(Lines(r.out)[0] + ".smc")));
}

// The other clean ROM is built with sample seed 2, so its bytes differ from the one the patch was
// made from; both refusals must end with exit 1 before applied.smc exists.
TEST_F(ShareTest, PatchForAnotherRomIsRefusedBeforeAnythingIsWritten) {
  const std::string rom = WriteRom("clean.smc", false);
  const std::string other = WriteRom("other.smc", false, 2);
  ASSERT_EQ(Run({"randomize", rom, "--seed", "1a2b3c4d", "--patch", "p.bps"}).exitCode, 0);
  Result r = Run({"apply-patch", other, "p.bps", "-o", "applied.smc"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not the one the patch was made for"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("applied.smc")));

  Bytes damaged = ReadBytes(Path("p.bps"));
  // Flipping the lowest bit of the byte at size / 2 damages the patch body without changing its
  // length.
  damaged[damaged.size() / 2] ^= 1;
  WriteBytes("damaged.bps", damaged);
  r = Run({"apply-patch", rom, "damaged.bps", "-o", "applied.smc"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("applied.smc")));
}

// Patches are made from a base built in memory: nothing is written under the user's cache or home
// folder, and a single run's patch is the one a batch makes of the same code.
TEST_F(ShareTest, PatchesWriteNothingButTheirFiles) {
  const std::string rom = WriteRom("clean.smc", false);
  // HOME and XDG_CACHE_HOME point inside the test directory, so anything written under a home or
  // cache folder shows up in the scan at the end.
  fs::create_directories(dir_ / "home" / ".cache");
  fs::create_directories(dir_ / "cache");
  const std::vector<std::string> environment = {"HOME=" + Path("home"),
                                                "XDG_CACHE_HOME=" + Path("cache")};
  const Result single =
      RunProgramIn(dir_,
                   {"randomize", rom, "--code",
                    "0.0.2.9-1a2b3c4d-Medium-Dynamic-111111112111111111111", "--patch", "p.bps"},
                   environment);
  ASSERT_EQ(single.exitCode, 0) << single.err;
  // The batch's first seed and options match the single run's code, so its one patch must equal
  // p.bps.
  const Result r = RunProgramIn(dir_,
                                {"batch", rom, "--count", "1", "--out-dir", "batch", "--patch",
                                 "--first-seed", "1a2b3c4d", "--options", "111111112111111111111"},
                                environment);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bytes fresh = ReadBytes(Path("p.bps"));
  ASSERT_FALSE(fresh.empty());
  // found catches a batch that wrote no .bps at all, in which case the loop would compare nothing.
  bool found = false;
  for (const auto& entry : fs::directory_iterator(dir_ / "batch")) {
    if (entry.path().extension() != ".bps") continue;
    found = true;
    EXPECT_TRUE(ReadBytes(entry.path()) == fresh);
  }
  EXPECT_TRUE(found);
  // The folders themselves were created above, so only entries that are not directories count as
  // written.
  for (const char* folder : {"home", "home/.cache", "cache"}) {
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / folder)) {
      if (!entry.is_directory()) ADD_FAILURE() << "written: " << entry.path();
    }
  }
}

// Validates a JSON file against docs/spoiler.schema.json with the jsonschema package.
void ExpectValid(const std::string& file) {
  // std::system returns 0 only when python3 exits 0, which needs jsonschema.validate to raise
  // nothing; a missing python3 or jsonschema also gives a nonzero status and fails the check.
  const std::string schema = std::string(QUELM_SOURCE_DIR) + "/docs/spoiler.schema.json";
  const std::string command =
      "python3 -c 'import json, sys, jsonschema; "
      "jsonschema.validate(json.load(open(sys.argv[1])), json.load(open(sys.argv[2])))' " +
      Quote(file) + " " + Quote(schema);
  EXPECT_EQ(std::system(command.c_str()), 0) << file;
}

// Each option set is checked twice: the --spoiler-json file and the spoiler inside --json stdout
// must both match the schema and be equal; their settings must follow the option digits, and the
// text report must be rebuilt from their sections.
TEST_F(ShareTest, StructuredSpoilerValidatesAgainstTheSchema) {
  const std::string rom = WriteRom("clean.smc", false);
  for (const auto& options : kOptionSets) {
    SCOPED_TRACE(options[1]);
    Result r = Run(Join({"randomize", rom, "-o", "out.smc", "--json", "--spoiler-json", "s.json",
                         "--spoiler", "s.txt"},
                        options));
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err;
    ExpectValid(Path("s.json"));
    const nlohmann::json printed = nlohmann::json::parse(r.out);
    // The printed spoiler goes to a file because ExpectValid only validates files.
    std::ofstream(dir_ / "printed.json") << printed["spoiler"].dump();
    ExpectValid(Path("printed.json"));

    const nlohmann::json spoiler = nlohmann::json::parse(ReadText(dir_ / "s.json"));
    EXPECT_EQ(spoiler, printed["spoiler"]);
    EXPECT_EQ(spoiler["code"], printed["code"]);
    // options[1] is the value after --seed in every set, so seedText keeps the seed exactly as
    // typed, e.g. "0badf00d".
    EXPECT_EQ(spoiler["seedText"], options[1]);
    // Each setting's state is the code's digit.
    const std::string digits = options[3];
    // options[3] is the digit string after --options; the character '2' becomes state 2, and '0'
    // becomes 0.
    for (size_t k = 0; k < 21; ++k) EXPECT_EQ(spoiler["settings"][k]["state"], digits[k] - '0');
    // The text report is the same text, section by section.
    std::string text;
    for (const auto& section : spoiler["sections"]) {
      // Sections are separated by one blank line; two sections "A" with line "x" and "B" with "y"
      // give "A\n  x\n\nB\n  y\n".
      if (!text.empty()) text += '\n';
      text += section["title"].get<std::string>() + '\n';
      for (const auto& line : section["lines"]) text += "  " + line.get<std::string>() + '\n';
    }
    EXPECT_EQ(text, ReadText(dir_ / "s.txt"));
    // Only for this all-on set with a third-state digit are the stage order, bosses and enemies
    // required to be non-empty.
    if (digits == "111111112111111111111") {
      EXPECT_FALSE(spoiler["stageOrder"].empty());
      EXPECT_FALSE(spoiler["bosses"].empty());
      EXPECT_FALSE(spoiler["enemies"].empty());
      EXPECT_TRUE(spoiler["stageOrder"][0]["stage"].is_number_integer());
    }
  }
}

// The ROM is headered, so this also checks that info and code reruns work through a copier header.
TEST_F(ShareTest, InfoReadsTheCodeBackAndTheCodeReproducesTheImage) {
  const std::string rom = WriteRom("clean.smc", true);
  Result r = Run({"randomize", rom, "--seed", "0badf00d", "-o", "out.smc"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // printed[0] is the code and printed[1] the checksum line, as the comparisons below use them.
  const std::vector<std::string> printed = Lines(r.out);

  r = Run({"info", "out.smc"});
  const std::vector<std::string> info = Lines(r.out);
  std::string code, checksum;
  for (const std::string& line : info) {
    // rfind(prefix, 0) == 0 tests for a starting prefix; substr(20) drops the 20 characters of
    // "Randomization code: ".
    if (line.rfind("Randomization code: ", 0) == 0) code = line.substr(20);
    if (line.rfind("Checksum: ", 0) == 0) checksum = line;
  }
  EXPECT_EQ(code, printed[0]);
  EXPECT_EQ(checksum, printed[1]);
  EXPECT_EQ(info.back(), "Can be randomized: no");

  r = Run({"info", "--json", "out.smc"});
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["code"], printed[0]);
  EXPECT_EQ(j["checksumLine"], printed[1]);
  EXPECT_EQ(j["canBeRandomized"], false);

  // The rerun uses the code that info read back, not the printed one, so the image must carry
  // enough to reproduce itself.
  ASSERT_EQ(Run({"randomize", rom, "--code", code, "-o", "again.smc"}).exitCode, 0);
  EXPECT_TRUE(ReadBytes(Path("again.smc")) == ReadBytes(Path("out.smc")));

  // The same JSON query on the clean ROM must give a null code.
  r = Run({"info", "--json", rom});  // a clean ROM holds no code
  EXPECT_TRUE(nlohmann::json::parse(r.out)["code"].is_null());
}

TEST_F(ShareTest, VerifyTellsIdenticalFromAltered) {
  const std::string headered = WriteRom("clean-h.smc", true);
  const std::string bare = WriteRom("clean.smc", false);
  ASSERT_EQ(Run({"randomize", headered, "--seed", "1a2b3c4d", "-o", "out-h.smc"}).exitCode, 0);
  ASSERT_EQ(Run({"randomize", bare, "--seed", "1a2b3c4d", "-o", "out.smc"}).exitCode, 0);
  // Either clean file verifies either image: the copier header takes no part.
  for (const std::string& clean : {headered, bare}) {
    for (const std::string image : {"out-h.smc", "out.smc"}) {
      Result r = Run({"verify", clean, image});
      EXPECT_EQ(r.exitCode, 0) << clean << " " << image << r.err;
      EXPECT_EQ(Lines(r.out).back(), "identical");
    }
  }

  Bytes altered = ReadBytes(Path("out.smc"));
  // Flipping all bits of one byte gives exactly one differing byte in one range; the expected
  // report line names that offset as both start and end.
  altered[0x12345] ^= 0xFF;
  WriteBytes("altered.smc", altered);
  Result r = Run({"verify", bare, "altered.smc"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("differs: 1 bytes in 1 ranges"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("offset 0x012345-0x012345  $82:A345-$82:A345  1 bytes"), std::string::npos)
      << r.out;
  r = Run({"verify", "--json", bare, "altered.smc"});
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["identical"], false);
  EXPECT_EQ(j["ranges"][0]["offset"], 0x12345);

  // Verifying a clean ROM as the image exits with 2, apart from the 1 that marks a difference.
  EXPECT_EQ(Run({"verify", bare, bare}).exitCode, 2);  // a clean ROM holds no code
}

}  // namespace
}  // namespace quelm
