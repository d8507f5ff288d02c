// The Windows half of the standard streams: the C runtime's descriptors over the system's handles.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/standard_streams.h"
#include "platform/standard_streams_internal.h"

namespace quelm::standard_streams_internal {

bool IsOpen(int fd) {
  return ::_get_osfhandle(fd) != -1;
}

void OpenNullOn(int fd) {
  const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
  if (opened >= 0 && opened != fd) {
    ::_dup2(opened, fd);
    ::_close(opened);
  }
}

}  // namespace quelm::standard_streams_internal

namespace quelm {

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
