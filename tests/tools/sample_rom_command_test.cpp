// The quelm-sample-rom command, through the library and (when the build directory is known) as
// the built program.
#include "sample_rom/sample_rom_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

namespace fs = std::filesystem;

class SampleRomCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is per test and is cleared first, so leftover files cannot satisfy or break
    // the fs::exists checks.
    dir_ = fs::path(::testing::TempDir()) /
           ("quelm-sample-rom-command-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Both streams are emptied before each call, so each case's checks see only its own output. The
  // return value is the command's exit status, 0 on success and 2 on error.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunSampleRomCommand(args, out_, err_);
  }
  // A file that cannot be opened reads as an empty vector, which then fails the comparison.
  static std::vector<uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }
  // Builds the image the command should produce for the same options. An empty title keeps the
  // builder's default.
  static std::vector<uint8_t> Expected(uint32_t seed, bool headered,
                                       const std::string& title = {}) {
    SampleRomOptions o;
    o.seed = seed;
    o.copierHeader = headered;
    if (!title.empty()) o.title = title;
    return BuildSampleRom(o);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(SampleRomCommand, WritesTheImageOfTheSeed) {
  struct Case {
    std::vector<std::string> options;
    uint32_t seed;
    bool headered;
    std::string title;
  } cases[] = {
      {{"42"}, 42, false, ""},
      {{"0x2A", "--headered"}, 42, true, ""},
      {{"--headered", "4294967295"}, 0xFFFFFFFF, true, ""},
      {{"0xdeadBEEF", "--title", "TORVENNA KAIROS"}, 0xDEADBEEF, false, "TORVENNA KAIROS"},
  };
  for (const Case& c : cases) {
    const fs::path target = dir_ / "out.smc";
    std::vector<std::string> args = c.options;
    // The output path always goes last among the positional arguments.
    args.push_back(target.string());
    EXPECT_EQ(Run(args), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    // The file must equal, byte for byte, the image BuildSampleRom makes from the same options.
    EXPECT_EQ(ReadFile(target), Expected(c.seed, c.headered, c.title)) << c.options[0];
  }
}

TEST_F(SampleRomCommand, RefusesBadArgumentsWithUsage) {
  const std::string target = (dir_ / "never.smc").string();
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  } cases[] = {
      {{}, "expected SEED and OUT"},
      {{"1"}, "expected SEED and OUT"},
      {{"1", target, "extra"}, "expected SEED and OUT"},
      {{"12x", target}, "SEED is not a 32-bit number: 12x"},
      {{"0x", target}, "SEED is not a 32-bit number"},
      {{"-1", target}, "SEED is not a 32-bit number"},
      {{"4294967296", target}, "SEED is not a 32-bit number"},
      {{"1", target, "--colour"}, "unknown option --colour"},
      {{"1", target, "--title"}, "--title needs a text"},
      {{"1", target, "--title", std::string(24, 'Q')}, "title longer than 23 characters"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.mentions;
    EXPECT_NE(err_.str().find(c.mentions), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("usage: quelm-sample-rom SEED OUT"), std::string::npos);
    EXPECT_FALSE(fs::exists(target)) << c.mentions;
  }
  // --help succeeds and prints the usage to the output stream, not the error stream.
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.str().find("usage:"), std::string::npos);
}

TEST_F(SampleRomCommand, ReportsAFailedWrite) {
  // The parent directory does not exist, so the write fails.
  const fs::path target = dir_ / "no such directory" / "out.smc";
  EXPECT_EQ(Run({"1", target.string()}), 2);
  EXPECT_NE(err_.str().find("cannot write " + target.string()), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(SampleRomCommand, BuiltProgram) {
  const char* buildDir = std::getenv("QUELM_BUILD_DIR");
  // Without the environment variable or the built program, the test is skipped rather than failed.
  if (buildDir == nullptr) GTEST_SKIP() << "QUELM_BUILD_DIR is not set";
  const fs::path program = fs::path(buildDir) / "tools" / "quelm-sample-rom";
  if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";

  const fs::path target = dir_ / "built.sfc";
  // stderr goes to a file so its text can be checked after the process ends.
  const std::string quiet = " 2>" + (dir_ / "stderr.txt").string();
  // The paths are quoted so that directories with spaces still reach the program as single
  // arguments.
  const std::string ok = "\"" + program.string() + "\" 7 \"" + target.string() + "\" --headered";
  int status = std::system((ok + quiet).c_str());
  // WEXITSTATUS is only meaningful after a normal exit, which WIFEXITED confirms.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(target), Expected(7, true));

  status = std::system(
      ("\"" + program.string() + "\" seven \"" + target.string() + "\"" + quiet).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::vector<uint8_t> err = ReadFile(dir_ / "stderr.txt");
  EXPECT_NE(std::string(err.begin(), err.end()).find("SEED is not a 32-bit number: seven"),
            std::string::npos);
}

}  // namespace
}  // namespace quelm::sample
