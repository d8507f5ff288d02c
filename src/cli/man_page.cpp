#include "cli/man_page.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "cli/cli_texts.h"

namespace quelm::cli {
namespace {

constexpr std::string_view kExamplesHeading = "Examples:";
// A footer that starts with this line is the FILES section rather than NOTES.
constexpr std::string_view kFilesHeading = "Files:";
// Example lines longer than this continue on the next line, so that a page of 80 columns (7 of
// them indentation) shows each whole.
constexpr size_t kExampleWidth = 70;

// Text for roff: backslashes and dashes escaped, so options print as typed and copy as typed.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// One input line of running text: a leading dot or quote would read as a request.
std::string TextLine(std::string_view text) {
  std::string line = Escape(text);
  if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line.insert(0, "\\&");
  return line;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The description's lines before "Examples:" and the example lines after it.
struct DescriptionParts {
  std::vector<std::string> text;
  std::vector<std::string> examples;
};

DescriptionParts SplitDescription(std::string_view description) {
  DescriptionParts parts;
  bool inExamples = false;
  for (const std::string& line : Lines(description)) {
    if (line == kExamplesHeading) {
      inExamples = true;
    } else if (inExamples) {
      const size_t start = line.find_first_not_of(' ');
      if (start != std::string::npos) parts.examples.push_back(line.substr(start));
    } else {
      parts.text.push_back(line);
    }
  }
  while (!parts.text.empty() && parts.text.back().empty()) parts.text.pop_back();
  return parts;
}

// The first line of the description without a leading "Title version: ".
std::string Summary(const std::vector<std::string>& text) {
  if (text.empty()) return {};
  std::string line = text.front();
  const size_t colon = line.find(": ");
  if (colon != std::string::npos && line.find(' ') < colon) line.erase(0, colon + 2);
  if (!line.empty() && line.back() == '.') line.pop_back();
  return line;
}

// An example as lines that fit kExampleWidth: broken at spaces, each but the last ending in a
// shell's line continuation, so that what is copied still runs.
std::vector<std::string> WrapExample(const std::string& example) {
  std::vector<std::string> lines;
  std::string rest = example;
  std::string indent;
  while (indent.size() + rest.size() > kExampleWidth) {
    const size_t room = kExampleWidth - indent.size() - 2;  // for " \\"
    const size_t space = rest.rfind(' ', room);
    if (space == std::string::npos || space == 0) break;  // one word too long: left whole
    lines.push_back(indent + rest.substr(0, space) + " \\");
    rest.erase(0, space + 1);
    indent = "    ";
  }
  lines.push_back(indent + rest);
  return lines;
}

void WriteParagraphs(const std::vector<std::string>& lines, std::ostream& out) {
  for (const std::string& line : lines) out << (line.empty() ? ".PP" : TextLine(line)) << '\n';
}

std::string Synopsis(const std::string& program, const CommandOutline& command) {
  std::string line = "\\fB" + Escape(program) + "\\fR";
  if (!command.name.empty() && command.name != program)
    line += " \\fB" + Escape(command.name) + "\\fR";
  if (!command.options.empty()) line += " [\\fIOPTIONS\\fR]";
  for (const OptionOutline& p : command.positionals) {
    const std::string arg = "\\fI" + Escape(p.valueName) + "\\fR";
    line += p.required ? " " + arg : " [" + arg + "]";
  }
  return line;
}

void WriteOption(const OptionOutline& option, std::ostream& out) {
  out << ".TP\n";
  std::string tag;
  for (const std::string& name : option.names) {
    if (!tag.empty()) tag += ", ";
    tag += "\\fB" + Escape(name) + "\\fR";
  }
  if (!option.valueName.empty()) {
    tag += (tag.empty() ? "" : " ") + std::string("\\fI") + Escape(option.valueName) + "\\fR";
  }
  out << tag << '\n' << TextLine(option.description) << '\n';
  if (!option.choices.empty()) {
    std::string choices;
    for (const std::string& c : option.choices) choices += (choices.empty() ? "" : ", ") + c;
    out << ".br\n" << TextLine(option.valueName + " is one of: " + choices + ".") << '\n';
  }
}

// Options under the headings the help uses; the first group is the command's own "Options".
void WriteOptions(const CommandOutline& command, std::ostream& out) {
  for (const OptionOutline& p : command.positionals) WriteOption(p, out);
  std::vector<std::string> groups;
  for (const OptionOutline& o : command.options) {
    bool seen = false;
    for (const std::string& g : groups) seen = seen || g == o.group;
    if (!seen) groups.push_back(o.group);
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) out << ".PP\n\\fB" << Escape(groups[g]) << "\\fR\n";
    for (const OptionOutline& o : command.options) {
      if (o.group == groups[g]) WriteOption(o, out);
    }
  }
}

}  // namespace

void WriteManPage(const CommandOutline& command, const ManPageExtras& extras, std::ostream& out) {
  const DescriptionParts parts = SplitDescription(command.description);
  const std::string& program = command.name;

  out << ".\\\" Written by " << program << " --man-page from its own option definitions.\n";
  out << ".TH " << Upper(Escape(program)) << " 1 \"\" \"" << Escape(extras.source)
      << "\" \"User Commands\"\n";
  out << ".SH NAME\n" << Escape(program) << " \\- " << Escape(Summary(parts.text)) << '\n';

  out << ".SH SYNOPSIS\n";
  for (size_t i = 0; i < command.subcommands.size(); ++i) {
    if (i > 0) out << ".br\n";
    out << Synopsis(program, command.subcommands[i]) << '\n';
  }
  if (!command.subcommands.empty()) out << ".br\n";
  CommandOutline topLevel;
  topLevel.name = program;
  topLevel.options = command.options;
  out << Synopsis(program, topLevel) << '\n';

  out << ".SH DESCRIPTION\n";
  WriteParagraphs(parts.text, out);

  if (!command.options.empty() || !command.positionals.empty()) {
    out << ".SH OPTIONS\n";
    WriteOptions(command, out);
  }

  if (!command.subcommands.empty()) {
    out << ".SH COMMANDS\n";
    for (const CommandOutline& sub : command.subcommands) {
      out << ".SS \"" << Escape(program) << ' ' << Escape(sub.name) << "\"\n";
      out << Synopsis(program, sub) << '\n' << ".PP\n";
      WriteParagraphs(SplitDescription(sub.description).text, out);
      WriteOptions(sub, out);
    }
  }

  if (!extras.exitStatuses.empty()) {
    out << ".SH \"EXIT STATUS\"\n";
    for (const ExitStatusText& status : extras.exitStatuses) {
      out << ".TP\n.B " << status.code << '\n' << TextLine(status.meaning) << '\n';
    }
  }

  if (!parts.examples.empty()) {
    out << ".SH EXAMPLES\n.nf\n";
    for (const std::string& example : parts.examples) {
      for (const std::string& line : WrapExample(example)) out << TextLine(line) << '\n';
    }
    out << ".fi\n";
  }

  if (!command.footer.empty()) {
    std::vector<std::string> footer = Lines(command.footer);
    const bool files = !footer.empty() && footer.front() == kFilesHeading;
    if (files) footer.erase(footer.begin());
    // Each indented line of the footer is a paragraph of its own.
    std::vector<std::string> paragraphs;
    for (const std::string& line : footer) {
      const size_t start = line.find_first_not_of(' ');
      if (start == std::string::npos) continue;
      if (!paragraphs.empty()) paragraphs.emplace_back();
      paragraphs.push_back(line.substr(start));
    }
    out << (files ? ".SH FILES\n" : ".SH NOTES\n");
    WriteParagraphs(paragraphs, out);
  }

  // "Name(1)" reads as the name in bold followed by its section.
  if (const size_t open = extras.seeAlso.find('('); open != std::string_view::npos) {
    out << ".SH \"SEE ALSO\"\n.BR " << Escape(extras.seeAlso.substr(0, open)) << ' '
        << extras.seeAlso.substr(open) << '\n';
  }
}

}  // namespace quelm::cli
