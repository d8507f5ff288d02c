#include "formats/bps_matchers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/suffix_array.h"

namespace quelm::bps_internal {

size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  // Eight bytes at a time: the first differing byte is the lowest set byte of the difference.
  while (n + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little)
        return n + static_cast<size_t>(std::countr_zero(x ^ y) / 8);
      break;
    }
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

SourceIndex::SourceIndex(std::span<const uint8_t> source)
    : source_(source), suffixes_(BuildSuffixArray(source)), pairStarts_(65537, 0) {
  if (source.empty()) return;
  // Sorted suffixes group by their first two bytes; the one-byte last suffix sorts before every
  // pair that starts with its byte, so it belongs to no pair's range.
  std::vector<uint32_t> counts(65536, 0);
  for (size_t i = 0; i + 1 < source.size(); ++i) ++counts[source[i] << 8 | source[i + 1]];
  const uint8_t last = source.back();
  uint32_t at = 0;
  for (uint32_t pair = 0; pair < 65536; ++pair) {
    if (pair == uint32_t{last} << 8) ++at;  // the last suffix
    pairStarts_[pair] = at;
    at += counts[pair];
  }
  pairStarts_[65536] = at;
}

size_t SourceIndex::CommonPrefix(size_t suffix, std::span<const uint8_t> pattern,
                                 size_t from) const {
  const size_t limit = std::min(pattern.size(), source_.size() - suffix);
  if (from >= limit) return limit;
  return from + CommonLength(source_.data() + suffix + from, pattern.data() + from, limit - from);
}

void SourceIndex::Find(std::span<const uint8_t> pattern, Matches& found) const {
  const size_t n = suffixes_.size();
  // Matches shorter than two bytes are never worth a copy.
  if (n < 2 || pattern.size() < 2) return;
  const uint32_t pair = uint32_t{pattern[0]} << 8 | pattern[1];
  size_t lo = pairStarts_[pair], hi = pairStarts_[pair + 1];
  if (lo == hi) return;
  const size_t first = lo, last = hi;
  // Binary search for where the pattern would sit among the sorted suffixes. Every suffix between
  // the two bounds shares at least the smaller of the bounds' common prefixes with the pattern, so
  // each comparison starts there.
  size_t lcpLo = 2, lcpHi = 2;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const size_t suffix = static_cast<size_t>(suffixes_[mid]);
    const size_t l = CommonPrefix(suffix, pattern, std::min(lcpLo, lcpHi));
    const bool suffixBelow =
        l < pattern.size() && (suffix + l == source_.size() || source_[suffix + l] < pattern[l]);
    if (suffixBelow) {
      lo = mid + 1;
      lcpLo = l;
    } else {
      hi = mid;
      lcpHi = l;
    }
  }
  // The longest matches are the neighbours of that place, and the common prefix only shrinks
  // further away. Long matches need one neighbour on each side; short ones get a few more.
  const size_t longest = std::max(lo > first ? lcpLo : 0, lo < last ? lcpHi : 0);
  const size_t scan = longest < 256 ? Matches::kCapacity / 2 : 1;
  size_t common = SIZE_MAX;
  for (size_t i = lo, k = 0; i > first && k < scan; --i, ++k) {
    const auto suffix = static_cast<size_t>(suffixes_[i - 1]);
    common = std::min(common, CommonPrefix(suffix, pattern, 0));
    if (common < 4) break;
    found.Add(suffix, common);
  }
  common = SIZE_MAX;
  for (size_t i = lo, k = 0; i < last && k < scan; ++i, ++k) {
    const auto suffix = static_cast<size_t>(suffixes_[i]);
    common = std::min(common, CommonPrefix(suffix, pattern, 0));
    if (common < 4) break;
    found.Add(suffix, common);
  }
}

TargetIndex::TargetIndex(std::span<const uint8_t> target)
    : target_(target),
      hashBits_(std::clamp(static_cast<int>(std::bit_width(target.size())) - 4, 4, kMaxHashBits)),
      slots_(size_t{kWays} << hashBits_, -1),
      next_(size_t{1} << hashBits_, 0) {}

uint32_t TargetIndex::Hash(size_t position) const {
  uint32_t word;
  std::memcpy(&word, target_.data() + position, 4);
  return (word * 2654435761u) >> (32 - hashBits_);
}

void TargetIndex::Insert(size_t position) {
  if (position + 4 > target_.size()) return;
  const uint32_t h = Hash(position);
  slots_[size_t{h} * kWays + next_[h]] = static_cast<int32_t>(position);
  next_[h] = static_cast<uint8_t>((next_[h] + 1) % kWays);
}

void TargetIndex::Find(size_t at, Matches& found) const {
  if (at + 4 > target_.size()) return;
  const size_t limit = target_.size() - at;
  const uint32_t h = Hash(at);
  // Newest first; a long match ends the search (runs of fill would be measured again and again).
  for (uint32_t k = 0; k < kWays; ++k) {
    const int32_t candidate = slots_[size_t{h} * kWays + (next_[h] + kWays - 1 - k) % kWays];
    if (candidate < 0) break;
    const auto from = static_cast<size_t>(candidate);
    if (from >= at) continue;  // only bytes already written can be copied
    const size_t length = CommonLength(target_.data() + from, target_.data() + at, limit);
    if (length < 4) continue;
    found.Add(from, length);
    if (length >= kGoodEnough) break;
  }
}

}  // namespace quelm::bps_internal
