// Runs the built quelm-randomizer on generated stand-in images and checks exit codes, output
// lines, files and bytes, also against the library's own run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_directory.h"
#include "cli_test_support.h"
#include "randomizer/code.h"
#include "run/run.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;

using namespace cli_test;

using CliResult = ProgramResult;

// Fixture for running the built program against sample images: each test gets its own directory,
// images are written there, and `Run` starts the program with that directory as its working
// directory, so relative names such as "first.smc" and the captured stdout.txt/stderr.txt land in
// it.
class CliTest : public ::testing::Test {
 protected:
  // A fresh directory per test keeps output files such as x.smc or out.smc from one test from
  // being seen by another; TearDown removes it again.
  void SetUp() override { dir_ = test::FreshTestDirectory("quelm_cli_test"); }
  void TearDown() override { test::RemoveTestDirectory(dir_); }

  // Builds a sample image from `options` and returns its full path; the stream closes when the
  // function returns, so the file is complete before the path is handed to the program.
  std::string WriteRom(const std::string& name, const sample::SampleRomOptions& options = {}) {
    std::vector<uint8_t> bytes = sample::BuildSampleRom(options);
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return (dir_ / name).string();
  }

  // Runs the program in the test's directory.
  CliResult Run(const std::vector<std::string>& args) { return RunProgramIn(dir_, args); }

  // Exit code that goes with a status line.
  static int ExitFor(const std::string& status) { return status == "Error" ? 3 : 0; }

  fs::path dir_;
};

// A successful randomize prints exactly three lines: the code, the checksum line and the status;
// the exit code follows the status, 3 for "Error" and 0 otherwise.
TEST_F(CliTest, RandomizePrintsCodeChecksumAndStatusAndWritesCodeNamedFile) {
  const std::string rom = WriteRom("clean.smc");
  CliResult r = Run({"randomize", rom, "--seed", "1a2b3c4d"});
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out << r.err;
  // The last 21 characters are the option digits; with no option flags they are the defaults
  // 110011111111111111111.
  EXPECT_EQ(lines[0], "0.0.2.9-1a2b3c4d-Medium-Dynamic-110011111111111111111");
  EXPECT_TRUE(lines[2] == "Ready" || lines[2] == "Error") << lines[2];
  EXPECT_EQ(r.exitCode, ExitFor(lines[2]));

  // The same run through the library gives the same code, checksum line and bytes.
  RunOptions options = DefaultRunOptions();
  options.seedText = "1a2b3c4d";
  NullMessageSink sink;
  // Same seed and default options in-process: the printed lines and written bytes must match the
  // library's result exactly.
  RunResult lib = RandomizeImage(ReadBytes(rom), options, sink);
  ASSERT_TRUE(lib.produced);
  EXPECT_EQ(lines[0], lib.code);
  EXPECT_EQ(lines[1], lib.checksumLine);
  EXPECT_EQ(lines[2], RunStatusText(lib.status));

  // Without -o the image is named after the code plus ".smc" in the working directory.
  const fs::path written = dir_ / (lib.code + ".smc");
  ASSERT_TRUE(fs::exists(written));
  const std::vector<uint8_t> bytes = ReadBytes(written);
  // 0x400000 is 4 MB, the expanded size, whereas the source sample is 1048576 bytes.
  ASSERT_EQ(bytes.size(), 0x400000u);
  EXPECT_TRUE(bytes == lib.file);
}

TEST_F(CliTest, CodeRoundTripReproducesTheImage) {
  const std::string rom = WriteRom("clean.smc");
  CliResult first = Run({"randomize", rom, "--difficulty", "Hard", "--mode", "Static", "--reverse",
                         "always", "--no-crushers", "-o", "first.smc"});
  std::vector<std::string> lines = Lines(first.out);
  ASSERT_EQ(lines.size(), 3u) << first.err;
  const std::string code = lines[0];
  // Against the defaults 110011111111111111111, digit 9 becomes 2 (--reverse always) and digit 11
  // becomes 0; no other digit changes.
  EXPECT_EQ(code.substr(code.size() - 21), "110011112101111111111");
  EXPECT_NE(code.find("-Hard-Static-"), std::string::npos);

  // Feeding the printed code back through --code must reproduce stdout, exit code and every byte,
  // and reports "Code OK" on stderr.
  CliResult again = Run({"randomize", rom, "--code", code, "-o", "again.smc"});
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.exitCode, first.exitCode);
  EXPECT_NE(again.err.find("Code OK"), std::string::npos);
  EXPECT_TRUE(ReadBytes(dir_ / "first.smc") == ReadBytes(dir_ / "again.smc"));
}

