/*
 * Makes file names, which may be any bytes, fit JSON strings. SequenceLength measures one UTF-8
 * sequence and rejects overlong forms, surrogates and values past U+10FFFF. IsValidUtf8 and
 * Utf8OrReplaced both walk the text with it. SetNameField writes the name as text and, only for an
 * invalid name, also writes its exact bytes in hexadecimal.
 */
#include "cli/json_text.h"

#include <cstdint>

namespace quelm::cli {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when there is none.
size_t SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  uint32_t min, value;
  if ((lead & 0xE0) == 0xC0) {
    // For example, the bytes C3 A9 give a length of 2 and a value of (3 << 6) | 0x29 = 0xE9, which
    // is accepted. The overlong C0 80 gives 0, which is below min and refused.
    length = 2, min = 0x80, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(i) & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string Utf8OrReplaced(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const size_t length = SequenceLength(text);
    if (length == 0) {
      // Only the one bad byte is dropped, so decoding starts again at the next byte: "\xE9a"
      // becomes U+FFFD followed by "a".
      out += kReplacement;
      text.remove_prefix(1);
    } else {
      out += text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  return out;
}

namespace {

// The bytes of `name` in lower-case hexadecimal, two digits per byte.
std::string HexBytes(std::string_view name) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : name) {
    hex += kDigits[static_cast<uint8_t>(c) >> 4];
    hex += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return hex;
}

}  // namespace

void SetNameField(JsonValue& object, const std::string& key, std::string_view name) {
  if (IsValidUtf8(name)) {
    object[key] = std::string(name);
    return;
  }
  object[key] = Utf8OrReplaced(name);
  // For example, the name "a\xFF" sets key to "a" followed by U+FFFD, and key + "Bytes" to "61ff".
  object[key + "Bytes"] = HexBytes(name);
}

}  // namespace quelm::cli
