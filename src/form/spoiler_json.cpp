/*
 * Writes a spoiler report as JSON text by string appending: one object holding the run's code, a
 * "sections" array of titles with their lines, and a "records" array in which each record's kind
 * and fields share one flat object. AppendString escapes text, and AppendValue writes each field
 * according to the variant alternative it holds.
 */
#include "form/spoiler_json.h"

#include <cstdio>
#include <variant>

namespace quelm::form {
namespace {

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendValue(std::string& out, const SpoilerValue& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) {
    out += std::to_string(*number);
  } else if (const auto* real = std::get_if<double>(&value)) {
    char text[32];
    // %.17g keeps enough digits for the double to read back exactly, for example 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", *real);
    out += text;
  } else if (const auto* flag = std::get_if<bool>(&value)) {
    out += *flag ? "true" : "false";
  } else {
    // Any value that is not a number or a bool is taken as the string alternative.
    AppendString(out, std::get<std::string>(value));
  }
}

}  // namespace

std::string SpoilerJson(const SpoilerReport& report, std::string_view code) {
  std::string out = "{\"code\": ";
  AppendString(out, code);
  out += ",\n \"sections\": [";
  // The first element is preceded only by a newline and indent, each later one also by a comma; an
  // empty list yields "[]".
  const char* separator = "\n  ";
  for (const SpoilerSection& section : report.Sections()) {
    out += separator;
    separator = ",\n  ";
    out += "{\"title\": ";
    AppendString(out, section.title);
    out += ", \"lines\": [";
    for (size_t i = 0; i < section.lines.size(); ++i) {
      if (i != 0) out += ", ";
      AppendString(out, section.lines[i]);
    }
    out += "]}";
  }
  out += "],\n \"records\": [";
  separator = "\n  ";
  for (const SpoilerRecord& record : report.Records()) {
    out += separator;
    separator = ",\n  ";
    out += "{\"kind\": ";
    AppendString(out, record.kind);
    // Field keys are appended after "kind" in the record's own object, in the order the record
    // holds them.
    for (const SpoilerField& field : record.fields) {
      out += ", ";
      AppendString(out, field.key);
      out += ": ";
      AppendValue(out, field.value);
    }
    out += '}';
  }
  out += "]}\n";
  return out;
}

}  // namespace quelm::form
