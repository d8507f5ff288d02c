// The route: the stages in play order, each group of stages that stays together drawn as one
// chain of numbered nodes. A chain is its own small picture, so the chains wrap to the width of
// the window (a phone shows a few per line, a desktop many) and every number stays readable.
#include <string>
#include <vector>

#include "formats/spoiler_html_parts.h"
#include "stages/stage_lists.h"

namespace quelm::spoiler_html {
namespace {

struct RouteStage {
  int64_t stage = 0;
  bool reversed = false;        // played from its end to its start
  bool layoutReversed = false;  // its layout reversed (stage 21 keeps it but is played forward)
};

// A stage continues the chain before it when it sits between a head and a tail or ends a chain
// (inner and tail stages), or when it is the last stage, which always follows the one before it.
bool ContinuesChain(int64_t stage) {
  return ContainsStage(kInnerStages, static_cast<uint32_t>(stage)) ||
         ContainsStage(kTailStages, static_cast<uint32_t>(stage)) || (stage == kLastStages[1]);
}

std::vector<std::vector<RouteStage>> Chains(const SpoilerReport& report) {
  std::vector<std::vector<RouteStage>> chains;
  for (const IndexedRecord& r : RecordsOf(report, "stage")) {
    RouteStage stage;
    stage.stage = IntField(*r.record, "stage").value_or(0);
    for (const SpoilerField& field : r.record->fields) {
      if (const bool* flag = std::get_if<bool>(&field.value)) {
        if (field.key == "reversed") stage.reversed = *flag;
        if (field.key == "layoutReversed") stage.layoutReversed = *flag;
      }
    }
    if (chains.empty() || !ContinuesChain(stage.stage)) chains.emplace_back();
    chains.back().push_back(stage);
  }
  return chains;
}

// Node geometry: up to kPerRow nodes a row, rows running left to right, then right to left, so a
// long chain folds like a snake and stays one line.
constexpr int kPerRow = 7;
constexpr int kStep = 44;     // between node centres in a row
constexpr int kRowStep = 48;  // between rows
constexpr int kMargin = 21;   // room for the outer ring of a reversed stage
constexpr int kRadius = 16;
constexpr int kRingRadius = 20;

struct Point {
  int x, y;
};

Point NodeAt(size_t i) {
  const int row = static_cast<int>(i) / kPerRow;
  int column = static_cast<int>(i) % kPerRow;
  if (row % 2 == 1) column = kPerRow - 1 - column;
  return {kMargin + column * kStep, kMargin + row * kRowStep};
}

std::string StageLabel(const RouteStage& s) {
  std::string label = std::to_string(s.stage);
  if (s.reversed) label += " (reversed)";
  if (s.layoutReversed && !s.reversed) label += " (reversed layout, played forward)";
  return label;
}

void AppendNode(std::string& out, const RouteStage& s, Point p, size_t position) {
  const char* kind = s.reversed ? "stage reversed" : s.layoutReversed ? "stage layout" : "stage";
  const std::string x = std::to_string(p.x), y = std::to_string(p.y);
  out += "<g class=\"" + std::string(kind) + "\" data-t=\"s" + std::to_string(position) +
         "\" data-stage=\"" + std::to_string(s.stage) + "\"><title>Stage ";
  AppendEscaped(out, StageLabel(s));
  out += "</title>";
  if (s.reversed || s.layoutReversed) {
    out += "<circle class=\"ring\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"" +
           std::to_string(kRingRadius) + "\"/>";
  }
  out += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + std::to_string(kRadius) +
         "\"/><text x=\"" + x + "\" y=\"" + y + "\">" + std::to_string(s.stage) + "</text></g>";
}

void AppendChain(std::string& out, const std::vector<RouteStage>& chain, size_t& position) {
  const size_t n = chain.size();
  const int columns = static_cast<int>(n < kPerRow ? n : kPerRow);
  const int rows = static_cast<int>((n + kPerRow - 1) / kPerRow);
  const std::string width = std::to_string(2 * kMargin + (columns - 1) * kStep);
  const std::string height = std::to_string(2 * kMargin + (rows - 1) * kRowStep);
  std::string label;
  for (const RouteStage& s : chain) label += (label.empty() ? "" : " > ") + StageLabel(s);
  out += "<li><svg class=\"chain\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\" role=\"img\" aria-label=\"";
  AppendEscaped(out, label);
  out += "\">";
  if (n > 1) {
    out += "<path class=\"link\" d=\"";
    for (size_t i = 0; i < n; ++i) {
      const Point p = NodeAt(i);
      out += (i ? " L" : "M") + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    out += "\"/>";
  }
  for (size_t i = 0; i < n; ++i) AppendNode(out, chain[i], NodeAt(i), position++);
  out += "</svg></li>";
}

// One node of each kind for the legend.
void AppendLegendNode(std::string& out, const char* kind, bool ring) {
  out +=
      "<svg class=\"chain\" width=\"42\" height=\"42\" viewBox=\"0 0 42 42\" aria-hidden=\"true\">"
      "<g class=\"" +
      std::string(kind) + "\">";
  if (ring) out += "<circle class=\"ring\" cx=\"21\" cy=\"21\" r=\"20\"/>";
  out += "<circle cx=\"21\" cy=\"21\" r=\"16\"/></g></svg>";
}

}  // namespace

void AppendRoute(std::string& out, const SpoilerReport& report) {
  const std::vector<std::vector<RouteStage>> chains = Chains(report);
  if (chains.empty()) return;
  out += "<ul class=\"legend\"><li>";
  AppendLegendNode(out, "stage", false);
  out += "played from its start to its end</li><li>";
  AppendLegendNode(out, "stage reversed", true);
  out += "reversed: played from its end to its start</li>";
  bool layoutOnly = false;
  for (const auto& chain : chains) {
    for (const RouteStage& s : chain) layoutOnly = layoutOnly || (s.layoutReversed && !s.reversed);
  }
  if (layoutOnly) {
    out += "<li>";
    AppendLegendNode(out, "stage layout", true);
    out += "reversed layout, linked to be played forward</li>";
  }
  out +=
      "<li><svg class=\"chain\" width=\"42\" height=\"42\" viewBox=\"0 0 42 42\" "
      "aria-hidden=\"true\"><path class=\"link\" d=\"M2 21 L40 21\"/></svg>"
      "stages joined by a line stay together</li></ul>";
  out += "<ol class=\"route\">";
  size_t position = 0;
  for (const auto& chain : chains) AppendChain(out, chain, position);
  out += "</ol>";
}

}  // namespace quelm::spoiler_html
