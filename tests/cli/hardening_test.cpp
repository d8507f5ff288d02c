// Damaged and hostile input for the built quelm-randomizer: files that are missing, unreadable,
// too small, too large, of another game or edition, already randomized, truncated or with broken
// lists and packed blocks; refused codes; targets that cannot be written. Every case must end with
// a clear message and an exit status (never a crash or a hang), must leave the source ROM exactly
// as it was, and must write no output file when the run fails. A failed save keeps the previous
// target and leaves no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/costly_images.h"
#include "cli_test_support.h"
#include "randomizer/code.h"
#include "rom/quelm_core.h"
#include "run/run.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;

constexpr char kOpenOrExpandFailed[] = "QuelmRandomizer: Error opening or expanding ROM\n";
constexpr char kCodeFailed[] =
    "QuelmRandomizer: Code FAILED.  Make sure version number matches first string\n";
constexpr char kFileNotFound[] = "Error: File not found.\n";
constexpr char kAccessDenied[] = "Error: Access deined.\n";
constexpr char kInvalidPath[] = "Error: Invalid path.\n";
constexpr char kWriteError[] = "Error: Write error.\n";

// A run that takes longer than this is a hang; a normal run takes well under a second.
constexpr int kHangSeconds = 60;
constexpr int kTimedOut = 124;  // exit status of `timeout` when it had to stop the program

// Where the structures that the damaged images break lie in an unexpanded image.
constexpr uint32_t kObjectListPointers = 0x80D81B;  // one word per stage, offsets in bank 0x85
constexpr uint32_t kObjectBank = 0x850000;
constexpr uint32_t kObjectAreaEnd = 0xBCF8;     // end of the object lists within bank 0x85
constexpr uint32_t kStageLoadLists = 0x86889C;  // first per-stage load-list table
constexpr uint32_t kLoadListBank = 0x860000;
constexpr uint32_t kStageCount = 68;
static_assert(LoRomToOffset(kObjectListPointers) == 0x581B);
static_assert(LoRomToOffset(kStageLoadLists) == 0x3089C);

// Where an already expanded image of the older generation carries its marker.
constexpr uint32_t kLegacyMarkerOffset = 0x187FC0;
constexpr char kLegacyMarker[] = "EXPANDED ROM  ";  // fourteen characters and the zero byte
constexpr uint32_t kLinkRecords = 0x104000;         // SNES 0xA0C000, 16 bytes per stage
constexpr uint32_t kCodeTextEnd = 0x107FB0;
static_assert(OffsetToLoRom(kLinkRecords) == 0xA0C000);

using namespace cli_test;

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, to show that a run left no file behind.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

std::string Join(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// Content, permissions and modification time of a file: what "left alone" means.
struct FileState {
  bool exists = false;
  std::vector<uint8_t> bytes;
  mode_t mode = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileState&) const = default;
};

