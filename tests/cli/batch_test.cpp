// `quelm-randomizer batch`: many seeds of one ROM, each file equal to what `randomize` writes for
// the same seed, a manifest that lists exactly the files that exist, even after an interruption.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/test_directory.h"
#include "cli/progress_line.h"
#include "cli_test_support.h"
#include "formats/bps.h"
#include "randomizer/code.h"
#include "run/run.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;
using namespace cli_test;
using Bytes = std::vector<uint8_t>;

// Each test gets a fresh directory in dir_; Run passes it to RunProgramIn, and the tests read
// relative names such as "out" and "one.smc" back as dir_ / name.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::FreshTestDirectory("quelm_batch_test"); }
  void TearDown() override { test::RemoveTestDirectory(dir_); }

  // Builds a sample image with the given options, writes it as raw bytes and returns its full path
  // for the program's arguments.
  std::string WriteRom(const std::string& name, const sample::SampleRomOptions& options = {}) {
    const Bytes bytes = sample::BuildSampleRom(options);
    WriteText(name, std::string(bytes.begin(), bytes.end()));
    return (dir_ / name).string();
  }
  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  ProgramResult Run(const std::vector<std::string>& args) { return RunProgramIn(dir_, args); }

  // The files a folder holds, by name.
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // The names of the files index.json lists; also checks that index.csv lists the same runs.
  static std::set<std::string> Listed(const fs::path& folder, nlohmann::json& manifest) {
    // index.json and index.csv are not named in any run, so they are added first; Names of a
    // folder must then equal this set exactly.
    manifest = nlohmann::json::parse(ReadText(folder / "index.json"));
    std::set<std::string> names = {"index.json", "index.csv"};
    const std::vector<std::string> csv = Lines(ReadText(folder / "index.csv"));
    // One header row and one row per run: 3 runs give 4 lines.
    EXPECT_EQ(csv.size(), manifest["runs"].size() + 1);
    size_t row = 1;
    for (const auto& run : manifest["runs"]) {
      for (const char* key : {"file", "spoiler", "spoilerJson", "spoilerHtml"}) {
        // A null key is skipped; without --spoiler, for example, only "file" names a file.
        if (!run[key].is_null()) names.insert(run[key].get<std::string>());
      }
      // Guards the index when the row count check above has already failed; each row must start
      // with "seed,code,", and rfind at 0 returning 0 means it does.
      if (row < csv.size()) {
        EXPECT_EQ(
            csv[row++].rfind(
                run["seed"].get<std::string>() + "," + run["code"].get<std::string>() + ",", 0),
            0u);
      }
    }
    return names;
  }

  fs::path dir_;
};

