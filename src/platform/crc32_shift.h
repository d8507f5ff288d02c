#pragma once
// Polynomial arithmetic modulo the CRC-32 polynomial, in the reflected bit order of the CRC
// register (bit 31 holds x^0): what joins the CRCs of pieces of a message without reading their
// bytes again.
#include <cstdint>

namespace quelm {

constexpr uint32_t kCrc32Polynomial = 0xEDB88320u;

// a times b modulo the polynomial.
constexpr uint32_t Crc32MultiplyModP(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (uint32_t m = 1u << 31; m != 0; m >>= 1) {
    if (a & m) product ^= b;
    b = (b & 1) ? (b >> 1) ^ kCrc32Polynomial : b >> 1;
  }
  return product;
}

// x^(8 * bytes) modulo the polynomial: what a register is multiplied by when `bytes` zero bytes
// pass through it.
constexpr uint32_t Crc32ShiftFactor(uint64_t bytes) {
  uint32_t power = 1u << 30;   // x^1, squared into x^2, x^4, ...
  uint32_t factor = 1u << 31;  // x^0
  for (uint64_t bits = bytes * 8; bits != 0; bits >>= 1) {
    if (bits & 1) factor = Crc32MultiplyModP(power, factor);
    power = Crc32MultiplyModP(power, power);
  }
  return factor;
}

static_assert(Crc32ShiftFactor(0) == 1u << 31);

}  // namespace quelm
