// The Windows half of the standard streams: the C runtime's descriptors over the system's handles.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/standard_streams.h"

namespace quelm {
namespace {

bool IsOpen(int fd) {
  return ::_get_osfhandle(fd) != -1;
}

// Opens the null device on the lowest free descriptor, which is `fd` when the ones below it are
// open: the descriptors are checked in order.
void OpenNullOn(int fd) {
  const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
  if (opened >= 0 && opened != fd) {
    ::_dup2(opened, fd);
    ::_close(opened);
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

void UseBinaryStandardStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool StandardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

int CloseCopyOfStandardOutput() {
  return 0;
}

}  // namespace quelm
