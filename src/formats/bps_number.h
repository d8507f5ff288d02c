#pragma once
// The variable-length numbers of a BPS patch: 7 bits per byte, least significant group first, the
// high bit ends the number, and each continued byte adds one to the next group's base (so every
// value has exactly one encoding).
#include <cstdint>
#include <span>
#include <vector>

namespace quelm::bps_internal {

inline void PutNumber(std::vector<uint8_t>& out, uint64_t value) {
  for (;;) {
    const uint8_t low = value & 0x7F;
    value >>= 7;
    if (value == 0) {
      out.push_back(0x80 | low);
      return;
    }
    out.push_back(low);
    --value;
  }
}

// PutNumber into a buffer with room for it; returns the end of the number.
inline uint8_t* WriteNumber(uint8_t* at, uint64_t value) {
  for (;;) {
    const uint8_t low = value & 0x7F;
    value >>= 7;
    if (value == 0) {
      *at++ = 0x80 | low;
      return at;
    }
    *at++ = low;
    --value;
  }
}

inline uint64_t SignedValue(int64_t value) {
  const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  return (magnitude << 1) | (value < 0 ? 1 : 0);
}

// A signed number: magnitude shifted left by one, the sign in bit 0.
inline void PutSigned(std::vector<uint8_t>& out, int64_t value) {
  const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  PutNumber(out, (magnitude << 1) | (value < 0 ? 1 : 0));
}

// Bytes PutNumber would write.
inline int NumberSize(uint64_t value) {
  int n = 1;
  while (value >>= 7) {
    --value;
    ++n;
  }
  return n;
}

inline int SignedSize(int64_t value) {
  const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  return NumberSize((magnitude << 1) | (value < 0 ? 1 : 0));
}

// Reads a number at bytes[at], advancing `at`; false when it runs past the end or exceeds 2^62
// (no patch of an image needs more; the limit keeps every sum below overflow).
inline bool GetNumber(std::span<const uint8_t> bytes, size_t& at, uint64_t& value) {
  uint64_t data = 0, shift = 1;
  for (;;) {
    if (at >= bytes.size()) return false;
    const uint8_t x = bytes[at++];
    data += (x & 0x7F) * shift;
    if (x & 0x80) break;
    if (shift > (uint64_t{1} << 55)) return false;
    shift <<= 7;
    data += shift;
  }
  if (data > (uint64_t{1} << 62)) return false;
  value = data;
  return true;
}

}  // namespace quelm::bps_internal
