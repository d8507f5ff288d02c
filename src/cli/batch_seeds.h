#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

namespace quelm::cli {

// Most seeds one batch makes: far more than any race needs, and still a list that fits in memory.
constexpr size_t kMaxBatchCount = 1000000;

// `count` consecutive seeds from `first`, wrapping from ffffffff to 0.
std::vector<uint32_t> ConsecutiveSeeds(uint32_t first, size_t count);

// What a seed is, as every message about a refused seed says it: the seed rule of the code layer.
inline constexpr std::string_view kSeedRule =
    "1 to 8 characters: hexadecimal digits, after an optional sign and an optional \"0x\"";

// The seeds of a seeds file: one per line as `randomize --seed` takes it, surrounding white space
// ignored, blank lines and lines starting with '#' skipped, a UTF-8 byte-order mark at the start
// skipped. A line that is no seed, or a seed listed twice (it would name the same files), is
// refused with its line number told on `err` (the line shown escaped, and cut short).
std::optional<std::vector<uint32_t>> ParseSeedList(std::string_view text, std::ostream& err);

}  // namespace quelm::cli
