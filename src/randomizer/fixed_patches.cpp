// The game patches every run writes, whatever the options: a handful of single-instruction
// changes to the game's code. They draw nothing from the random source.
#include <array>
#include <cstdint>
#include <span>

#include "randomizer/attribute_passes.h"
#include "randomizer/spoiler_writes.h"
#include "rom/lorom.h"

namespace quelm {
namespace {

struct FixedPatch {
  SnesAddress address;
  uint32_t offset;  // the same location as an image offset
  std::array<uint8_t, 2> bytes;
  uint8_t length;
};

// In the order they are written.
constexpr std::array<FixedPatch, 8> kFixedPatches{{
    {0x8094DB_snes, 0x014DB, {0x01, 0x00}, 1},  // $80:94DB  01
    {0x8CFD9B_snes, 0x67D9B, {0x01, 0x00}, 1},  // $8C:FD9B  01
    {0x8280A1_snes, 0x100A1, {0x69, 0x00}, 2},  // $82:80A1  69 00
    {0x86B53D_snes, 0x3353D, {0x9C, 0x00}, 1},  // $86:B53D  9C
    {0x80DA80_snes, 0x05A80, {0xEA, 0xEA}, 2},  // $80:DA80  EA EA        NOP NOP
    {0x82BA8D_snes, 0x13A8D, {0xEA, 0xEA}, 2},  // $82:BA8D  EA EA        NOP NOP
    {0x80DF74_snes, 0x05F74, {0x80, 0x21}, 2},  // $80:DF74  80 21        BRA +$21
    {0x80C785_snes, 0x04785, {0x1B, 0x00}, 1},  // $80:C785  1B
}};

constexpr bool OffsetsAgree() {
  for (const FixedPatch& p : kFixedPatches) {
    if (LoRomToOffset(p.address) != p.offset) return false;
  }
  return true;
}
static_assert(OffsetsAgree(), "every fixed patch's image offset must match its SNES address");

}  // namespace

void FixedGamePatches(RunContext& ctx) {
  ctx.spoiler.Section("Fixed game patches");
  for (const FixedPatch& p : kFixedPatches)
    PutFixedBytes(ctx, p.address, std::span<const uint8_t>(p.bytes.data(), p.length));
}

}  // namespace quelm
