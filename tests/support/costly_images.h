#pragma once
// Stand-in images whose load lists make the engine decode as much as the packed format allows:
// thousands of list entries naming large packed blocks. Without a limit on the decoding work,
// such an image keeps a run busy for minutes (expansion) or hours (index of an expanded image).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "rom/lorom.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm::testing_support {

constexpr uint32_t kCostlyStageCount = 68;
// The four per-stage load-list tables (one word per stage, offsets in bank 0x86).
constexpr uint32_t kCostlyListTables[] = {0x3089C, 0x30B45, 0x30000, 0x3031E};
constexpr uint32_t kCostlyList = 0x31000;  // image offset in bank 0x86 (SNES 0x869000)
static_assert(OffsetToLoRom(kCostlyList) == 0x869000_snes);

// Start of the longest run of zero bytes in `image` (the generator's unused space).
inline uint32_t LongestZeroRun(const std::vector<uint8_t>& image, uint32_t& length) {
  uint32_t best = 0, bestLength = 0, run = 0;
  for (uint32_t i = 0; i < image.size(); ++i) {
    run = image[i] == 0 ? run + 1 : 0;
    if (run > bestLength) {
      bestLength = run;
      best = i + 1 - run;
    }
  }
  length = bestLength;
  return best;
}

using test::Put24;

// Every per-stage load list of `image` becomes one list of `count` entries (kind 0, destination
// 0x1000) whose sources are `sources(i)`.
template <typename Sources>
void RedirectStageLists(std::vector<uint8_t>& image, uint32_t count, Sources sources) {
  uint32_t e = kCostlyList;
  image.at(e++) = 0x00;  // header: kind 0, 2-byte destinations
  image.at(e++) = 0x00;
  for (uint32_t i = 0; i < count; ++i, e += 5) {
    image.at(e) = 0x00;
    image.at(e + 1) = 0x10;
    Put24(image, e + 2, sources(i).value());
  }
  image.at(e) = 0xFF;
  image.at(e + 1) = 0xFF;
  const uint16_t word = OffsetToLoRom(kCostlyList).low16();
  for (uint32_t table : kCostlyListTables) {
    for (uint32_t s = 0; s < kCostlyStageCount; ++s) {
      image.at(table + 2 * s) = static_cast<uint8_t>(word);
      image.at(table + 2 * s + 1) = static_cast<uint8_t>(word >> 8);
    }
  }
}

// A 1 MB stand-in whose stage lists name `blocks` different packed blocks of about 32 KB each,
// all starting inside one stretch of 0x81 bytes (each unpacks to half its length, 16 KB). With a
// thousand, the first ones fill the new space and the rest never fit, so every mention decodes
// them again; a hundred all fit. Returns an empty image when the stand-in has no unused stretch
// large enough.
inline std::vector<uint8_t> ManyLargeBlocks(uint32_t blocks) {
  std::vector<uint8_t> image = sample::BuildSampleRom({});
  uint32_t length = 0;
  const uint32_t from = LongestZeroRun(image, length);
  if (length < 0x10000 + blocks) return {};
  std::fill(image.begin() + from, image.begin() + from + length, 0x81);
  RedirectStageLists(image, blocks, [&](uint32_t i) { return OffsetToLoRom(from + i); });
  return image;
}

// A stand-in expanded by the engine and marked with the older expansion marker, so that Identify
// takes it as expanded and rebuilds the index from its lists; every stage list names one packed
// block of 64 KB four thousand times.
inline std::vector<uint8_t> ExpandedImageNamingOneBlockThousandsOfTimes() {
  QuelmCore core;
  core.LoadFromBytes(sample::BuildSampleRom({}));
  if (core.Identify() == 0 || !core.Expand()) return {};
  std::vector<uint8_t> image(core.Image().begin(), core.Image().end());
  std::memcpy(image.data() + 0x187FC0, "EXPANDED ROM  ", 15);
  // A packed block far out in the unused new space: length 0xFFFF, then one-byte literal runs.
  constexpr uint32_t kBlock = 0x300000;
  image.at(kBlock) = 0xFF;
  image.at(kBlock + 1) = 0xFF;
  for (uint32_t i = 2; i < 0x10002; i += 2) {
    image.at(kBlock + i) = 0x81;
    image.at(kBlock + i + 1) = 0x00;
  }
  RedirectStageLists(image, 4000, [](uint32_t) { return OffsetToLoRom(kBlock); });
  return image;
}

}  // namespace quelm::testing_support