// Each case is one ROM and one set of options; batch must write for each seed exactly what a
// single randomize of that seed writes.
TEST_F(BatchTest, EveryFileEqualsTheSingleRunOfItsSeed) {
  sample::SampleRomOptions headed;
  headed.copierHeader = true;
  struct Case {
    std::string rom;
    std::vector<std::string> options;
  };
  // A plain image, one with a copier header plus fixed options and mode, and a second plain image
  // with difficulty, candle and reverse options.
  const Case cases[] = {
      {WriteRom("clean.smc"), {}},
      {WriteRom("headed.smc", headed), {"--options", "111111112111111111111", "--mode", "Static"}},
      {WriteRom("clean2.smc"), {"--difficulty", "Hard", "--no-candles", "--reverse", "always"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string out = "out" + std::to_string(n++);
    // The seeds wrap from ffffffff to 0.
    std::vector<std::string> args = {"batch",    c.rom,    "--count", "3",         "--first-seed",
                                     "fffffffe", "--jobs", "2",       "--out-dir", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult batch = Run(args);
    // Both 0 and 3 are taken as a completed batch here; the manifest is checked below in either
    // case.
    ASSERT_EQ(batch.exitCode == 0 || batch.exitCode == 3, true) << batch.err;

    nlohmann::json manifest;
    const std::set<std::string> listed = Listed(dir_ / out, manifest);
    EXPECT_EQ(Names(dir_ / out), listed);
    EXPECT_EQ(manifest["state"], "complete");
    EXPECT_EQ(manifest["total"], 3);
    ASSERT_EQ(manifest["runs"].size(), 3u);
    // Three seeds from fffffffe: fffffffe, ffffffff, then 00000000 after the wrap.
    const char* seeds[] = {"fffffffe", "ffffffff", "00000000"};
    for (size_t i = 0; i < 3; ++i) {
      const nlohmann::json& run = manifest["runs"][i];
      EXPECT_EQ(run["seed"], seeds[i]);
      std::vector<std::string> single = {"randomize", c.rom, "--seed", seeds[i], "-o", "one.smc"};
      single.insert(single.end(), c.options.begin(), c.options.end());
      const ProgramResult one = Run(single);
      // A single run prints three lines, the code, the checksum line and the status, which must
      // equal the run's manifest fields; the batch file is named after the code.
      const std::vector<std::string> lines = Lines(one.out);
      ASSERT_EQ(lines.size(), 3u) << one.err;
      EXPECT_EQ(run["code"], lines[0]);
      EXPECT_EQ(run["checksumLine"], lines[1]);
      EXPECT_EQ(run["status"], lines[2]);
      EXPECT_EQ(run["file"], lines[0] + ".smc");
      EXPECT_TRUE(ReadBytes(dir_ / out / run["file"].get<std::string>()) ==
                  ReadBytes(dir_ / "one.smc"))
          << run["file"];
    }
  }
}

// Patches and spoilers from batch must equal, byte for byte, those a single randomize writes for
// the same code.
TEST_F(BatchTest, PatchesAndSpoilersMatchTheRun) {
  // With a copier header too, and two workers making patches from the one base at once.
  for (const bool headered : {false, true}) {
    SCOPED_TRACE(headered ? "headered" : "no header");
    sample::SampleRomOptions romOptions;
    romOptions.copierHeader = headered;
    const std::string rom = WriteRom("clean.smc", romOptions);
    fs::remove_all(dir_ / "out");
    const ProgramResult batch =
        Run({"batch", rom, "--count", "3", "--first-seed", "10", "--patch", "--spoiler",
             "--out-dir", "out", "--options", "111111112111111111111", "--jobs", "2"});
    ASSERT_EQ(batch.exitCode == 0 || batch.exitCode == 3, true) << batch.err;
    nlohmann::json manifest;
    EXPECT_EQ(Names(dir_ / "out"), Listed(dir_ / "out", manifest));
    ASSERT_EQ(manifest["runs"].size(), 3u);
    const Bytes file = ReadBytes(rom);
    // A patch is made against the image without the 512-byte copier header, so the header is
    // stripped before applying it.
    const Bytes source(file.begin() + (headered ? 512 : 0), file.end());
    for (const auto& run : manifest["runs"]) {
      const std::string code = run["code"];
      EXPECT_EQ(run["file"], code + ".bps");
      EXPECT_EQ(run["spoiler"], code + ".spoiler.txt");
      EXPECT_EQ(run["spoilerJson"], code + ".spoiler.json");
      EXPECT_EQ(run["spoilerHtml"], code + ".spoiler.html");

      // --code repeats exactly the run that batch made, so all of its outputs can be compared.
      const ProgramResult one =
          Run({"randomize", rom, "--code", code, "-o", "one.smc", "--spoiler", "one.txt",
               "--spoiler-json", "one.json", "--spoiler-html", "one.html", "--patch", "one.bps"});
      ASSERT_EQ(Lines(one.out).size(), 3u) << one.err;
      // What randomize writes for the same code, byte for byte.
      EXPECT_TRUE(ReadBytes(dir_ / "out" / (code + ".bps")) == ReadBytes(dir_ / "one.bps"));
      EXPECT_EQ(ReadText(dir_ / "out" / (code + ".spoiler.json")), ReadText(dir_ / "one.json"));
      EXPECT_EQ(ReadText(dir_ / "out" / (code + ".spoiler.html")), ReadText(dir_ / "one.html"));
      // The patch turns the clean image into the run's image, and names the code first.
      const Bytes patch = ReadBytes(dir_ / "out" / (code + ".bps"));
      BpsHeader header;
      ASSERT_EQ(ReadBpsHeader(patch, header), BpsError::kNone);
      // The metadata starts with the code and a newline; what follows it is not checked.
      EXPECT_EQ(header.metadata.substr(0, code.size() + 1), code + "\n");
      Bytes patched;
      ASSERT_EQ(ApplyBps(source, patch, patched), BpsError::kNone);
      const Bytes image = ReadBytes(dir_ / "one.smc");
      // The result of the patch must equal the single run's image, with its header stripped too.
      EXPECT_TRUE(patched == Bytes(image.begin() + (headered ? 512 : 0), image.end()));

      EXPECT_EQ(ReadText(dir_ / "out" / (code + ".spoiler.txt")), ReadText(dir_ / "one.txt"));
      const nlohmann::json spoiler =
          nlohmann::json::parse(ReadText(dir_ / "out" / (code + ".spoiler.json")));
      EXPECT_EQ(spoiler["code"], code);
      EXPECT_EQ(spoiler["seedText"], run["seed"]);
      EXPECT_EQ(spoiler["sections"][0]["title"], "Run");
    }
  }
}

// Seeds come one per line; a comment, blanks around a seed, an empty line, a 0x prefix and CRLF
// endings are all accepted.
TEST_F(BatchTest, SeedsFromAFile) {
  const std::string rom = WriteRom("clean.smc");
  WriteText("seeds.txt", "# race seeds\n  1a2b3c4d  \n\n0x10\r\nff\n");
  const ProgramResult all = Run({"batch", rom, "--seeds", "seeds.txt", "--out-dir", "all"});
  ASSERT_EQ(all.exitCode == 0 || all.exitCode == 3, true) << all.err;
  nlohmann::json manifest;
  EXPECT_EQ(Names(dir_ / "all"), Listed(dir_ / "all", manifest));
  ASSERT_EQ(manifest["runs"].size(), 3u);
  EXPECT_EQ(manifest["runs"][0]["seed"], "1a2b3c4d");
  // Each seed becomes eight lowercase hex digits: "0x10" becomes 00000010 and "ff" becomes
  // 000000ff.
  EXPECT_EQ(manifest["runs"][1]["seed"], "00000010");
  EXPECT_EQ(manifest["runs"][2]["seed"], "000000ff");

  const ProgramResult first =
      Run({"batch", rom, "--seeds", "seeds.txt", "--count", "1", "--out-dir", "first"});
  ASSERT_EQ(first.exitCode == 0 || first.exitCode == 3, true) << first.err;
  // --count 1 takes only the file's first seed: one run file plus the two index files makes 3.
  EXPECT_EQ(Listed(dir_ / "first", manifest).size(), 3u);

  // Refusals come before anything is written.
  struct Refusal {
    std::string seeds;
    std::vector<std::string> extra;
    std::string message;
  };
  const Refusal refusals[] = {
      {"1\nxyz\n", {}, "Seeds file, line 2: \"xyz\" is not a seed"},
      {"1\n2\n0x1\n", {}, "Seeds file, line 3: the seed of line 1 again"},
      {"# none\n", {}, "lists no seed"},
      {"1\n2\n", {"--count", "3"}, "asks for more seeds than the 2"},
  };
  for (const Refusal& r : refusals) {
    WriteText("bad.txt", r.seeds);
    std::vector<std::string> args = {"batch", rom, "--seeds", "bad.txt", "--out-dir", "bad"};
    args.insert(args.end(), r.extra.begin(), r.extra.end());
    const ProgramResult refused = Run(args);
    EXPECT_EQ(refused.exitCode, 2) << r.seeds;
    EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
    // A refusal exits with 2 and never creates the output folder.
    EXPECT_FALSE(fs::exists(dir_ / "bad")) << r.seeds;
  }
  // --seeds and --first-seed together are refused the same way.
  const ProgramResult both =
      Run({"batch", rom, "--seeds", "seeds.txt", "--first-seed", "1", "--out-dir", "bad"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_FALSE(fs::exists(dir_ / "bad"));
}

TEST_F(BatchTest, JsonLinesOneObjectPerRun) {
  const std::string rom = WriteRom("clean.smc");
  const ProgramResult r =
      Run({"batch", rom, "--count", "4", "--first-seed", "abc", "--out-dir", "out", "--json"});
  ASSERT_EQ(r.exitCode == 0 || r.exitCode == 3, true) << r.err;
  // With --json nothing goes to stderr, and stdout holds exactly one JSON object per run.
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  std::set<std::string> seeds;
  for (const std::string& line : lines) {
    const nlohmann::json run = nlohmann::json::parse(line);
    seeds.insert(run["seed"].get<std::string>());
    EXPECT_EQ(run["file"], run["code"].get<std::string>() + ".smc");
    EXPECT_TRUE(run["status"] == "Ready" || run["status"] == "Error");
    EXPECT_TRUE(run["crc32"].is_number());
    EXPECT_TRUE(fs::exists(dir_ / "out" / run["file"].get<std::string>()));
  }
  EXPECT_EQ(seeds, (std::set<std::string>{"00000abc", "00000abd", "00000abe", "00000abf"}));

  // Without --json and off a terminal: no progress line, one summary line.
  const ProgramResult plain =
      Run({"batch", rom, "--count", "2", "--first-seed", "1", "--out-dir", "plain"});
  // No carriage return means no progress line was redrawn on stderr.
  EXPECT_EQ(plain.err.find('\r'), std::string::npos);
  EXPECT_EQ(Lines(plain.out).size(), 1u);
  EXPECT_NE(plain.out.find("2 of 2 seeds written"), std::string::npos) << plain.out;
}

// An existing output file stops the whole batch unless --force is given.
TEST_F(BatchTest, NeverOverwritesWithoutForce) {
  const std::string rom = WriteRom("clean.smc");
  const std::vector<std::string> args = {"batch",        rom, "--count",   "2",
                                         "--first-seed", "5", "--out-dir", "out"};
  const ProgramResult made = Run(args);
  ASSERT_TRUE(made.exitCode == 0 || made.exitCode == 3) << made.err;
  nlohmann::json manifest;
  Listed(dir_ / "out", manifest);
  const fs::path first = dir_ / "out" / manifest["runs"][0]["file"].get<std::string>();
  const Bytes original = ReadBytes(first);
  { std::ofstream(first, std::ios::binary) << "keep me"; }

  const ProgramResult again = Run(args);
  EXPECT_EQ(again.exitCode, 2);
  // The message names the file relative to the working directory, such as out/ followed by the
  // file name.
  EXPECT_NE(
      again.err.find("Refusing to overwrite " + (fs::path("out") / first.filename()).string()),
      std::string::npos)
      << again.err;
  EXPECT_EQ(ReadText(first), "keep me");

  std::vector<std::string> forced = args;
  forced.push_back("--force");
  const ProgramResult replaced = Run(forced);
  EXPECT_TRUE(replaced.exitCode == 0 || replaced.exitCode == 3) << replaced.err;
  // With --force the same seeds write the same bytes again, replacing "keep me".
  EXPECT_TRUE(ReadBytes(first) == original);
}

// A ROM the program refuses, or one that does not exist, exits with 1 and an exact message, and
// writes no output folder.
TEST_F(BatchTest, RefusedRomWritesNothing) {
  sample::SampleRomOptions wrong;
  wrong.title = "SOMETHING ELSE";
  const ProgramResult r =
      Run({"batch", WriteRom("wrong.smc", wrong), "--count", "2", "--out-dir", "out"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "QuelmRandomizer: Error opening or expanding ROM\n");
  EXPECT_FALSE(fs::exists(dir_ / "out"));

  const ProgramResult missing =
      Run({"batch", (dir_ / "missing.smc").string(), "--count", "2", "--out-dir", "out"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "Error: File not found.\n");
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// Starts the program in the background with its output in files; returns its process id.
pid_t Start(const fs::path& dir, const std::vector<std::string>& args) {
  // Everything the child needs is made before the fork: it only opens, duplicates and executes.
  const std::string binary = Binary();
  // The paths and argv are built in the parent; argv points into binary and args, which stay alive
  // until execv.
  const std::string outPath = (dir / "stdout.txt").string();
  const std::string errPath = (dir / "stderr.txt").string();
  std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  // The parent gets the child's id; a failed fork returns -1, which the caller's ASSERT_GT
  // catches.
  if (pid != 0) return pid;
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A failed open, dup2 or chdir ends the child with 127 through _exit, which skips the test
  // framework's exit handlers in the copied process.
  if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
      ::chdir(dir.c_str()) != 0) {
    ::_exit(127);
  }
  ::execv(binary.c_str(), argv.data());
  ::_exit(127);
}

// A batch of 2000 patches is interrupted by SIGINT and by SIGTERM; it must exit normally with 130
// and leave a manifest that lists only whole files.
TEST_F(BatchTest, InterruptedBatchLeavesCompleteFilesAndATrueManifest) {
  const std::string rom = WriteRom("clean.smc");
  const Bytes source = ReadBytes(rom);
  for (int signal : {SIGINT, SIGTERM}) {
    const std::string out = "out" + std::to_string(signal);
    // Patches, so that a long batch takes little room: a patch cut short would not apply.
    const pid_t pid = Start(dir_, {"batch", rom, "--count", "2000", "--first-seed", "100", "--jobs",
                                   "2", "--patch", "--out-dir", out});
    ASSERT_GT(pid, 0);
    // The manifest appears once a first run is written; interrupt then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 2 ms for up to 60 seconds; the signal is sent even when the manifest never
    // appears.
    while (!fs::exists(dir_ / out / "index.json") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The program must catch the signal and exit with a status, not be ended by it.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 130) << ReadText(dir_ / "stderr.txt");
    EXPECT_NE(ReadText(dir_ / "stderr.txt").find("Interrupted: "), std::string::npos);

    nlohmann::json manifest;
    EXPECT_EQ(Names(dir_ / out), Listed(dir_ / out, manifest));
    EXPECT_EQ(manifest["state"], "interrupted");
    // Some runs but not all were written, and "written" must equal the number of runs listed.
    const size_t written = manifest["runs"].size();
    EXPECT_GE(written, 1u);
    EXPECT_LT(written, 2000u);
    EXPECT_EQ(manifest["written"], written);
    // Every listed file is whole: it turns the clean image into the run's image.
    for (const auto& run : manifest["runs"]) {
      const Bytes patch = ReadBytes(dir_ / out / run["file"].get<std::string>());
      Bytes patched;
      ASSERT_EQ(ApplyBps(source, patch, patched), BpsError::kNone) << run["file"];
      // The batch was started without options, so the default options with the run's seed must
      // give the same image as the patch produces.
      RunOptions options = DefaultRunOptions();
      options.seedText = run["seed"];
      NullMessageSink sink;
      EXPECT_TRUE(patched == RandomizeImage(source, options, sink).file) << run["file"];
    }
  }
}

// The text shows done/total, the rate done/seconds and the time left (total − done)/rate; with
// nothing done, rate and time show "--".
TEST(ProgressTextTest, CountRateAndTimeLeft) {
  struct Case {
    size_t done, total;
    double seconds;
    std::string text;
  };
  const Case cases[] = {
      {0, 100, 0.0, "  0/100 seeds   --/s   -- left"},
      {25, 100, 0.5, "  25/100 seeds   50.0/s   0:02 left"},
      {1, 1000, 2.0, "  1/1000 seeds   0.5/s   33:18 left"},
      {1, 10000, 1.0, "  1/10000 seeds   1.0/s   2:46:39 left"},
      {100, 100, 4.0, "  100/100 seeds   25.0/s   0:00 left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::ProgressText(c.done, c.total, c.seconds), c.text) << c.done << "/" << c.total;
  }
}

}  // namespace
}  // namespace quelm
