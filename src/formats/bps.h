#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// BPS patches: a delta from a source image to a target image, in the format every common SNES
// patcher applies. Works on bytes only.
namespace quelm {

// Why a patch was refused. Texts via BpsErrorText.
enum class BpsError {
  kNone,
  kTooShort,         // shorter than the smallest possible patch
  kBadMagic,         // does not begin with "BPS1"
  kBadPatchCrc,      // the patch's own CRC32 does not match: damaged or truncated
  kBadNumber,        // a number runs past the actions or does not fit
  kBadMetadata,      // the metadata size runs past the actions
  kTargetTooLarge,   // declares a target larger than the caller allows
  kWrongSourceSize,  // the source has another size than the patch was made for
  kWrongSourceCrc,   // the source's CRC32 differs from the one the patch was made for
  kSourceOverrun,    // a source read or copy reaches outside the source
  kTargetOverrun,    // an action writes past the declared target size, or copies unwritten bytes
  kTargetShort,      // the actions end before the declared target size
  kWrongTargetCrc,   // the result's CRC32 differs from the one the patch declares
  kCount
};
const char* BpsErrorText(BpsError error);

// The fixed fields of a patch, read and checked (magic, patch CRC32, metadata bounds).
struct BpsHeader {
  uint64_t sourceSize = 0;
  uint64_t targetSize = 0;
  std::string metadata;
  uint32_t sourceCrc = 0;
  uint32_t targetCrc = 0;
  uint32_t patchCrc = 0;
  size_t actionsBegin = 0;  // offset of the first action in the patch
  size_t actionsEnd = 0;    // offset of the source CRC32
};
BpsError ReadBpsHeader(std::span<const uint8_t> patch, BpsHeader& header);

// Images larger than this are no SNES image; a patch declaring more is refused before any
// allocation.
constexpr uint64_t kBpsDefaultMaxTarget = uint64_t{64} << 20;

// Applies `patch` to `source`. Checks, in this order: the patch's structure and its CRC32, the
// source's size and CRC32, every action against the bounds of source and target (the whole patch
// is walked before any byte is produced), then the result's CRC32. `target` holds the result only
// when kNone is returned, and is left empty otherwise.
BpsError ApplyBps(std::span<const uint8_t> source, std::span<const uint8_t> patch,
                  std::vector<uint8_t>& target, uint64_t maxTarget = kBpsDefaultMaxTarget);

// Writes the patch that turns `source` into `target`, with `metadata` stored as is.
std::vector<uint8_t> EncodeBps(std::span<const uint8_t> source, std::span<const uint8_t> target,
                               std::string_view metadata);

}  // namespace quelm
