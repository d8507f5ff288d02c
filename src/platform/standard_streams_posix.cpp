// The POSIX half of the standard streams.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"
#include "platform/standard_streams_internal.h"

namespace quelm::standard_streams_internal {

bool IsOpen(int fd) {
  // A descriptor counts as open unless fcntl fails with EBADF. Any other failure is taken as open,
  // so nothing is opened over it.
  return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

void OpenNullOn(int fd) {
  // Standard input gets a read-only null device; output and error get write-only ones.
  const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  // An open that landed on another number is moved onto fd, and the extra copy is closed.
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

}  // namespace quelm::standard_streams_internal

namespace quelm {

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
