/*
 * Turns a JsonValue tree into JSON text and escapes strings for it. AppendTo writes scalars
 * directly. For arrays and objects it recurses into each element, either one level deeper or with
 * kOneLine passed down so a whole subtree stays on one line. Objects keep keys_ and elements_ as
 * parallel vectors: operator[] inserts into both at the same index, and AppendTo pairs keys_[i]
 * with elements_[i]. Strings go through AppendJsonString, which relies on Utf8Sequence to copy
 * valid multibyte characters as they are and to replace each invalid stretch with one U+FFFD.
 */
#include "formats/json_value.h"

#include <algorithm>
#include <cstdio>

#include "formats/json_number.h"

namespace quelm {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text` (> 0), or, when there is
// none, minus the length of its longest prefix that could still start one (0 for a byte that
// cannot start a sequence).
int Utf8Sequence(std::string_view text) {
  // Bytes are read as unsigned so that the comparisons against 0x80-0xFF below work whether or not
  // char is signed.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  // Precondition: text is non-empty, since byte(0) is read unchecked; AppendJsonString only calls
  // this while bytes remain.
  if (lead < 0x80) return 1;
  int length;
  uint8_t low = 0x80, high = 0xBF;  // the range allowed for the second byte
  // 0xC0 and 0xC1 could only begin overlong two-byte forms, so they reach the final branch and
  // count as bytes that cannot start a sequence, as do 0x80-0xBF and 0xF5 and above.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    // A sequence cut off by the end of the text: for example E2 82 as the last two bytes returns
    // -2, so both bytes become a single U+FFFD.
    if (static_cast<size_t>(i) >= text.size()) return -i;
    const uint8_t b = byte(static_cast<size_t>(i));
    // Only the second byte has the narrowed low/high range; the third and fourth bytes accept any
    // continuation byte 0x80-0xBF.
    const bool fits = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    // -i covers the lead and the valid bytes before the bad one. For example, E0 80 gives -1
    // because 80 is below E0's low of A0, and the 80 is then examined again as a possible start of
    // its own.
    if (!fits) return -i;
  }
  return length;
}

// Two spaces per level; a depth of 0 adds nothing.
void Indent(std::string& out, int depth) {
  out.append(2 * static_cast<size_t>(depth), ' ');
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    const int sequence = Utf8Sequence(text.substr(i));
    if (sequence <= 0) {
      out += kReplacement;
      // Skips either the whole invalid prefix or the one byte that cannot start a sequence, so
      // each gets exactly one replacement character.
      i += sequence == 0 ? 1 : static_cast<size_t>(-sequence);
      continue;
    }
    if (sequence > 1) {
      // Valid multibyte characters are copied raw; only quotes, backslashes and control characters
      // are escaped.
      out += text.substr(i, static_cast<size_t>(sequence));
      i += static_cast<size_t>(sequence);
      continue;
    }
    const char c = text[i++];
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<uint8_t>(c) < 0x20) {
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

JsonValue::JsonValue(const std::vector<std::string>& texts) : kind_(Kind::kArray) {
  elements_.assign(texts.begin(), texts.end());
}

JsonValue JsonValue::Array() {
  JsonValue v;
  v.kind_ = Kind::kArray;
  return v;
}

JsonValue JsonValue::Object() {
  JsonValue v;
  v.kind_ = Kind::kObject;
  return v;
}

JsonValue JsonValue::OrderedObject() {
  JsonValue v = Object();
  v.ordered_ = true;
  return v;
}

JsonValue& JsonValue::operator[](std::string_view key) {
  // A null value becomes an object on its first key access.
  if (kind_ == Kind::kNull) kind_ = Kind::kObject;
  // Ordered objects search keys_ linearly and append new keys at the end, so members are written
  // in first-set order. Setting a key again returns its existing slot instead of adding a
  // duplicate.
  if (ordered_) {
    const auto at = std::find_if(keys_.begin(), keys_.end(),
                                 [&](const std::string& k) { return std::string_view(k) == key; });
    if (at != keys_.end()) return elements_[static_cast<size_t>(at - keys_.begin())];
    keys_.emplace_back(key);
    elements_.emplace_back();
    return elements_.back();
  }
  // Sorted objects binary-search with bytewise string_view comparison and insert a new key at its
  // sorted place in both vectors. For example, keys {"a","c"} and key "b" give index 1 and
  // {"a","b","c"}.
  const auto at = std::lower_bound(
      keys_.begin(), keys_.end(), key,
      [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
  const auto index = at - keys_.begin();
  if (at == keys_.end() || std::string_view(*at) != key) {
    keys_.insert(at, std::string(key));
    elements_.insert(elements_.begin() + index, JsonValue());
  }
  // The reference points into elements_, so a later insertion into the same object can move it;
  // use it before adding another key.
  return elements_[static_cast<size_t>(index)];
}

void JsonValue::PushBack(JsonValue element) {
  if (kind_ == Kind::kNull) kind_ = Kind::kArray;
  elements_.push_back(std::move(element));
}

std::string JsonValue::Dump(int depth) const {
  std::string out;
  AppendTo(out, depth);
  return out;
}

std::string JsonValue::DumpLine() const {
  std::string out;
  AppendTo(out, kOneLine);
  return out;
}

void JsonValue::AppendTo(std::string& out, int depth) const {
  switch (kind_) {
    case Kind::kNull:
      out += "null";
      return;
    case Kind::kBool:
      out += flag_ ? "true" : "false";
      return;
    case Kind::kInteger:
      out += std::to_string(integer_);
      return;
    case Kind::kReal:
      AppendJsonDouble(out, real_);
      return;
    case Kind::kString:
      AppendJsonString(out, text_);
      return;
    case Kind::kArray:
    case Kind::kObject:
      break;
  }
  const bool object = kind_ == Kind::kObject;
  // Empty containers are written as {} or [] even in indented mode, with no newline inside.
  if (elements_.empty()) {
    out += object ? "{}" : "[]";
    return;
  }
  // In indented mode each member starts a new line at depth+1 and the closing bracket goes back to
  // depth. For example, {"a":1} at depth 0 becomes "{", a newline, two spaces with "a": 1, a
  // newline, then "}".
  const bool oneLine = depth == kOneLine;
  out += object ? '{' : '[';
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (i != 0) out += ',';
    if (!oneLine) {
      out += '\n';
      Indent(out, depth + 1);
    }
    if (object) {
      AppendJsonString(out, keys_[i]);
      out += oneLine ? ":" : ": ";
    }
    // kOneLine is passed down unchanged, because adding 1 to it would give depth 0 and start
    // indenting the nested values.
    elements_[i].AppendTo(out, oneLine ? kOneLine : depth + 1);
  }
  if (!oneLine) {
    out += '\n';
    Indent(out, depth);
  }
  out += object ? '}' : ']';
}

}  // namespace quelm
