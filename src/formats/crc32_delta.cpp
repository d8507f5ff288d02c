#include "formats/crc32_delta.h"

#include <array>
#include <vector>

#include "platform/crc32.h"
#include "platform/crc32_shift.h"

namespace quelm::bps_internal {
namespace {

// The pure remainder of `bytes` (no starting value, no final complement): the CRC-32 of the bytes
// XOR the CRC-32 of as many zeros.
uint32_t Remainder(std::span<const uint8_t> bytes) {
  static const std::vector<uint8_t> zeros(4096, 0);
  uint32_t crcOfZeros = 0;
  for (size_t left = bytes.size(); left > 0;) {
    const size_t n = left < zeros.size() ? left : zeros.size();
    crcOfZeros = Crc32Update(crcOfZeros, std::span<const uint8_t>(zeros.data(), n));
    left -= n;
  }
  return Crc32Update(0, bytes) ^ crcOfZeros;
}

}  // namespace

void Crc32Delta::Add(uint64_t offset, std::span<const uint8_t> difference) {
  remainder_ = Crc32MultiplyModP(Crc32ShiftFactor(offset + difference.size() - end_), remainder_) ^
               Remainder(difference);
  end_ = offset + difference.size();
}

uint32_t Crc32Delta::Crc() const {
  return known_ ^ Crc32MultiplyModP(Crc32ShiftFactor(size_ - end_), remainder_);
}

}  // namespace quelm::bps_internal