FileState Snapshot(const fs::path& p) {
  FileState s;
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return s;
  s.exists = true;
  s.bytes = ReadBytes(p);
  s.mode = st.st_mode;
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

uint16_t Get16(const std::vector<uint8_t>& image, uint32_t at) {
  return static_cast<uint16_t>(image.at(at) | image.at(at + 1) << 8);
}
uint32_t Get24(const std::vector<uint8_t>& image, uint32_t at) {
  return Get16(image, at) | static_cast<uint32_t>(image.at(at + 2)) << 16;
}
void Put16(std::vector<uint8_t>& image, uint32_t at, uint16_t v) {
  image.at(at) = static_cast<uint8_t>(v);
  image.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
void Put24(std::vector<uint8_t>& image, uint32_t at, uint32_t v) {
  Put16(image, at, static_cast<uint16_t>(v));
  image.at(at + 2) = static_cast<uint8_t>(v >> 16);
}

// The clean stand-in image (1 MB, no copier header), built once.
const std::vector<uint8_t>& CleanImage() {
  static const std::vector<uint8_t> image = sample::BuildSampleRom({});
  return image;
}

// One entry of a load list: where its 3-byte source field lies and the block it names.
struct LoadListEntry {
  uint32_t sourceField = 0;  // image offset
  uint32_t source = 0;       // SNES address of the packed block's length word
};

// The entries of the load list at SNES address `address`, read as the expansion reads them.
std::vector<LoadListEntry> EntriesOf(const std::vector<uint8_t>& image, uint32_t address) {
  std::vector<LoadListEntry> entries;
  uint32_t at = LoRomToOffset(address);
  const uint16_t header = Get16(image, at);
  if (header == 0xFFFF) return entries;
  const uint32_t kind = header & 0xFCFFu;
  const uint32_t destSize = kind == 0 || kind == 2 || kind == 3 || kind == 0xA001 ? 2 : 3;
  for (at += 2; Get16(image, at) != 0xFFFF;) {
    if (kind == 2 && Get16(image, at) == 0xFFFE) {
      at += 9;
      continue;
    }
    entries.push_back({at + destSize, Get24(image, at + destSize)});
    if (kind == 0xA001) break;
    at += destSize + 3;
  }
  return entries;
}

// The entries of the first stage load list (table 0x3089C) that has any.
std::vector<LoadListEntry> FirstStageListEntries(const std::vector<uint8_t>& image) {
  for (uint32_t s = 0; s < kStageCount; ++s) {
    const uint32_t word = Get16(image, LoRomToOffset(kStageLoadLists) + 2 * s);
    if (word == 0xFFFF) continue;
    std::vector<LoadListEntry> entries = EntriesOf(image, kLoadListBank | word);
    if (!entries.empty()) return entries;
  }
  return {};
}

// Image offsets of every stage's object list (pointer table at 0x581B, lists in bank 0x85).
std::vector<uint32_t> ObjectListOffsets(const std::vector<uint8_t>& image) {
  std::vector<uint32_t> lists;
  for (uint32_t s = 0; s < kStageCount; ++s) {
    lists.push_back(
        LoRomToOffset(kObjectBank | Get16(image, LoRomToOffset(kObjectListPointers) + 2 * s)));
  }
  return lists;
}

// --- The damaged images ------------------------------------------------------------------------

// The first block a stage list names gets a length word that runs its stream past the end of the
// 1 MB image: the entry points at the image's last two bytes, which hold the length 0xFFFF.
std::vector<uint8_t> BlockRunningPastTheEnd() {
  std::vector<uint8_t> image = CleanImage();
  const std::vector<LoadListEntry> entries = FirstStageListEntries(image);
  const uint32_t last = static_cast<uint32_t>(image.size()) - 2;
  Put24(image, entries.at(0).sourceField, OffsetToLoRom(last));
  Put16(image, last, 0xFFFF);
  return image;
}

// The first block a stage list names keeps its place, but its length word claims 0xFFFF bytes:
// the decoder reads on through whatever follows it.
std::vector<uint8_t> BlockWithOverlongStream() {
  std::vector<uint8_t> image = CleanImage();
  const std::vector<LoadListEntry> entries = FirstStageListEntries(image);
  Put16(image, LoRomToOffset(entries.at(0).source), 0xFFFF);
  return image;
}

// Every entry of a stage's first load list names a block at the very top of the address space,
// whose length word would straddle the end of the 4 MB image.
std::vector<uint8_t> ListSourcesAtTheTop() {
  std::vector<uint8_t> image = CleanImage();
  for (const LoadListEntry& e : FirstStageListEntries(image)) Put24(image, e.sourceField, 0xFFFFFF);
  return image;
}

// Every entry of a stage's first load list names a block in work RAM, outside the cartridge.
std::vector<uint8_t> ListSourcesInWorkRam() {
  std::vector<uint8_t> image = CleanImage();
  for (const LoadListEntry& e : FirstStageListEntries(image)) Put24(image, e.sourceField, 0x7E8000);
  return image;
}

// Every per-stage load-list table word points at the last word of bank 0x86, so the list headers
// straddle the bank's end.
std::vector<uint8_t> ListTablesAtTheBankEnd() {
  std::vector<uint8_t> image = CleanImage();
  for (uint32_t table : {0x3089Cu, 0x30B45u, 0x30000u, 0x3031Eu}) {
    for (uint32_t s = 0; s < kStageCount; ++s) Put16(image, table + 2 * s, 0xFFFE);
  }
  return image;
}

// The whole object-list area (first list to the area's end) holds records that are never a
// terminator: no list ends where it should.
std::vector<uint8_t> ObjectListsWithoutTerminator() {
  std::vector<uint8_t> image = CleanImage();
  const std::vector<uint32_t> lists = ObjectListOffsets(image);
  const uint32_t from = *std::min_element(lists.begin(), lists.end());
  const uint32_t to = LoRomToOffset(kObjectBank | kObjectAreaEnd);
  static constexpr uint8_t kRecord[6] = {0x11, 0x00, 0x21, 0x00, 0x01, 0x02};
  for (uint32_t at = from; at < to; ++at) image.at(at) = kRecord[(at - from) % 6];
  return image;
}

// Every stage's object list pointer names the last bytes of bank 0x85, so the first record
// straddles the bank's end and nothing there terminates it.
std::vector<uint8_t> ObjectPointersAtTheBankEnd() {
  std::vector<uint8_t> image = CleanImage();
  for (uint32_t s = 0; s < kStageCount; ++s) {
    Put16(image, LoRomToOffset(kObjectListPointers) + 2 * s, 0xFFFD);
  }
  return image;
}

// A stand-in expanded by the engine, carrying the older expansion marker, so that the run takes
// it as expanded and uses it as it is.
std::vector<uint8_t> LegacyExpandedImage(bool breakLastStageExit) {
  QuelmCore core;
  core.LoadFromBytes(CleanImage());
  EXPECT_NE(core.Identify(), 0);
  EXPECT_TRUE(core.Expand());
  std::vector<uint8_t> image(core.Image().begin(), core.Image().end());
  std::memcpy(image.data() + kLegacyMarkerOffset, kLegacyMarker, sizeof kLegacyMarker);
  EXPECT_GE(Get16(image, 0x107FCE), 3);  // so the object lists are read from bank 0xA1
  const uint32_t lastExit = kLinkRecords + 16 * (kStageCount - 1);
  EXPECT_EQ(image.at(lastExit), kStageCount);      // stage 67 leads out of the game's stages
  if (breakLastStageExit) image.at(lastExit) = 0;  // back to the first stage: the links loop
  return image;
}

// --- The fixture -------------------------------------------------------------------------------

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// How the program's end shows in a failure message.
std::string Describe(const Outcome& o) {
  std::string text = "exit " + std::to_string(o.exitCode);
  if (o.exitCode == kTimedOut) text += " (did not finish within the time limit: a hang)";
  if (o.exitCode > 128) text += " (ended by signal " + std::to_string(o.exitCode - 128) + ")";
  return text + "\nstdout: " + o.out + "\nstderr: " + o.err;
}

struct RunAs {
  bool unprivileged = false;  // as user nobody when the test runs as root
  std::string shellPrefix;    // shell commands in front of the program (limits)
};

RunAs Unprivileged() {
  RunAs as;
  as.unprivileged = true;
  return as;
}

RunAs AfterShell(const std::string& prefix) {
  RunAs as;
  as.shellPrefix = prefix;
  return as;
}

class HardeningTest : public ::testing::Test {
 public:  // the case tables' functions build their files through the fixture
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string stem = "quelm_harden_" + std::to_string(::getpid()) + "_" + name;
    dir_ = fs::temp_directory_path() / stem;
    io_ = fs::temp_directory_path() / (stem + "_io");
    for (const fs::path& d : {dir_, io_}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    // Reachable and writable by an unprivileged user too, so that only the file modes decide.
    fs::permissions(dir_, fs::perms::all);
    source_ = Put("clean.smc", CleanImage());
    Watch(source_);
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::remove_all(io_, ec);
  }

  fs::path Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    WriteBytes(p, bytes);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read);
    return p;
  }

  // Files that no run may change: checked after every run.
  void Watch(const fs::path& p) { watched_.push_back({p, Snapshot(p)}); }

  // Whether runs as an unprivileged user are possible here; when not, the reason.
  std::optional<std::string> UnprivilegedUnavailable() {
    if (::geteuid() != 0) return std::nullopt;  // file modes already bind this user
    if (!fs::exists("/usr/bin/setpriv") && !fs::exists("/bin/setpriv")) {
      return "running as root and setpriv (util-linux) is missing, so the run cannot drop to "
             "user nobody";
    }
    const Outcome probe = Run({"--version"}, Unprivileged());
    if (probe.exitCode != 0) {
      return "user nobody cannot run " + Binary() + " (" + Describe(probe) + ")";
    }
    return std::nullopt;
  }

  // Runs the program in the test's folder, stdout and stderr captured outside it.
  Outcome Run(const std::vector<std::string>& args, const RunAs& as = {}) {
    std::string command = "cd " + Quote(dir_.string()) + " && " + as.shellPrefix + "timeout -k 5 " +
                          std::to_string(kHangSeconds) + " ";
    if (as.unprivileged && ::geteuid() == 0) {
      command += "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    }
    command += Quote(Binary());
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((io_ / "stdout.txt").string()) + " 2>" +
               Quote((io_ / "stderr.txt").string()) + " </dev/null";
    const int status = std::system(command.c_str());
    Outcome o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = ReadText(io_ / "stdout.txt");
    o.err = ReadText(io_ / "stderr.txt");
    for (const auto& [path, state] : watched_) {
      EXPECT_TRUE(Snapshot(path) == state) << path << " changed in a run of " << args.at(0);
    }
    return o;
  }

  fs::path dir_, io_, source_;
  std::vector<std::pair<fs::path, FileState>> watched_;
};

// --- Bad ROM files -----------------------------------------------------------------------------

struct BadRomCase {
  const char* name;
  std::function<fs::path(HardeningTest&)> make;  // writes the file, returns the ROM argument
  int exitCode;
  std::string err;  // the whole of stderr
};

class BadRomTest : public HardeningTest {
 protected:
  // Runs every case: the expected message and status, nothing on stdout, no file written.
  void Check(const std::vector<BadRomCase>& cases, const RunAs& as = {}) {
    for (const BadRomCase& c : cases) {
      SCOPED_TRACE(c.name);
      const fs::path rom = c.make(*this);
      std::error_code ec;
      if (fs::is_regular_file(rom, ec)) Watch(rom);
      const std::set<std::string> before = Listing(dir_);
      const Outcome o = Run({"randomize", rom.string(), "--seed", "1a2b3c4d", "-o", "out.smc"}, as);
      EXPECT_EQ(o.exitCode, c.exitCode) << Describe(o);
      EXPECT_EQ(o.err, c.err) << Describe(o);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
    }
  }
};

TEST_F(BadRomTest, FilesThatAreNoCleanImageAreRefusedWithAMessage) {
  sample::SampleRomOptions brokenPair;
  brokenPair.validChecksum = false;
  sample::SampleRomOptions wrongTitle;
  wrongTitle.title = "SOMETHING ELSE";
  sample::SampleRomOptions japanese;
  japanese.title = "TORVENNA KAIROS";
  const auto file = [](std::string name, std::function<std::vector<uint8_t>()> bytes) {
    return [name, bytes](HardeningTest& t) { return t.Put(name, bytes()); };
  };
  const std::vector<BadRomCase> cases = {
      {"missing file", [](HardeningTest& t) { return t.dir_ / "missing.smc"; }, 1, kFileNotFound},
      {"missing folder", [](HardeningTest& t) { return t.dir_ / "no" / "such" / "rom.smc"; }, 1,
       kInvalidPath},
      {"a folder",
       [](HardeningTest& t) {
         fs::create_directories(t.dir_ / "folder.smc");
         return t.dir_ / "folder.smc";
       },
       1, kAccessDenied},
      // Opening a pipe for reading waits for a writer; the program must not wait with it.
      {"named pipe",
       [](HardeningTest& t) {
         const fs::path p = t.dir_ / "pipe.smc";
         EXPECT_EQ(::mkfifo(p.c_str(), 0666), 0);
         return p;
       },
       1, kAccessDenied},
      {"symbolic link to itself",
       [](HardeningTest& t) {
         fs::create_symlink("loop.smc", t.dir_ / "loop.smc");
         return t.dir_ / "loop.smc";
       },
       1, kInvalidPath},
      {"file name longer than the system allows",
       [](HardeningTest& t) { return t.dir_ / (std::string(300, 'q') + ".smc"); }, 1,
       "Error: Invalid filename.\n"},
      {"empty file", file("empty.smc", [] { return std::vector<uint8_t>(); }), 1,
       kOpenOrExpandFailed},
      {"100 bytes", file("tiny.smc", [] { return std::vector<uint8_t>(100, 0x5A); }), 1,
       kOpenOrExpandFailed},
      {"1 MB with a broken checksum pair (taken as headered)",
       file("pair.smc", [=] { return sample::BuildSampleRom(brokenPair); }), 1,
       kOpenOrExpandFailed},
      {"another title", file("other.smc", [=] { return sample::BuildSampleRom(wrongTitle); }), 1,
       kOpenOrExpandFailed},
      {"Japanese edition", file("jp.smc", [=] { return sample::BuildSampleRom(japanese); }), 1,
       kOpenOrExpandFailed},
      {"first 600 KB of a stand-in",
       file("short.smc",
            [] {
              return std::vector<uint8_t>(CleanImage().begin(), CleanImage().begin() + 600 * 1024);
            }),
       1, kOpenOrExpandFailed},
      {"1 MB less one byte",
       file("less.smc",
            [] { return std::vector<uint8_t>(CleanImage().begin(), CleanImage().end() - 1); }),
       1, kOpenOrExpandFailed},
  };
  Check(cases);
}

TEST_F(BadRomTest, OversizedFileIsRefusedUnread) {
  // A clean image followed by 63 MB more: larger than any cartridge of the game. Sparse, so the
  // test writes only the first megabyte.
  const std::vector<BadRomCase> cases = {
      {"64 MB file",
       [](HardeningTest& t) {
         const fs::path p = t.Put("huge.smc", CleanImage());
         fs::resize_file(p, 64u * 1024 * 1024);
         return p;
       },
       1, kOpenOrExpandFailed},
  };
  Check(cases);
}

TEST_F(BadRomTest, ImageThisProgramSavedIsNotRandomizedAgain) {
  const Outcome first = Run({"randomize", source_.string(), "--seed", "5", "-o", "once.smc"});
  ASSERT_EQ(first.exitCode, 0) << Describe(first);
  Watch(dir_ / "once.smc");
  const std::vector<BadRomCase> cases = {
      {"randomized image", [](HardeningTest& t) { return t.dir_ / "once.smc"; }, 1,
       kOpenOrExpandFailed},
  };
  Check(cases);
}

TEST_F(BadRomTest, UnreadableFileAsUnprivilegedUser) {
  if (auto reason = UnprivilegedUnavailable()) GTEST_SKIP() << *reason;
  const std::vector<BadRomCase> cases = {
      {"file without read permission",
       [](HardeningTest& t) {
         const fs::path p = t.Put("locked.smc", CleanImage());
         fs::permissions(p, fs::perms::none);
         return p;
       },
       1, kAccessDenied},
  };
  Check(cases, Unprivileged());
}

// Damaged structures inside an otherwise clean image. A damaged list or block stops the
// expansion with a clear refusal; damage the expansion can still work around gives a run that
// completes and writes its image.
TEST_F(HardeningTest, DamagedStructuresGiveARefusalOrACompletedRun) {
  struct Case {
    const char* name;
    std::vector<uint8_t> (*make)();
    bool completes;  // false: refused with "Error opening or expanding ROM", exit 1
  };
  const Case cases[] = {
      {"packed block whose length word runs past the image end", BlockRunningPastTheEnd, false},
      // The decoder reads on through the following data and stays within its 128 KB: the block
      // is stored as it decodes.
      {"packed block whose length word claims 0xFFFF bytes", BlockWithOverlongStream, true},
      // An address in bank 0xA0 or above counts as already in the new space and stays as it is.
      {"load list naming blocks at the top of the address space", ListSourcesAtTheTop, true},
      {"load list naming blocks in work RAM", ListSourcesInWorkRam, false},
      {"load-list tables pointing at the end of their bank", ListTablesAtTheBankEnd, false},
      {"object lists without terminator", ObjectListsWithoutTerminator, false},
      {"object list pointers at the end of their bank", ObjectPointersAtTheBankEnd, false},
      // Decoding work is limited: such lists would otherwise keep the run busy for minutes.
      {"load lists naming a thousand packed blocks that never fit",
       [] { return testing_support::ManyLargeBlocks(1000); }, false},
      // An image taken as expanded is used as it is; its index stops decoding in time.
      {"expanded image naming one packed block thousands of times",
       testing_support::ExpandedImageNamingOneBlockThousandsOfTimes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> image = c.make();
    ASSERT_FALSE(image.empty());
    ASSERT_NE(image, CleanImage());
    const fs::path rom = Put("damaged.smc", image);
    Watch(rom);
    const std::set<std::string> before = Listing(dir_);
    const Outcome o = Run({"randomize", rom.string(), "--seed", "1a2b3c4d", "-o", "out.smc"});
    if (c.completes) {
      EXPECT_TRUE(o.exitCode == 0 || o.exitCode == 3) << Describe(o);
      EXPECT_EQ(Lines(o.out).size(), 3u) << Describe(o);
      EXPECT_EQ(fs::file_size(dir_ / "out.smc"), 0x400000u);
      fs::remove(dir_ / "out.smc");
    } else {
      EXPECT_EQ(o.exitCode, 1) << Describe(o);
      EXPECT_EQ(o.err, kOpenOrExpandFailed) << Describe(o);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
    }
    // The same run in this process: no write fell outside the image.
    QuelmCore core;
    const std::vector<uint8_t> file = ReadBytes(rom);
    RunOptions options = DefaultRunOptions();
    options.seedText = "1a2b3c4d";
    const bool prepared = PrepareSource(core, file);
    EXPECT_EQ(prepared, c.completes);
    if (prepared) EXPECT_TRUE(RunPasses(core, options, SystemSecondsSinceEpoch).produced);
    EXPECT_EQ(core.outOfRangeWrites, 0u);
    watched_.pop_back();
    fs::remove(rom);
  }
}

// The info command reads and expands the same way, on the copy in memory only.
TEST_F(HardeningTest, InfoOnHostileFiles) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe.smc").c_str(), 0666), 0);
  const fs::path huge = Put("huge.smc", CleanImage());
  fs::resize_file(huge, 64u * 1024 * 1024);
  const fs::path costly = Put("costly.smc", testing_support::ManyLargeBlocks(1000));
  const fs::path tiny = Put("tiny.smc", std::vector<uint8_t>(100, 0x5A));
  for (const fs::path& p : {huge, costly, tiny}) Watch(p);
  struct Case {
    fs::path file;
    std::string err;
  };
  const Case cases[] = {
      {dir_ / "pipe.smc", kAccessDenied},
      {huge, "QuelmRandomizer: Wrong ROM. Please open Quelm (US/JP) ROM.\n"},
      {tiny, "QuelmRandomizer: Wrong ROM. Please open Quelm (US/JP) ROM.\n"},
      {costly, kOpenOrExpandFailed},
  };
  const std::set<std::string> before = Listing(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    const Outcome o = Run({"info", c.file.string()});
    EXPECT_EQ(o.exitCode, 1) << Describe(o);
    EXPECT_EQ(o.err, c.err) << Describe(o);
    if (c.err != kAccessDenied) {
      EXPECT_NE(o.out.find("Can be randomized: no\n"), std::string::npos);
    }
  }
  EXPECT_EQ(Listing(dir_), before);
}

// --- Seeds and codes ---------------------------------------------------------------------------

TEST_F(HardeningTest, NineCharacterSeedWarnsAndTheClockGivesTheSeed) {
  const uint32_t from = static_cast<uint32_t>(std::time(nullptr));
  const Outcome o = Run({"randomize", source_.string(), "--seed", "1a2b3c4d0", "-o", "out.smc"});
  const uint32_t to = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_EQ(o.exitCode, 0) << Describe(o);
  EXPECT_NE(o.err.find("BAD"), std::string::npos) << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), 3u) << Describe(o);
  EXPECT_EQ(lines[2], "Ready");
  const std::optional<ParsedCode> code = ParseCode(lines[0]);
  ASSERT_TRUE(code.has_value()) << lines[0];
  const uint32_t seed = static_cast<uint32_t>(std::stoul(code->seedText, nullptr, 16));
  EXPECT_GE(seed, from);
  EXPECT_LE(seed, to);
  EXPECT_EQ(fs::file_size(dir_ / "out.smc"), 0x400000u);
}

