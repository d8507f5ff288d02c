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

// The run's seed: the number in the text when it is acceptable, else the low 32 bits of the
// clock's seconds since 1970.
uint32_t ReadSeed(std::string_view text, const Clock& clock);

// The indication beside the seed field: "OK" for an empty or acceptable text, else "BAD".
std::string_view SeedIndication(std::string_view text);

}  // namespace quelm
