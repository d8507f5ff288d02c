#include "cli/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "cli/cli_texts.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quelm::cli {
namespace {

std::vector<std::string>& Written() {
  static std::vector<std::string> files;
  return files;
}

// Whether descriptor `fd` is open.
bool IsOpen(int fd) {
#ifdef _WIN32
  return ::_get_osfhandle(fd) != -1;
#else
  return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
#endif
}

// Opens the null device on the lowest free descriptor, which is `fd` when the ones below it are
// open: the descriptors are checked in order.
void OpenNullOn(int fd) {
#ifdef _WIN32
  const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
  if (opened >= 0 && opened != fd) {
    ::_dup2(opened, fd);
    ::_close(opened);
  }
#else
  const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
#endif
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

void IgnoreBrokenPipe() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

void NoteWrittenFile(const std::string& path) {
  Written().push_back(path);
}

const std::vector<std::string>& WrittenFiles() {
  return Written();
}

int FinishStandardOutput(int status, bool outputWasClosed, std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  bool failed = !out;
  int error = failed ? errno : 0;
  if (std::fflush(stdout) != 0) {
    failed = true;
    if (error == 0) error = errno;
  }
#ifndef _WIN32
  // Some file systems report a failed write only when the file is closed. Closing a duplicate
  // asks the same of the system while stdout stays valid for whatever still prints at exit.
  const int copy = ::dup(STDOUT_FILENO);
  if (copy >= 0 && ::close(copy) != 0) {
    failed = true;
    if (error == 0) error = errno;
  }
#endif
  if (!failed && (!outputWasClosed || (status != kExitReady && status != kExitStageError))) {
    // A closed output matters only when the command had results to print: a refusal said all
    // it had to say on stderr.
    return status;
  }
  err << kAppTitle << ": the results could not be written to standard output ("
      << (outputWasClosed ? "it is closed"
          : error != 0    ? std::strerror(error)
                          : "write failed")
      << ").";
  if (Written().empty()) {
    err << " No file was written.\n";
  } else {
    err << " Written nonetheless:";
    for (const std::string& path : Written()) err << ' ' << path;
    err << " (info shows the randomization code an image holds).\n";
  }
  err.flush();
  return kExitNoImage;
}

}  // namespace quelm::cli