TEST_F(HardeningTest, RefusedCodesOfEveryShape) {
  const std::string digits = "110011111111111111111";
  const std::string good = "0.0.2.9-1a2b3c4d-Medium-Dynamic-" + digits;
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
  const std::set<std::string> before = Listing(dir_);
  for (const std::string& code : refused) {
    SCOPED_TRACE("code \"" + code + "\"");
    ASSERT_FALSE(ParseCode(code).has_value());
    const Outcome o = Run({"randomize", source_.string(), "--code", code, "-o", "out.smc"});
    EXPECT_EQ(o.exitCode, 2) << Describe(o);
    EXPECT_EQ(o.err, kCodeFailed) << Describe(o);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
  }
  // The good code and the same code ending in "-" are accepted.
  for (const std::string& code : {good, good + "-"}) {
    const Outcome o = Run({"randomize", source_.string(), "--code", code, "-o", "out.smc"});
    EXPECT_EQ(o.exitCode, 0) << Describe(o);
    EXPECT_EQ(o.err, "QuelmRandomizer: Code OK\n");
    EXPECT_EQ(Lines(o.out).at(0), good);
  }
}

// --- Targets that cannot be written ------------------------------------------------------------

class WriteFailureTest : public HardeningTest {
 protected:
  // Runs one save that must fail: the message, exit 1, nothing on stdout, the previous target
  // (if any) untouched, and no new file in the folder.
  void CheckFailedSave(const std::string& target, const std::string& err, const RunAs& as = {}) {
    const std::set<std::string> before = Listing(dir_);
    const Outcome o = Run({"randomize", source_.string(), "--seed", "77", "-o", target}, as);
    EXPECT_EQ(o.exitCode, 1) << Describe(o);
    EXPECT_EQ(o.err, err) << Describe(o);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
  }

