// Player health: both health words get an independent value from the difficulty's range.
#include <array>

#include "randomizer/attribute_common.h"
#include "randomizer/attribute_passes.h"

namespace quelm {
namespace {

// Two separate health words, each given its own draw from the same difficulty range.
constexpr SnesAddress kHealthA = 0x8094E0_snes;  // image offset 0x14E0
constexpr SnesAddress kHealthB = 0x809555_snes;  // image offset 0x1555
static_assert(LoRomToOffset(kHealthA) == 0x14E0 && LoRomToOffset(kHealthB) == 0x1555);

//                                           Easy Medium Hard Furious
constexpr std::array<int32_t, 4> kHealthLowest{16, 14, 12, 6};
constexpr std::array<int32_t, 4> kHealthHighest{20, 17, 15, 10};

}  // namespace

void PlayerHealthPass(RunContext& ctx) {
  const int32_t lowest = attr::ByDifficulty(kHealthLowest, ctx);
  const int32_t highest = attr::ByDifficulty(kHealthHighest, ctx);
  ctx.spoiler.Section("Player health");
  // Addresses are handled in turn, so kHealthA takes the first draw and kHealthB the second.
  // Swapping them changes which value each gets for a given seed.
  for (SnesAddress address : {kHealthA, kHealthB}) {
    const uint32_t offset = LoRomToOffset(address);
    // Read before the write so the spoiler can show the original value.
    const uint16_t before = ctx.core.Read16(offset);
    const int32_t health = ctx.rng.Int(lowest, highest);
    // The difficulty ranges top out at 20, so the cast to 16 bits never truncates.
    ctx.core.Write16(offset, static_cast<uint16_t>(health));
    ctx.spoiler.Line("Health at " + attr::Hex(address.value(), 6) + ": " + std::to_string(health) +
                     " (was " + std::to_string(before) + ")");
    ctx.spoiler.Record("player", {{"attribute", "health"},
                                  {"address", int64_t{address.value()}},
                                  {"old", int64_t{before}},
                                  {"new", int64_t{health}}});
  }
}

}  // namespace quelm
