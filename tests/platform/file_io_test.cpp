// Saving a file: long names, targets that are no regular file, and a program killed while it
// writes. The save runs in a child process where a case could block or must be killed, so that a
// fault shows as a failed case instead of a hung test program.
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../support/test_directory.h"
#include "platform/file_error.h"
#include "platform/file_io_posix.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;
using posix::Temporary;

std::vector<uint8_t> Pattern(size_t size, uint8_t start) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(start + i * 7);
  return bytes;
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t Save(const fs::path& p, const std::vector<uint8_t>& bytes, Temporary temporary) {
  const std::span<const uint8_t> parts[] = {bytes};
  return posix::WriteFileAtomically(p.string(), parts, temporary);
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// How a child process ended, as a failure message shows it.
struct ChildEnd {
  bool exited = false;
  int code = -1;   // exit code, when it exited
  int signal = 0;  // the signal that ended it, otherwise
};

// Runs `body` in a child process that the alarm ends after 10 seconds; its result is the exit code.
ChildEnd InChild(const std::function<int()>& body, const std::function<void()>& limits = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    if (limits) limits();
    ::_exit(body() & 0xFF);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildEnd end;
  end.exited = WIFEXITED(status);
  if (end.exited) end.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

class FileIoTest : public ::testing::TestWithParam<Temporary> {
 protected:
  void SetUp() override {
    dir_ = test::FreshTestDirectory("quelm_file_io", std::to_string(static_cast<int>(GetParam())));
  }
  void TearDown() override { test::RemoveTestDirectory(dir_); }
  fs::path dir_;
};

TEST_P(FileIoTest, LongestNameTheSystemAllowsIsSaved) {
  const long nameMax = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 20);
  const std::vector<uint8_t> bytes = Pattern(5000, 1);
  for (const size_t length : {static_cast<size_t>(nameMax), static_cast<size_t>(nameMax) - 4}) {
    SCOPED_TRACE(length);
    const fs::path target = dir_ / (std::string(length - 4, 'n') + ".smc");
    EXPECT_EQ(Save(target, bytes, GetParam()), 0u);
    EXPECT_EQ(ReadAll(target), bytes);
    EXPECT_EQ(Listing(dir_), std::set<std::string>{target.filename()});  // nothing else
    fs::remove(target);
  }
  // One byte more than the system allows is still the name's own fault.
  const fs::path overlong = dir_ / std::string(static_cast<size_t>(nameMax) + 1, 'n');
  EXPECT_EQ(Save(overlong, bytes, GetParam()), file_error::kInvalidFilename);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_P(FileIoTest, ReplacesATargetKeepingItsPermissions) {
  const fs::path target = dir_ / "out.smc";
  std::ofstream(target) << "old";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::vector<uint8_t> bytes = Pattern(70000, 3);
  ASSERT_EQ(Save(target, bytes, GetParam()), 0u);
  EXPECT_EQ(ReadAll(target), bytes);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Listing(dir_), std::set<std::string>{"out.smc"});
}

// Named pipes (with and without a reader) and sockets are refused at once: writing to a pipe
// waits for a reader or feeds one, and renaming a file over either would replace the node.
TEST_P(FileIoTest, TargetsThatAreNoFileNorDeviceAreRefusedWithoutWaiting) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool withReader;
  };
  const Case cases[] = {
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, false},
      {"named pipe with a reader",
       [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, true},
      {"socket",
       [](const fs::path& p) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(s, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(p.string().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, p.c_str());
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / "t";  // short: socket paths are limited to about 100 bytes
    c.make(target);
    int reader = -1;
    if (c.withReader) reader = ::open(target.c_str(), O_RDONLY | O_NONBLOCK);
    const fs::file_type type = fs::status(target).type();
    const ChildEnd end =
        InChild([&] { return static_cast<int>(Save(target, Pattern(1 << 20, 5), GetParam())); });
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal
                            << (end.signal == SIGALRM ? " (the save waited: a hang)" : "");
    EXPECT_EQ(end.code, static_cast<int>(file_error::kAccessDenied));
    EXPECT_EQ(fs::status(target).type(), type);  // the node is still there, not replaced
    EXPECT_EQ(Listing(dir_), std::set<std::string>{"t"});
    if (reader >= 0) {
      char byte;
      EXPECT_LE(::read(reader, &byte, 1), 0) << "the pipe received bytes";
      ::close(reader);
    }
    fs::remove(target);
  }
}

// A save killed part way (here by the file size limit) leaves the previous target as it was.
// With unnamed files it leaves nothing else either; a named temporary left behind lies in the
// target's folder and carries the program's stem.
TEST_P(FileIoTest, SaveKilledWhileWritingLeavesThePreviousTarget) {
  const fs::path target = dir_ / "out.smc";
  const std::vector<uint8_t> previous = Pattern(1000, 9);
  {
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(previous.data()), previous.size());
  }
  const ChildEnd end =
      InChild([&] { return static_cast<int>(Save(target, Pattern(4 << 20, 1), GetParam())); },
              [] {
                ::signal(SIGXFSZ, SIG_DFL);
                const rlimit limit{1 << 20, 1 << 20};
                ::setrlimit(RLIMIT_FSIZE, &limit);
              });
  ASSERT_FALSE(end.exited) << "the save was not killed: exit " << end.code;
  EXPECT_EQ(end.signal, SIGXFSZ);
  EXPECT_EQ(ReadAll(target), previous);
  std::set<std::string> left = Listing(dir_);
  left.erase("out.smc");
  if (GetParam() == Temporary::kUnnamedWherePossible) {
#ifdef __linux__
    EXPECT_TRUE(left.empty()) << "left behind: " << *left.begin();
#endif
  } else {
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->rfind(kTemporaryStem, 0), 0u) << *left.begin();
    // The stem, the writer's process id (at most 7 digits), a dash and 6 letters: short enough to
    // sit beside any name, and enough for a later save to tell whether its writer is gone.
    EXPECT_LE(left.begin()->size(), kTemporaryStem.size() + 7 + 1 + 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, FileIoTest,
                         ::testing::Values(Temporary::kUnnamedWherePossible, Temporary::kNamed),
                         [](const auto& info) {
                           return info.param == Temporary::kNamed ? std::string("Named")
                                                                  : std::string("Unnamed");
                         });

}  // namespace
}  // namespace quelm
