#pragma once
// Shared pieces of the fuzz targets: cached stand-in images and the patch-list input format.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rom/quelm_core.h"

namespace quelm::fuzz {

// A stand-in image (file bytes, no copier header) for one of a few generator seeds, built once.
const std::vector<uint8_t>& StandInImage(uint32_t seedIndex);

// The same image expanded (4 MB) and marked as an earlier generation's expansion, which the
// engine takes as expanded without expanding it again; built once per seed index.
const std::vector<uint8_t>& ExpandedStandInImage(uint32_t seedIndex);

// Applies a patch list to `image`: records of {offset: 3 bytes little-endian (taken modulo the
// image size), length: 1 byte, that many data bytes}. A short last record writes what is there.
// Mutating such lists lets the fuzzer damage any structure of a valid image. Each range written
// is added to `written` when given.
struct ByteRange {
  size_t offset = 0;
  size_t length = 0;
};
void ApplyPatches(std::span<uint8_t> image, std::span<const uint8_t> patches,
                  std::vector<ByteRange>* written = nullptr);

// An expanded stand-in image that each input damages in place and that is mended before the next
// one: only the bytes an input wrote are copied back, so an input costs what it writes instead of
// fresh copies of 4 MB. Room for a copier header (zeros) lies in front of the image.
class DamagedImage {
 public:
  explicit DamagedImage(uint32_t seedIndex);
  // Undoes every write since the last Mend.
  void Mend();
  // Writes `bytes` at an image offset (what lies past the image end is left out).
  void Write(size_t offset, std::span<const uint8_t> bytes);
  // Applies a patch list (above).
  void Patch(std::span<const uint8_t> patches) { ApplyPatches(Image(), patches, &written_); }
  // The file: the image, with the copier header in front when `withHeader`.
  std::span<const uint8_t> File(bool withHeader) const;

 private:
  std::span<uint8_t> Image();

  const std::vector<uint8_t>& clean_;
  std::vector<uint8_t> file_;  // header room, then the image
  std::vector<ByteRange> written_;
};

// The DamagedImage of a seed index, one per process.
DamagedImage& DamagedExpandedImage(uint32_t seedIndex);

constexpr uint32_t kSeedCount = 4;

}  // namespace quelm::fuzz
