#include "fuzz_support.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

#include "rom/expanded_layout.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm::fuzz {

namespace {
constexpr char kLegacyMarker[] = "EXPANDED ROM  ";  // fourteen characters and the zero byte
}  // namespace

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
    // The older expansion marker: the engine takes such an image as expanded and reads its
    // tables from the bytes as they stand, so inputs reach them without a new expansion each.
    std::copy(std::begin(kLegacyMarker), std::end(kLegacyMarker),
              image.begin() + layout::kLegacyMarker.offset);
  }
  return image;
}

void ApplyPatches(std::span<uint8_t> image, std::span<const uint8_t> patches,
                  std::vector<ByteRange>* written) {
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
    if (written && room) written->push_back({offset, room});
    i += available;
  }
}

DamagedImage::DamagedImage(uint32_t seedIndex)
    : clean_(ExpandedStandInImage(seedIndex)), file_(kCopierHeaderSize + clean_.size()) {
  std::copy(clean_.begin(), clean_.end(), file_.begin() + kCopierHeaderSize);
}

std::span<uint8_t> DamagedImage::Image() {
  return std::span<uint8_t>(file_).subspan(kCopierHeaderSize);
}

void DamagedImage::Mend() {
  const std::span<uint8_t> image = Image();
  for (const ByteRange& range : written_) {
    std::copy_n(clean_.begin() + static_cast<std::ptrdiff_t>(range.offset), range.length,
                image.begin() + static_cast<std::ptrdiff_t>(range.offset));
  }
  written_.clear();
}

void DamagedImage::Write(size_t offset, std::span<const uint8_t> bytes) {
  const std::span<uint8_t> image = Image();
  if (offset >= image.size()) return;
  const size_t length = std::min(bytes.size(), image.size() - offset);
  std::copy_n(bytes.begin(), length, image.begin() + static_cast<std::ptrdiff_t>(offset));
  written_.push_back({offset, length});
}

std::span<const uint8_t> DamagedImage::File(bool withHeader) const {
  const std::span<const uint8_t> file(file_);
  return withHeader ? file : file.subspan(kCopierHeaderSize);
}

DamagedImage& DamagedExpandedImage(uint32_t seedIndex) {
  static std::array<std::unique_ptr<DamagedImage>, kSeedCount> images;
  auto& image = images[seedIndex % kSeedCount];
  if (!image) image = std::make_unique<DamagedImage>(seedIndex);
  return *image;
}

}  // namespace quelm::fuzz

// A run frees thousands of small blocks. With the default quarantine (256 MB) each input touches
// fresh pages for them, and the page faults cost more than the run; 16 MB still holds the blocks
// of several inputs for use-after-free reports.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}
