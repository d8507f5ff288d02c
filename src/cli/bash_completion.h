#pragma once
#include <ostream>

#include "cli/cli_outline.h"

namespace quelm::cli {

// Writes a bash completion script for a command with subcommands: subcommand names, each
// command's options, the accepted values of options that name them, file names for other values
// and for positional arguments.
void WriteBashCompletion(const CommandOutline& command, std::ostream& out);

}  // namespace quelm::cli
