#pragma once
#include <iosfwd>

#include "cli/randomize_command.h"
#include "run/run.h"

namespace quelm::cli {

// Adds --difficulty, --mode and --options, the choices of the form besides the seed and the option
// flags, to a command that makes runs (randomize, batch).
void AddFormOptions(CLI::App& command, RandomizeArgs& args);

// The run's options from the arguments of `randomize`: a code, or the seed, difficulty, mode and
// option flags. A seed that is not acceptable, in --seed or in a code, is a usage error like any
// other: the run must not quietly take the clock's seed instead of the one the user named. Only
// leaving --seed out lets the clock give the seed. Returns false after telling `err` why.
bool OptionsFromArguments(const RandomizeArgs& args, RunOptions& options, std::ostream& err);

}  // namespace quelm::cli
