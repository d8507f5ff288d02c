#include "fuzz_support.h"

#include <algorithm>
#include <array>

#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm::fuzz {

const std::vector<uint8_t>& StandInImage(uint32_t seedIndex) {
  static std::array<std::vector<uint8_t>, kSeedCount> cache;
  auto& image = cache[seedIndex % kSeedCount];
  if (image.empty()) {
    sample::SampleRomOptions options;
    options.seed = 1 + seedIndex % kSeedCount;
    image = sample::BuildSampleRom(options);
  }
  return image;
}

const std::vector<uint8_t>& ExpandedStandInImage(uint32_t seedIndex) {
  static std::array<std::vector<uint8_t>, kSeedCount> cache;
  auto& image = cache[seedIndex % kSeedCount];
  if (image.empty()) {
    QuelmCore core;
    core.LoadFromBytes(StandInImage(seedIndex));
    core.Identify();
    core.Expand();
    image.assign(core.Image().begin(), core.Image().end());
  }
  return image;
}

void ApplyPatches(std::vector<uint8_t>& image, std::span<const uint8_t> patches) {
  if (image.empty()) return;
  size_t i = 0;
  while (i + 4 <= patches.size()) {
    const size_t offset =
        (patches[i] | patches[i + 1] << 8 | static_cast<size_t>(patches[i + 2]) << 16) %
        image.size();
    const size_t length = patches[i + 3];
    i += 4;
    const size_t available = std::min(length, patches.size() - i);
    const size_t room = std::min(available, image.size() - offset);
    std::copy_n(patches.begin() + static_cast<std::ptrdiff_t>(i), room,
                image.begin() + static_cast<std::ptrdiff_t>(offset));
    i += available;
  }
}

}  // namespace quelm::fuzz
