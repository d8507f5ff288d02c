#pragma once
// Game code changes that go with reversing stages 21, 22 and 57. 65816 readings assume 16-bit
// accumulator and index registers.
#include <array>
#include <cstdint>

#include "stages/byte_patch.h"

namespace quelm::reversal_patches {

// --- Stage 21 --------------------------------------------------------------------------------
inline constexpr std::array<uint8_t, 1> kA0{0x6B};  // RTL
// Jump table of sixteen words: E47C E60B E61C E4BC E4F6 E52F E53C E562 E5B8 E5E9 E52F E53C
// E562 E5F7 E654 E664.
inline constexpr std::array<uint8_t, 32> kA1{
    0x7C, 0xE4, 0x0B, 0xE6, 0x1C, 0xE6, 0xBC, 0xE4, 0xF6, 0xE4, 0x2F, 0xE5, 0x3C, 0xE5, 0x62, 0xE5,
    0xB8, 0xE5, 0xE9, 0xE5, 0x2F, 0xE5, 0x3C, 0xE5, 0x62, 0xE5, 0xF7, 0xE5, 0x54, 0xE6, 0x64, 0xE6};
inline constexpr std::array<uint8_t, 2> kA2{0x00, 0x01};  // the word 0x0100
// PHX; PHY; JSL $00:8B93; JMP $D2DD
inline constexpr std::array<uint8_t, 9> kA3{0xDA, 0x5A, 0x22, 0x93, 0x8B, 0x00, 0x4C, 0xDD, 0xD2};
inline constexpr std::array<uint8_t, 1> kA4{0x4A};
inline constexpr std::array<uint8_t, 3> kA5{0x90, 0x01, 0x90};
inline constexpr std::array<uint8_t, 5> kA6{0xEA, 0xEA, 0xEA, 0xEA, 0xEA};
inline constexpr std::array<uint8_t, 1> kA7{0xEE};
inline constexpr std::array<uint8_t, 7> kA8{0x64, 0x80, 0x64, 0x00, 0xEA, 0xA9, 0x25};
inline constexpr std::array<uint8_t, 4> kA9{0xEA, 0xEA, 0xEA, 0xEA};
inline constexpr std::array<uint8_t, 1> kA10{0x08};
// PLY; PLX; INC $12,X; LDA #$0025; STA $00; INC A; INC A; STA $02; JMP $E49A
inline constexpr std::array<uint8_t, 16> kA11{0x7A, 0xFA, 0xF6, 0x12, 0xA9, 0x25, 0x00, 0x85,
                                              0x00, 0x1A, 0x1A, 0x85, 0x02, 0x4C, 0x9A, 0xE4};

inline constexpr std::array<BytePatch, 12> kStage21Patches{{
    {0x83D2DC_snes, kA0},   // image offset 0x1D2DC
    {0x83E45C_snes, kA1},   // 0x1E45C
    {0x83E489_snes, kA2},   // 0x1E489
    {0x83E491_snes, kA3},   // 0x1E491
    {0x83E4BD_snes, kA4},   // 0x1E4BD
    {0x83E4C0_snes, kA5},   // 0x1E4C0
    {0x83E4CB_snes, kA6},   // 0x1E4CB
    {0x83E577_snes, kA7},   // 0x1E577
    {0x83E5FE_snes, kA8},   // 0x1E5FE
    {0x83E60B_snes, kA9},   // 0x1E60B
    {0x83E64D_snes, kA10},  // 0x1E64D
    {0x83D2DD_snes, kA11},  // 0x1D2DD
}};
static_assert(LoRomToOffset(0x83D2DC_snes) == 0x1D2DC && LoRomToOffset(0x83E64D_snes) == 0x1E64D);

// --- Stage 22 --------------------------------------------------------------------------------
// JSL $04:FFB5; NOP; NOP
inline constexpr std::array<uint8_t, 6> kB0{0x22, 0xB5, 0xFF, 0x04, 0xEA, 0xEA};
// LDA $13D4; BEQ +7; LDA $0A,X; SEC; SBC $054A; RTL; LDA $054A; SEC; SBC $0A,X; RTL
// (the distance in one direction or the other, by the entrance the stage was entered through)
inline constexpr std::array<uint8_t, 19> kB1{0xAD, 0xD4, 0x13, 0xF0, 0x07, 0xB5, 0x0A,
                                             0x38, 0xED, 0x4A, 0x05, 0x6B, 0xAD, 0x4A,
                                             0x05, 0x38, 0xF5, 0x0A, 0x6B};
inline constexpr std::array<uint8_t, 1> kB2{0x50};
// LDA $054A; SEC; SBC $0A,X
inline constexpr std::array<uint8_t, 6> kB3{0xAD, 0x4A, 0x05, 0x38, 0xF5, 0x0A};

inline constexpr std::array<BytePatch, 4> kStage22Patches{{
    {0x82C0C7_snes, kB0},  // image offset 0x140C7
    {0x84FFB5_snes, kB1},  // 0x27FB5
    {0x82C0D0_snes, kB2},  // 0x140D0
    {0x83D9DF_snes, kB3},  // 0x1D9DF
}};
static_assert(LoRomToOffset(0x82C0C7_snes) == 0x140C7 && LoRomToOffset(0x84FFB5_snes) == 0x27FB5);
static_assert(LoRomToOffset(0x83D9DF_snes) == 0x1D9DF);

// --- Stage 57 --------------------------------------------------------------------------------
// JMP $FFD0
inline constexpr std::array<uint8_t, 3> kC0{0x4C, 0xD0, 0xFF};
// LDA $14,X; BIT #$0001; BNE +18; then add the 32-bit $34,X/$36,X to $0558/$055A (CLC; ADC...),
// RTL; or subtract it (SEC; SBC...), RTL.
inline constexpr std::array<uint8_t, 43> kC1{
    0xB5, 0x14, 0x89, 0x01, 0x00, 0xD0, 0x12, 0xAD, 0x58, 0x05, 0x18, 0x75, 0x34, 0x8D, 0x58,
    0x05, 0xAD, 0x5A, 0x05, 0x75, 0x36, 0x8D, 0x5A, 0x05, 0x6B, 0xAD, 0x58, 0x05, 0x38, 0xF5,
    0x34, 0x8D, 0x58, 0x05, 0xAD, 0x5A, 0x05, 0xF5, 0x36, 0x8D, 0x5A, 0x05, 0x6B};
// JSR $BB7C
inline constexpr std::array<uint8_t, 3> kC2{0x20, 0x7C, 0xBB};
// PHX; LDX $14,Y; TXA; PLX; LSR A; LDA $3E,X; BCS +2; INC A; RTS; DEC A; RTS
inline constexpr std::array<uint8_t, 14> kC3{0xDA, 0xB6, 0x14, 0x8A, 0xFA, 0x4A, 0xB5,
                                             0x3E, 0xB0, 0x02, 0x1A, 0x60, 0x3A, 0x60};

inline constexpr std::array<BytePatch, 4> kStage57Patches{{
    {0x86BB79_snes, kC0},  // image offset 0x33B79
    {0x86FFD0_snes, kC1},  // 0x37FD0
    {0x86BC04_snes, kC2},  // 0x33C04
    {0x86BB7C_snes, kC3},  // 0x33B7C
}};
static_assert(LoRomToOffset(0x86BB79_snes) == 0x33B79 && LoRomToOffset(0x86FFD0_snes) == 0x37FD0);
static_assert(LoRomToOffset(0x86BC04_snes) == 0x33C04 && LoRomToOffset(0x86BB7C_snes) == 0x33B7C);

}  // namespace quelm::reversal_patches
