#pragma once
#include <iosfwd>

#include "cli/randomize_command.h"
#include "run/run.h"

namespace quelm::cli {

// Adds --difficulty, --mode and --options, the choices of the form besides the seed and the option
// flags, to a command that makes runs (randomize, batch).
void AddFormOptions(CLI::App& command, RandomizeArgs& args);

// The run's options from the arguments of `randomize`: a code, or the seed, difficulty, mode and
// option flags. Returns false after telling `err` why on a usage error.
bool OptionsFromArguments(const RandomizeArgs& args, RunOptions& options, std::ostream& err);

}  // namespace quelm::cli
