#include "form/patch_flow.h"

#include <algorithm>
#include <cstdio>

#include "formats/bps.h"
#include "rom/acceptance.h"
#include "rom/quelm_core.h"
#include "run/run_patch.h"

namespace quelm::form {

std::vector<uint8_t> RunPatcher::Patch(std::span<const uint8_t> runFile, std::string_view code) {
  if (!base_) base_.emplace(RunPatchBase(source_));
  const size_t header = source_.HasCopierHeader() ? kCopierHeaderSize : 0;
  return RunPatch(*base_, runFile.subspan(std::min(header, runFile.size())), code);
}

namespace {

// The first bank with the cartridge header at its end: no image the program takes is smaller.
constexpr uint64_t kSmallestPatchedImage = kInternalHeader + 0x40;

std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
  return text;
}

AppliedPatch Refused(std::string text) {
  AppliedPatch result;
  result.text = std::move(text) + "Nothing was written.\n";
  return result;
}

}  // namespace

AppliedPatch ApplyPatchFile(std::span<const uint8_t> romFile, std::string_view romName,
                            std::span<const uint8_t> patch, std::string_view patchName) {
  return ApplyPatchToRom(romFile, InspectRom(romFile).copierHeader, romName, patch, patchName);
}

AppliedPatch ApplyPatchToRom(std::span<const uint8_t> romFile, bool copierHeader,
                             std::string_view romName, std::span<const uint8_t> patch,
                             std::string_view patchName) {
  // The same limit as a ROM file that is opened: anything larger is no cartridge image.
  for (const auto& [bytes, name] : {std::pair{romFile, romName}, std::pair{patch, patchName}}) {
    if (bytes.empty() || bytes.size() > kMaxRomFileSize) {
      AppliedPatch refused;  // read as nothing at all: no patch was tried
      refused.text = std::string(name) + " is too large or empty.\n";
      return refused;
    }
  }
  const bool header = copierHeader && romFile.size() >= size_t{kCopierHeaderSize};
  const std::span<const uint8_t> source = romFile.subspan(header ? kCopierHeaderSize : 0);
  // The patch's own word on the result's size, checked before anything is made of it: no image
  // the program takes is larger than a ROM file it reads, or too small for a cartridge header.
  const uint64_t largest = kMaxRomFileSize - (header ? kCopierHeaderSize : 0);
  BpsHeader claimed;
  if (ReadBpsHeader(patch, claimed) == BpsError::kNone &&
      (claimed.targetSize > largest || claimed.targetSize < kSmallestPatchedImage)) {
    return Refused(std::string(patchName) + " makes an image of " +
                   std::to_string(claimed.targetSize) + " bytes; the program takes images of " +
                   std::to_string(kSmallestPatchedImage) + " to " + std::to_string(largest) +
                   " bytes" + (header ? " (after the ROM's copier header)" : "") + ".\n");
  }
  std::vector<uint8_t> target;
  const BpsError error = ApplyBps(source, patch, target, largest);
  if (error != BpsError::kNone) {
    std::string text = std::string(patchName) + ": " + BpsErrorText(error) + ".\n";
    BpsHeader expected;
    if ((error == BpsError::kWrongSourceCrc || error == BpsError::kWrongSourceSize) &&
        ReadBpsHeader(patch, expected) == BpsError::kNone) {
      text += "The patch expects a ROM of " + std::to_string(expected.sourceSize) +
              " bytes with CRC32 " + Hex(expected.sourceCrc) + " (copier header excluded); " +
              std::string(romName) + " has " + std::to_string(source.size()) + " bytes.\n";
    }
    return Refused(std::move(text));
  }
  AppliedPatch result;
  result.applied = true;
  if (header) {
    result.file.reserve(kCopierHeaderSize + target.size());
    result.file.assign(romFile.begin(), romFile.begin() + kCopierHeaderSize);
    result.file.insert(result.file.end(), target.begin(), target.end());
  } else {
    result.file = std::move(target);
  }
  BpsHeader info;
  ReadBpsHeader(patch, info);
  result.text = info.metadata;
  for (char& c : result.text) {
    if (c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) c = '.';
  }
  return result;
}

}  // namespace quelm::form
