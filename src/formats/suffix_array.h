#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace quelm {

// The suffix array of `bytes`: the start of every suffix, in lexicographic order (a suffix that is
// a prefix of another sorts first). A suffix array is unique, so every way of building it gives
// the same patches.
std::vector<int32_t> BuildSuffixArray(std::span<const uint8_t> bytes);

// The same array by prefix doubling with counting sorts: no library needed, for the builds where
// none is at hand (browser, Windows). Slower, same result.
std::vector<int32_t> BuildSuffixArrayPortable(std::span<const uint8_t> bytes);

}  // namespace quelm
