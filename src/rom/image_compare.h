#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace quelm {

// A run of bytes in which two images differ: image offsets [offset, offset + length).
struct DifferingRange {
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct ImageComparison {
  std::vector<DifferingRange> ranges;  // in order; bytes past the shorter image count as differing
  uint64_t differingBytes = 0;
  bool Identical() const { return ranges.empty(); }
};

// Compares two images (no copier headers) byte by byte. Differences closer than `mergeGap`
// bytes form one range, so that a changed table reads as one range rather than many.
ImageComparison CompareImages(std::span<const uint8_t> a, std::span<const uint8_t> b,
                              uint32_t mergeGap = 16);

}  // namespace quelm
