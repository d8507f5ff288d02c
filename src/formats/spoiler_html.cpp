/*
 * Builds the whole HTML spoiler page as one string from a SpoilerReport. SpoilerHtmlText writes
 * the head with the content policy, style and title. AppendHeader then turns the Run section's
 * "name: value" lines and the setting records into the header. Each remaining section goes through
 * AppendSection, which asks AppendViews for tables and pictures by matching the section title
 * against kSectionViews, and falls back to the plain text lines when no view draws anything. The
 * Stage order section is written before the others, and Run never gets a fold of its own.
 */
#include "formats/spoiler_html.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/spoiler_html_parts.h"
#include "formats/spoiler_html_style.h"
#include "platform/product_version.h"

namespace quelm {
namespace {

using namespace spoiler_html;

// How a section of the report is drawn besides its text lines.
enum class View { kValues, kHealthChanges, kCandles, kDropShares, kPictures, kRoute };

// The records each section of the text report speaks of, by the start of its title. A section
// may have several views (Static and Dynamic enemy health); a section without a row here shows
// its text lines only.
struct SectionView {
  // Compared with StartsWith, so it matches any title that begins with these words.
  std::string_view titleStart;
  // The record kind handed to RecordsOf.
  std::string_view kind;
  View view;
  std::array<std::string_view, 8> attributes;  // empty ones unused; none: every record
};
// AppendViews tries the rows top to bottom, so where two rows share a title start (Enemy health,
// Candle drops) their views appear in this order, each one only if it finds records.
constexpr SectionView kSectionViews[] = {
    {"Player health", "player", View::kValues, {"health"}},
    {"Player speed",
     "player",
     View::kValues,
     {"runningSpeed", "secondSpeed", "movementScale", "runningSpeedWord", "secondSpeedWord",
      "movementWord", "cleared"}},
    {"Player gravity", "player", View::kValues, {"gravity"}},
    {"Whip damage", "whip", View::kValues, {"damage"}},
    {"Whip length", "whip", View::kValues, {"length", "mask", "lengthFlag"}},
    {"Item damage", "item", View::kValues, {}},
    {"Boss behavior", "boss", View::kValues, {"attackPattern", "choice", "timing", "fixed"}},
    {"Boss speed", "boss", View::kValues, {"speed", "movement"}},
    {"Enemy health", "enemy", View::kValues, {"health"}},
    {"Enemy health", "enemy", View::kHealthChanges, {"healthChange"}},
    {"Enemy speed", "enemy", View::kValues, {"speed"}},
    {"Candle drops", "candle", View::kCandles, {}},
    {"Candle drops", "candleDropShare", View::kDropShares, {}},
    {"Subweapon pictures", "itemPicture", View::kPictures, {}},
    {"Crushers", "crusher", View::kValues, {}},
    {"Stage order", "stage", View::kRoute, {}},
};

// Its lines feed the header's term list instead of a fold.
constexpr std::string_view kRunSection = "Run";
// Written before every other section.
constexpr std::string_view kStageOrderSection = "Stage order";

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// An id for a section's fold, from its title: lower-case letters and digits joined by '-'.
std::string SectionId(std::string_view title) {
  // For example, "Enemy health (Static)" becomes "s-enemy-health-static": each run of other
  // characters collapses to one '-', and trailing dashes are dropped. The leading "s-" keeps
  // back() valid, and an empty title trims it to "s".
  std::string id = "s-";
  for (const char c : title) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      id += c;
    } else if (c >= 'A' && c <= 'Z') {
      id += static_cast<char>(c - 'A' + 'a');
    } else if (id.back() != '-') {
      id += '-';
    }
  }
  while (id.back() == '-') id.pop_back();
  return id;
}

void AppendLines(std::string& out, const std::vector<std::string>& lines) {
  out += "<pre class=\"lines\">";
  for (size_t i = 0; i < lines.size(); ++i) {
    // Lines are joined by '\n' with no trailing newline, because pre shows whitespace as written.
    if (i) out += '\n';
    AppendEscaped(out, lines[i]);
  }
  out += "</pre>";
}

// A section's pictures and tables; false when it has none.
bool AppendViews(std::string& out, const SpoilerReport& report, std::string_view title) {
  bool drawn = false;
  // Every matching row is tried, not only the first, so one section can draw several views.
  for (const SectionView& v : kSectionViews) {
    if (!StartsWith(title, v.titleStart)) continue;
    std::vector<std::string_view> attributes;
    // Empty slots of the fixed-size array are dropped; an empty list makes RecordsOf return every
    // record of the kind.
    for (std::string_view a : v.attributes) {
      if (!a.empty()) attributes.push_back(a);
    }
    const std::vector<IndexedRecord> records = RecordsOf(report, v.kind, attributes);
    // A row with no matching records draws nothing and does not set drawn.
    if (records.empty()) continue;
    drawn = true;
    switch (v.view) {
      case View::kValues:
        AppendValueTable(out, records);
        break;
      case View::kHealthChanges:
        AppendHealthChangeTable(out, records);
        break;
      case View::kCandles:
        AppendCandleTable(out, records);
        break;
      case View::kDropShares:
        AppendDropShareTable(out, records);
        break;
      case View::kPictures:
        AppendPictureTable(out, records);
        break;
      case View::kRoute:
        // The route reads the stage records from the whole report itself; the records here only
        // decide that it is drawn.
        AppendRoute(out, report);
        break;
    }
  }
  return drawn;
}

