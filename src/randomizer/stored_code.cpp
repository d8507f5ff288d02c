#include "randomizer/stored_code.h"

#include <algorithm>
#include <cstdio>

#include "randomizer/code.h"
#include "randomizer/settings_table.h"
#include "rom/block_checksums.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

// Longer than any code a run writes (version, seed, names, 21 digits), so a scan stops in time.
constexpr uint32_t kLongestCode = 96;

bool IsCodeCharacter(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '-';
}

}  // namespace

std::optional<StoredCode> ReadStoredCode(std::span<const uint8_t> image) {
  if (image.size() <= kCodeTextEnd || image[kCodeTextEnd] != 0) return std::nullopt;
  uint32_t start = kCodeTextEnd;
  while (start > kCodeTextEnd - kLongestCode && IsCodeCharacter(image[start - 1])) --start;
  // The byte before the text is whatever the image held there and may itself look like part of a
  // code: the shortest text that this version accepts wins, else the whole text of code shape.
  for (uint32_t from = start; from < kCodeTextEnd; ++from) {
    std::string text(image.begin() + from, image.begin() + kCodeTextEnd);
    if (ParseCode(text)) return StoredCode{std::move(text), true};
  }
  const std::string text(image.begin() + start, image.begin() + kCodeTextEnd);
  const size_t lastDash = text.rfind('-');
  if (std::count(text.begin(), text.end(), '-') != 4 || text.front() == '-' ||
      text.size() - lastDash - 1 != kSettingCount ||
      text.find_first_not_of("012", lastDash + 1) != std::string::npos)
    return std::nullopt;
  return StoredCode{text, false};
}

std::string ChecksumLine(uint16_t checksum16, uint32_t crc32) {
  char text[48];
  std::snprintf(text, sizeof text, "Checksum: %x CRC32: %x", unsigned{checksum16},
                static_cast<unsigned>(crc32));
  return text;
}

std::string ImageChecksumLine(std::span<const uint8_t> image) {
  // Straight over the bytes given: no engine (and no guess at a copier header) in between.
  const ImageChecksums sums = BlockChecksums().Compute(image);
  return ChecksumLine(sums.checksum16, sums.crc32);
}

}  // namespace quelm
