#pragma once
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace quelm::cli {

// Adds the hidden flags --man-page and --bash-completion: each writes its document, made from the
// parser's definitions as they stand when the command line is parsed, to `out` and ends the run
// with exit code 0. The build writes the installed manual page and completion script with them.
void AddDocumentationFlags(CLI::App& app, const std::string& version, std::ostream& out);

}  // namespace quelm::cli
