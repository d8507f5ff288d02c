#include "platform/crc32.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/crc32_clmul.h"

namespace quelm {
namespace {

constexpr uint32_t kCrcPolynomial = 0xEDB88320u;

// Sixteen tables of 256 entries: table 0 is the byte-wise table; table k advances a byte k places
// further, so sixteen bytes are folded per step with the same result as byte-wise processing.
constexpr size_t kSlices = 16;
struct CrcTables {
  std::array<std::array<uint32_t, 256>, kSlices> t{};
  constexpr CrcTables() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kCrcPolynomial : c >> 1;
      t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n) {
      for (size_t k = 1; k < kSlices; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
  }
};
constexpr CrcTables kCrc{};

inline uint32_t Load32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

namespace {

// Sixteen bytes per step through the tables, then byte by byte; `c` is the CRC register.
uint32_t TableFold(uint32_t c, const uint8_t* p, size_t n) {
  const auto& t = kCrc.t;
  while (n >= kSlices) {
    const uint32_t w0 = c ^ Load32(p);
    const uint32_t w1 = Load32(p + 4);
    const uint32_t w2 = Load32(p + 8);
    const uint32_t w3 = Load32(p + 12);
    c = t[15][w0 & 0xFF] ^ t[14][(w0 >> 8) & 0xFF] ^ t[13][(w0 >> 16) & 0xFF] ^ t[12][w0 >> 24] ^
        t[11][w1 & 0xFF] ^ t[10][(w1 >> 8) & 0xFF] ^ t[9][(w1 >> 16) & 0xFF] ^ t[8][w1 >> 24] ^
        t[7][w2 & 0xFF] ^ t[6][(w2 >> 8) & 0xFF] ^ t[5][(w2 >> 16) & 0xFF] ^ t[4][w2 >> 24] ^
        t[3][w3 & 0xFF] ^ t[2][(w3 >> 8) & 0xFF] ^ t[1][(w3 >> 16) & 0xFF] ^ t[0][w3 >> 24];
    p += kSlices;
    n -= kSlices;
  }
  while (n--) c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
  return c;
}

}  // namespace

uint32_t Crc32UpdatePortable(uint32_t crc, std::span<const uint8_t> bytes) {
  return ~TableFold(~crc, bytes.data(), bytes.size());
}

uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> bytes) {
  uint32_t c = ~crc;
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
#if QUELM_HAVE_CLMUL_CRC
  if (n >= 64 && ClmulCrcAvailable()) {
    const size_t folded = n & ~size_t{15};
    c = ClmulCrcFold(c, p, folded);
    p += folded;
    n -= folded;
  }
#endif
  return ~TableFold(c, p, n);
}

}  // namespace quelm
