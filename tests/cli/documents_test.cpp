// The manual page and the bash completion script the command line writes about itself: they must
// list exactly the subcommands and options that `--help` lists, render cleanly, and complete
// option values and file names.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;
using namespace cli_test;

struct Output {
  int exitCode = -1;
  std::string out;
};

// Runs a shell command line and returns its standard output.
Output Shell(const std::string& command) {
  Output result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Output Program(const std::string& arguments) {
  return Shell(Quote(Binary()) + " " + arguments + " 2>&1");
}

std::string Trim(const std::string& s) {
  const size_t start = s.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : s.substr(start);
}

// Option names on the help's option lines: "  -o, --output OUT   Where to ..." gives -o, --output.
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> names;
  for (const std::string& raw : Lines(help)) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] != '-') continue;
    line = line.substr(0, line.find("  "));
    std::string word;
    for (char c : line + ' ') {
      if (c == ' ' || c == ',') {
        if (word.size() > 1 && word[0] == '-') names.insert(word);
        word.clear();
      } else {
        word += c;
      }
    }
  }
  return names;
}

// Subcommand names listed under "Subcommands:".
std::vector<std::string> HelpSubcommands(const std::string& help) {
  std::vector<std::string> names;
  bool inList = false;
  for (const std::string& line : Lines(help)) {
    if (line == "Subcommands:") {
      inList = true;
    } else if (inList) {
      const std::string word = Trim(line).substr(0, Trim(line).find(' '));
      if (word.empty()) break;
      names.push_back(word);
    }
  }
  return names;
}

// Text of the manual page with roff dashes and escapes made plain.
std::string Plain(const std::string& roff) {
  std::string out;
  for (size_t i = 0; i < roff.size(); ++i) {
    if (roff.compare(i, 2, "\\-") == 0) {
      out += '-';
      ++i;
    } else if (roff.compare(i, 3, "\\fB") == 0 || roff.compare(i, 3, "\\fI") == 0 ||
               roff.compare(i, 3, "\\fR") == 0) {
      i += 2;
    } else {
      out += roff[i];
    }
  }
  return out;
}

// The part of the page from the line `from` (exact) to the next line starting with a section or
// subsection request; the whole page from its first line when `from` is empty.
std::string Section(const std::string& page, const std::string& from) {
  std::string part;
  bool in = from.empty();
  for (const std::string& line : Lines(page)) {
    if (in && !part.empty() && (line.rfind(".SH", 0) == 0 || line.rfind(".SS", 0) == 0)) break;
    if (line == from) in = true;
    if (in) part += line + '\n';
  }
  return part;
}

// Option names on the tag lines (the line after each ".TP") of a page part.
std::set<std::string> ManOptions(const std::string& part) {
  std::set<std::string> names;
  const std::vector<std::string> lines = Lines(part);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".TP") continue;
    for (const std::string& name : HelpOptions(Plain(lines[i + 1]))) names.insert(name);
  }
  return names;
}

std::string Join(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += n + ' ';
  return out;
}

class DocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quelm_documents_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const Output completion = Program("--bash-completion");
    ASSERT_EQ(completion.exitCode, 0) << completion.out;
    std::ofstream(dir_ / "completion.bash") << completion.out;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // What the completion function proposes for a command line whose last word is being typed,
  // run in the test's folder; one proposal per element.
  std::set<std::string> Complete(const std::vector<std::string>& words) {
    std::string array;
    for (const std::string& w : words) array += Quote(w) + ' ';
    const std::string script = "source " + Quote((dir_ / "completion.bash").string()) +
                               "; COMP_WORDS=(" + array +
                               "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                               "; _quelm_randomizer; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const Output r = Shell("cd " + Quote(dir_.string()) + " && bash -c " + Quote(script));
    std::set<std::string> proposals;
    for (const std::string& line : Lines(r.out)) {
      if (!line.empty()) proposals.insert(line);
    }
    return proposals;
  }

  fs::path dir_;
};

TEST_F(DocumentsTest, ManPageListsExactlyTheOptionsOfEveryHelp) {
  const Output page = Program("--man-page");
  ASSERT_EQ(page.exitCode, 0) << page.out;
  const Output help = Program("--help");
  ASSERT_EQ(help.exitCode, 0);

  EXPECT_EQ(Join(ManOptions(Section(page.out, ".SH OPTIONS"))), Join(HelpOptions(help.out)));
  const std::vector<std::string> subcommands = HelpSubcommands(help.out);
  ASSERT_FALSE(subcommands.empty());
  for (const std::string& sub : subcommands) {
    const Output subHelp = Program(sub + " --help");
    ASSERT_EQ(subHelp.exitCode, 0) << sub;
    std::string roffName;  // hyphens are escaped in the page
    for (char ch : sub) roffName += ch == '-' ? std::string("\\-") : std::string(1, ch);
    const std::string heading = ".SS \"quelm\\-randomizer " + roffName + "\"";
    const std::string section = Section(page.out, heading);
    ASSERT_FALSE(section.empty()) << "no section for " << sub;
    EXPECT_EQ(Join(ManOptions(section)), Join(HelpOptions(subHelp.out))) << sub;
  }
}

