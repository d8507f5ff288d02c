// The internal cartridge header of the stand-in image and its checksum pair.
#include <stdexcept>

#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

constexpr uint32_t kTitleField = 0x7FC0;  // 21 characters, padded with spaces
constexpr uint32_t kTitleLength = 21;
constexpr uint32_t kMapMode = 0x7FD5;
constexpr uint32_t kCartridgeType = 0x7FD6;
constexpr uint32_t kSramSize = 0x7FD8;
constexpr uint32_t kRegion = 0x7FD9;
constexpr uint32_t kLicensee = 0x7FDA;
constexpr uint32_t kVersion = 0x7FDB;
constexpr uint32_t kVectors = 0x7FE0;  // native and emulation interrupt vectors
constexpr uint32_t kHeaderEnd = 0x8000;
// A sibling game's title runs one character past the field; two spare bytes (map mode and
// cartridge type) may take such a tail, never the ROM-size byte.
constexpr uint32_t kLongestTitle = kRomSizeByte - kTitleField;

static_assert(kTitleField == kInternalHeader && kRomSizeByte == 0x7FD7);
static_assert(kChecksumComplement == 0x7FDC && kChecksum == 0x7FDE);
static_assert(kLongestTitle == 23);

// Vector table: unused vectors point at an RTI, the rest at small handlers in bank 0x80.
constexpr uint16_t kVectorWords[16] = {
    0xFFFF, 0xFFFF, 0x8010, 0x8014, 0x8018, 0x8018, 0x8020, 0x8018,  // native
    0xFFFF, 0xFFFF, 0x8018, 0xFFFF, 0x8018, 0x8018, 0x8000, 0x8018,  // emulation; reset 0x8000
};

uint16_t Word(const std::vector<uint8_t>& image, uint32_t offset) {
  return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
}

}  // namespace

void AddHeader(SampleRomBuilder& b) {
  const SampleRomOptions& o = b.options();
  if (o.title.size() > kLongestTitle) {
    throw std::invalid_argument("title longer than " + std::to_string(kLongestTitle) +
                                " characters: " + o.title);
  }
  b.Claim(kTitleField, kHeaderEnd - kTitleField, "internal header");

  for (uint32_t i = 0; i < kTitleLength; ++i) {
    b.Put8(kTitleField + i, i < o.title.size() ? static_cast<uint8_t>(o.title[i]) : ' ');
  }
  b.Put8(kMapMode, 0x20);        // LoROM, slow access
  b.Put8(kCartridgeType, 0x02);  // ROM with battery-backed RAM
  for (uint32_t i = kTitleLength; i < o.title.size(); ++i) {
    b.Put8(kTitleField + i, static_cast<uint8_t>(o.title[i]));
  }
  b.Put8(kRomSizeByte, o.romSizeByte);
  b.Put8(kSramSize, 0x03);
  b.Put8(kRegion, 0x01);
  b.Put8(kLicensee, 0xA4);
  b.Put8(kVersion, 0x00);
  // Placeholder pair until the image is finished (the console sums it as 0xFFFF + 0x0000).
  b.Put16(kChecksumComplement, 0xFFFF);
  b.Put16(kChecksum, 0x0000);
  for (uint32_t i = 0; i < 16; ++i) b.Put16(kVectors + 2 * i, kVectorWords[i]);
}

void WriteChecksumPair(SampleRomBuilder& b) {
  std::vector<uint8_t>& image = b.image();
  b.Put16(kChecksumComplement, 0xFFFF);
  b.Put16(kChecksum, 0x0000);
  uint16_t sum = 0;
  for (uint8_t v : image) sum = static_cast<uint16_t>(sum + v);
  uint16_t complement = static_cast<uint16_t>(~sum);
  // A damaged pair: complement + checksum comes to 0 or 0x10000, never 0xFFFF.
  if (!b.options().validChecksum) complement = static_cast<uint16_t>(complement + 1);
  b.Put16(kChecksumComplement, complement);
  b.Put16(kChecksum, sum);

  // With a copier header in front, the engine reads the pair 512 bytes early, at image offsets
  // 0x7DDC and 0x7DDE; if those happened to add up too, the header would go unnoticed.
  const uint32_t shiftedSum = Word(image, kChecksumComplement - kCopierHeaderSize) +
                              Word(image, kChecksum - kCopierHeaderSize);
  if (shiftedSum == 0xFFFF) {
    throw std::logic_error("sample ROM bytes at 0x7DDC-0x7DDF look like a checksum pair");
  }
}

}  // namespace quelm::sample
