#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "rom/expanded_layout.h"

namespace quelm {

// Every run writes its randomization code into the image as text that ends just below this byte,
// which receives the terminating zero.
constexpr uint32_t kCodeTextEnd = layout::kCodeTextEnd.offset;

struct StoredCode {
  std::string text;
  // This version's ParseCode accepts it: another version's code, or one whose seed field is not
  // acceptable, is not.
  bool reproducible = false;
};

// The code stored in a randomized image (no copier header): the text below kCodeTextEnd when it
// has the shape of a code (five fields joined by "-", the last one a digit per setting); nullopt
// for a clean image or any other bytes.
std::optional<StoredCode> ReadStoredCode(std::span<const uint8_t> image);

// "Checksum: 3a0 CRC32: 79e098d", as a run prints it.
std::string ChecksumLine(uint16_t checksum16, uint32_t crc32);
// The checksum line of an image as it stands (no copier header).
std::string ImageChecksumLine(std::span<const uint8_t> image);

}  // namespace quelm
