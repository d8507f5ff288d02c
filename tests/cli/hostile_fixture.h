#pragma once
// The fixture of the hostile-input tests of the built quelm-randomizer: a folder per test with a
// clean stand-in image, runs with a time limit (a hang fails the test instead of stopping it),
// optionally as an unprivileged user or after shell limits, and files that no run may change.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"
#include "sample_rom/sample_rom.h"

namespace quelm::hostile {

namespace fs = std::filesystem;
using namespace cli_test;

inline constexpr char kOpenOrExpandFailed[] = "QuelmRandomizer: Error opening or expanding ROM\n";
inline constexpr char kCodeFailed[] =
    "QuelmRandomizer: Code FAILED.  Make sure version number matches first string\n";
inline constexpr char kFileNotFound[] = "Error: File not found.\n";
inline constexpr char kAccessDenied[] = "Error: Access deined.\n";
inline constexpr char kInvalidPath[] = "Error: Invalid path.\n";
inline constexpr char kInvalidFilename[] = "Error: Invalid filename.\n";
inline constexpr char kWriteError[] = "Error: Write error.\n";

// A run that takes longer than this is a hang; a normal run takes well under a second.
inline constexpr int kHangSeconds = 60;
inline constexpr int kTimedOut = 124;  // exit status of `timeout` when it had to stop the program

inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, to show that a run left no file behind.
inline std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

inline std::string Join(const std::set<std::string>& names) {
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

inline FileState Snapshot(const fs::path& p) {
  FileState s;
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return s;
  s.exists = true;
  if (S_ISREG(st.st_mode)) s.bytes = ReadBytes(p);
  s.mode = st.st_mode;
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

// The clean stand-in image (1 MB, no copier header), built once.
inline const std::vector<uint8_t>& CleanImage() {
  static const std::vector<uint8_t> image = sample::BuildSampleRom({});
  return image;
}

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// How the program's end shows in a failure message.
inline std::string Describe(const Outcome& o) {
  std::string text = "exit " + std::to_string(o.exitCode);
  if (o.exitCode == kTimedOut) text += " (did not finish within the time limit: a hang)";
  if (o.exitCode > 128) text += " (ended by signal " + std::to_string(o.exitCode - 128) + ")";
  return text + "\nstdout: " + o.out + "\nstderr: " + o.err;
}

struct RunAs {
  bool unprivileged = false;  // as user nobody when the test runs as root
  std::string shellPrefix;    // shell commands in front of the program (limits)
};

inline RunAs Unprivileged() {
  RunAs as;
  as.unprivileged = true;
  return as;
}

inline RunAs AfterShell(const std::string& prefix) {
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
    const int status = std::system(("(" + command + ")").c_str());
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

// One row of a hostile-input table: the files made before the run, the command, and what must
// follow: exit status, the whole of stderr, stdout where it matters, and the files afterwards.
struct HostileCase {
  std::string name;
  std::function<void(HardeningTest&)> prepare;  // makes the case's files (may be empty)
  std::vector<std::string> args;                // run in the test's folder
  int exitCode;
  std::string err;                   // the whole of stderr
  std::set<std::string> created{};   // files the run leaves that were not there before
  std::optional<std::string> out{};  // the whole of stdout, when it is checked
  std::function<void(HardeningTest&, const Outcome&)> check{};  // further checks
};

// A file of `bytes` made before the run.
inline std::function<void(HardeningTest&)> File(std::string name,
                                                std::function<std::vector<uint8_t>()> bytes) {
  return [name, bytes](HardeningTest& t) { t.Put(name, bytes()); };
}

inline std::function<void(HardeningTest&)> Fifo(std::string name) {
  return [name](HardeningTest& t) { ASSERT_EQ(::mkfifo((t.dir_ / name).c_str(), 0666), 0); };
}

class HostileCasesTest : public HardeningTest {
 protected:
  void Check(const std::vector<HostileCase>& cases, const RunAs& as = {}) {
    for (const HostileCase& c : cases) {
      SCOPED_TRACE(c.name);
      const std::set<std::string> before = Listing(dir_);
      if (c.prepare) c.prepare(*this);
      const size_t watchedBefore = watched_.size();
      for (const std::string& name : Listing(dir_)) {
        std::error_code ec;
        if (!before.count(name) && !fs::is_directory(dir_ / name, ec)) Watch(dir_ / name);
      }
      const std::set<std::string> prepared = Listing(dir_);
      const Outcome o = Run(c.args, as);
      EXPECT_EQ(o.exitCode, c.exitCode) << Describe(o);
      EXPECT_EQ(o.err, c.err) << Describe(o);
      if (c.out) {
        EXPECT_EQ(o.out, *c.out) << Describe(o);
      }
      std::set<std::string> expected = prepared;
      expected.insert(c.created.begin(), c.created.end());
      EXPECT_EQ(Listing(dir_), expected) << "in the folder: " << Join(Listing(dir_));
      if (c.check) c.check(*this, o);
      // Back to the folder as it was, for the next case.
      watched_.resize(watchedBefore);
      for (const std::string& name : Listing(dir_)) {
        if (!before.count(name)) fs::remove_all(dir_ / name);
      }
    }
  }
};

}  // namespace quelm::hostile
