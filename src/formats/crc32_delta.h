#pragma once
// The CRC-32 of an image that differs from one whose CRC-32 is known in a few blocks, without
// reading the unchanged bytes: the CRC is affine in the message, so the CRCs of two messages of
// one length differ by the pure polynomial remainder of their difference.
#include <cstdint>
#include <span>

namespace quelm::bps_internal {

class Crc32Delta {
 public:
  // `knownCrc` is the CRC-32 of a message of `size` bytes.
  Crc32Delta(uint32_t knownCrc, uint64_t size) : known_(knownCrc), size_(size) {}
  // Adds the difference (old XOR new) of the bytes at `offset`; calls go in increasing offsets and
  // do not overlap.
  void Add(uint64_t offset, std::span<const uint8_t> difference);
  // The CRC-32 of the changed message.
  uint32_t Crc() const;

 private:
  uint32_t known_;
  uint64_t size_;
  uint32_t remainder_ = 0;  // of the differences added so far, up to `end_`
  uint64_t end_ = 0;
};

}  // namespace quelm::bps_internal
