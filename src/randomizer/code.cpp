/*
 * Builds and reads the randomization code, a "-"-joined text of version, seed, difficulty name,
 * random mode name and state digits. BuildCode writes these fields in that order. CheckCode splits
 * the text and requires exactly five fields. It then matches the first field to the product
 * version, looks up the two names, parses and clamps the digits, and checks the seed field last,
 * so a seed refusal is recorded only when every other field passed. ParseCode keeps only the
 * options, and CodeCheck::Refusal turns a refused check into the text a face shows.
 */
#include "randomizer/code.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/product_version.h"

namespace quelm {
namespace {

// The five fields are version, seed, difficulty, random mode and state digits. CheckCode refuses a
// split with any other count.
constexpr size_t kCodeFieldCount = 5;

// Splits at every "-": two in a row give an empty field, one at the very end gives no further
// field, and an empty text gives none at all.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < text.size()) {
    size_t dash = text.find('-', start);
    if (dash == std::string_view::npos) {
      fields.push_back(text.substr(start));
      break;
    }
    fields.push_back(text.substr(start, dash - start));
    // Start moves past the dash, so the loop ends without adding a field when the dash was the
    // last character.
    start = dash + 1;
  }
  return fields;
}

// Linear search that returns the position of the first equal name, or -1 when none matches.
// CheckCode treats -1 as a refused code.
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// A negative index, or one at N or above, gives an empty view rather than reading outside the
// array, so BuildCode writes an empty field.
template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? names[index] : std::string_view{};
}

}  // namespace

std::string SeedText(uint32_t seed) {
  // Nine bytes hold eight digits plus the terminator. "%08x" zero-pads, so 0x1A2B gives
  // "00001a2b", and 0xFFFFFFFF fills all eight digits without truncation.
  char seedHex[9];
  std::snprintf(seedHex, sizeof seedHex, "%08x", seed);
  return seedHex;
}

std::string BuildCode(uint32_t seed, int difficultyIndex, int randomModeIndex,
                      std::span<const uint8_t, kSettingCount> checks) {
  // Without a version there is no first field to write, so the fixed kInvalidCode text is returned
  // instead. It splits into one field, which CheckCode refuses.
  std::optional<std::string> version = GetProductVersion();
  if (!version) return std::string(kInvalidCode);

  std::string code = *version;
  code += '-';
  code += SeedText(seed);
  code += '-';
  code += NameAt(kDifficultyNames, difficultyIndex);
  code += '-';
  code += NameAt(kRandomModeNames, randomModeIndex);
  code += '-';
  code += StateDigits(checks);
  return code;
}

std::string StateDigits(std::span<const uint8_t, kSettingCount> checks) {
  std::string digits;
  // Each state goes through to_string, so a state above 9 would add more than one digit, and
  // ParseStateDigits accepts only 0 to 2.
  for (uint8_t state : checks) digits += std::to_string(state);
  return digits;
}

std::optional<std::array<uint8_t, kSettingCount>> ParseStateDigits(std::string_view digits) {
  // Extra characters beside 21 valid digits are refused too: no control would take them, so the
  // states could not be applied faithfully.
  if (digits.size() != kSettingCount) return std::nullopt;
  std::array<uint8_t, kSettingCount> checks{};
  for (size_t k = 0; k < kSettingCount; ++k) {
    const char c = digits[k];
    // A single character outside '0'..'2' refuses the whole field. Subtracting '0' maps '0', '1',
    // '2' to 0, 1, 2.
    if (c < '0' || c > '2') return std::nullopt;
    checks[k] = static_cast<uint8_t>(c - '0');
  }
  return checks;
}

RunOptions DefaultRunOptions() {
  RunOptions options;
  // Only the per-setting states are set from the table. The other RunOptions members keep what
  // RunOptions initializes them to.
  for (size_t k = 0; k < kSettingCount; ++k) options.checks[k] = kSettingsTable[k].defaultState;
  return options;
}

std::string_view SeedProblemText(SeedTextProblem problem) {
  switch (problem) {
    case SeedTextProblem::kEmpty:
      return "empty";
    case SeedTextProblem::kTooLong:
      return "more than 8 characters";
    case SeedTextProblem::kNoDigit:
      return "no hexadecimal digit";
    case SeedTextProblem::kNotHexadecimal:
      return "a character that is not a hexadecimal digit";
    // kNone, and any value outside the listed cases, falls through to "acceptable".
    case SeedTextProblem::kNone:
      break;
  }
  return "acceptable";
}

std::string CodeCheck::Refusal() const {
  // Refusals other than a seed refusal leave seedProblem at kNone and get only the kCodeFailedText
  // line.
  if (options) return {};
  std::string text(kCodeFailedText);
  if (seedProblem != SeedTextProblem::kNone) {
    text += "\nSeed \"" + seedText + "\" in the code: BAD (" +
            std::string(SeedProblemText(seedProblem)) +
            "). The seed field of a code holds 1 to 8 hexadecimal digits.";
  }
  return text;
}

CodeCheck CheckCode(std::string_view text) {
  CodeCheck check;
  std::vector<std::string_view> fields = SplitFields(text);
  // Each early return leaves options empty and seedProblem at kNone.
  if (fields.size() != kCodeFieldCount) return check;

  std::optional<std::string> version = GetProductVersion();
  if (!version || fields[0] != *version) return check;

  RunOptions options;
  options.difficultyIndex = IndexOf(kDifficultyNames, fields[2]);
  options.randomModeIndex = IndexOf(kRandomModeNames, fields[3]);
  if (options.difficultyIndex < 0 || options.randomModeIndex < 0) return check;

  std::optional<std::array<uint8_t, kSettingCount>> checks = ParseStateDigits(fields[4]);
  if (!checks) return check;
  // The form's box takes a state above its highest as its highest; so does the code.
  for (size_t k = 0; k < kSettingCount; ++k)
    options.checks[k] = std::min((*checks)[k], HighestState(k));

  // Checked only after version, names and digits pass, so a seed reason is never reported for a
  // code that is wrong elsewhere.
  const SeedTextProblem seedProblem = CheckSeedText(fields[1]).problem;
  if (seedProblem != SeedTextProblem::kNone) {
    check.seedProblem = seedProblem;
    check.seedText = std::string(fields[1]);
    return check;
  }
  // The seed is kept as the field's text, not converted to a number here.
  options.seedText = std::string(fields[1]);
  check.options = std::move(options);
  return check;
}

std::optional<RunOptions> ParseCode(std::string_view text) {
  // The reason for a refusal is dropped. Callers that need the refusal text use CheckCode.
  return CheckCode(text).options;
}

}  // namespace quelm
