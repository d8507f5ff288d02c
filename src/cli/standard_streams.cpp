/*
 * Keeps a process-wide list of the files a command wrote and checks at the end that standard
 * output was delivered. FinishStandardOutput flushes the C++ stream and C stdout, closes the copy
 * of standard output, and on a failure, or a closed output after a result-printing status, lists
 * on err the files that exist and returns kExitNoImage.
 */
#include "cli/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "cli/cli_texts.h"
#include "platform/standard_streams.h"

namespace quelm::cli {
namespace {

// A function-local static, so the list is empty on first use whatever the order of static
// initialization.
std::vector<std::string>& Written() {
  static std::vector<std::string> files;
  return files;
}

}  // namespace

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
  // Cleared first so an errno left by earlier calls is not taken for this flush's error; the first
  // error found is the one reported.
  errno = 0;
  out.flush();
  bool failed = !out;
  int error = failed ? errno : 0;
  if (std::fflush(stdout) != 0) {
    failed = true;
    if (error == 0) error = errno;
  }
  if (const int closeError = CloseCopyOfStandardOutput(); closeError != 0) {
    failed = true;
    if (error == 0) error = closeError;
  }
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
