// quelm-randomizer: the command-line front end. Same engine and same bytes as the desktop program.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "cli/batch_command.h"
#include "cli/cli_texts.h"
#include "cli/documentation_flags.h"
#include "cli/info_command.h"
#include "cli/patch_command.h"
#include "cli/progress_line.h"
#include "cli/randomize_command.h"
#include "cli/standard_streams.h"
#include "cli/verify_command.h"
#include "formats/json_value.h"
#include "platform/console_text.h"
#include "platform/product_version.h"
#include "platform/standard_streams.h"
#include "platform/system_text.h"

namespace {

// Whether the command line asks for JSON: a usage error then prints its one object too.
bool WantsJson(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--") break;
    if (args[i] == "--json") return true;
  }
  return false;
}

// The one object of a --json command that stopped before it ran.
void PrintJsonRefusal(const std::string& message, int status) {
  quelm::JsonValue j = quelm::JsonValue::Object();
  j["exitStatus"] = status;
  j["messages"] = quelm::JsonValue(std::vector<std::string>{message});
  std::cout << j.Dump() << '\n';
}

// Lists "--candles, --no-candles" without the "{false}" tag the parser puts on negating names.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* opt, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(opt, positional);
    for (size_t at; (at = name.find("{false}")) != std::string::npos;) name.erase(at, 7);
    size_t comma;
    for (size_t from = 0; (comma = name.find(',', from)) != std::string::npos; from = comma + 2) {
      name.insert(comma + 1, " ");
    }
    return name;
  }
};

int RunProgram(int argc, char** argv) {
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
          "  quelm-randomizer randomize Quelm.smc --code " +
          version + "-1a2b3c4d-Medium-Dynamic-110011111111111111111\n",
      "quelm-randomizer"};
  app.formatter(std::make_shared<HelpFormatter>());
  app.footer(
      "Files:\n"
      "  A run reads the ROM it is given and never writes to it. It writes only the files its "
      "options name: the randomized image (-o, else <code>.smc in the current directory), "
      "--patch, --spoiler and --spoiler-json; batch writes into its --out-dir, with index.json "
      "and index.csv. The JSON spoiler follows docs/spoiler.schema.json (installed as "
      "/usr/share/doc/quelm-randomizer/spoiler.schema.json).");
  // A ROM path such as /tmp/x.smc is a path on every platform: CLI11 built for Windows would take
  // it for a "/option". Options are written --name there too. Set before the subcommands are
  // added, which copy it.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", version);
  AddDocumentationFlags(app, version, std::cout);
  app.require_subcommand(1);

  RandomizeArgs randomizeArgs;
  InfoArgs infoArgs;
  CLI::App* randomize = AddRandomizeCommand(app, randomizeArgs);
  CLI::App* info = AddInfoCommand(app, infoArgs);
  BatchArgs batchArgs;
  CLI::App* batch = AddBatchCommand(app, batchArgs);
  ApplyPatchArgs applyPatchArgs;
  CLI::App* applyPatch = AddApplyPatchCommand(app, applyPatchArgs);
  VerifyArgs verifyArgs;
  CLI::App* verify = AddVerifyCommand(app, verifyArgs);

  quelm::UseBinaryStandardStreams();
  quelm::UseConsoleText();
  const std::vector<std::string> args = quelm::Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& a : args) pointers.push_back(a.c_str());

  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    if (WantsJson(args)) PrintJsonRefusal(e.what(), kExitUsage);
    return kExitUsage;
  } catch (const std::logic_error&) {
    // The parser reads a value given to a flag ("--candles=maybe") as a number and lets the
    // conversion's exception through: a usage error all the same.
    std::cerr << kFlagValueRefused << "\nRun with --help for more information.\n";
    if (WantsJson(args)) PrintJsonRefusal(std::string(kFlagValueRefused), kExitUsage);
    return kExitUsage;
  }

  if (randomize->parsed()) return RunRandomizeCommand(randomizeArgs, std::cout, std::cerr);
  if (info->parsed()) return RunInfoCommand(infoArgs, std::cout, std::cerr);
  if (batch->parsed())
    return RunBatchCommand(batchArgs, std::cout, std::cerr, quelm::StandardErrorIsTerminal());
  if (applyPatch->parsed()) return RunApplyPatchCommand(applyPatchArgs, std::cout, std::cerr);
  if (verify->parsed()) return RunVerifyCommand(verifyArgs, std::cout, std::cerr);
  return kExitUsage;
}

// Says that the program stopped on an unexpected failure. Only C stdio here: the streams may be
// what failed.
int StoppedByInternalError(const char* what) {
  std::fflush(stdout);
  std::fprintf(stderr, "QuelmRandomizer: stopped by an internal error (%s). Please report it.\n",
               what);
  return quelm::cli::kExitNoImage;
}

}  // namespace

// The last resort: whatever goes wrong, the program ends with a message and exit status 1, never
// by an uncaught exception (which would abort with a signal and no explanation).
int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard descriptor would otherwise be the next file's.
  const bool outputClosed = quelm::OpenNullOnClosedStandardStreams();
  quelm::cli::IgnoreBrokenPipe();
  int status;
  try {
    status = RunProgram(argc, argv);
  } catch (const std::exception& e) {
    status = StoppedByInternalError(e.what());
  } catch (...) {
    status = StoppedByInternalError("unknown exception");
  }
  return quelm::cli::FinishStandardOutput(status, outputClosed, std::cout, std::cerr);
}
