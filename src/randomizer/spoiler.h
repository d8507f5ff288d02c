#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quelm {

// What each pass decided, in the words a player would use. Never changes a byte of the image.
struct SpoilerSection {
  std::string title;               // e.g. "Player health"
  std::vector<std::string> lines;  // e.g. "Starting health: 14 (was 16)"
};

// The same decisions as data, for programs: a stable kind ("enemy", "stage", ...) and named
// values, numbers as numbers. The text lines and these records are kept side by side.
using SpoilerValue = std::variant<int64_t, double, bool, std::string>;
struct SpoilerField {
  std::string key;
  SpoilerValue value;
};
struct SpoilerRecord {
  std::string kind;
  std::vector<SpoilerField> fields;
};

class SpoilerReport {
 public:
  // Starts a new section; later Line() calls add to it.
  void Section(std::string title);
  void Line(std::string text);
  const std::vector<SpoilerSection>& Sections() const { return sections_; }
  void Record(std::string kind, std::vector<SpoilerField> fields);
  const std::vector<SpoilerRecord>& Records() const { return records_; }
  // Moves another report's sections and records after this one's.
  void Append(SpoilerReport&& other);
  // Plain text: each section's title, then its lines indented by two spaces, a blank line between.
  std::string ToText() const;

 private:
  std::vector<SpoilerSection> sections_;
  std::vector<SpoilerRecord> records_;
};

}  // namespace quelm
