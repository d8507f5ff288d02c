#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>

#include "cli/randomize_command.h"

namespace CLI {
class App;
}

namespace quelm::cli {

// Exit status of a batch stopped by SIGINT or SIGTERM (the shell's for an interrupted program).
constexpr int kExitInterrupted = 130;

// Arguments of `quelm-randomizer batch`.
struct BatchArgs {
  std::string romPath;
  size_t count = 0;
  std::string outDir;
  std::string firstSeed;
  std::string seedsPath;
  unsigned jobs = 0;  // 0: one per core
  bool patch = false;
  bool spoiler = false;
  bool json = false;
  bool force = false;
  RandomizeArgs form;  // difficulty, mode, options and option flags, as for randomize
};

// Registers the command and its options; `args` must outlive parsing.
CLI::App* AddBatchCommand(CLI::App& app, BatchArgs& args);

// Runs the command; returns the process exit code. The progress line is drawn on `err` only when
// `errIsTerminal` and not --json.
int RunBatchCommand(const BatchArgs& args, std::ostream& out, std::ostream& err,
                    bool errIsTerminal);

}  // namespace quelm::cli
