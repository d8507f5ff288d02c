// Reading and applying BPS patches. Nothing is trusted before it is checked: the header and the
// patch CRC32 first, then the source, then a walk over every action against the bounds, and only
// then is a byte of the target produced.
#include <algorithm>
#include <array>

#include "formats/bps.h"
#include "formats/bps_number.h"
#include "formats/bps_walk.h"
#include "platform/crc32.h"

namespace quelm {
namespace {

using bps_internal::Action;
using bps_internal::GetNumber;
using bps_internal::kSourceCopy;
using bps_internal::kSourceRead;
using bps_internal::kTargetCopy;
using bps_internal::kTargetRead;

// Indexed by the BpsError value, one text per value below kCount, in the enum's order; a text
// added here must keep that order.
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

}  // namespace

const char* BpsErrorText(BpsError error) {
  const auto index = static_cast<size_t>(error);
  // Any value from kCount on gets the fallback text instead of reading past the table.
  return index < kErrorTexts.size() ? kErrorTexts[index] : "unknown error";
}

BpsError ReadBpsHeader(std::span<const uint8_t> patch, BpsHeader& header) {
  header = BpsHeader{};
  // "BPS1", three one-byte numbers, the three CRC32s.
  if (patch.size() < 4 + 3 + kCrcFields) return BpsError::kTooShort;
  if (patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' || patch[3] != '1')
    return BpsError::kBadMagic;
  // With at least 19 bytes, end is at least 7, so the three CRC fields read below lie wholly
  // within the patch.
  const size_t end = patch.size() - kCrcFields;
  header.sourceCrc = ReadLe32(patch, end);
  header.targetCrc = ReadLe32(patch, end + 4);
  header.patchCrc = ReadLe32(patch, end + 8);
  // The patch CRC32 covers every byte but its own four, so it is checked before any number in the
  // body is trusted.
  if (Crc32Update(0, patch.first(patch.size() - 4)) != header.patchCrc)
    return BpsError::kBadPatchCrc;

  // The numbers and metadata are read from the body only, so a size field cannot reach into the
  // CRC32s.
  const std::span<const uint8_t> body = patch.first(end);
  size_t at = 4;
  uint64_t metadataSize = 0;
  if (!GetNumber(body, at, header.sourceSize) || !GetNumber(body, at, header.targetSize) ||
      !GetNumber(body, at, metadataSize))
    return BpsError::kBadNumber;
  // Compared with what is left rather than added to at, so a huge declared size cannot wrap
  // around.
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
  // These cheap checks come before the CRC32 of the whole source is computed.
  if (header.targetSize > maxTarget) return BpsError::kTargetTooLarge;
  if (header.sourceSize != source.size()) return BpsError::kWrongSourceSize;
  if (Crc32Update(0, source) != header.sourceCrc) return BpsError::kWrongSourceCrc;
  // A first walk with an empty callback only checks every action's bounds; the target buffer is
  // allocated only after it passes, and the second walk's result is not checked because it walks
  // the same patch and header.
  if (BpsError e = bps_internal::WalkActions(patch, header, [](const Action&, const uint8_t*) {});
      e != BpsError::kNone)
    return e;

  std::vector<uint8_t> result(static_cast<size_t>(header.targetSize));
  uint8_t* const out = result.data();
  bps_internal::WalkActions(patch, header, [&](const Action& a, const uint8_t* literals) {
    switch (a.kind) {
      case kSourceRead:
      case kSourceCopy:
        std::copy_n(source.data() + a.position, a.length, out + a.start);
        break;
      case kTargetRead:
        std::copy_n(literals, a.length, out + a.start);
        break;
      // With position 10 and start 12, each byte read was written two steps before, so bytes 10
      // and 11 repeat across the copy.
      case kTargetCopy:
        // Byte by byte: a copy that overlaps its own output repeats a pattern.
        for (uint32_t i = 0; i < a.length; ++i) out[a.start + i] = out[a.position + i];
        break;
    }
  });
  // On every error, this last check included, target stays as clear() left it; it receives the
  // result only when the CRC32 matches.
  if (Crc32Update(0, result) != header.targetCrc) return BpsError::kWrongTargetCrc;
  target = std::move(result);
  return BpsError::kNone;
}

}  // namespace quelm
