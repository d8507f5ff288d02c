// Hostile input for the built quelm-randomizer as one table per subject: the files made before the
// run, the command, and what must follow: exit status, the whole of stderr, stdout where it
// matters, and the files afterwards (which appeared; every prepared file and the source ROM must
// be left exactly as they were). Every case ends with a message and an exit status, never by a
// signal or a hang.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "../support/costly_images.h"
#include "hostile_fixture.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"

namespace quelm::hostile {
namespace {

std::vector<std::string> Randomize(const std::string& rom, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"randomize", rom, "--seed", "1a2b3c4d", "-o", "out.smc"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string BadSeed(const std::string& text, const std::string& reason) {
  return "QuelmRandomizer: Seed \"" + text + "\": BAD (" + reason +
         "). Give 1 to 8 hexadecimal digits, or leave --seed out to let the clock give the seed.\n";
}

std::string BadSeedInCode(const std::string& text, const std::string& reason) {
  return "QuelmRandomizer: Seed \"" + text + "\" in the code: BAD (" + reason +
         "). The seed field of a code holds 1 to 8 hexadecimal digits.\n";
}

// Three result lines of a completed run.
void ThreeLines(HardeningTest&, const Outcome& o) {
  const std::vector<std::string> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), 3u) << Describe(o);
  EXPECT_TRUE(ParseCode(lines[0]).has_value()) << lines[0];
  EXPECT_EQ(lines[2], "Ready");
}

TEST_F(HostileCasesTest, RomFiles) {
  sample::SampleRomOptions brokenPair;
  brokenPair.validChecksum = false;
  sample::SampleRomOptions wrongTitle;
  wrongTitle.title = "SOMETHING ELSE";
  sample::SampleRomOptions japanese;
  japanese.title = "TORVENNA KAIROS";
  const std::string tooLong = std::string(300, 'q') + ".smc";
  Check({
      {"missing file", {}, Randomize("missing.smc"), 1, kFileNotFound, {}, ""},
      {"missing folder", {}, Randomize("no/such/rom.smc"), 1, kInvalidPath, {}, ""},
      {"no ROM path at all", {}, Randomize(""), 1, "QuelmRandomizer: No ROM path given.\n", {}, ""},
      {"no ROM path at all, JSON wanted",
       {},
       Randomize("", {"--json"}),
       1,
       "QuelmRandomizer: No ROM path given.\n",
       {},
       {},
       [](HardeningTest&, const Outcome& o) {
         const nlohmann::json j = nlohmann::json::parse(o.out);
         EXPECT_EQ(j.at("output"), nullptr);
         EXPECT_EQ(j.at("messages"),
                   nlohmann::json::array({"QuelmRandomizer: No ROM path given."}));
       }},
      {"a folder",
       [](HardeningTest& t) { fs::create_directories(t.dir_ / "folder.smc"); },
       Randomize("folder.smc"),
       1,
       kAccessDenied,
       {},
       ""},
      // Opening a pipe for reading waits for a writer; the program must not wait with it.
      {"named pipe", Fifo("pipe.smc"), Randomize("pipe.smc"), 1, kAccessDenied, {}, ""},
      {"symbolic link to itself",
       [](HardeningTest& t) { fs::create_symlink("loop.smc", t.dir_ / "loop.smc"); },
       Randomize("loop.smc"),
       1,
       kInvalidPath,
       {},
       ""},
      {"file name longer than the system allows",
       {},
       Randomize(tooLong),
       1,
       kInvalidFilename,
       {},
       ""},
      {"empty file",
       File("empty.smc", [] { return std::vector<uint8_t>(); }),
       Randomize("empty.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       ""},
      {"100 bytes",
       File("tiny.smc", [] { return std::vector<uint8_t>(100, 0x5A); }),
       Randomize("tiny.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       ""},
      {"1 MB with a broken checksum pair (taken as headered)",
       File("pair.smc", [=] { return sample::BuildSampleRom(brokenPair); }),
       Randomize("pair.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       ""},
      {"another title",
       File("other.smc", [=] { return sample::BuildSampleRom(wrongTitle); }),
       Randomize("other.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       ""},
      {"Japanese edition",
       File("jp.smc", [=] { return sample::BuildSampleRom(japanese); }),
       Randomize("jp.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       ""},
      {"first 600 KB of a stand-in",
       File("short.smc",
            [] {
              return std::vector<uint8_t>(CleanImage().begin(), CleanImage().begin() + 600 * 1024);
            }),
       Randomize("short.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       ""},
      {"1 MB less one byte",
       File("less.smc",
            [] { return std::vector<uint8_t>(CleanImage().begin(), CleanImage().end() - 1); }),
       Randomize("less.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       ""},
      // A clean image followed by 63 MB more: larger than any cartridge. Sparse, so the test
      // writes only the first megabyte.
      {"64 MB file",
       [](HardeningTest& t) { fs::resize_file(t.Put("huge.smc", CleanImage()), 64u << 20); },
       Randomize("huge.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       ""},
  });
}

TEST_F(HostileCasesTest, SeedsAndCodes) {
  const std::string digits = "110011111111111111111";
  const std::string good = "0.0.2.9-1a2b3c4d-Medium-Dynamic-" + digits;
  ASSERT_EQ(ParseCode(good)->seedText, "1a2b3c4d") << "the version moved on: update the codes";
  const auto run = [](std::vector<std::string> more) {
    std::vector<std::string> args = {"randomize", "clean.smc", "-o", "out.smc"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  std::vector<HostileCase> cases = {
      // A seed that cannot be honoured is refused: a script must never get another image than
      // the one it named. Only leaving --seed out lets the clock give the seed.
      {"letters",
       {},
       run({"--seed", "zzz"}),
       2,
       BadSeed("zzz", "a character that is not a hexadecimal digit"),
       {},
       ""},
      {"nine digits",
       {},
       run({"--seed", "100000000"}),
       2,
       BadSeed("100000000", "more than 8 characters"),
       {},
       ""},
      {"eight digits after 0x",
       {},
       run({"--seed", "0x12345678"}),
       2,
       BadSeed("0x12345678", "more than 8 characters"),
       {},
       ""},
      {"empty seed", {}, run({"--seed", ""}), 2, BadSeed("", "empty"), {}, ""},
      {"sign alone", {}, run({"--seed", "-"}), 2, BadSeed("-", "no hexadecimal digit"), {}, ""},
      {"code whose seed is not hexadecimal",
       {},
       run({"--code", "0.0.2.9-zzzzzzzz-Medium-Dynamic-" + digits}),
       2,
       BadSeedInCode("zzzzzzzz", "a character that is not a hexadecimal digit"),
       {},
       ""},
      {"code with an empty seed field",
       {},
       run({"--code", "0.0.2.9--Medium-Dynamic-" + digits}),
       2,
       BadSeedInCode("", "empty"),
       {},
       ""},
      {"code with a nine-digit seed",
       {},
       run({"--code", "0.0.2.9-1a2b3c4d0-Medium-Dynamic-" + digits}),
       2,
       BadSeedInCode("1a2b3c4d0", "more than 8 characters"),
       {},
       ""},
      {"code and seed together",
       {},
       run({"--code", good, "--seed", "1"}),
       2,
       "--code already sets seed, difficulty, mode and options; give it alone.\n",
       {},
       ""},
      // The good code, and the same code ending in "-", are accepted.
      {"good code",
       {},
       run({"--code", good}),
       0,
       "QuelmRandomizer: Code OK\n",
       {"out.smc"},
       {},
       [&](HardeningTest&, const Outcome& o) { EXPECT_EQ(Lines(o.out).at(0), good); }},
      {"good code ending in -",
       {},
       run({"--code", good + "-"}),
       0,
       "QuelmRandomizer: Code OK\n",
       {"out.smc"},
       {},
       [&](HardeningTest&, const Outcome& o) { EXPECT_EQ(Lines(o.out).at(0), good); }},
      {"acceptable seed with sign and prefix",
       {},
       run({"--seed", "-0x1f"}),
       0,
       "",
       {"out.smc"},
       {},
       ThreeLines},
  };
  // Codes of every refused shape.
  const std::string refused[] = {
      "",                                                     // no field at all
      "nonsense",                                             // one field
      "0.0.2.9-1a2b3c4d-Medium-Dynamic",                      // four fields
      "0.0.2.9-1a2b3c4d-Medium-Dynamic-" + digits + "-1",     // six fields
      "0.0.2.9-1a2b3c4d--Medium-Dynamic-" + digits,           // two "-" in a row
      "0.0.2.8-1a2b3c4d-Medium-Dynamic-" + digits,            // another version
      "0.0.2.9.0-1a2b3c4d-Medium-Dynamic-" + digits,          // a longer version
      "0.0.2.9-1a2b3c4d-medium-Dynamic-" + digits,            // difficulty in lower case
      "0.0.2.9-1a2b3c4d-Extreme-Dynamic-" + digits,           // no such difficulty
      "0.0.2.9-1a2b3c4d-Medium-dynamic-" + digits,            // mode in lower case
      "0.0.2.9-1a2b3c4d-Medium-Dynamic-" + digits.substr(1),  // 20 digits
      "0.0.2.9-1a2b3c4d-Medium-Dynamic-" + digits + "0",      // 22 digits
      "0.0.2.9-1a2b3c4d-Medium-Dynamic-11001111111111111111"
      "3",         // a digit above 2
      " " + good,  // version with a space
  };
  for (const std::string& code : refused) {
    ASSERT_FALSE(ParseCode(code).has_value()) << code;
    cases.push_back(
        {"refused code \"" + code + "\"", {}, run({"--code", code}), 2, kCodeFailed, {}, ""});
  }
  Check(cases);
}

TEST_F(HostileCasesTest, Targets) {
  const long nameMax = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 20);
  const std::string longest = std::string(static_cast<size_t>(nameMax) - 4, 'n') + ".smc";
  const std::string notUtf8 = "bad\xFF\xFE.smc";
  const auto to = [](const std::string& target, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"randomize", "clean.smc", "--seed", "77", "-o", target};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  std::vector<HostileCase> cases = {
      // The temporary file beside the target must leave room for the longest legal name.
      {"longest name the folder allows", {}, to(longest), 0, "", {longest}, {}, ThreeLines},
      {"one byte longer", {}, to(longest + "x"), 1, kInvalidFilename, {}, ""},
      {"missing folder", {}, to("missing/out.smc"), 1, kInvalidPath, {}, ""},
      {"folder",
       [](HardeningTest& t) { fs::create_directories(t.dir_ / "folder.smc"); },
       to("folder.smc"),
       1,
       kAccessDenied,
       {},
       ""},
      // A pipe would keep the program waiting for a reader; it is refused, never written.
      {"named pipe",
       Fifo("pipe.smc"),
       to("pipe.smc"),
       2,
       "Refusing to write the randomized image to pipe.smc: it is a named pipe, not a file; "
       "choose another output path.\n",
       {},
       ""},
      {"named pipe as spoiler report",
       Fifo("pipe.txt"),
       to("out.smc", {"--spoiler", "pipe.txt"}),
       2,
       "Refusing to write the spoiler report to pipe.txt: it is a named pipe, not a file; "
       "choose another output path.\n",
       {},
       ""},
      // The image is written under the exact bytes of its name; the JSON says so without failing.
      {"JSON of a name that is not UTF-8",
       {},
       to(notUtf8, {"--json"}),
       0,
       "",
       {notUtf8},
       {},
       [](HardeningTest&, const Outcome& o) {
         const nlohmann::json j = nlohmann::json::parse(o.out);
         EXPECT_EQ(j.at("output"), "bad\xEF\xBF\xBD\xEF\xBF\xBD.smc");
         EXPECT_EQ(j.at("outputBytes"), "626164fffe2e736d63");
         EXPECT_EQ(j.at("status"), "Ready");
       }},
      {"spoiler over the image",
       {},
       to("out.smc", {"--spoiler", "out.smc"}),
       2,
       "Refusing to write -o and --spoiler to the same file out.smc; give each its own path.\n",
       {},
       ""},
      {"spoiler in a missing folder",
       {},
       to("out.smc", {"--spoiler", "missing/spoiler.txt"}),
       1,
       kInvalidPath,
       {},
       ""},
  };
  // Two outputs of one run under one name: refused before anything is written, naming both.
  const auto clash = [](std::string first, std::string second, std::string path) {
    return "Refusing to write " + first + " and " + second + " to the same file " + path +
           "; give each its own path.\n";
  };
  cases.push_back({"image and patch",
                   {},
                   to("x.smc", {"--patch", "x.smc"}),
                   2,
                   clash("-o", "--patch", "x.smc"),
                   {},
                   ""});
  cases.push_back({"both reports",
                   {},
                   to("out.smc", {"--spoiler", "s", "--spoiler-json", "./s"}),
                   2,
                   clash("--spoiler", "--spoiler-json", "./s"),
                   {},
                   ""});
  cases.push_back({"patch and report",
                   {},
                   to("out.smc", {"--patch", "p", "--spoiler", "sub/../p"}),
                   2,
                   clash("--patch", "--spoiler", "sub/../p"),
                   {},
                   ""});
  cases.push_back({"patch as a hard link of the image",
                   [](HardeningTest& t) {
                     t.Put("old.smc", {1, 2, 3});
                     fs::create_hard_link(t.dir_ / "old.smc", t.dir_ / "old.bps");
                   },
                   to("old.smc", {"--patch", "old.bps"}),
                   2,
                   clash("-o", "--patch", "old.bps"),
                   {},
                   ""});
  cases.push_back({"JSON of a refusal",
                   {},
                   to("x.smc", {"--patch", "x.smc", "--json"}),
                   2,
                   clash("-o", "--patch", "x.smc"),
                   {},
                   {},
                   [](HardeningTest&, const Outcome& o) {
                     const nlohmann::json j = nlohmann::json::parse(o.out);
                     EXPECT_EQ(j.at("exitStatus"), 2);
                     EXPECT_EQ(j.at("output"), nullptr);
                   }});
  // The source ROM, under every name that leads to it.
  fs::create_symlink(source_, dir_ / "link.smc");
  fs::create_hard_link(source_, dir_ / "hard.smc");
  for (const std::string& target :
       {source_.string(), std::string("clean.smc"), std::string("./missing/../clean.smc"),
        std::string("link.smc"), std::string("hard.smc")}) {
    cases.push_back({"source ROM as " + target,
                     {},
                     to(target),
                     2,
                     "Refusing to write the randomized image over the source ROM clean.smc; "
                     "choose another output path with -o.\n",
                     {},
                     ""});
  }
  if (fs::is_character_file("/dev/full") && ::access("/dev/full", W_OK) == 0) {
    // A device is written in place, never replaced: here every write fails.
    cases.push_back({"full device", {}, to("/dev/full"), 1, kWriteError, {}, ""});
    // The image is the run's last file: when it fails, the reports and the patch written before
    // it go again, and nothing of the run is left.
    cases.push_back(
        {"full device after reports and patch",
         {},
         to("/dev/full", {"--spoiler", "s.txt", "--spoiler-json", "s.json", "--patch", "p.bps"}),
         1,
         kWriteError,
         {},
         ""});
  }
  Check(cases);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.smc"));
}

// The info command reads and expands on the copy in memory only. A file of a size no cartridge
// image has is named as such before anything is read from it.
TEST_F(HostileCasesTest, Info) {
  const auto info = [](const std::string& file) { return std::vector<std::string>{"info", file}; };
  const std::string wrongRom = "QuelmRandomizer: Wrong ROM. Please open Quelm (US/JP) ROM.\n";
  const auto sized = [](const char* name, size_t size) {
    return File(name, [size] {
      return std::vector<uint8_t>(CleanImage().begin(), CleanImage().begin() + size);
    });
  };
  const auto tooSmall = [](const std::string& file, size_t size) {
    return HostileCase{"",
                       {},
                       {},
                       1,
                       "QuelmRandomizer: Too small to be a ROM: " + std::to_string(size) +
                           " bytes, too short to hold a cartridge header.\n",
                       {},
                       "File: " + file + "\nFile size: " + std::to_string(size) +
                           " bytes\nCan be randomized: no\n"};
  };
  std::vector<HostileCase> cases = {
      {"named pipe", Fifo("pipe.smc"), info("pipe.smc"), 1, kAccessDenied, {}, ""},
      {"64 MB file",
       [](HardeningTest& t) { fs::resize_file(t.Put("huge.smc", CleanImage()), 64u << 20); },
       info("huge.smc"),
       1,
       "QuelmRandomizer: Too large to be a ROM: 67108864 bytes, more than the 16777216 bytes of "
       "the largest image this program reads.\n",
       {},
       "File: huge.smc\nFile size: 67108864 bytes\nCan be randomized: no\n"},
      {"lists that cost too much to decode",
       File("costly.smc", [] { return testing_support::ManyLargeBlocks(1000); }),
       info("costly.smc"),
       1,
       kOpenOrExpandFailed,
       {},
       {},
       [](HardeningTest&, const Outcome& o) {
         EXPECT_NE(o.out.find("Can be randomized: no\n"), std::string::npos);
       }},
      {"another title, right size",
       File("other.smc",
            [] {
              sample::SampleRomOptions o;
              o.title = "SOMETHING ELSE";
              return sample::BuildSampleRom(o);
            }),
       info("other.smc"),
       1,
       wrongRom,
       {},
       {},
       [](HardeningTest&, const Outcome& o) {
         EXPECT_NE(o.out.find("Copier header: no\n"), std::string::npos) << o.out;
       }},
  };
  for (const size_t size : {size_t{0}, size_t{100}, size_t{512}, size_t{513}, size_t{0x7FFF}}) {
    const std::string name = "small" + std::to_string(size) + ".smc";
    HostileCase c = tooSmall(name, size);
    c.name = std::to_string(size) + " bytes";
    c.prepare = sized(name.c_str(), size);
    c.args = info(name);
    cases.push_back(c);
  }
  Check(cases);
}

}  // namespace
}  // namespace quelm::hostile