void AppendSection(std::string& out, const SpoilerReport& report, const SpoilerSection& section) {
  out += "<details id=\"" + SectionId(section.title) + "\"><summary>";
  AppendEscaped(out, section.title);
  out += "</summary>";
  // When a view is drawn, the text lines move into a nested fold; when none is, they form the
  // section's body.
  if (AppendViews(out, report, section.title)) {
    // The text report's words stay at hand, folded under the picture they describe.
    if (!section.lines.empty()) {
      out += "<details><summary>As in the text report</summary>";
      AppendLines(out, section.lines);
      out += "</details>";
    }
  } else {
    AppendLines(out, section.lines);
  }
  out += "</details>\n";
}

// The run's own lines ("Seed: 00001a2b") as a list of terms, the options as a grid of states.
void AppendHeader(std::string& out, const SpoilerReport& report, const std::string& version) {
  out += "<header><h1>";
  AppendEscaped(out, kProductName);
  out += " spoiler</h1>\n<dl class=\"run\">";
  // Read once and used twice: to keep setting names out of the term list and to draw the options
  // grid.
  const std::vector<IndexedRecord> settings = RecordsOf(report, "setting");
  for (const SpoilerSection& section : report.Sections()) {
    if (section.title != kRunSection) continue;
    for (const std::string& line : section.lines) {
      // The split is at the first ": ", so a value may itself contain one; lines without it are
      // skipped.
      const size_t colon = line.find(": ");
      if (colon == std::string::npos) continue;
      const std::string_view name = std::string_view(line).substr(0, colon);
      bool isSetting = false;
      // A line whose name equals some setting record's name is left to the options grid below.
      for (const IndexedRecord& s : settings)
        isSetting = isSetting || TextField(*s.record, "name") == name;
      if (isSetting) continue;
      out += "<dt>";
      AppendEscaped(out, name);
      out += "</dt><dd>";
      AppendEscaped(out, std::string_view(line).substr(colon + 2));
      out += "</dd>";
    }
  }
  out += "<dt>Program</dt><dd>";
  AppendEscaped(out, kProductName);
  out += "</dd><dt>Version</dt><dd>";
  AppendEscaped(out, version);
  out += "</dd></dl>\n";
  if (!settings.empty()) {
    out += "<h2>Options</h2><ul class=\"settings\">";
    for (const IndexedRecord& s : settings) {
      // A missing state counts as 0, so such a setting is drawn as off.
      const bool off = IntField(*s.record, "state").value_or(0) == 0;
      out += off ? "<li class=\"off\"><span>" : "<li><span>";
      AppendEscaped(out, TextField(*s.record, "name"));
      out += "</span><b>";
      AppendEscaped(out, TextField(*s.record, "stateText"));
      out += "</b></li>";
    }
    out += "</ul>\n";
  }
  // kScript looks up the ids show-all and fold-all, and kStyle shows tracker-note only in tracker
  // mode. The href "#all" targets main, which the style's main:target rule uses to show folded
  // content.
  out +=
      "<p class=\"tools\"><a href=\"#all\" id=\"show-all\">Show all</a>"
      "<a href=\"#\" id=\"fold-all\">Fold all</a><span class=\"tracker-note\">Click a stage "
      "or a row to tick it off; the ticks stay in this page's address.</span></p>\n<p "
      "class=\"note\">In the tables the grey bar is the old value and the bar under it the "
      "new one: red when it grew, green when it shrank.</p></header>\n";
}

std::string RunCode(const SpoilerReport& report) {
  // The code of the first run record, or an empty string when there is none.
  for (const IndexedRecord& r : RecordsOf(report, "run")) return TextField(*r.record, "code");
  return "";
}

}  // namespace

std::string SpoilerHtmlText(const SpoilerReport& report) {
  // Read once; the same text appears in the header and the footer.
  const std::string version = GetProductVersion().value_or("unreadable");
  std::string out;
  // Reserving only avoids repeated regrowth; the page may grow past this size.
  out.reserve(256 * 1024);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  out += kContentPolicy;
  out += "\">\n<link rel=\"icon\" href=\"data:,\">\n<title>Spoiler ";
  AppendEscaped(out, RunCode(report));
  out += " - ";
  AppendEscaped(out, kProductName);
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  AppendHeader(out, report, version);
  out += "<main id=\"all\">\n";
  // The route first: it is what a reader comes for. The other sections in the report's order.
  for (const SpoilerSection& section : report.Sections()) {
    if (section.title == kStageOrderSection) AppendSection(out, report, section);
  }
  // Run is skipped because AppendHeader has already shown its lines, and Stage order was written
  // by the pass above.
  for (const SpoilerSection& section : report.Sections()) {
    if (section.title != kRunSection && section.title != kStageOrderSection)
      AppendSection(out, report, section);
  }
  out += "</main>\n<footer>Written by ";
  AppendEscaped(out, kProductName);
  out += " ";
  AppendEscaped(out, version);
  out += ". Every section stays folded until it is opened.</footer>\n<script>";
  out += kScript;
  out += "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace quelm
