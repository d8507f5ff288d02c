// The code rule across faces: every code of tests/code_rule/code_cases.txt goes through the form
// model's Enter Code and the command line's --code; both must give the same bytes or the same
// refusal. (The web module reads the same table in web/tests/code_rule.test.mjs, the Windows
// command line through tests/windows/cli_cases.txt.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../support/bytes.h"
#include "../support/test_directory.h"
#include "cli_test_support.h"
#include "form/form_fakes.h"
#include "form/form_model.h"
#include "randomizer/code.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;
using namespace cli_test;

struct CodeCase {
  std::string expected;  // the code the run writes, "refused" or "refused-seed"
  std::string code;      // as typed
};

std::vector<CodeCase> LoadCases() {
  std::ifstream in(fs::path(QUELM_SOURCE_DIR) / "tests/code_rule/code_cases.txt");
  std::vector<CodeCase> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      ADD_FAILURE() << "no tab in: " << line;
      continue;
    }
    cases.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return cases;
}

class CodeRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshTestDirectory("quelm_code_rule_test");
    clean_ = sample::BuildSampleRom({});
    test::WriteFileBytes(dir_ / "clean.smc", clean_);
    files_.files["clean.smc"] = clean_;
  }
  void TearDown() override { test::RemoveTestDirectory(dir_); }

  fs::path dir_;
  std::vector<uint8_t> clean_;
  form::test::MemoryFiles files_;
};

TEST_F(CodeRuleTest, TheFormAndTheCommandLineGiveTheSameBytesOrTheSameRefusal) {
  const std::vector<CodeCase> cases = LoadCases();
  ASSERT_FALSE(cases.empty());
  for (const CodeCase& c : cases) {
    SCOPED_TRACE("code \"" + c.code + "\"");
    fs::remove(dir_ / "out.smc");
    const ProgramResult cli =
        RunProgramIn(dir_, {"randomize", "clean.smc", "--code", c.code, "-o", "out.smc"});

    form::test::RecordingSink sink;
    form::FormModel model(files_, sink);
    ASSERT_TRUE(model.OpenFile("clean.smc"));
    const bool accepted = model.EnterCode(c.code);
    const std::vector<std::string> shown = sink.Texts();

    if (c.expected == "refused" || c.expected == "refused-seed") {
      EXPECT_FALSE(accepted);
      EXPECT_FALSE(model.RunProduced());
      ASSERT_EQ(shown.size(), 1u);
      const bool twoLines = shown[0].find('\n') != std::string::npos;
      EXPECT_EQ(twoLines, c.expected == "refused-seed") << shown[0];
      EXPECT_EQ(shown[0].substr(0, shown[0].find('\n')), kCodeFailedText);
      EXPECT_EQ(cli.exitCode, 2);
      EXPECT_EQ(cli.err, "QuelmRandomizer: " + shown[0] + "\n");
      EXPECT_EQ(cli.out, "");
      EXPECT_FALSE(fs::exists(dir_ / "out.smc"));
      continue;
    }

    // Accepted: the code the run writes, and the bytes of that code typed as it is.
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shown, std::vector<std::string>{"Code OK"});
    ASSERT_TRUE(model.RunProduced());
    EXPECT_EQ(model.CodeText(), c.expected);
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    EXPECT_EQ(Lines(cli.out).at(0), c.expected);
    const std::vector<uint8_t> cliFile = ReadBytes(dir_ / "out.smc");
    EXPECT_TRUE(cliFile == model.LastRun()->file) << "the form's file differs from --code's";

    const ProgramResult canonical =
        RunProgramIn(dir_, {"randomize", "clean.smc", "--code", c.expected, "-o", "canonical.smc"});
    ASSERT_EQ(canonical.exitCode, 0) << canonical.err;
    EXPECT_TRUE(ReadBytes(dir_ / "canonical.smc") == cliFile) << "not the bytes of " << c.expected;
  }
}

// The Windows command line runs the same codes from its own table, one row each.
TEST(CodeRuleTable, TheWindowsTableRunsEveryCode) {
  std::ifstream in(fs::path(QUELM_SOURCE_DIR) / "tests/windows/cli_cases.txt");
  std::stringstream table;
  table << in.rdbuf();
  for (const CodeCase& c : LoadCases()) {
    const std::string row = "randomize roms/clean.smc --code '" + c.code + "' -o code-rule.smc\n";
    EXPECT_NE(table.str().find(row), std::string::npos) << "missing row: " << row;
  }
}

// --options names every state itself, so a 2 where the box holds only on or off is a mistake of
// the user's: refused, naming the option, where a code's 2 means what the box shows.
TEST_F(CodeRuleTest, OptionsRefuseADigitTheBoxCannotHold) {
  const ProgramResult r = RunProgramIn(
      dir_, {"randomize", "clean.smc", "--seed", "1", "--options", "112011111111111111111"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err,
            "--options: digit 3 is 2, but --player-speed (IDC_ARVEK_SPEED) is on or off: give 0 "
            "or 1 there. Only --reverse (digit 9) takes 2.\n");
  EXPECT_EQ(r.out, "");

  const ProgramResult reverse = RunProgramIn(
      dir_, {"randomize", "clean.smc", "--seed", "1", "--options", "110011112111111111111"});
  EXPECT_EQ(reverse.exitCode, 0) << reverse.err;
  EXPECT_EQ(Lines(reverse.out).at(0), "0.0.2.9-00000001-Medium-Dynamic-110011112111111111111");
}

// An image whose stored code names a seed no face can honour is not reproducible: info says so
// and verify cannot verify it (exit 2), rather than reproduce it from the clock.
TEST_F(CodeRuleTest, InfoAndVerifyFollowTheRuleForAStoredCode) {
  const std::string code = "0.0.2.9-1a2b3c4d-Medium-Dynamic-110011111111111111111";
  ASSERT_EQ(
      RunProgramIn(dir_, {"randomize", "clean.smc", "--code", code, "-o", "run.smc"}).exitCode, 0);
  std::vector<uint8_t> image = ReadBytes(dir_ / "run.smc");
  const auto at = std::search(image.begin(), image.end(), code.begin(), code.end());
  ASSERT_NE(at, image.end());
  std::copy_n("zzzzzzzz", 8, at + 8);  // the seed field, same length
  test::WriteFileBytes(dir_ / "stored.smc", image);

  const nlohmann::json info =
      nlohmann::json::parse(RunProgramIn(dir_, {"info", "stored.smc", "--json"}).out);
  EXPECT_EQ(info["code"], "0.0.2.9-zzzzzzzz-Medium-Dynamic-110011111111111111111");
  EXPECT_EQ(info["codeReproducible"], false);
  const nlohmann::json good =
      nlohmann::json::parse(RunProgramIn(dir_, {"info", "run.smc", "--json"}).out);
  EXPECT_EQ(good["code"], code);
  EXPECT_EQ(good["codeReproducible"], true);

  const ProgramResult verify = RunProgramIn(dir_, {"verify", "clean.smc", "stored.smc"});
  EXPECT_EQ(verify.exitCode, 2);
  EXPECT_EQ(verify.out, "");
  EXPECT_NE(verify.err.find("Seed \"zzzzzzzz\" in the code: BAD"), std::string::npos) << verify.err;
  EXPECT_EQ(RunProgramIn(dir_, {"verify", "clean.smc", "run.smc"}).exitCode, 0);
}

}  // namespace
}  // namespace quelm
