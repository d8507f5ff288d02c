#pragma once
// The program's standard streams as the system hands them over and as it leaves them: a closed
// descriptor is never left for a file to take, a reader that goes away does not kill the program,
// and output that could not be delivered is a failure, never a silent success.
#include <iosfwd>
#include <string>
#include <vector>

namespace quelm::cli {

// (A closed descriptor is given the null device by OpenNullOnClosedStandardStreams in
// platform/standard_streams.h; what the program prints is then lost, which FinishStandardOutput
// reports as a failure.)

// A reader that closes its end of a pipe makes writes fail (EPIPE) instead of ending the program
// with SIGPIPE, so that the program stops cleanly and says so. No effect on Windows.
void IgnoreBrokenPipe();

// The files a command wrote, in order, as they are named to the user: when standard output turns
// out to be lost, the message says what exists nonetheless.
void NoteWrittenFile(const std::string& path);
const std::vector<std::string>& WrittenFiles();

// Flushes standard output and checks that it was delivered. When a write failed (now or before,
// `out` tells), or when `outputWasClosed` and the command succeeded (its results are lost), tells
// on `err` what was lost and which files were written, and returns the failure exit status (1);
// otherwise returns `status`.
int FinishStandardOutput(int status, bool outputWasClosed, std::ostream& out, std::ostream& err);

}  // namespace quelm::cli
