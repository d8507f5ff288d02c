/*
 * Adjusts five 16-bit crusher settings in the image by random amounts and reports each old and new
 * value in the spoiler. All five words are read into `before` first. Three draws are then taken in
 * a fixed order: one shift shared by the first pair, one amount shared by the second pair, and a
 * new value for the last word.
 */
#include <array>
#include <string>

#include "rom/lorom.h"
#include "stages/stage_passes.h"

namespace quelm {

namespace {

// The crusher settings: five 16-bit words from an odd base address.
constexpr SnesAddress kCrusherW0 = 0x81C15B_snes;   // image offset 0xC15B
constexpr SnesAddress kCrusherW8 = 0x81C163_snes;   // 0xC163
constexpr SnesAddress kCrusherW10 = 0x81C165_snes;  // 0xC165
constexpr SnesAddress kCrusherW18 = 0x81C16D_snes;  // 0xC16D
constexpr SnesAddress kCrusherW20 = 0x81C16F_snes;  // 0xC16F
static_assert(LoRomToOffset(kCrusherW0) == 0xC15B && LoRomToOffset(kCrusherW20) == 0xC16F);

std::string Hex4(uint16_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s = "0x0000";
  // Fills from the right: digit i comes from nibble i, so 0xC15B gives "0xC15B".
  for (int i = 0; i < 4; ++i) s[5 - i] = kDigits[(v >> (4 * i)) & 0xF];
  return s;
}

}  // namespace

void CrushersPass(RunContext& ctx) {
  QuelmCore& core = ctx.core;
  const uint32_t w0 = LoRomToOffset(kCrusherW0);
  const uint32_t w8 = LoRomToOffset(kCrusherW8);
  const uint32_t w10 = LoRomToOffset(kCrusherW10);
  const uint32_t w18 = LoRomToOffset(kCrusherW18);
  const uint32_t w20 = LoRomToOffset(kCrusherW20);

  const std::array<uint32_t, 5> words{w0, w8, w10, w18, w20};
  std::array<uint16_t, 5> before{};
  for (size_t i = 0; i < words.size(); ++i) before[i] = core.Read16(words[i]);

  // With a = 1 the first word halves and the second doubles, e.g. 0x0040 becomes 0x0020 and 0x0010
  // becomes 0x0020; a = 0 leaves both as they are.
  const int32_t a = ctx.rng.Int(0, 1);
  core.Write16(w0, static_cast<uint16_t>(core.Read16(w0) >> a));
  core.Write16(w8, static_cast<uint16_t>(core.Read16(w8) << a));

  const int32_t b = ctx.rng.Int(0, 1);
  core.Write16(w10, static_cast<uint16_t>(core.Read16(w10) >> b));
  core.Write16(w18, static_cast<uint16_t>(core.Read16(w18) - b));

  const int32_t v = core.Read16(w20);
  // The cast wraps draws outside 0 to 0xFFFF, so v = 5 and a draw of -3 store 0xFFFD.
  core.Write16(w20, static_cast<uint16_t>(ctx.rng.Int(v - 10, v + 10)));

  ctx.spoiler.Section("Crushers");
  for (size_t i = 0; i < words.size(); ++i) {
    ctx.spoiler.Record("crusher", {{"address", int64_t{OffsetToLoRom(words[i]).value()}},
                                   {"old", int64_t{before[i]}},
                                   {"new", int64_t{core.Read16(words[i])}}});
    // The record gives the LoROM address; this line shows the image offset cut to 16 bits, e.g.
    // 0xC15B.
    ctx.spoiler.Line("Setting at " + Hex4(static_cast<uint16_t>(words[i])) + ": " +
                     Hex4(core.Read16(words[i])) + " (was " + Hex4(before[i]) + ")");
  }
}

}  // namespace quelm
