// The command line ends with a message and an exit status whatever happens: file names that are
// not text (see also hostile_cases_test.cpp), memory that runs out. Never by a signal, never by
// an uncaught exception.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/json_text.h"
#include "cli_test_support.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;
using namespace cli_test;

TEST(JsonTextTest, NamesThatAreNotUtf8ReadWithReplacementCharacters) {
  struct Case {
    std::string name, text;
    bool valid;
  };
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const Case cases[] = {
      {"plain.smc", "plain.smc", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE.smc",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE.smc", true},
      {"bad\xFF\xFE.smc", "bad" + r + r + ".smc", false},
      {"\xC0\xAF", r + r, false},                  // overlong "/"
      {"\xED\xA0\x80", r + r + r, false},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r, false},  // above U+10FFFF
      {"end\xE2\x82", "end" + r + r, false},       // cut short
      {"\xE2\x82\xAC\x80\xE2\x82\xAC", "\xE2\x82\xAC" + r + "\xE2\x82\xAC", false},  // lone tail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cli::IsValidUtf8(c.name), c.valid);
    EXPECT_EQ(cli::Utf8OrReplaced(c.name), c.text);
    JsonValue j = JsonValue::Object();
    cli::SetNameField(j, "output", c.name);
    // Whatever the name, the JSON text is produced and reads back.
    const nlohmann::json read = nlohmann::json::parse(j.Dump());
    EXPECT_EQ(read.at("output"), c.text);
    EXPECT_EQ(read.contains("outputBytes"), !c.valid);
  }
  JsonValue j = JsonValue::Object();
  cli::SetNameField(j, "output", "a\xFF");
  EXPECT_EQ(nlohmann::json::parse(j.Dump()).at("outputBytes"), "61ff");
}

class LastResortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quelm_last_resort_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::vector<uint8_t> rom = sample::BuildSampleRom({});
    std::ofstream(dir_ / "clean.smc", std::ios::binary)
        .write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  struct Outcome {
    bool exited = false;
    int exitCode = -1;
    std::string out, err;
  };

  Outcome Run(const std::vector<std::string>& args, const std::string& prefix = "") {
    std::string command = "cd " + Quote(dir_.string()) + " && " + prefix + Quote(Binary());
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((dir_ / "stdout.txt").string()) + " 2>" +
               Quote((dir_ / "stderr.txt").string()) + " </dev/null";
    // The shell reports a program ended by signal N as exit status 128 + N.
    const int status = std::system(("(" + command + ")").c_str());
    Outcome o;
    o.exited = WIFEXITED(status) && WEXITSTATUS(status) < 128;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = ReadText(dir_ / "stdout.txt");
    o.err = ReadText(dir_ / "stderr.txt");
    fs::remove(dir_ / "stdout.txt");
    fs::remove(dir_ / "stderr.txt");
    return o;
  }

  fs::path dir_;
};

// Memory limits from "cannot even start" upwards to "enough": at every step the program either
// completes or stops with exit 1 and a message. Somewhere in between an allocation fails, which
// is the path the last-resort handler catches.
TEST_F(LastResortTest, RunningOutOfMemoryEndsWithAMessage) {
  if (Run({"--version"}, "ulimit -v 400000; ").exitCode != 0) {
    GTEST_SKIP() << "the program does not run under a limit of its address space here "
                    "(a sanitizer build reserves more)";
  }
  bool sawInternalError = false;
  bool completed = false;
  for (int limitKb = 2000; limitKb <= 400000 && !completed; limitKb += 1000) {
    SCOPED_TRACE("ulimit -v " + std::to_string(limitKb));
    const std::string limit = "ulimit -v " + std::to_string(limitKb) + "; ";
    // Under a limit smaller than the program itself, the system cannot even start it: the loader
    // says so (127), or, when the program's own segments do not fit, the system ends the start
    // with a signal before any of its code runs.
    const Outcome start = Run({"--version"}, limit);
    if (start.exitCode == 127 || (!start.exited && start.out.empty() && start.err.empty()))
      continue;
    const Outcome o = Run({"randomize", "clean.smc", "--seed", "1", "-o", "out.smc"}, limit);
    if (o.exitCode == 127) continue;  // the loader could not even map the program
    ASSERT_TRUE(o.exited) << "ended by signal " << o.exitCode - 128 << "; stderr: " << o.err;
    if (o.exitCode == 0) {
      completed = true;
      EXPECT_EQ(fs::file_size(dir_ / "out.smc"), 0x400000u);
      continue;
    }
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err, "");
    if (o.err.find("stopped by an internal error") != std::string::npos) sawInternalError = true;
  }
  EXPECT_TRUE(completed);
  EXPECT_TRUE(sawInternalError) << "no limit made an allocation fail after the program started";
}

}  // namespace
}  // namespace quelm
