#include "randomizer/spoiler.h"

#include <utility>

namespace quelm {

void SpoilerReport::Section(std::string title) {
  sections_.push_back({std::move(title), {}});
}

void SpoilerReport::Line(std::string text) {
  if (sections_.empty()) Section("Run");
  sections_.back().lines.push_back(std::move(text));
}

std::string SpoilerReport::ToText() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (i) out += '\n';
    out += sections_[i].title + '\n';
    for (const auto& line : sections_[i].lines) out += "  " + line + '\n';
  }
  return out;
}

}  // namespace quelm
