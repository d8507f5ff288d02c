#pragma once
// A hand-built 1 MB main-game image with nothing to unpack: every load list absent or empty, every
// object list empty. Tests add the lists and blocks they need at known places.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rom/lorom.h"
#include "sample_rom/sample_rom.h"

namespace quelm::expand_test {

constexpr uint32_t kStageTables[4] = {0x3089C, 0x30B45, 0x30000, 0x3031E};
constexpr uint32_t kFixedLists[] = {
    0x8B5D, 0xB3D9, 0xB3E2, 0xB3EB, 0xB3FE, 0xB411, 0xB424, 0xB437, 0xB440, 0xB449, 0xB455, 0xB457,
    0xB465, 0xB47D, 0xB49A, 0xB4A3, 0xB4AC, 0xB4E6, 0xB503, 0xB50C, 0xB51A, 0xB537, 0xB545, 0xB567,
    0xB5A7, 0xB5CE, 0xB5D7, 0xB5F9, 0xE267, 0xE843, 0xF349, 0xF352, 0xFA19, 0xFA77, 0xFACC, 0xF9DC};
constexpr uint32_t kFirstBlock = 0x14001D;

struct ListEntry {
  uint32_t destination;
  uint32_t source;
};

class BlankImage {
 public:
  BlankImage() : image_(0x100000, 0) {
    const std::string title = "QUELM VESPERTHRONES  ";
    for (size_t i = 0; i < title.size(); ++i) image_[0x7FC0 + i] = static_cast<uint8_t>(title[i]);
    image_[0x7FD7] = 10;
    Put16(0x7FDC, 0x0000);
    Put16(0x7FDE, 0xFFFF);
    // Every stage's object list is one terminator record in bank 0x85.
    Put16(0x28000, 0xFFFF);
    Put16(0x28002, 0xFFFF);
    for (uint32_t s = 0; s < 68; ++s) Put16(0x581B + 2 * s, 0x8000);
    for (uint32_t t : kStageTables) {
      for (uint32_t s = 0; s < 68; ++s) Put16(t + 2 * s, 0xFFFF);
    }
    for (uint32_t i = 0; i < 12; ++i) Put16(0xB9D6 + 2 * i, 0xFFFF);
    for (uint32_t i = 0; i < 35; ++i) Put16(0xB610 + 2 * i, 0xFFFF);
    for (uint32_t a : kFixedLists) Put16(a, 0xFFFF);
  }

  std::vector<uint8_t>& image() { return image_; }

  void Put16(uint32_t at, uint16_t v) {
    image_[at] = static_cast<uint8_t>(v);
    image_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void Put24(uint32_t at, uint32_t v) {
    Put16(at, static_cast<uint16_t>(v));
    image_[at + 2] = static_cast<uint8_t>(v >> 16);
  }

  // Packs `raw` into the free banks and returns the SNES address of its length word.
  uint32_t AddBlock(const std::vector<uint8_t>& raw) {
    sample::SampleRandom rng(raw.size() * 31 + blockAt_);
    const std::vector<uint8_t> packed = sample::PackBlock(raw, rng);
    if (blockAt_ / 0x8000 != (blockAt_ + packed.size()) / 0x8000)
      blockAt_ = (blockAt_ / 0x8000 + 1) * 0x8000;
    const uint32_t at = blockAt_;
    std::copy(packed.begin(), packed.end(), image_.begin() + at);
    blockAt_ += static_cast<uint32_t>(packed.size());
    return OffsetToLoRom(at).value();
  }
  static std::vector<uint8_t> Pattern(uint32_t size, uint8_t seed) {
    std::vector<uint8_t> raw(size);
    for (uint32_t i = 0; i < size; ++i) raw[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 5));
    return raw;
  }

  static std::vector<uint8_t> List(uint16_t header, const std::vector<ListEntry>& entries,
                                   bool terminate = true) {
    const uint32_t kind = header & 0xFCFF;
    const bool shortDest = kind == 0 || kind == 2 || kind == 3 || kind == 0xA001;
    std::vector<uint8_t> out{static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8)};
    for (const ListEntry& e : entries) {
      for (int k = 0; k < (shortDest ? 2 : 3); ++k)
        out.push_back(static_cast<uint8_t>(e.destination >> (8 * k)));
      for (int k = 0; k < 3; ++k) out.push_back(static_cast<uint8_t>(e.source >> (8 * k)));
    }
    if (terminate) out.insert(out.end(), {0xFF, 0xFF});
    return out;
  }

  // Places a list in bank 0x86 as list `table` (0-3) of `stage`; returns its image offset.
  uint32_t SetStageList(uint32_t table, uint32_t stage, const std::vector<uint8_t>& bytes) {
    const uint32_t at = listAt_;
    std::copy(bytes.begin(), bytes.end(), image_.begin() + at);
    listAt_ += static_cast<uint32_t>(bytes.size());
    PointStageList(table, stage, at);
    return at;
  }
  void PointStageList(uint32_t table, uint32_t stage, uint32_t at) {
    Put16(kStageTables[table] + 2 * stage, OffsetToLoRom(at).low16());
  }
  // Places a shared list in bank 0x81 and returns its 16-bit address.
  uint16_t AddSharedList(const std::vector<uint8_t>& bytes) {
    const uint32_t at = sharedAt_;
    std::copy(bytes.begin(), bytes.end(), image_.begin() + at);
    sharedAt_ += static_cast<uint32_t>(bytes.size());
    return OffsetToLoRom(at).low16();
  }
  void PutBytes(uint32_t at, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), image_.begin() + at);
  }
  void SetLayoutType(uint32_t stage, uint16_t type) { Put16(0x30296 + 2 * stage, type); }

 private:
  std::vector<uint8_t> image_;
  uint32_t blockAt_ = 0x40000;
  uint32_t listAt_ = 0x31000;
  uint32_t sharedAt_ = 0xD400;
};

// Where the source field of entry `index` of a list at `listAt` lies.
inline uint32_t SourceField(uint32_t listAt, uint32_t index, bool shortDest) {
  const uint32_t size = shortDest ? 5 : 6;
  return listAt + 2 + index * size + (shortDest ? 2 : 3);
}

}  // namespace quelm::expand_test
