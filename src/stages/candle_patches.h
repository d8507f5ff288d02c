#pragma once
// Game code written by the Candles pass. 65816 readings assume 16-bit accumulator and index
// registers.
#include <array>
#include <cstdint>

#include "rom/lorom.h"
#include "stages/byte_patch.h"

namespace quelm::candle_patches {

// Where the Dynamic mode keeps its 4096 drops, one byte each.
constexpr SnesAddress kDynamicDropTable = 0xA08000_snes;  // image offset 0x100000
static_assert(LoRomToOffset(kDynamicDropTable) == 0x100000);

// --- Dynamic mode: the game picks a drop from the table itself on every strike -----------------
// JSL $80:FF80; STA $10,X; NOP
inline constexpr std::array<uint8_t, 7> kCallPicker{0x22, 0x80, 0xFF, 0x80, 0x95, 0x10, 0xEA};
// PHX; PHD; JSL $80:8189; PLD; LDA $EA; AND #$0FFF; TAX; LDA $A0:8000,X; PLX; AND #$003F; RTL
// (the game's random routine, then the table byte at the 12-bit index, kept to six bits)
inline constexpr std::array<uint8_t, 22> kPicker{0xDA, 0x0B, 0x22, 0x89, 0x81, 0x80, 0x2B, 0xA5,
                                                 0xEA, 0x29, 0xFF, 0x0F, 0xAA, 0xBF, 0x00, 0x80,
                                                 0xA0, 0xFA, 0x29, 0x3F, 0x00, 0x6B};
inline constexpr std::array<uint8_t, 1> kBranch{0x80};  // BRA opcode
inline constexpr std::array<uint8_t, 2> kTwoNops{0xEA, 0xEA};
// JSL $80:FF80; CMP #$0018; BNE +1; INC A; TAY; BRA $86:C7A8 (a drop of 24 becomes 25 here)
inline constexpr std::array<uint8_t, 13> kSecondPicker{0x22, 0x80, 0xFF, 0x80, 0xC9, 0x18, 0x00,
                                                       0xD0, 0x01, 0x1A, 0xA8, 0x80, 0x43};

inline constexpr std::array<BytePatch, 6> kDynamicPatches{{
    {0x80E08E_snes, kCallPicker},    // image offset 0x608E
    {0x80FF80_snes, kPicker},        // 0x7F80
    {0x80E057_snes, kBranch},        // 0x6057
    {0x80E027_snes, kTwoNops},       // 0x6027
    {0x80E02F_snes, kTwoNops},       // 0x602F
    {0x86C758_snes, kSecondPicker},  // 0x34758
}};
static_assert(LoRomToOffset(0x80E08E_snes) == 0x608E && LoRomToOffset(0x80FF80_snes) == 0x7F80);
static_assert(LoRomToOffset(0x86C758_snes) == 0x34758);

// --- Both modes ----------------------------------------------------------------------------
// JSR $FF70
inline constexpr std::array<uint8_t, 3> kCallTableChoice{0x20, 0x70, 0xFF};
// LDX #$B3FE; LDA $92; CMP #$0002; BNE +3; LDX #$B411; RTS
inline constexpr std::array<uint8_t, 14> kTableChoice{0xA2, 0xFE, 0xB3, 0xA5, 0x92, 0xC9, 0x02,
                                                      0x00, 0xD0, 0x03, 0xA2, 0x11, 0xB4, 0x60};

inline constexpr std::array<BytePatch, 2> kCommonPatches{{
    {0x80DF11_snes, kCallTableChoice},  // image offset 0x5F11
    {0x80FF70_snes, kTableChoice},      // 0x7F70
}};
static_assert(LoRomToOffset(0x80DF11_snes) == 0x5F11 && LoRomToOffset(0x80FF70_snes) == 0x7F70);

}  // namespace quelm::candle_patches
