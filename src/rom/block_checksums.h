#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quelm {

// The image's 16-bit checksum and CRC-32, the two figures of the checksum line.
struct ImageChecksums {
  uint16_t checksum16 = 0;
  uint32_t crc32 = 0;
};

// Sum of the bytes of the console's 16-bit checksum over [begin, end) of an image: the header
// area with the checksum pair takes no part.
uint64_t ChecksumSum(std::span<const uint8_t> image, size_t begin, size_t end);

// The checksums of each 1 KB block of an image, kept while the block is unchanged. A run writes
// a few dozen blocks of 4 MB, and a run from an expanded source starts with every block known:
// only the blocks written since are read again, and the block CRCs are joined by multiplying the
// running register by x^8192 modulo the polynomial. The figures equal a pass over every byte.
//
// The engine tells this cache of every write (Written) and of every fill with one value
// (Filled); whoever writes the image behind the engine's back leaves stale figures.
class BlockChecksums {
 public:
  static constexpr uint32_t kBlockShift = 10;
  static constexpr uint32_t kBlockSize = 1u << kBlockShift;

  // Forgets every block, for an image area of `capacity` bytes.
  void Reset(size_t capacity);
  void Written(uint32_t offset) {
    if ((offset >> kBlockShift) < known_.size()) known_[offset >> kBlockShift] = 0;
  }
  void Written(uint32_t offset, uint32_t length);
  // `length` bytes from `offset` now hold `value`: whole blocks among them become known at once.
  void Filled(uint32_t offset, uint32_t length, uint8_t value);

  // Which figures a caller needs: blocks not known are read only for those.
  enum Want : uint8_t { kCrc = 1, kSum = 2, kBoth = 3 };

  // The checksums of `image` (its first image.size() bytes); known blocks are not read. The
  // second form also keeps the figures of the blocks it reads (both figures).
  ImageChecksums Compute(std::span<const uint8_t> image, Want want = kBoth) const;
  ImageChecksums Update(std::span<const uint8_t> image);

 private:
  // Joins the blocks in order; `keep` (this cache or null) receives the figures of blocks read.
  ImageChecksums Walk(std::span<const uint8_t> image, Want want, BlockChecksums* keep) const;

  // Per block: known, the CRC register of its bytes from zero, and its checksum sum.
  std::vector<uint8_t> known_;
  std::vector<uint32_t> crc_;
  std::vector<uint32_t> sum_;
};

}  // namespace quelm
