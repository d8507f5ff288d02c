#include <array>

#include "rom/crc32.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

constexpr uint32_t kCrcPolynomial = 0xEDB88320u;

// Eight tables of 256 entries: table 0 is the byte-wise table; table k advances a byte k places
// further, so eight bytes are folded per step with the same result as byte-wise processing.
struct CrcTables {
  std::array<std::array<uint32_t, 256>, 8> t{};
  constexpr CrcTables() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kCrcPolynomial : c >> 1;
      t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n) {
      for (size_t k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
  }
};
constexpr CrcTables kCrc{};

// The console header area with its checksum pair takes no part in the 16-bit sum.
constexpr uint32_t kChecksumGapFirst = 0x7FB0;
constexpr uint32_t kChecksumGapLast = 0x7FDF;

}  // namespace

uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> bytes) {
  uint32_t c = ~crc;
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  const auto& t = kCrc.t;
  while (n >= 8) {
    const uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                             uint32_t(p[3]) << 24);
    const uint32_t hi = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 |
                        uint32_t(p[7]) << 24;
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n--) c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
  return ~c;
}

uint32_t QuelmCore::Crc32() const { return Crc32Update(0, Image()); }

uint16_t QuelmCore::Checksum16() const {
  const auto image = Image();
  auto sumRange = [&](size_t from, size_t to) {
    uint32_t sum = 0;
    for (size_t i = from; i < to && i < image.size(); ++i) sum += image[i];
    return sum;
  };
  const uint32_t sum = sumRange(0, kChecksumGapFirst) + sumRange(kChecksumGapLast + 1, image.size());
  return static_cast<uint16_t>(sum);
}

}  // namespace quelm
