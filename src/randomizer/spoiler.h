#pragma once
#include <string>
#include <vector>

namespace quelm {

// What each pass decided, in the words a player would use. Never changes a byte of the image.
struct SpoilerSection {
  std::string title;               // e.g. "Player health"
  std::vector<std::string> lines;  // e.g. "Starting health: 14 (was 16)"
};

class SpoilerReport {
 public:
  // Starts a new section; later Line() calls add to it.
  void Section(std::string title);
  void Line(std::string text);
  const std::vector<SpoilerSection>& Sections() const { return sections_; }
  // Plain text: each section's title, then its lines indented by two spaces, a blank line between.
  std::string ToText() const;

 private:
  std::vector<SpoilerSection> sections_;
};

}  // namespace quelm
