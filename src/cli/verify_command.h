#pragma once
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace quelm::cli {

struct VerifyArgs {
  std::string cleanPath;
  std::string imagePath;
  bool json = false;
};

CLI::App* AddVerifyCommand(CLI::App& app, VerifyArgs& args);

// Reproduces the run whose code IMAGE holds from CLEAN_ROM and compares: exit 0 "identical",
// 1 when the images differ (the first ranges listed), 2 when no comparison can be made.
int RunVerifyCommand(const VerifyArgs& args, std::ostream& out, std::ostream& err);

}  // namespace quelm::cli
