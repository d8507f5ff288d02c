#include "formats/crc32_delta.h"

#include <array>
#include <vector>

#include "rom/crc32.h"

namespace quelm::bps_internal {
namespace {

// Polynomials over GF(2) modulo the CRC-32 polynomial, in the reflected bit order of the CRC
// (x^0 is the top bit).
constexpr uint32_t kPolynomial = 0xEDB88320u;

constexpr uint32_t MultiplyModP(uint32_t a, uint32_t b) {
  uint32_t m = 1u << 31, product = 0;
  for (;;) {
    if (a & m) {
      product ^= b;
      if ((a & (m - 1)) == 0) break;
    }
    m >>= 1;
    b = (b & 1) ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

// x^(2^k) modulo the polynomial.
constexpr std::array<uint32_t, 64> PowersOfTwo() {
  std::array<uint32_t, 64> table{};
  uint32_t p = 1u << 30;  // x^1
  for (uint32_t& entry : table) {
    entry = p;
    p = MultiplyModP(p, p);
  }
  return table;
}
constexpr std::array<uint32_t, 64> kPowers = PowersOfTwo();

// x^(8 * bytes) modulo the polynomial: what `bytes` zero bytes do to a remainder.
uint32_t ZerosModP(uint64_t bytes) {
  uint32_t p = 1u << 31;  // x^0
  for (size_t k = 3; bytes != 0; bytes >>= 1, ++k) {
    if (bytes & 1) p = MultiplyModP(kPowers[k % 64], p);
  }
  return p;
}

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
  remainder_ = MultiplyModP(ZerosModP(offset + difference.size() - end_), remainder_) ^
               Remainder(difference);
  end_ = offset + difference.size();
}

uint32_t Crc32Delta::Crc() const {
  return known_ ^ MultiplyModP(ZerosModP(size_ - end_), remainder_);
}

}  // namespace quelm::bps_internal
