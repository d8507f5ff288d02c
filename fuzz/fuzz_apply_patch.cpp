// A patch a player was sent, applied to a stand-in ROM as the page applies it: the patch is checked
// whole against the ROM before any byte is produced, and what it produces is an image of the size
// and CRC-32 the patch promised. The ROM is inspected once per process (its facts do not vary).
// Input: a control byte, then the patch file. Control bit 0: the patch's source CRC-32 is set to
// the ROM's; bit 1: its own CRC-32 is set to match its bytes (so mutations reach the actions
// instead of stopping at the checksums); bit 2: the ROM carries a copier header; bits 3-4: the
// generator seed of the stand-in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "form/patch_flow.h"
#include "formats/bps.h"
#include "fuzz_support.h"
#include "platform/crc32.h"
#include "randomizer/stored_code.h"
#include "rom/acceptance.h"
#include "rom/quelm_core.h"

namespace {

void PutLe32(std::span<uint8_t> at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The stand-in as a ROM file, with or without a copier header, built once.
const std::vector<uint8_t>& RomFile(uint32_t seedIndex, bool withHeader) {
  static std::array<std::vector<uint8_t>, 2 * quelm::fuzz::kSeedCount> files;
  std::vector<uint8_t>& file = files[2 * seedIndex + (withHeader ? 1 : 0)];
  if (file.empty()) {
    if (withHeader) file.assign(quelm::kCopierHeaderSize, 0);
    const std::vector<uint8_t>& image = quelm::fuzz::StandInImage(seedIndex);
    file.insert(file.end(), image.begin(), image.end());
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  const std::vector<uint8_t>& image = quelm::fuzz::StandInImage((control >> 3) & 3);
  const std::vector<uint8_t>& rom = RomFile((control >> 3) & 3, control & 4);

  std::vector<uint8_t> patch(data + 1, data + size);
  if (patch.size() >= 12) {
    const std::span<uint8_t> tail = std::span<uint8_t>(patch).last(12);
    if (control & 1) PutLe32(tail.first(4), quelm::Crc32Update(0, image));
    if (control & 2) {
      PutLe32(tail.last(4),
              quelm::Crc32Update(0, std::span<const uint8_t>(patch).first(patch.size() - 4)));
    }
  }

  // The ROM's own facts are the same for every input: inspected once, as the expansion elsewhere.
  static const bool plainHeader = quelm::InspectRom(RomFile(0, false)).copierHeader;
  static const bool withHeader = quelm::InspectRom(RomFile(0, true)).copierHeader;
  if (plainHeader || !withHeader) std::abort();
  const quelm::form::AppliedPatch applied =
      quelm::form::ApplyPatchToRom(rom, (control & 4) != 0, "rom.smc", patch, "patch.bps");
  if (!applied.applied) {
    // Refused whole: no bytes, and a reason.
    if (!applied.file.empty()) std::abort();
    if (!EndsWith(applied.text, "Nothing was written.\n") &&
        !EndsWith(applied.text, "is too large or empty.\n")) {
      std::abort();
    }
    return 0;
  }
  // Applied: the promised image behind the ROM's own copier header, metadata shown as plain text.
  quelm::BpsHeader header;
  if (quelm::ReadBpsHeader(patch, header) != quelm::BpsError::kNone) std::abort();
  const size_t headerSize = (control & 4) ? quelm::kCopierHeaderSize : 0;
  if (applied.file.size() != headerSize + header.targetSize) std::abort();
  const std::span<const uint8_t> result =
      std::span<const uint8_t>(applied.file).subspan(headerSize);
  if (quelm::Crc32Update(0, result) != header.targetCrc) std::abort();
  if (!std::equal(applied.file.begin(), applied.file.begin() + headerSize, rom.begin())) {
    std::abort();
  }
  for (const char c : applied.text) {
    if (c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) std::abort();
  }
  // What verify then reads of the patched image: its stored code, if any, and checksums.
  if (const auto stored = quelm::ReadStoredCode(result)) {
    if (stored->text.empty()) std::abort();
  }
  if (quelm::ImageChecksumLine(result).rfind("Checksum: ", 0) != 0) std::abort();
  return 0;
}
