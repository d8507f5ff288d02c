/*
 * Keeps the console's 16-bit checksum and the CRC-32 of an image cheap by caching figures for each
 * 1 KB block not written since. Written and Filled clear or preset blocks, Update reads the
 * unknown blocks and stores their figures, and Compute reads them without storing. Walk joins
 * blocks in order: the running register is shifted past one block through kShiftByBlock, then the
 * block's own CRC, taken from a zero register, is XOR-ed in. The sum leaves out the header gap, so
 * cached block sums already exclude it.
 */
#include "rom/block_checksums.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/crc32.h"
#include "platform/crc32_shift.h"

namespace quelm {
namespace {

// The console header area with its checksum pair takes no part in the 16-bit sum.
constexpr size_t kChecksumGapBegin = 0x7FB0;
constexpr size_t kChecksumGapEnd = 0x7FE0;

// Sum of bytes, eight at a time: the bytes go into four 16-bit lanes, which are emptied before
// they can overflow (128 steps add at most 128 * 510 to a lane).
uint64_t SumBytes(const uint8_t* p, size_t n) {
  // The mask keeps the even-position bytes and v >> 8 brings the odd ones under it, so each lane
  // gains two bytes per step.
  constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  uint64_t total = 0;
  while (n >= 8) {
    const size_t steps = std::min<size_t>(n / 8, 128);
    uint64_t lanes = 0;
    for (size_t i = 0; i < steps; ++i) {
      uint64_t v;
      std::memcpy(&v, p + 8 * i, 8);
      lanes += (v & kLowBytes) + ((v >> 8) & kLowBytes);
    }
    // Folding the four lanes: lanes 0x0003000200010004 add up to 3 + 2 + 1 + 4 = 10.
    total += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    p += 8 * steps;
    n -= 8 * steps;
  }
  while (n--) total += *p++;
  return total;
}

// Counts the bytes of [begin, end) inside the gap. Block 31 (0x7C00-0x8000) overlaps 0x30 of them.
size_t GapOverlap(size_t begin, size_t end) {
  const size_t from = std::max(begin, kChecksumGapBegin);
  const size_t to = std::min(end, kChecksumGapEnd);
  return from < to ? to - from : 0;
}

// The register times x^(8 * kBlockSize), a linear map taken one register byte at a time.
struct BlockShiftTables {
  std::array<std::array<uint32_t, 256>, 4> t{};
  constexpr BlockShiftTables() {
    const uint32_t factor = Crc32ShiftFactor(BlockChecksums::kBlockSize);
    for (uint32_t j = 0; j < 4; ++j) {
      for (uint32_t b = 0; b < 256; ++b) t[j][b] = Crc32MultiplyModP(factor, b << (8 * j));
    }
  }
  uint32_t Shift(uint32_t r) const {
    return t[0][r & 0xFF] ^ t[1][(r >> 8) & 0xFF] ^ t[2][(r >> 16) & 0xFF] ^ t[3][r >> 24];
  }
};
constexpr BlockShiftTables kShiftByBlock{};

// The CRC register after `bytes`, from `reg` (neither complemented).
uint32_t Fold(uint32_t reg, std::span<const uint8_t> bytes) {
  // Complementing on both sides lets Walk pass the register uncomplemented, as the shift-and-XOR
  // joining needs.
  return ~Crc32Update(~reg, bytes);
}

}  // namespace

uint64_t ChecksumSum(std::span<const uint8_t> image, size_t begin, size_t end) {
  end = std::min(end, image.size());
  if (begin >= end) return 0;
  // Clamping puts the gap inside [begin, end), so a range missing the gap gives an empty part. For
  // begin 0 and end 0x4000, both clamp to 0x4000.
  const size_t gapBegin = std::clamp(kChecksumGapBegin, begin, end);
  const size_t gapEnd = std::clamp(kChecksumGapEnd, begin, end);
  return SumBytes(image.data() + begin, gapBegin - begin) +
         SumBytes(image.data() + gapEnd, end - gapEnd);
}

void BlockChecksums::Reset(size_t capacity) {
  // Only whole blocks are cached; a partial last block is always read again as Walk's tail.
  const size_t blocks = capacity >> kBlockShift;
  known_.assign(blocks, 0);
  crc_.resize(blocks);
  sum_.resize(blocks);
}

void BlockChecksums::Written(uint32_t offset, uint32_t length) {
  if (length == 0) return;
  const size_t first = std::min<size_t>(offset >> kBlockShift, known_.size());
  // The end is computed in 64 bits so offset + length cannot wrap. Offset 0x3FF with length 2
  // covers blocks 0 and 1.
  const size_t end =
      std::min<size_t>(((uint64_t{offset} + length - 1) >> kBlockShift) + 1, known_.size());
  std::fill(known_.begin() + first, known_.begin() + std::max(first, end), 0);
}

void BlockChecksums::Filled(uint32_t offset, uint32_t length, uint8_t value) {
  if (length == 0) return;
  const uint64_t end = uint64_t{offset} + length;
  // Rounds the start up and the end down to block boundaries. Offset 0x100 with length 0x900 (end
  // 0xA00) presets whole block 1 only.
  const size_t firstWhole = (offset + kBlockSize - 1) >> kBlockShift;
  const size_t endWhole = std::min<size_t>(end >> kBlockShift, known_.size());
  Written(offset, length);  // the partly filled blocks at either end are read again
  if (firstWhole >= endWhole) return;
  std::array<uint8_t, kBlockSize> block;
  block.fill(value);
  // Every whole block holds the same bytes, so one CRC serves them all.
  const uint32_t crc = Fold(0, block);
  for (size_t k = firstWhole; k < endWhole; ++k) {
    const size_t begin = k << kBlockShift;
    known_[k] = 1;
    crc_[k] = crc;
    // Gap bytes take no part in the sum. A block of 0x01 bytes at block 31 sums to 1024 - 48 =
    // 976.
    sum_[k] = static_cast<uint32_t>(value * (kBlockSize - GapOverlap(begin, begin + kBlockSize)));
  }
}

ImageChecksums BlockChecksums::Compute(std::span<const uint8_t> image, Want want) const {
  return Walk(image, want, nullptr);
}

ImageChecksums BlockChecksums::Update(std::span<const uint8_t> image) {
  return Walk(image, kBoth, this);
}

ImageChecksums BlockChecksums::Walk(std::span<const uint8_t> image, Want want,
                                    BlockChecksums* keep) const {
  const size_t blocks = image.size() >> kBlockShift;
  uint32_t reg = 0xFFFFFFFFu;
  uint64_t sum = 0;
  size_t k = 0;
  while (k < blocks) {
    const size_t begin = k << kBlockShift;
    if (k < known_.size() && known_[k]) {
      // The shift carries the register past the block's 8192 bits. By the CRC's linearity, XOR-ing
      // in the block's zero-start CRC then gives the register after the block.
      reg = kShiftByBlock.Shift(reg) ^ crc_[k];
      sum += sum_[k];
      ++k;
    } else if (keep && k < known_.size()) {
      const uint32_t crc = Fold(0, image.subspan(begin, kBlockSize));
      const auto blockSum = static_cast<uint32_t>(ChecksumSum(image, begin, begin + kBlockSize));
      keep->crc_[k] = crc;
      keep->sum_[k] = blockSum;
      keep->known_[k] = 1;
      reg = kShiftByBlock.Shift(reg) ^ crc;
      sum += blockSum;
      ++k;
    } else {
      // A run of blocks not kept: straight through, no joining needed.
      size_t end = k + 1;
      while (end < blocks && !(end < known_.size() && known_[end])) ++end;
      // A run of unknown blocks is read only for the figures asked for.
      if (want & kCrc) reg = Fold(reg, image.subspan(begin, (end - k) << kBlockShift));
      if (want & kSum) sum += ChecksumSum(image, begin, end << kBlockShift);
      k = end;
    }
  }
  // The bytes past the last whole block are never cached and are always read.
  const size_t tail = blocks << kBlockShift;
  if (want & kCrc) reg = Fold(reg, image.subspan(tail));
  if (want & kSum) sum += ChecksumSum(image, tail, image.size());
  // Truncation gives the console's 16-bit sum, and complementing gives the final CRC-32.
  return {static_cast<uint16_t>(sum), ~reg};
}

}  // namespace quelm
