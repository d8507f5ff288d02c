/*
 * Copies a CLI11 app's registered options and subcommands into plain outline structures. The
 * app-level OutlineOf sorts the visible options into positionals and named options through the
 * option-level OutlineOf. That function uses ReadTypeName to split a value name from its set of
 * choices. The app-level OutlineOf also recurses into each visible subcommand.
 */
#include "cli/cli_outline.h"

#include <CLI/CLI.hpp>

namespace quelm::cli {
namespace {

// "NAME:{Easy,Medium,Hard}" -> value name "NAME", choices Easy, Medium, Hard. The parser appends
// each check's description to the type name; a set of accepted values reads "{a,b,c}".
void ReadTypeName(const std::string& typeName, OptionOutline& outline) {
  const size_t colon = typeName.find(':');
  outline.valueName = typeName.substr(0, colon);
  // Without a colon, the whole type name is the value name and there are no choices.
  if (colon == std::string::npos) return;
  const std::string check = typeName.substr(colon + 1);
  if (check.size() < 2 || check.front() != '{' || check.back() != '}') return;
  size_t from = 1;
  // Takes the text between the braces piece by piece, and the last piece ends at the closing
  // brace: "{a,b}" gives a and b, while "{}" gives none.
  while (from < check.size() - 1) {
    size_t comma = check.find(',', from);
    if (comma == std::string::npos) comma = check.size() - 1;
    outline.choices.push_back(check.substr(from, comma - from));
    from = comma + 1;
  }
}

OptionOutline OutlineOf(const CLI::Option& opt) {
  OptionOutline outline;
  outline.description = opt.get_description();
  outline.group = opt.get_group();
  outline.required = opt.get_required();
  outline.positional = !opt.nonpositional();
  if (outline.positional) {
    // A positional gets no dashed names; its own name serves as the value name.
    outline.valueName = opt.get_name(true);
    return outline;
  }
  for (const std::string& s : opt.get_snames()) outline.names.push_back("-" + s);
  for (const std::string& l : opt.get_lnames()) outline.names.push_back("--" + l);
  // Options that take no value, such as flags, get neither a value name nor choices.
  if (opt.get_type_size_max() > 0) ReadTypeName(opt.get_type_name(), outline);
  return outline;
}

}  // namespace

CommandOutline OutlineOf(const CLI::App& app) {
  CommandOutline outline;
  outline.name = app.get_name();
  outline.description = app.get_description();
  outline.footer = app.get_footer();
  for (const CLI::Option* opt : app.get_options()) {
    if (opt->get_group().empty()) continue;  // hidden
    OptionOutline o = OutlineOf(*opt);
    (o.positional ? outline.positionals : outline.options).push_back(std::move(o));
  }
  // Subcommands without a name or a group are left out, as hidden options are; each one kept is
  // outlined recursively.
  for (const CLI::App* sub : app.get_subcommands(
           [](const CLI::App* s) { return !s->get_name().empty() && !s->get_group().empty(); })) {
    outline.subcommands.push_back(OutlineOf(*sub));
  }
  return outline;
}

}  // namespace quelm::cli
