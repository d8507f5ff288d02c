#pragma once
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quelm::cli {

// What the parser knows about one option or positional argument, in the form the manual page and
// the shell completion need. Hidden options (no group) are left out.
struct OptionOutline {
  std::vector<std::string> names;    // "-o", "--output"; a negating form such as "--no-candles" too
  std::string valueName;             // "OUT", "ROM"; empty for a flag
  std::vector<std::string> choices;  // the accepted values, when the option names them
  std::string description;
  std::string group;  // heading the help shows it under, e.g. "Options"
  bool positional = false;
  bool required = false;
};

// A command with its arguments and subcommands, in the order they were added.
struct CommandOutline {
  std::string name;  // "quelm-randomizer", "randomize", ...
  std::string description;
  std::string footer;
  std::vector<OptionOutline> positionals;
  std::vector<OptionOutline> options;
  std::vector<CommandOutline> subcommands;
};

// Walks the parser's own definitions, so the documents made from the outline list exactly what
// the parser accepts.
CommandOutline OutlineOf(const CLI::App& app);

}  // namespace quelm::cli
