#pragma once
// Numbers as the command line prints them in hexadecimal.
#include <cstdint>
#include <cstdio>
#include <string>

namespace quelm::cli {

// `value` as `digits` hexadecimal digits, zero-padded: lower case for checksums ("6bb3facc"),
// upper case for addresses and offsets ("A0FFB0").
inline std::string HexDigits(uint32_t value, int digits, bool upperCase = false) {
  char text[16];
  std::snprintf(text, sizeof text, upperCase ? "%0*X" : "%0*x", digits,
                static_cast<unsigned>(value));
  return text;
}

}  // namespace quelm::cli
