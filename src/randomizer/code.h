#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "randomizer/settings_table.h"

namespace quelm {

// The text a run writes when the product version cannot be read.
constexpr std::string_view kInvalidCode = "invalid";

// The randomization code: version, seed (eight lower-case hex digits), difficulty name, random
// mode name and one digit per settings-table entry, joined by "-". A difficulty or mode index
// outside its list gives an empty field (such a code is then refused by ParseCode).
std::string BuildCode(uint32_t seed, int difficultyIndex, int randomModeIndex,
                      std::span<const uint8_t, kSettingCount> checks);

// A seed as the code writes it: eight lower-case hexadecimal digits.
std::string SeedText(uint32_t seed);

// What an accepted code carries back to the form.
struct ParsedCode {
  std::string seedText;  // field 2 unchanged; it is not checked as a seed
  int difficultyIndex = 0;
  int randomModeIndex = 0;
  std::array<uint8_t, kSettingCount> checks{};
};

// Checks a typed code; nullopt when it is refused (whatever the reason).
std::optional<ParsedCode> ParseCode(std::string_view text);

// The code's last field on its own: one digit per settings-table entry, e.g.
// "110011111111111111111". Parsing takes exactly kSettingCount digits, each 0, 1 or 2.
std::string StateDigits(std::span<const uint8_t, kSettingCount> checks);
std::optional<std::array<uint8_t, kSettingCount>> ParseStateDigits(std::string_view digits);

}  // namespace quelm
