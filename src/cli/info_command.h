#pragma once
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace quelm::cli {

struct InfoArgs {
  std::string romPath;
  bool json = false;
};

CLI::App* AddInfoCommand(CLI::App& app, InfoArgs& args);

// Describes a ROM file and tells whether it can be randomized; exit code 0 when it can, 1 when
// it cannot (the reason is shown as the desktop program shows it).
int RunInfoCommand(const InfoArgs& args, std::ostream& out, std::ostream& err);

}  // namespace quelm::cli