  // A target that holds an earlier image, watched so that every run must leave it as it is.
  fs::path PreviousTarget(const std::string& name) {
    std::vector<uint8_t> previous(0x400000, 0x5A);
    const fs::path p = Put(name, previous);
    Watch(p);
    return p;
  }
};

TEST_F(WriteFailureTest, MissingFolderIsAnInvalidPath) {
  CheckFailedSave((dir_ / "no" / "such" / "out.smc").string(), kInvalidPath);
  CheckFailedSave("missing/out.smc", kInvalidPath);
}

TEST_F(WriteFailureTest, OverlongFileNameIsAnInvalidFilename) {
  CheckFailedSave(std::string(300, 'q') + ".smc", "Error: Invalid filename.\n");
}

TEST_F(WriteFailureTest, FolderAsTargetIsRefused) {
  fs::create_directories(dir_ / "folder.smc");
  CheckFailedSave("folder.smc", kAccessDenied);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.smc"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder.smc"));
}

TEST_F(WriteFailureTest, WriteThatFailsHalfwayKeepsThePreviousTarget) {
  // A file size limit (in blocks of 512 or 1024 bytes, depending on the shell) far below 4 MB:
  // the write fails part way through the temporary file. SIGXFSZ is ignored, so the program sees
  // the failing write instead of being killed.
  const fs::path target = PreviousTarget("out.smc");
  CheckFailedSave(target.filename().string(), kWriteError,
                  AfterShell("trap '' XFSZ; ulimit -f 2048; "));
}

