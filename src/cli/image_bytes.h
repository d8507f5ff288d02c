#pragma once
#include <cstdint>
#include <span>

#include "platform/rom_file.h"
#include "rom/acceptance.h"
#include "rom/quelm_core.h"

namespace quelm::cli {

// The image a ROM file holds, copier header excluded (as patches and codes see it).
inline std::span<const uint8_t> ImageWithoutHeader(const RomFileBytes& rom) {
  const std::span<const uint8_t> file(rom.bytes);
  const bool header =
      InspectRom(rom.bytes, rom.size).copierHeader && file.size() >= kCopierHeaderSize;
  return file.subspan(header ? kCopierHeaderSize : 0);
}

}  // namespace quelm::cli
