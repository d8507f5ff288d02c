#pragma once
// Shared pieces of the fuzz targets: cached stand-in images and the patch-list input format.
#include <cstdint>
#include <span>
#include <vector>

namespace quelm::fuzz {

// A stand-in image (file bytes, no copier header) for one of a few generator seeds, built once.
const std::vector<uint8_t>& StandInImage(uint32_t seedIndex);

// The same image expanded (4 MB), built once per seed index.
const std::vector<uint8_t>& ExpandedStandInImage(uint32_t seedIndex);

// Applies a patch list to `image`: records of {offset: 3 bytes little-endian (taken modulo the
// image size), length: 1 byte, that many data bytes}. A short last record writes what is there.
// Mutating such lists lets the fuzzer damage any structure of a valid image.
void ApplyPatches(std::vector<uint8_t>& image, std::span<const uint8_t> patches);

constexpr uint32_t kSeedCount = 4;

}  // namespace quelm::fuzz
