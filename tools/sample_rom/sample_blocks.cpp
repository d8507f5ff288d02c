// Stand-in contents for packed blocks: stage layouts, 4bpp tiles and mixed data, shaped so that
// the packer finds use for every command (zero areas, runs, 16-bit values with a zero high byte,
// repeats within reach, noise).
#include <algorithm>

#include "rom/lorom.h"
#include "sample_rom/expansion_sources.h"

namespace quelm::sample {
namespace {

constexpr uint32_t kLayoutBytes = 0x2000;  // the work RAM the layout region holds
constexpr uint32_t kScreenBytes = 128;     // 8 rows of 8 16-bit cells
constexpr uint32_t kTileBytes = 32;        // 8 x 8 pixels, 4 bits each

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::vector<uint8_t> SampleLayout(SampleRandom& rng, uint32_t screens) {
  std::vector<uint8_t> out(kLayoutBytes, 0);
  const uint32_t used = std::min(screens * kScreenBytes, kLayoutBytes);
  for (uint32_t screen = 0; screen * kScreenBytes < used; ++screen) {
    const size_t base = screen * kScreenBytes;
    if (screen > 0 && rng.Chance(30)) {  // a screen like the one before
      std::copy_n(out.begin() + base - kScreenBytes, kScreenBytes, out.begin() + base);
      continue;
    }
    const auto background = static_cast<uint16_t>(rng.Chance(50) ? 0 : rng.Below(0x20));
    const auto floor = static_cast<uint16_t>(0x20 + rng.Below(0xE0));
    const uint32_t floorRow = 5 + rng.Below(3);
    for (uint32_t row = 0; row < 8; ++row) {
      for (uint32_t column = 0; column < 8; ++column) {
        uint16_t cell = row >= floorRow ? floor : background;
        if (rng.Chance(12)) cell = static_cast<uint16_t>(rng.Below(rng.Chance(20) ? 0x400 : 0x100));
        Put16(out, base + 2 * (row * 8 + column), cell);
      }
    }
  }
  return out;
}

std::vector<uint8_t> SampleTiles(SampleRandom& rng, uint32_t tiles) {
  std::vector<uint8_t> out(tiles * kTileBytes, 0);
  for (uint32_t t = 0; t < tiles; ++t) {
    uint8_t* tile = out.data() + t * kTileBytes;
    switch (rng.Below(5)) {
      case 0:  // empty
        break;
      case 1: {  // one colour
        const auto plane = static_cast<uint8_t>(rng.Next());
        std::fill_n(tile, kTileBytes, plane);
        break;
      }
      case 2:  // the same as a recent tile
        if (t > 0)
          std::copy_n(out.data() + (t - 1 - rng.Below(std::min<uint32_t>(t, 8))) * kTileBytes,
                      kTileBytes, tile);
        break;
      default:
        for (uint32_t i = 0; i < kTileBytes; ++i) tile[i] = static_cast<uint8_t>(rng.Next());
        break;
    }
  }
  return out;
}

std::vector<uint8_t> SampleBytes(SampleRandom& rng, uint32_t size) {
  std::vector<uint8_t> out;
  out.reserve(size + 64);
  while (out.size() < size) {
    switch (rng.Below(5)) {
      case 0:
        out.insert(out.end(), 2 + rng.Below(40), 0);
        break;
      case 1: {
        // Two draws in sequence: as call arguments their order would be the compiler's choice.
        const auto value = static_cast<uint8_t>(1 + rng.Below(255));
        const uint32_t count = 3 + rng.Below(40);
        out.insert(out.end(), count, value);
        break;
      }
      case 2:
        for (uint32_t k = 2 + rng.Below(12); k > 0; --k) {
          out.push_back(0);
          out.push_back(static_cast<uint8_t>(rng.Next()));
        }
        break;
      case 3:
        if (out.size() >= 8) {
          const size_t from =
              out.size() - 8 -
              rng.Below(static_cast<uint32_t>(std::min<size_t>(out.size() - 8, 900)) + 1);
          for (uint32_t k = 0, n = 3 + rng.Below(30); k < n; ++k) out.push_back(out[from + k % 8]);
        }
        break;
      default:
        for (uint32_t k = 1 + rng.Below(24); k > 0; --k)
          out.push_back(static_cast<uint8_t>(rng.Next()));
        break;
    }
  }
  out.resize(size);
  return out;
}

uint32_t PutPackedBlock(SampleRomBuilder& b, std::span<const uint8_t> raw, SampleRandom& rng,
                        const std::string& what) {
  const std::vector<uint8_t> packed = PackBlock(raw, rng);
  const uint32_t at = b.Allocate(static_cast<uint32_t>(packed.size()), what);
  b.PutBytes(at, packed);
  return OffsetToLoRom(at).value();
}

}  // namespace quelm::sample
