/*
 * Compares two images byte by byte, skipping equal 64-byte blocks whole, and collects each run of
 * differing bytes in offset order; runs within mergeGap of the previous range extend it, and the
 * longer image's tail counts as one run.
 */
#include "rom/image_compare.h"

#include <algorithm>
#include <cstring>

namespace quelm {

ImageComparison CompareImages(std::span<const uint8_t> a, std::span<const uint8_t> b,
                              uint32_t mergeGap) {
  ImageComparison result;
  const size_t common = std::min(a.size(), b.size());
  auto add = [&](size_t offset, size_t length) {
    result.differingBytes += length;
    if (!result.ranges.empty()) {
      DifferingRange& last = result.ranges.back();
      // Offsets only grow, so this never wraps: with a range ending at 100 and gap 16, a run at
      // 110 merges.
      if (offset - (last.offset + last.length) <= mergeGap) {
        last.length = static_cast<uint32_t>(offset + length - last.offset);
        return;
      }
    }
    result.ranges.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
  };
  constexpr size_t kBlock = 64;  // skip equal stretches a block at a time
  size_t i = 0;
  while (i < common) {
    if (i + kBlock <= common && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0) {
      i += kBlock;
      continue;
    }
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < common && a[end] != b[end]) ++end;
    add(i, end - i);
    i = end;
  }
  if (a.size() != b.size()) add(common, std::max(a.size(), b.size()) - common);
  return result;
}

}  // namespace quelm
