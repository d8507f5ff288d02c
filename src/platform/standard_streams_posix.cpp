// The POSIX half of the standard streams.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"

namespace quelm {
namespace {

bool IsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Opens the null device on the lowest free descriptor, which is `fd` when the ones below it are
// open: the descriptors are checked in order.
void OpenNullOn(int fd) {
  const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

}  // namespace

bool OpenNullOnClosedStandardStreams() {
  bool outputClosed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (IsOpen(fd)) continue;
    if (fd == 1) outputClosed = true;
    OpenNullOn(fd);
  }
  return outputClosed;
}

void UseBinaryStandardStreams() {}

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) != 0;
}

int CloseCopyOfStandardOutput() {
  const int copy = ::dup(STDOUT_FILENO);
  if (copy >= 0 && ::close(copy) != 0) return errno;
  return 0;
}

}  // namespace quelm
