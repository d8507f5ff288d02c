#pragma once
#include <compare>
#include <cstdint>

namespace quelm {

// An address on the console's 24-bit bus. It is a type of its own so that it cannot be taken
// for an image offset (a plain index into the image): the two meet only through the LoROM
// mapping below. Arithmetic stays on the bus: it wraps at 24 bits.
class SnesAddress {
 public:
  constexpr SnesAddress() = default;
  constexpr explicit SnesAddress(uint32_t value) : value_(value & kBusMask) {}
  // Address `offset16` in `bank`: how the game forms a long address from a bank and a pointer.
  static constexpr SnesAddress InBank(uint32_t bank, uint32_t offset16) {
    return SnesAddress((bank << 16) | (offset16 & 0xFFFFu));
  }

  constexpr uint32_t value() const { return value_; }
  constexpr uint32_t bank() const { return value_ >> 16; }
  // The 16-bit pointer the game keeps for an address inside a known bank.
  constexpr uint16_t low16() const { return static_cast<uint16_t>(value_ & 0xFFFFu); }

  // The address `offset16` in this address's bank.
  constexpr SnesAddress WithLow16(uint32_t offset16) const { return InBank(bank(), offset16); }

  constexpr SnesAddress operator+(uint32_t bytes) const { return SnesAddress(value_ + bytes); }
  constexpr auto operator<=>(const SnesAddress&) const = default;

 private:
  static constexpr uint32_t kBusMask = 0xFFFFFFu;
  uint32_t value_ = 0;
};

// Address literals: 0x85C2D0_snes.
constexpr SnesAddress operator""_snes(unsigned long long value) {
  return SnesAddress(static_cast<uint32_t>(value));
}

// LoROM mapping. Bank b (high bit ignored), offsets 0x8000-0xFFFF, holds the image bytes from
// (b & 0x7F) * 0x8000 + (offset - 0x8000). Bits 23 and 15 of an address take no part.
constexpr uint32_t LoRomToOffset(SnesAddress address) {
  const uint32_t a = address.value();
  return ((a >> 1) & 0x3F8000u) | (a & 0x7FFFu);
}

// The inverse, always into banks 0x80-0xFF with bit 15 set.
constexpr SnesAddress OffsetToLoRom(uint32_t offset) {
  return SnesAddress((offset & 0x7FFFu) | 0x808000u | ((offset & 0x3F8000u) << 1));
}

static_assert(LoRomToOffset(0x808000_snes) == 0 && LoRomToOffset(0x008000_snes) == 0);
static_assert(LoRomToOffset(0x85C2D0_snes) == 0x2C2D0);
static_assert(OffsetToLoRom(0x107FD0) == 0xA0FFD0_snes);
static_assert(OffsetToLoRom(0x100000) == 0xA08000_snes);
static_assert(0xFFFFFF_snes + 2 == 0x000001_snes);

}  // namespace quelm
