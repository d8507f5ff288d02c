#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace quelm {

// The seed field's text read as a hexadecimal seed, when the text is acceptable: 1 to 8
// characters; leading white space, an optional sign and an optional "0x"/"0X", then hexadecimal
// digits that end the text. A "-" negates the value modulo 2^32.
std::optional<uint32_t> ParseSeedText(std::string_view text);

// Why a seed text is not acceptable: what stands behind the "BAD" indication.
enum class SeedTextProblem {
  kNone,
  kEmpty,           // no character at all (the form then lets the clock give the seed)
  kTooLong,         // more than 8 characters, prefix and sign included
  kNoDigit,         // white space, a sign or "0x" without a digit after it
  kNotHexadecimal,  // a character that is no hexadecimal digit where one must stand
};

struct SeedTextCheck {
  std::optional<uint32_t> seed;  // set exactly when `problem` is kNone
  SeedTextProblem problem = SeedTextProblem::kNone;
};

// ParseSeedText with the reason for a refusal.
SeedTextCheck CheckSeedText(std::string_view text);

// The run's seed: the number in the text when it is acceptable, else the low 32 bits of the
// clock's seconds since 1970.
uint32_t ReadSeed(std::string_view text, const Clock& clock);

// The indication beside the seed field: "OK" for an empty or acceptable text, else "BAD".
std::string_view SeedIndication(std::string_view text);

}  // namespace quelm