TEST_F(CliTest, RefusedCodeIsAUsageError) {
  const std::string rom = WriteRom("clean.smc");
  // A different version prefix, a lowercase difficulty and plain garbage are all refused the same
  // way: exit 2, the same message, nothing on stdout.
  for (const char* code : {"0.0.2.8-1a2b3c4d-Medium-Dynamic-110011111111111111111",
                           "0.0.2.9-1a2b3c4d-medium-Dynamic-110011111111111111111", "nonsense"}) {
    CliResult r = Run({"randomize", rom, "--code", code});
    EXPECT_EQ(r.exitCode, 2) << code;
    EXPECT_NE(r.err.find("Code FAILED.  Make sure version number matches first string"),
              std::string::npos);
    EXPECT_TRUE(r.out.empty());
  }
  // --code and --seed together are also a usage error, even with an acceptable code.
  CliResult both = Run({"randomize", rom, "--code",
                        "0.0.2.9-1a2b3c4d-Medium-Dynamic-110011111111111111111", "--seed", "5"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_TRUE(both.out.empty());
  // Only the extension is checked: any .smc other than the source would mean a refused run still
  // wrote an image.
  for (const auto& entry : fs::directory_iterator(dir_)) {  // no image was written
    if (entry.path().extension() == ".smc") {
      EXPECT_EQ(entry.path().filename(), "clean.smc");
    }
  }
}

TEST_F(CliTest, JsonCarriesEveryResult) {
  const std::string rom = WriteRom("clean.smc");
  CliResult r = Run({"randomize", rom, "--seed", "0001e240", "--json", "-o", "out.smc"});
  // Parsing with exceptions off yields a discarded value instead of throwing, so non-JSON output
  // fails the assertion and prints the raw text.
  nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.out;
  EXPECT_EQ(j["code"], "0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111");
  EXPECT_EQ(j["seed"], "0001e240");
  EXPECT_EQ(j["output"], "out.smc");
  EXPECT_TRUE(j["checksum16"].is_number());
  EXPECT_TRUE(j["crc32"].is_number());
  // The checksum line is rebuilt with %x, lowercase hex without padding, so the JSON's
  // checksumLine must use exactly that format and agree with its own numbers.
  char line[64];
  std::snprintf(line, sizeof line, "Checksum: %x CRC32: %x", j["checksum16"].get<unsigned>(),
                j["crc32"].get<unsigned>());
  EXPECT_EQ(j["checksumLine"], line);
  EXPECT_EQ(r.exitCode, ExitFor(j["status"].get<std::string>()));
  ASSERT_TRUE(j["spoiler"]["sections"].is_array());
  EXPECT_EQ(j["spoiler"]["sections"][0]["title"], "Run");
  EXPECT_EQ(j["spoiler"]["code"], j["code"]);
  EXPECT_TRUE(fs::exists(dir_ / "out.smc"));
}

TEST_F(CliTest, OptionDigitsAndFlagsSetTheStates) {
  const std::string rom = WriteRom("clean.smc");
  struct Case {
    std::vector<std::string> args;
    std::string digits;
  };
  // Traced cases: all zeros then --reverse always sets digit 9 to 2 and --candles digit 10 to 1;
  // --player-speed sets digit 3 while the two --no flags clear digits 1 and 21; a later --reverse
  // off overrides the 2 given in --options.
  const Case cases[] = {
      {{}, "110011111111111111111"},
      {{"--options", "000000000000000000000"}, "000000000000000000000"},
      {{"--options", "000000000000000000000", "--reverse", "always", "--candles"},
       "000000002100000000000"},
      {{"--player-speed", "--no-random-function", "--no-boss-behavior"}, "011011111111111111110"},
      {{"--options", "111111112111111111111", "--reverse", "off"}, "111111110111111111111"},
  };
  for (const Case& c : cases) {
    // A fixed seed and a fixed output name; each case overwrites x.smc, and only the digits of the
    // code are compared.
    std::vector<std::string> args{"randomize", rom, "--seed", "2", "-o", "x.smc"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliResult r = Run(args);
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.err;
    EXPECT_EQ(lines[0].substr(lines[0].size() - 21), c.digits);
  }
}

// Only leaving --seed out lets the clock give the seed (a seed that is given but not acceptable
// is a usage error: see hostile_cases_test.cpp).
TEST_F(CliTest, WithoutSeedTheClockGivesTheSeed) {
  const std::string rom = WriteRom("clean.smc");
  // from and to bracket the run, so the hex seed inside the printed code must be a
  // seconds-since-epoch value taken during it.
  const uint32_t from = static_cast<uint32_t>(std::time(nullptr));
  CliResult r = Run({"randomize", rom, "-o", "x.smc"});
  const uint32_t to = static_cast<uint32_t>(std::time(nullptr));
  // A clock-chosen seed produces no warning or other stderr text.
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.err;
  EXPECT_EQ(r.exitCode, ExitFor(lines[2]));
  const std::optional<RunOptions> code = ParseCode(lines[0]);
  ASSERT_TRUE(code.has_value()) << lines[0];
  const uint32_t seed = static_cast<uint32_t>(std::stoul(code->seedText, nullptr, 16));
  EXPECT_GE(seed, from);
  EXPECT_LE(seed, to);
}

// Each malformed command must exit 2 without printing to stdout: "11001111111111111111" is one
// digit short, "...113" holds a 3, and "--seed 1a2b " has a trailing space.
TEST_F(CliTest, UsageErrors) {
  const std::string rom = WriteRom("clean.smc");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"randomize"},
      {"randomize", rom, "--difficulty", "easy"},
      {"randomize", rom, "--mode", "Sometimes"},
      {"randomize", rom, "--options", "11001111111111111111"},
      {"randomize", rom, "--options", "110011111111111111113"},
      {"randomize", rom, "--reverse", "sometimes"},
      {"randomize", rom, "--seed", "1a2b "},  // a seed the run cannot honour
      {"randomize", rom, "--candles=maybe"},  // a flag value that is neither true nor false
      {"frobnicate"},
  };
  for (const auto& args : cases) {
    CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "(no arguments)" : args.back());
    EXPECT_TRUE(r.out.empty());
  }
  // --help is not an error: it exits 0 and lists both --reverse and the negated flag forms.
  CliResult help = Run({"randomize", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--reverse"), std::string::npos);
  EXPECT_NE(help.out.find("--no-candles"), std::string::npos);
}

// The absolute path, the bare name and a path through sub/.. all name the source; each must be
// recognised as the source and refused with exit 2, leaving its bytes unchanged.
TEST_F(CliTest, RefusesToOverwriteTheSourceRom) {
  const std::string rom = WriteRom("clean.smc");
  const std::vector<uint8_t> before = ReadBytes(rom);
  for (const std::string& out :
       {rom, std::string("clean.smc"), std::string("./sub/../clean.smc")}) {
    // sub must exist for "./sub/../clean.smc" to resolve; creating it again each pass does
    // nothing.
    fs::create_directories(dir_ / "sub");
    CliResult r = Run({"randomize", rom, "--seed", "1", "-o", out});
    EXPECT_EQ(r.exitCode, 2) << out;
    EXPECT_NE(r.err.find("source ROM"), std::string::npos);
  }
  EXPECT_TRUE(ReadBytes(rom) == before);
}

// Failures that are not usage errors exit 1, with one fixed line on stderr and empty stdout.
TEST_F(CliTest, FailuresWithoutImage) {
  CliResult missing = Run({"randomize", (dir_ / "missing.smc").string(), "--seed", "1"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "Error: File not found.\n");
  EXPECT_TRUE(missing.out.empty());

  // A file this program randomized earlier is refused by the expansion.
  const std::string rom = WriteRom("clean.smc");
  // The first run's output is already expanded; randomizing it again must fail in expansion and
  // write no twice.smc.
  ASSERT_EQ(Lines(Run({"randomize", rom, "--seed", "1", "-o", "once.smc"}).out).size(), 3u);
  CliResult twice =
      Run({"randomize", (dir_ / "once.smc").string(), "--seed", "1", "-o", "twice.smc"});
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_EQ(twice.err, "QuelmRandomizer: Error opening or expanding ROM\n");
  EXPECT_FALSE(fs::exists(dir_ / "twice.smc"));

  // An unwritable target: the file error, exit 1.
  CliResult unwritable =
      Run({"randomize", rom, "--seed", "1", "-o", (dir_ / "no" / "such" / "dir.smc").string()});
  EXPECT_EQ(unwritable.exitCode, 1);
  // rfind at position 0 tests only that stderr begins with "Error: ".
  EXPECT_EQ(unwritable.err.rfind("Error: ", 0), 0u) << unwritable.err;
  EXPECT_TRUE(unwritable.out.empty());
}

// A 512-byte copier header on the source is copied unchanged to the front of the output, ahead of
// the 4 MB image.
TEST_F(CliTest, CopierHeaderIsWrittenFirst) {
  sample::SampleRomOptions headed;
  headed.copierHeader = true;
  const std::string rom = WriteRom("headed.smc", headed);
  CliResult r = Run({"randomize", rom, "--seed", "9", "-o", "out.smc"});
  ASSERT_EQ(Lines(r.out).size(), 3u) << r.err;
  const std::vector<uint8_t> source = ReadBytes(rom);
  const std::vector<uint8_t> out = ReadBytes(dir_ / "out.smc");
  ASSERT_EQ(out.size(), 512u + 0x400000u);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 512, source.begin()));
}

TEST_F(CliTest, SpoilerFileIsReadableText) {
  const std::string rom = WriteRom("clean.smc");
  CliResult r = Run({"randomize", rom, "--seed", "3", "-o", "out.smc", "--spoiler", "spoiler.txt"});
  ASSERT_EQ(Lines(r.out).size(), 3u) << r.err;
  const std::vector<std::string> spoiler = Lines(ReadText(dir_ / "spoiler.txt"));
  ASSERT_GE(spoiler.size(), 3u);
  EXPECT_EQ(spoiler[0], "Run");
  // The seed "3" is shown zero-padded to eight hex digits.
  EXPECT_EQ(spoiler[1], "  Seed: 00000003");
  EXPECT_EQ(spoiler[2], "  Code: " + Lines(r.out)[0]);
}

// The title decides the edition: the US title can be randomized, the JP title is recognised but
// refused, any other title is not recognised; every refusal and the missing file exit 1.
TEST_F(CliTest, InfoDescribesTheFile) {
  sample::SampleRomOptions headed;
  headed.copierHeader = true;
  sample::SampleRomOptions japanese;
  japanese.title = "TORVENNA KAIROS";
  sample::SampleRomOptions wrong;
  wrong.title = "SOMETHING ELSE";
  struct Case {
    std::string file;
    int exitCode;
    std::vector<std::string> outLines;
    std::string err;
  };
  const Case cases[] = {
      {WriteRom("clean.smc"),
       0,
       {"Title: QUELM VESPERTHRONES", "Game: Quelm (US edition)", "Copier header: no",
        "Image size: 1048576 bytes", "Can be randomized: yes"},
       ""},
      {WriteRom("headed.smc", headed),
       0,
       {"Copier header: yes (512 bytes)", "Can be randomized: yes"},
       ""},
      {WriteRom("jp.smc", japanese),
       1,
       {"Game: Quelm (JP edition)", "Can be randomized: no"},
       "QuelmRandomizer: JP ROM not currently supported\n"},
      {WriteRom("wrong.smc", wrong),
       1,
       {"Game: not recognised", "Can be randomized: no"},
       "QuelmRandomizer: Wrong ROM. Please open Quelm (US/JP) ROM.\n"},
      {(dir_ / "missing.smc").string(), 1, {}, "Error: File not found.\n"},
  };
  for (const Case& c : cases) {
    CliResult r = Run({"info", c.file});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.file;
    EXPECT_EQ(r.err, c.err) << c.file;
    std::vector<std::string> lines = Lines(r.out);
    // Expected lines are checked for presence anywhere in the output, not for order or
    // completeness.
    for (const std::string& want : c.outLines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end())
          << c.file << ": " << want << "\n"
          << r.out;
    }
  }

  // The CRC32 is that of the file's image, the same with or without copier header.
  const auto crcLine = [&](const std::string& file) {
    for (const std::string& l : Lines(Run({"info", file}).out)) {
      if (l.rfind("CRC32: ", 0) == 0) return l;
    }
    return std::string();
  };
  EXPECT_EQ(crcLine((dir_ / "clean.smc").string()), crcLine((dir_ / "headed.smc").string()));
  // 15 characters is "CRC32: " plus eight hex digits, so the CRC is printed zero-padded; this also
  // keeps the equality above from passing on two empty strings.
  EXPECT_EQ(crcLine((dir_ / "clean.smc").string()).size(), 15u);
}

}  // namespace
}  // namespace quelm
