#pragma once
// Small hand-built images for the engine tests: a blank image with a valid checksum pair (so no
// copier header is assumed) and a title, loaded and identified by a QuelmCore.
#include <cstdint>
#include <string>
#include <vector>

#include "rom/quelm_core.h"

namespace quelm::test {

inline constexpr const char* kMainTitle = "QUELM VESPERTHRONES";
inline constexpr const char* kSibling1Title = "VORRIN KATASTRAL WYNDS";
inline constexpr const char* kSibling2Title = "vambrex q";

inline std::vector<uint8_t> BlankImage(const std::string& title, size_t size = 0x100000,
                                       uint8_t fill = 0) {
  std::vector<uint8_t> image(size, fill);
  for (size_t i = 0; i < title.size(); ++i)
    image[kInternalHeader + i] = static_cast<uint8_t>(title[i]);
  // Complement 0x0000 and checksum 0xFFFF add up to 0xFFFF.
  image[kChecksumComplement] = 0x00;
  image[kChecksumComplement + 1] = 0x00;
  image[kChecksum] = 0xFF;
  image[kChecksum + 1] = 0xFF;
  return image;
}

// Loads `image` into `core` and identifies it.
inline uint8_t LoadImage(QuelmCore& core, const std::vector<uint8_t>& image) {
  core.LoadFromBytes(image);
  return core.Identify();
}

// The image bytes of the core, for before/after comparisons.
inline std::vector<uint8_t> ImageBytes(const QuelmCore& core) {
  const auto image = core.Image();
  return std::vector<uint8_t>(image.begin(), image.end());
}

}  // namespace quelm::test
