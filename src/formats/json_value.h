#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelm {

// A JSON document small enough for our reports, written exactly as the reports have always been
// written: object members sorted by key (bytewise) unless the object keeps its order, a later
// value for a key replacing the earlier one, two-space indentation or one line, integers in
// decimal, doubles as AppendJsonDouble writes them, strings as AppendJsonString writes them. No
// file access and no library beyond the standard one: every front end (the command line, both
// desktops, the web page) writes its JSON with it.
class JsonValue {
 public:
  JsonValue() = default;  // null
  JsonValue(std::nullptr_t) {}
  JsonValue(bool flag) : kind_(Kind::kBool), flag_(flag) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) JsonValue(T number)
      : kind_(Kind::kInteger), integer_(static_cast<int64_t>(number)) {}
  JsonValue(double real) : kind_(Kind::kReal), real_(real) {}
  JsonValue(std::string text) : kind_(Kind::kString), text_(std::move(text)) {}
  JsonValue(std::string_view text) : JsonValue(std::string(text)) {}
  JsonValue(const char* text) : JsonValue(std::string(text)) {}
  JsonValue(const std::vector<std::string>& texts);  // an array of strings

  static JsonValue Array();
  static JsonValue Object();
  // An object whose members stay in the order they were first set, for records whose fields
  // read best in a fixed order (a batch's manifest).
  static JsonValue OrderedObject();

  // The member `key` of an object, added as null when missing; a null value becomes an object.
  JsonValue& operator[](std::string_view key);
  // Appends to an array; a null value becomes an array.
  void PushBack(JsonValue element);

  // The JSON text, indented by two spaces per level, without a final newline. `depth` is the
  // level the value starts at, for a value written inside another document.
  std::string Dump(int depth = 0) const;
  // The JSON text on one line, with no space anywhere between tokens.
  std::string DumpLine() const;

 private:
  enum class Kind { kNull, kBool, kInteger, kReal, kString, kArray, kObject };
  static constexpr int kOneLine = -1;  // AppendTo's depth for DumpLine
  void AppendTo(std::string& out, int depth) const;

  Kind kind_ = Kind::kNull;
  bool flag_ = false;
  int64_t integer_ = 0;
  double real_ = 0;
  std::string text_;
  bool ordered_ = false;             // an object's keys in insertion order, not sorted
  std::vector<std::string> keys_;    // an object's keys, sorted unless ordered_
  std::vector<JsonValue> elements_;  // an array's elements, or an object's values beside keys_
};

// Appends `text` as a JSON string: quoted, escaped, invalid UTF-8 replaced by U+FFFD (one for
// each maximal invalid subsequence).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace quelm
