#pragma once
#include <cstdint>

namespace quelm {

// LoROM mapping. Bank b (high bit ignored), offsets 0x8000-0xFFFF, holds the image bytes from
// (b & 0x7F) * 0x8000 + (offset - 0x8000). Bits 23 and 15 of an address take no part.
constexpr uint32_t LoRomToOffset(uint32_t address) {
  return ((address >> 1) & 0x3F8000u) | (address & 0x7FFFu);
}

// The inverse, always into banks 0x80-0xFF with bit 15 set.
constexpr uint32_t OffsetToLoRom(uint32_t offset) {
  return (offset & 0x7FFFu) | 0x808000u | ((offset & 0x3F8000u) << 1);
}

static_assert(LoRomToOffset(0x808000) == 0 && LoRomToOffset(0x008000) == 0);
static_assert(LoRomToOffset(0x85C2D0) == 0x2C2D0);
static_assert(OffsetToLoRom(0x107FD0) == 0xA0FFD0);
static_assert(OffsetToLoRom(0x100000) == 0xA08000);

}  // namespace quelm
