/*
 * Generates a bash completion script from a command outline: a file-name helper, a main function
 * named after the program, and one case arm per subcommand. The main function looks for the first
 * subcommand word before the cursor. With none found, it offers the subcommand names and the
 * top-level options. Otherwise that subcommand's arm completes an option's value from the previous
 * word, option names after a dash, and file names or nothing for other words.
 */
#include "cli/bash_completion.h"

#include <string>
#include <vector>

namespace quelm::cli {
namespace {

// Words joined by `separator`; the names come from our own definitions (letters, digits, dashes).
std::string Join(const std::vector<std::string>& words, const char* separator) {
  std::string out;
  // No separator goes before the first word, so an empty list gives an empty string and a single
  // word comes back unchanged.
  for (const std::string& w : words) out += (out.empty() ? "" : separator) + w;
  return out;
}

std::string FunctionName(const std::string& program) {
  std::string name = "_";
  // Dashes and dots become underscores behind a leading underscore: "quelm-cli" gives
  // "_quelm_cli".
  for (char c : program) name += (c == '-' || c == '.') ? '_' : c;
  return name;
}

std::vector<std::string> OptionNames(const CommandOutline& command) {
  std::vector<std::string> names;
  for (const OptionOutline& o : command.options) {
    // Every alias of every option is listed, so both a short and a long name complete.
    names.insert(names.end(), o.names.begin(), o.names.end());
  }
  return names;
}

// The `case` arms that complete the value after an option: its accepted values or file names.
void WriteValueCases(const CommandOutline& command, std::ostream& out) {
  std::vector<std::string> fileValued;
  for (const OptionOutline& o : command.options) {
    // An option without a value name takes no value, so no word after it needs completing.
    if (o.valueName.empty()) continue;
    if (o.choices.empty()) {
      // Options with a value but no fixed choices complete file names; they are collected so they
      // can share one arm.
      fileValued.insert(fileValued.end(), o.names.begin(), o.names.end());
      continue;
    }
    out << "        " << Join(o.names, "|") << ")\n"
        << "          COMPREPLY=($(compgen -W '" << Join(o.choices, " ") << "' -- \"$cur\"))\n"
        << "          return ;;\n";
  }
  // All file-valued options share one case pattern, their names joined with "|".
  if (!fileValued.empty()) {
    out << "        " << Join(fileValued, "|") << ")\n"
        << "          _quelm_complete_files\n"
        << "          return ;;\n";
  }
}

// Inside the arm, the value cases run first and return when the previous word is a value-taking
// option. Only then does the current word get option names or positional completion.
void WriteCommandArm(const CommandOutline& command, std::ostream& out) {
  out << "    " << command.name << ")\n"
      << "      case $prev in\n";
  WriteValueCases(command, out);
  out << "      esac\n"
      << "      if [[ $cur == -* ]]; then\n"
      << "        COMPREPLY=($(compgen -W '" << Join(OptionNames(command), " ")
      << "' -- \"$cur\"))\n"
      << "      else\n"
      << (command.positionals.empty() ? "        COMPREPLY=()\n"
                                      : "        _quelm_complete_files\n")
      << "      fi\n"
      << "      ;;\n";
}

}  // namespace

void WriteBashCompletion(const CommandOutline& command, std::ostream& out) {
  std::vector<std::string> subcommands;
  for (const CommandOutline& sub : command.subcommands) subcommands.push_back(sub.name);
  // Top-level words are the subcommand names followed by the top-level command's own options.
  std::vector<std::string> topWords = subcommands;
  for (const std::string& name : OptionNames(command)) topWords.push_back(name);

  // Bash splits "--opt=value" into the words "--opt", "=" and "value". A current word of "=" means
  // the value is still empty, and a previous word of "=" means the option name sits two words
  // back.
  out << "# bash completion for " << command.name << "\n"
      << "# Written by " << command.name << " --bash-completion from its own option definitions.\n"
      << "\n"
      << "_quelm_complete_files() {\n"
      << "  compopt -o filenames 2>/dev/null\n"
      << "  local IFS=$'\\n'\n"
      << "  COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "}\n"
      << "\n"
      << FunctionName(command.name) << "() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      << "  # --option=value: bash splits at the equals sign.\n"
      << "  if [[ $cur == = ]]; then\n"
      << "    cur=\"\"\n"
      << "  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
      << "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
      << "  fi\n"
      << "  local command=\"\" i\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    case ${COMP_WORDS[i]} in\n"
      << "      " << Join(subcommands, "|") << ")\n"
      << "        command=${COMP_WORDS[i]}\n"
      << "        break ;;\n"
      << "    esac\n"
      << "  done\n"
      << "  case $command in\n"
      << "    \"\")\n"
      << "      COMPREPLY=($(compgen -W '" << Join(topWords, " ") << "' -- \"$cur\"))\n"
      << "      ;;\n";
  // Each subcommand's arm follows the empty-command arm inside the same case statement.
  for (const CommandOutline& sub : command.subcommands) WriteCommandArm(sub, out);
  out << "  esac\n"
      << "}\n"
      << "complete -F " << FunctionName(command.name) << ' ' << command.name << '\n';
}

}  // namespace quelm::cli