TEST_F(WriteFailureTest, ReadOnlyTargetAsUnprivilegedUser) {
  if (auto reason = UnprivilegedUnavailable()) GTEST_SKIP() << *reason;
  // The folder is writable by everyone, so only the file's own mode protects it.
  const fs::path target = dir_ / "readonly.smc";
  WriteBytes(target, std::vector<uint8_t>(0x400000, 0x5A));
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Watch(target);
  CheckFailedSave("readonly.smc", kAccessDenied, Unprivileged());
}

TEST_F(WriteFailureTest, FullDeviceIsWrittenInPlaceAndNotReplaced) {
  if (!fs::is_character_file("/dev/full") || ::access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "/dev/full is not a writable character device here";
  }
  CheckFailedSave("/dev/full", kWriteError);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_FALSE(fs::exists("/dev/full.tmp"));
}

TEST_F(WriteFailureTest, SourceRomIsNeverATarget) {
  fs::create_symlink(source_, dir_ / "link.smc");
  fs::create_hard_link(source_, dir_ / "hard.smc");
  const std::set<std::string> before = Listing(dir_);
  for (const std::string& target :
       {source_.string(), std::string("clean.smc"), std::string("./missing/../clean.smc"),
        std::string("link.smc"), std::string("hard.smc")}) {
    SCOPED_TRACE(target);
    const Outcome o = Run({"randomize", source_.string(), "--seed", "1", "-o", target});
    EXPECT_EQ(o.exitCode, 2) << Describe(o);
    EXPECT_NE(o.err.find("Refusing to write the randomized image over the source ROM"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "");
  }
  EXPECT_EQ(Listing(dir_), before);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.smc"));
}

TEST_F(WriteFailureTest, SpoilerThatCannotBeWrittenSavesNoImage) {
  const std::set<std::string> before = Listing(dir_);
  const Outcome o = Run({"randomize", source_.string(), "--seed", "77", "-o", "out.smc",
                         "--spoiler", "missing/spoiler.txt"});
  EXPECT_EQ(o.exitCode, 1) << Describe(o);
  EXPECT_EQ(o.err, kInvalidPath) << Describe(o);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
}

TEST_F(WriteFailureTest, SpoilerIsNeverWrittenOverTheImage) {
  const fs::path target = PreviousTarget("out.smc");
  const std::set<std::string> before = Listing(dir_);
  for (const std::string& spoiler : {std::string("out.smc"), target.string()}) {
    const Outcome o =
        Run({"randomize", source_.string(), "--seed", "77", "-o", "out.smc", "--spoiler", spoiler});
    EXPECT_EQ(o.exitCode, 2) << Describe(o);
    EXPECT_NE(o.err.find("Refusing to write the spoiler report over the randomized image"),
              std::string::npos)
        << o.err;
  }
  EXPECT_EQ(Listing(dir_), before);
}

// --- The status "Error" --------------------------------------------------------------------------

TEST_F(HardeningTest, StageOrderErrorStillWritesTheImage) {
  struct Case {
    const char* name;
    bool breakExit;
    std::vector<std::string> options;
    int exitCode;
    const char* status;
  };
  const Case cases[] = {
      {"links intact", false, {}, 0, "Ready"},
      {"stage 67 leads back to stage 0", true, {}, 3, "Error"},
      {"stage 67 leads back, stage order off", true, {"--no-stage-order"}, 0, "Ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path rom = Put("expanded.smc", LegacyExpandedImage(c.breakExit));
    Watch(rom);
    std::vector<std::string> args = {"randomize", rom.string(), "--seed",
                                     "1a2b3c4d",  "-o",         "out.smc"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, c.exitCode) << Describe(o);
    EXPECT_EQ(o.err, "");
    const std::vector<std::string> lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 3u) << Describe(o);
    EXPECT_EQ(lines[2], c.status);
    // The image is written all the same, with the code text in it.
    const std::vector<uint8_t> out = ReadBytes(dir_ / "out.smc");
    ASSERT_EQ(out.size(), 0x400000u);
    const std::string code = lines[0];
    EXPECT_EQ(std::string(out.begin() + kCodeTextEnd - code.size(), out.begin() + kCodeTextEnd),
              code);
    EXPECT_EQ(out[kCodeTextEnd], 0);
    fs::remove(dir_ / "out.smc");
    watched_.pop_back();
  }
}

}  // namespace
}  // namespace quelm
