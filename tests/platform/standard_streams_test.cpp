// Closed standard descriptors at start-up: each gets the null device, so that the program's next
// file cannot take descriptor 0, 1 or 2 and receive text meant for the terminal. Each case runs in
// a child process, which may close its own descriptors freely.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/standard_streams.h"

namespace quelm {
namespace {

// Whether `fd` is open on the null device.
bool IsNullDevice(int fd) {
  struct stat open {};
  struct stat null {};
  return ::fstat(fd, &open) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(open.st_mode) &&
         open.st_rdev == null.st_rdev;
}

// What the child found, one bit per failed check (0: all held).
enum Failure : int {
  kWrongAnswer = 1,       // the returned "standard output was closed" was wrong
  kNotNull = 2,           // a descriptor that was closed is not the null device now
  kOpenTouched = 4,       // a descriptor that was open is no longer what it was
  kFileTookStandard = 8,  // a file opened afterwards got descriptor 0, 1 or 2
  kWrongAccess = 16,      // standard input is not readable, or output/error not writable
};

int RunInChild(std::array<bool, 3> closed) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The child keeps a pipe's end on every open descriptor, to tell it from the null device.
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(99);
    for (int fd = 0; fd <= 2; ++fd) {
      if (closed[static_cast<size_t>(fd)]) {
        ::close(fd);
      } else {
        ::dup2(fd == 0 ? ends[0] : ends[1], fd);
      }
    }
    ::close(ends[0]);  // the pipe was made while 0-2 were open: its ends lie above them
    ::close(ends[1]);
    for (int fd = 0; fd <= 2; ++fd) {
      if (closed[static_cast<size_t>(fd)] && ::fcntl(fd, F_GETFD) != -1) ::_exit(98);
    }

    int failures = 0;
    if (OpenNullOnClosedStandardStreams() != closed[1]) failures |= kWrongAnswer;
    for (int fd = 0; fd <= 2; ++fd) {
      if (closed[static_cast<size_t>(fd)]) {
        if (!IsNullDevice(fd)) failures |= kNotNull;
        const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
        if (access != (fd == 0 ? O_RDONLY : O_WRONLY)) failures |= kWrongAccess;
      } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) failures |= kOpenTouched;
      }
    }
    const int file = ::open("/dev/zero", O_RDONLY);
    if (file >= 0 && file <= 2) failures |= kFileTookStandard;
    ::_exit(failures);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(OpenNullOnClosedStandardStreams, GivesEachClosedDescriptorTheNullDeviceAndLeavesTheOthers) {
  const std::array<std::array<bool, 3>, 6> kCases{{
      {false, false, false},
      {false, true, false},
      {true, false, false},
      {false, false, true},
      {false, true, true},
      {true, true, true},
  }};
  for (const auto& closed : kCases) {
    const std::string name = std::string("closed: ") + (closed[0] ? "0 " : "") +
                             (closed[1] ? "1 " : "") + (closed[2] ? "2" : "");
    EXPECT_EQ(RunInChild(closed), 0) << name;
  }
}

}  // namespace
}  // namespace quelm
#endif
