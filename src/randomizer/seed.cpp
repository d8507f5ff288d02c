#include "randomizer/seed.h"

namespace quelm {
namespace {

constexpr size_t kMaxSeedChars = 8;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

SeedTextCheck CheckSeedText(std::string_view text) {
  SeedTextCheck check;
  if (text.empty()) {
    check.problem = SeedTextProblem::kEmpty;
    return check;
  }
  if (text.size() > kMaxSeedChars) {
    check.problem = SeedTextProblem::kTooLong;
    return check;
  }
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // "0x" is a prefix only when a hexadecimal digit follows it; otherwise the "0" is the number
  // and the "x" is text after it, which makes the text unacceptable either way.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      HexValue(text[i + 2]) >= 0) {
    i += 2;
  }
  size_t digits = 0;
  uint32_t value = 0;
  for (; i < text.size(); ++i, ++digits) {
    int d = HexValue(text[i]);
    if (d < 0) {  // something other than a digit follows the number
      check.problem = SeedTextProblem::kNotHexadecimal;
      return check;
    }
    value = value * 16u + static_cast<uint32_t>(d);  // at most 8 digits: no overflow
  }
  if (digits == 0) {
    check.problem = SeedTextProblem::kNoDigit;
    return check;
  }
  check.seed = negative ? 0u - value : value;
  return check;
}

std::optional<uint32_t> ParseSeedText(std::string_view text) {
  return CheckSeedText(text).seed;
}

uint32_t ReadSeed(std::string_view text, const Clock& clock) {
  if (auto seed = ParseSeedText(text)) return *seed;
  return static_cast<uint32_t>(clock());
}

std::string_view SeedIndication(std::string_view text) {
  return text.empty() || ParseSeedText(text) ? "OK" : "BAD";
}

}  // namespace quelm
