// Reading and applying BPS patches. Nothing is trusted before it is checked: the header and the
// patch CRC32 first, then the source, then a walk over every action against the bounds, and only
// then is a byte of the target produced.
#include <algorithm>
#include <array>

#include "formats/bps.h"
#include "formats/bps_number.h"
#include "rom/crc32.h"

namespace quelm {
namespace {

using bps_internal::GetNumber;

constexpr std::array<const char*, static_cast<size_t>(BpsError::kCount)> kErrorTexts = {
    "no error",
    "the file is too short to be a BPS patch",
    "the file is not a BPS patch (it does not begin with \"BPS1\")",
    "the patch is damaged (its CRC32 does not match its contents)",
    "the patch is damaged (a number runs past its end or is too large)",
    "the patch is damaged (its metadata runs past its end)",
    "the patch declares a target larger than any SNES image",
    "the ROM has another size than the one the patch was made for",
    "the ROM is not the one the patch was made for (its CRC32 differs)",
    "the patch is damaged (it reads outside the ROM)",
    "the patch is damaged (it writes past the target or copies bytes not yet written)",
    "the patch is damaged (its actions end before the target is complete)",
    "the patched image is not the one the patch declares (its CRC32 differs)",
};

constexpr size_t kCrcFields = 12;  // source, target and patch CRC32 at the end

uint32_t ReadLe32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

enum Action : uint64_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

// Walks the actions; with `out` null it only checks them. Offsets are kept as signed 64-bit values
// that every check keeps within [0, size], so no sum can overflow.
BpsError WalkActions(std::span<const uint8_t> patch, const BpsHeader& header,
                     std::span<const uint8_t> source, uint8_t* out) {
  const std::span<const uint8_t> actions = patch.first(header.actionsEnd);
  size_t at = header.actionsBegin;
  const int64_t sourceSize = static_cast<int64_t>(header.sourceSize);
  const int64_t targetSize = static_cast<int64_t>(header.targetSize);
  int64_t output = 0, sourceRel = 0, targetRel = 0;
  while (at < actions.size()) {
    uint64_t word = 0;
    if (!GetNumber(actions, at, word)) return BpsError::kBadNumber;
    const int64_t length = static_cast<int64_t>(word >> 2) + 1;
    if (length > targetSize - output) return BpsError::kTargetOverrun;
    switch (word & 3) {
      case kSourceRead:
        if (output + length > sourceSize) return BpsError::kSourceOverrun;
        if (out) std::copy_n(source.data() + output, length, out + output);
        break;
      case kTargetRead:
        if (static_cast<uint64_t>(length) > actions.size() - at) return BpsError::kBadNumber;
        if (out) std::copy_n(actions.data() + at, length, out + output);
        at += static_cast<size_t>(length);
        break;
      case kSourceCopy:
      case kTargetCopy: {
        uint64_t encoded = 0;
        if (!GetNumber(actions, at, encoded)) return BpsError::kBadNumber;
        const int64_t magnitude = static_cast<int64_t>(encoded >> 1);
        const int64_t delta = (encoded & 1) ? -magnitude : magnitude;
        if ((word & 3) == kSourceCopy) {
          sourceRel += delta;
          if (sourceRel < 0 || sourceRel > sourceSize || length > sourceSize - sourceRel)
            return BpsError::kSourceOverrun;
          if (out) std::copy_n(source.data() + sourceRel, length, out + output);
          sourceRel += length;
        } else {
          targetRel += delta;
          // Each byte read must already be written: the copy may overlap its own output, which
          // repeats a pattern, so it goes byte by byte.
          if (targetRel < 0 || targetRel >= output) return BpsError::kTargetOverrun;
          if (out) {
            for (int64_t i = 0; i < length; ++i) out[output + i] = out[targetRel + i];
          }
          targetRel += length;
        }
        break;
      }
    }
    output += length;
  }
  return output == targetSize ? BpsError::kNone : BpsError::kTargetShort;
}

}  // namespace

const char* BpsErrorText(BpsError error) {
  const auto index = static_cast<size_t>(error);
  return index < kErrorTexts.size() ? kErrorTexts[index] : "unknown error";
}

BpsError ReadBpsHeader(std::span<const uint8_t> patch, BpsHeader& header) {
  header = BpsHeader{};
  // "BPS1", three one-byte numbers, the three CRC32s.
  if (patch.size() < 4 + 3 + kCrcFields) return BpsError::kTooShort;
  if (patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' || patch[3] != '1')
    return BpsError::kBadMagic;
  const size_t end = patch.size() - kCrcFields;
  header.sourceCrc = ReadLe32(patch, end);
  header.targetCrc = ReadLe32(patch, end + 4);
  header.patchCrc = ReadLe32(patch, end + 8);
  if (Crc32Update(0, patch.first(patch.size() - 4)) != header.patchCrc)
    return BpsError::kBadPatchCrc;

  const std::span<const uint8_t> body = patch.first(end);
  size_t at = 4;
  uint64_t metadataSize = 0;
  if (!GetNumber(body, at, header.sourceSize) || !GetNumber(body, at, header.targetSize) ||
      !GetNumber(body, at, metadataSize))
    return BpsError::kBadNumber;
  if (metadataSize > body.size() - at) return BpsError::kBadMetadata;
  header.metadata.assign(reinterpret_cast<const char*>(body.data() + at),
                         static_cast<size_t>(metadataSize));
  header.actionsBegin = at + static_cast<size_t>(metadataSize);
  header.actionsEnd = end;
  return BpsError::kNone;
}

BpsError ApplyBps(std::span<const uint8_t> source, std::span<const uint8_t> patch,
                  std::vector<uint8_t>& target, uint64_t maxTarget) {
  target.clear();
  BpsHeader header;
  if (BpsError e = ReadBpsHeader(patch, header); e != BpsError::kNone) return e;
  if (header.targetSize > maxTarget) return BpsError::kTargetTooLarge;
  if (header.sourceSize != source.size()) return BpsError::kWrongSourceSize;
  if (Crc32Update(0, source) != header.sourceCrc) return BpsError::kWrongSourceCrc;
  if (BpsError e = WalkActions(patch, header, source, nullptr); e != BpsError::kNone) return e;

  std::vector<uint8_t> result(static_cast<size_t>(header.targetSize));
  WalkActions(patch, header, source, result.data());
  if (Crc32Update(0, result) != header.targetCrc) return BpsError::kWrongTargetCrc;
  target = std::move(result);
  return BpsError::kNone;
}

}  // namespace quelm
