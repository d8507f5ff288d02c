#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "randomizer/run_options.h"
#include "randomizer/seed.h"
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

// What Enter Code shows for a refused code, on every face. A code refused for its seed adds a
// second line that says why (CodeCheck::Refusal).
constexpr std::string_view kCodeFailedText =
    "Code FAILED.  Make sure version number matches first string";

// A code read the way the desktop form reads it. The form is the rule for every face:
// - a digit a box cannot show (2 on an on/off box) is what the box shows when it is set to it,
//   its highest state (1);
// - a seed field that the form would replace by the clock's seed is refused, so that a code never
//   stands for a run it did not make.
struct CodeCheck {
  std::optional<RunOptions> options;  // set exactly when the code is accepted
  // Refused for its seed field alone (the rest of the code has this version's shape): the field
  // and why it is not acceptable.
  SeedTextProblem seedProblem = SeedTextProblem::kNone;
  std::string seedText;

  // The text a face shows for a refused code: kCodeFailedText, then, for a refused seed, a second
  // line with the reason. Empty for an accepted code.
  std::string Refusal() const;
};
CodeCheck CheckCode(std::string_view text);

// CheckCode's options alone; nullopt when the code is refused (whatever the reason).
std::optional<RunOptions> ParseCode(std::string_view text);

// Why a seed text is "BAD", in words ("more than 8 characters").
std::string_view SeedProblemText(SeedTextProblem problem);

// The code's last field on its own: one digit per settings-table entry, e.g.
// "110011111111111111111". Parsing takes exactly kSettingCount digits, each 0, 1 or 2, as they
// stand (a 2 on an on/off box included: the caller decides what it means).
std::string StateDigits(std::span<const uint8_t, kSettingCount> checks);
std::optional<std::array<uint8_t, kSettingCount>> ParseStateDigits(std::string_view digits);

}  // namespace quelm
