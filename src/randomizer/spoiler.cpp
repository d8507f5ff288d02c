/*
 * Collects a pass-by-pass spoiler as two parallel lists: titled sections of text lines, which
 * ToText renders, and typed records, which ToText leaves out. Section opens a new section, Line
 * appends to the last one, and Append concatenates whole reports in order.
 */
#include "randomizer/spoiler.h"

#include <iterator>
#include <utility>

namespace quelm {

void SpoilerReport::Section(std::string title) {
  sections_.push_back({std::move(title), {}});
}

void SpoilerReport::Line(std::string text) {
  // A line written before any section goes into a section titled "Run" that is created here, so a
  // line is never lost.
  if (sections_.empty()) Section("Run");
  sections_.back().lines.push_back(std::move(text));
}

void SpoilerReport::Record(std::string kind, std::vector<SpoilerField> fields) {
  records_.push_back({std::move(kind), std::move(fields)});
}

void SpoilerReport::Append(SpoilerReport&& other) {
  // The other report's elements are moved out, not erased: its vectors keep their sizes but hold
  // moved-from values.
  sections_.insert(sections_.end(), std::make_move_iterator(other.sections_.begin()),
                   std::make_move_iterator(other.sections_.end()));
  records_.insert(records_.end(), std::make_move_iterator(other.records_.begin()),
                  std::make_move_iterator(other.records_.end()));
}

std::string SpoilerReport::ToText() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    // The newline before every section but the first gives the blank line between sections, with
    // none at the start or the end.
    if (i) out += '\n';
    out += sections_[i].title + '\n';
    for (const auto& line : sections_[i].lines) out += "  " + line + '\n';
  }
  return out;
}

}  // namespace quelm
