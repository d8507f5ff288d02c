#pragma once
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "cli/cli_outline.h"

namespace quelm::cli {

struct ExitStatusText;

// What a manual page tells beyond the options the parser defines.
struct ManPageExtras {
  std::string source;  // footer, e.g. "QuelmRandomizer 0.0.2.9"
  std::span<const ExitStatusText> exitStatuses;
  std::string_view seeAlso;  // e.g. "QuelmRandomizer(1)"
};

// Writes the manual page (section 1, man macros) of a command and its subcommands. The
// description's paragraph that starts with "Examples:" becomes the EXAMPLES section.
void WriteManPage(const CommandOutline& command, const ManPageExtras& extras, std::ostream& out);

}  // namespace quelm::cli
