// quelm-randomizer: the command-line front end. Same engine and same bytes as the desktop program.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/cli_texts.h"
#include "cli/info_command.h"
#include "cli/randomize_command.h"
#include "platform/product_version.h"

int main(int argc, char** argv) {
  using namespace quelm::cli;
  const std::string version = quelm::GetProductVersion().value_or("???");

  CLI::App app{
      "QuelmRandomizer " + version +
          ": turns a clean ROM image of the SNES game Quelm into a randomized variant.\n"
          "Every run prints a randomization code; `randomize ROM --code CODE` rebuilds the same "
          "image byte for byte.\n\n"
          "Examples:\n"
          "  quelm-randomizer info Quelm.smc\n"
          "  quelm-randomizer randomize Quelm.smc --seed 1a2b3c4d --difficulty Hard\n"
          "  quelm-randomizer randomize Quelm.smc --no-candles --reverse always -o out.smc\n"
          "  quelm-randomizer randomize Quelm.smc --code 0.0.2.9-1a2b3c4d-Medium-Dynamic-110011111111111111111\n",
      "quelm-randomizer"};
  app.set_version_flag("--version", version);
  app.require_subcommand(1);

  RandomizeArgs randomizeArgs;
  InfoArgs infoArgs;
  CLI::App* randomize = AddRandomizeCommand(app, randomizeArgs);
  CLI::App* info = AddInfoCommand(app, infoArgs);

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  if (randomize->parsed()) return RunRandomizeCommand(randomizeArgs, std::cout, std::cerr);
  if (info->parsed()) return RunInfoCommand(infoArgs, std::cout, std::cerr);
  return kExitUsage;
}
