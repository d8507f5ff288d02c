#include "formats/bps_matchers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quelm::bps_internal {
namespace {

// Tables grow with their input up to a size that stays in the processor's caches.
int TableBits(size_t size, int below, int largest) {
  return std::clamp(static_cast<int>(std::bit_width(size)) - below, 6, largest);
}

// One bit per start in the window whose four bytes equal the pattern's, low bit first.
void WindowHits(const uint8_t* w, const uint8_t* pattern, uint64_t (&bits)[kNearWindow / 64]) {
  const uint8_t k0 = pattern[0], k1 = pattern[1], k2 = pattern[2], k3 = pattern[3];
#if defined(__SSE2__)
  const __m128i b0 = _mm_set1_epi8(static_cast<char>(k0));
  const __m128i b1 = _mm_set1_epi8(static_cast<char>(k1));
  const __m128i b2 = _mm_set1_epi8(static_cast<char>(k2));
  const __m128i b3 = _mm_set1_epi8(static_cast<char>(k3));
  auto at = [w](size_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i)); };
  for (size_t i = 0; i < kNearWindow; i += 16) {
    const __m128i m01 = _mm_and_si128(_mm_cmpeq_epi8(at(i), b0), _mm_cmpeq_epi8(at(i + 1), b1));
    const __m128i m23 = _mm_and_si128(_mm_cmpeq_epi8(at(i + 2), b2), _mm_cmpeq_epi8(at(i + 3), b3));
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(m01, m23)));
    bits[i / 64] |= uint64_t{mask} << (i % 64);
  }
#else
  // The same bits without vector instructions: a byte per start, eight gathered at a time.
  uint8_t m[kNearWindow];
  for (size_t i = 0; i < kNearWindow; ++i)
    m[i] = (w[i] == k0) & (w[i + 1] == k1) & (w[i + 2] == k2) & (w[i + 3] == k3);
  for (size_t i = 0; i < kNearWindow; i += 8) {
    const uint64_t x = Load64(m + i);
    bits[i / 64] |= ((x * 0x0102040810204080ull) >> 56) << (i % 64);
  }
#endif
}

}  // namespace

size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  // Eight bytes at a time: the first differing byte is the lowest set byte of the difference.
  while (n + 8 <= limit) {
    const uint64_t x = Load64(a + n), y = Load64(b + n);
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

size_t CommonLengthBefore(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  while (n < limit && *(a - 1 - n) == *(b - 1 - n)) ++n;
  return n;
}

SourceIndex::SourceIndex(std::span<const uint8_t> source)
    : bits_(TableBits(source.size(), 5, 16)), slots_(size_t{kWays} << bits_, -1) {
  for (size_t i = 0; i + 8 <= source.size(); i += kStride)
    PushFront(&slots_[size_t{Hash(source.data() + i)} * kWays], kWays, i);
}

TargetIndex::TargetIndex(std::span<const uint8_t> target)
    : target_(target), bits_(TableBits(target.size(), 8, 14)), slots_(size_t{kWays} << bits_, -1) {}

LongIndex::LongIndex(std::span<const uint8_t> target)
    : target_(target), bits_(TableBits(target.size(), 7, 16)), slots_(size_t{1} << bits_, -1) {}

uint32_t LongIndex::Hash(const uint8_t* bytes) const {
  const uint64_t a = Load64(bytes), b = Load64(bytes + kLength - 8);
  return static_cast<uint32_t>(((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full)) >>
                               (64 - bits_));
}

void LongIndex::IndexUpTo(size_t end) {
  if (target_.size() < kLength) return;
  end = std::min(end, target_.size() - kLength + 1);
  for (; next_ < end; next_ += kStride) {
    const uint8_t* here = target_.data() + next_;
    // Runs of fill would fill the table with one pattern: a position that repeats the one before
    // it adds nothing.
    if (next_ >= kStride && Load64(here) == Load64(here - kStride) &&
        Load64(here + 8) == Load64(here + 8 - kStride))
      continue;
    slots_[Hash(here)] = static_cast<int32_t>(next_);
  }
}

void LongIndex::SkipTo(size_t end) {
  if (next_ < end) next_ += (end - next_ + kStride - 1) / kStride * kStride;
}

int32_t LongIndex::Candidate(size_t position) const {
  if (position + kLength > target_.size()) return -1;
  return slots_[Hash(target_.data() + position)];
}

WindowMatch LongestInWindow(const uint8_t* bytes, size_t readable, size_t from,
                            const uint8_t* pattern, size_t patternSize, size_t shortest) {
  uint64_t bits[kNearWindow / 64] = {};
  WindowHits(bytes + from, pattern, bits);
  // Past this length a match is long enough: no need to measure the others.
  constexpr size_t kEnough = 256;
  const uint64_t first = Load64(pattern);
  const size_t last = shortest - 1;
  WindowMatch best{0, last};
  for (size_t k = 0; k < kNearWindow / 64; ++k) {
    for (uint64_t x = bits[k]; x != 0; x &= x - 1) {
      const size_t q = from + k * 64 + static_cast<size_t>(std::countr_zero(x));
      // To count, a match must go on past the longest so far (or reach `shortest`).
      const size_t probe = best.length;
      if (probe >= 4 &&
          (probe >= readable - q || probe >= patternSize || bytes[q + probe] != pattern[probe]))
        continue;
      const uint64_t diff = Load64(bytes + q) ^ first;
      const size_t length =
          diff != 0 && std::endian::native == std::endian::little
              ? static_cast<size_t>(std::countr_zero(diff) / 8)
              : CommonLength(bytes + q, pattern, std::min(readable - q, patternSize));
      if (length > best.length) {
        best = {q, length};
        if (length >= kEnough) return best;
      }
    }
  }
  return best.length > last ? best : WindowMatch{};
}

}  // namespace quelm::bps_internal
