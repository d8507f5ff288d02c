#pragma once
// The quelm-sample-rom command: writes one stand-in image to a file.
#include <ostream>
#include <string>
#include <vector>

namespace quelm::sample {

// Runs the command with its arguments (program name excluded):
//   SEED OUT [--headered] [--title TEXT]
// SEED is a decimal or 0x-prefixed hexadecimal 32-bit number. Returns the exit code: 0 when the
// image was written, 2 on a usage error or a failed write (explained on `err`).
int RunSampleRomCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quelm::sample