TEST_F(DocumentsTest, ManPageHasItsSectionsAndRendersWithoutWarnings) {
  const Output page = Program("--man-page");
  ASSERT_EQ(page.exitCode, 0);
  for (const char* heading : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS",
                              ".SH COMMANDS", ".SH \"EXIT STATUS\"", ".SH EXAMPLES", ".SH FILES"}) {
    EXPECT_NE(page.out.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
  }
  const std::string exits = Section(page.out, ".SH \"EXIT STATUS\"");
  for (const char* code : {".B 0", ".B 1", ".B 2", ".B 3"}) {
    EXPECT_NE(exits.find(code), std::string::npos) << code;
  }
  // Choices are spelled out where the option is described.
  EXPECT_NE(Plain(page.out).find("NAME is one of: Easy, Medium, Hard, Furious."),
            std::string::npos);
  EXPECT_NE(Plain(page.out).find("quelm-randomizer randomize Quelm.smc --code"), std::string::npos);

  const fs::path file = dir_ / "quelm-randomizer.1";
  std::ofstream(file) << page.out;
  const Output warnings =
      Shell("groff -man -ww -z -Tutf8 " + Quote(file.string()) + " 2>&1 >/dev/null");
  ASSERT_EQ(warnings.exitCode, 0) << "groff missing or failed: " << warnings.out;
  EXPECT_EQ(warnings.out, "");

  // On a terminal of 80 columns every line fits, the examples too (long ones continue with a
  // backslash, so a copied example still runs).
  const Output shown = Shell("groff -man -Tutf8 -rLL=80n -P-c -P-b -P-u " + Quote(file.string()));
  ASSERT_EQ(shown.exitCode, 0);
  std::istringstream lines(shown.out);
  for (std::string line; std::getline(lines, line);) {
    size_t columns = 0;  // UTF-8: count the bytes that start a character
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_LE(columns, 80u) << line;
  }
  EXPECT_NE(shown.out.find("quelm-randomizer randomize Quelm.smc --code \\\n"), std::string::npos)
      << shown.out;
}

TEST_F(DocumentsTest, BuiltManPageAndCompletionAreThoseOfTheBuiltProgram) {
  const char* buildDir = std::getenv("QUELM_BUILD_DIR");
  if (!buildDir) GTEST_SKIP() << "run through CTest to find the build folder";
  const fs::path linux = fs::path(buildDir) / "resources" / "linux";
  if (!fs::exists(linux)) GTEST_SKIP() << "no Linux desktop files in this build";
  EXPECT_EQ(ReadText(linux / "quelm-randomizer.1"), Program("--man-page").out);
  EXPECT_EQ(ReadText(linux / "bash-completion" / "quelm-randomizer"),
            Program("--bash-completion").out);
}

TEST_F(DocumentsTest, CompletionOffersEveryOptionOfEveryCommand) {
  const Output help = Program("--help");
  std::set<std::string> top = HelpOptions(help.out);
  for (const std::string& sub : HelpSubcommands(help.out)) {
    top.insert(sub);
    EXPECT_EQ(Join(Complete({"quelm-randomizer", sub, "-"})),
              Join(HelpOptions(Program(sub + " --help").out)))
        << sub;
  }
  EXPECT_EQ(Join(Complete({"quelm-randomizer", ""})), Join(top));
}

TEST_F(DocumentsTest, CompletionOfValuesAndFileNames) {
  fs::create_directories(dir_ / "roms");
  std::ofstream(dir_ / "roms" / "clean.smc") << "x";
  std::ofstream(dir_ / "roms" / "other.sfc") << "x";
  struct Case {
    std::vector<std::string> words;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {{"quelm-randomizer", "ra"}, {"randomize"}},
      {{"quelm-randomizer", "randomize", "--diff"}, {"--difficulty"}},
      {{"quelm-randomizer", "randomize", "--difficulty", ""},
       {"Easy", "Medium", "Hard", "Furious"}},
      {{"quelm-randomizer", "randomize", "--difficulty", "=", "H"}, {"Hard"}},
      {{"quelm-randomizer", "randomize", "--difficulty", "="},
       {"Easy", "Medium", "Hard", "Furious"}},
      {{"quelm-randomizer", "randomize", "--mode", ""}, {"Dynamic", "Static"}},
      {{"quelm-randomizer", "randomize", "rom.smc", "--reverse", "a"}, {"always"}},
      {{"quelm-randomizer", "randomize", "--no-cand"}, {"--no-candles"}},
      {{"quelm-randomizer", "randomize", "roms/c"}, {"roms/clean.smc"}},
      {{"quelm-randomizer", "randomize", "roms/clean.smc", "-o", "roms/o"}, {"roms/other.sfc"}},
      {{"quelm-randomizer", "info", "roms/"}, {"roms/clean.smc", "roms/other.sfc"}},
      {{"quelm-randomizer", "info", "roms/clean.smc", "--"}, {"--help", "--json"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += w + ' ';
    EXPECT_EQ(Join(Complete(c.words)), Join(c.expected)) << line;
  }
}

}  // namespace
}  // namespace quelm
