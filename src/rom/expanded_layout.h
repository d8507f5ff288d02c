#pragma once
// Where the 4 MB expansion puts what the passes and the identification read: one home for each
// location, with both of its forms. The static_asserts keep the two forms of a location the same
// place, so neither can go stale.
#include <cstdint>

#include "rom/lorom.h"

namespace quelm::layout {

// A location in the image: its SNES address (LoROM) and its image offset (copier header
// excluded). Code that writes through the engine uses `offset`; table entries the game reads
// hold `address`.
struct Location {
  SnesAddress address;
  uint32_t offset;
};

constexpr bool Consistent(Location l) {
  return LoRomToOffset(l.address) == l.offset && OffsetToLoRom(l.offset) == l.address;
}

// Per-stage tables.
constexpr Location kLinkRecords{0xA0C000_snes, 0x104000};       // 16 bytes per stage
constexpr Location kClassTables{0xA28000_snes, 0x110000};       // 1024 class bytes per stage
constexpr Location kObjectParameters{0xA68000_snes, 0x130000};  // 256 bytes per stage
constexpr Location kEntranceRecords{0xA78000_snes, 0x138000};   // 256 bytes per stage
static_assert(Consistent(kLinkRecords) && Consistent(kClassTables));
static_assert(Consistent(kObjectParameters) && Consistent(kEntranceRecords));

// The marker "EXPANDED ROM " and the expansion's version word after it.
constexpr Location kMarker{0xA0FFC0_snes, 0x107FC0};
constexpr Location kExpansionVersionWord{0xA0FFCE_snes, 0x107FCE};
// Where an earlier generation of expanded images kept its marker.
constexpr Location kLegacyMarker{0xB0FFC0_snes, 0x187FC0};
// The randomization code's text ends just below this byte, which holds its terminating zero.
constexpr Location kCodeTextEnd{0xA0FFB0_snes, 0x107FB0};
static_assert(Consistent(kMarker) && Consistent(kExpansionVersionWord));
static_assert(Consistent(kLegacyMarker) && Consistent(kCodeTextEnd));

}  // namespace quelm::layout
