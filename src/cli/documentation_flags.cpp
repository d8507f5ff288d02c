/*
 * Adds two hidden flags whose callbacks build an outline from the parser's definitions as they
 * stand during parsing. They write it as a manual page or a bash completion script to `out`, then
 * throw CLI::Success, which stops parsing before any subcommand runs and which main turns into
 * exit code 0.
 */
#include "cli/documentation_flags.h"

#include <CLI/CLI.hpp>

#include "cli/bash_completion.h"
#include "cli/cli_outline.h"
#include "cli/cli_texts.h"
#include "cli/man_page.h"

namespace quelm::cli {

void AddDocumentationFlags(CLI::App& app, const std::string& version, std::ostream& out) {
  // `app` and `out` are captured by reference, so both must outlive parsing. The empty group hides
  // the flag from help, and it also keeps the flag out of the outline.
  app.add_flag_callback("--man-page",
                        [&app, version, &out] {
                          const ManPageExtras extras{
                              .source = std::string(kAppTitle) + " " + version,
                              .exitStatuses = kExitStatuses,
                              .seeAlso = "QuelmRandomizer(1)"};
                          WriteManPage(OutlineOf(app), extras, out);
                          throw CLI::Success();
                        })
      ->group("");
  app.add_flag_callback("--bash-completion",
                        [&app, &out] {
                          WriteBashCompletion(OutlineOf(app), out);
                          throw CLI::Success();
                        })
      ->group("");
}

}  // namespace quelm::cli
