// The stand-in generator's packer: whatever it packs, the engine's decoder gives back.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rom/decompress.h"
#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

// Reads the block's leading little-endian length word and has the decoder start right after it.
// The output is then cut to the bytes actually produced, so a short decode shows up as a mismatch
// in the caller's comparison.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed) {
  // 128 KB is more than any input here needs: the largest is 40000 bytes, and MixedData returns at
  // most 9199 + 5 bytes.
  std::vector<uint8_t> out(0x20000);
  const uint16_t n = static_cast<uint16_t>(packed[0] | (packed[1] << 8));
  const DecompressResult r = Decompress(packed, out, 2, n);
  EXPECT_TRUE(r.ok);
  out.resize(r.produced);
  return out;
}

// Command classes of a packed stream, walked by the format's own input counts.
std::set<int> CommandsOf(const std::vector<uint8_t>& packed) {
  std::set<int> seen;
  size_t pos = 2;
  while (pos < packed.size()) {
    // Each class skips exactly the input bytes its command consumes. For example, 0xA3 is class 3
    // and skips (3 & 0x1F) + 2 = 5 bytes, while 0x85 is class 2 and skips 5.
    const uint8_t c = packed[pos++];
    if (c < 0x80) {
      seen.insert(0);
      pos += 1;
    } else if (c == 0x80) {
      seen.insert(1);
      // Class 1 ends the walk, so anything after it is never classified.
      pos = packed.size();
    } else if (c < 0xA0) {
      seen.insert(2);
      pos += c & 0x1F;
    } else if (c < 0xC0) {
      seen.insert(3);
      pos += (c & 0x1F) + 2;
    } else if (c < 0xE0) {
      seen.insert(4);
      pos += 1;
    } else {
      // Class 5 consumes no input bytes beyond the command byte itself.
      seen.insert(5);
    }
  }
  // Landing exactly on the end means the counts agree with the block length; an overrun leaves pos
  // beyond packed.size().
  EXPECT_EQ(pos, packed.size()) << "the last command runs past the block";
  return seen;
}

// Data shaped so that every command pays somewhere: zero areas, byte runs, 16-bit values with a
// zero high byte, repeated rows, and random bytes (ending in a random tail).
std::vector<uint8_t> MixedData(SampleRandom& rng, uint32_t size) {
  std::vector<uint8_t> raw;
  while (raw.size() < size) {
    // Below(5) picks one of the five shapes; the default branch takes value 4.
    switch (rng.Below(5)) {
      case 0:
        raw.insert(raw.end(), 2 + rng.Below(60), 0);
        break;
      case 1:
        raw.insert(raw.end(), 3 + rng.Below(50), static_cast<uint8_t>(1 + rng.Below(255)));
        break;
      case 2:
        for (uint32_t k = 3 + rng.Below(20); k > 0; --k) {
          raw.push_back(0);
          raw.push_back(static_cast<uint8_t>(rng.Next()));
        }
        break;
      case 3:
        // Repeats need some earlier data to copy from, so nothing is added until more than 40
        // bytes exist.
        if (raw.size() > 40) {
          const size_t from =
              raw.size() - 1 -
              rng.Below(std::min<uint32_t>(1000, static_cast<uint32_t>(raw.size()) - 1));
          for (uint32_t k = 3 + rng.Below(40); k > 0; --k) raw.push_back(raw[from + (k % 7)]);
        }
        break;
      default:
        for (uint32_t k = 1 + rng.Below(50); k > 0; --k)
          raw.push_back(static_cast<uint8_t>(rng.Next()));
        break;
    }
  }
  // Trimming to `size` and then appending five nonzero bytes makes the result size + 5 bytes long,
  // always ending in a random nonzero tail.
  raw.resize(size);
  for (int k = 0; k < 5; ++k) raw.push_back(static_cast<uint8_t>(1 + rng.Below(255)));
  return raw;
}

TEST(PackBlock, RoundTripsThroughTheDecoderAndUsesEveryCommand) {
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // The data and the packer's choices come from separate streams, so changing one does not shift
    // the other.
    SampleRandom data(seed), choices(seed * 77);
    const std::vector<uint8_t> raw = MixedData(data, 200 + data.Below(9000));
    const std::vector<uint8_t> packed = PackBlock(raw, choices);
    // The length word counts the whole packed block, including its own two bytes.
    EXPECT_EQ(packed[0] | (packed[1] << 8), static_cast<int>(packed.size())) << "seed " << seed;
    EXPECT_EQ(Unpack(packed), raw) << "seed " << seed;
    for (int c : CommandsOf(packed)) seen.insert(c);
  }
  // Across all 40 seeds together, every one of the six command classes must appear at least once.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(PackBlock, EdgeInputs) {
  struct Case {
    const char* name;
    std::vector<uint8_t> raw;
  };
  std::vector<uint8_t> random(3000);
  SampleRandom r(9);
  for (auto& b : random) b = static_cast<uint8_t>(r.Next());
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"two zeros", {0, 0}},
      {"long zero area", std::vector<uint8_t>(20000, 0)},
      {"long byte run", std::vector<uint8_t>(5000, 0x7E)},
      {"random bytes", random},
      {"past 32 KB", std::vector<uint8_t>(40000, 0x11)},
  };
  for (const Case& c : cases) {
    // Each case starts from the same choice stream, so a failure reproduces on its own.
    SampleRandom choices(3);
    const std::vector<uint8_t> packed = PackBlock(c.raw, choices);
    EXPECT_EQ(Unpack(packed), c.raw) << c.name;
  }
  SampleRandom choices(5);
  // An empty input packs to its length word alone, which counts its own two bytes.
  EXPECT_EQ(PackBlock(std::vector<uint8_t>{}, choices), (std::vector<uint8_t>{2, 0}))
      << "an empty block is its length word";
  // Incompressible data costs one command byte per 31 bytes at most.
  SampleRandom again(5);
  // For 3000 random bytes the bound is 2 + 3000 + (3030 / 31 = 97) = 3099.
  EXPECT_LE(PackBlock(random, again).size(), 2 + random.size() + (random.size() + 30) / 31);
}

}  // namespace
}  // namespace quelm::sample
