// Item (subweapon) damage: entries 7-11 of the damage table, each scaled by its own factor.
#include <array>

#include "randomizer/attribute_common.h"
#include "randomizer/attribute_passes.h"

namespace quelm {
namespace {

constexpr SnesAddress kItemDamageTable = 0x81A6FA_snes;  // image offset 0xA6FA, 5 words
constexpr uint32_t kItemDamageCount = 5;
static_assert(LoRomToOffset(kItemDamageTable) == 0xA6FA);

//                                          Easy Medium Hard Furious
constexpr std::array<double, 4> kItemFactorLow{1.2, 0.9, 0.8, 0.6};
constexpr std::array<double, 4> kItemFactorHigh{1.5, 1.0, 0.9, 0.7};

}  // namespace

void ItemDamagePass(RunContext& ctx) {
  const double low = attr::ByDifficulty(kItemFactorLow, ctx);
  const double high = attr::ByDifficulty(kItemFactorHigh, ctx);
  ctx.spoiler.Section("Item damage");
  for (uint32_t i = 0; i < kItemDamageCount; ++i) {
    const double factor = ctx.rng.Real(low, high);
    attr::ScaleDamageWord(ctx, LoRomToOffset(kItemDamageTable) + 2 * i, factor,
                          "Item entry " + std::to_string(i + 1), "item", i + 1);
  }
}

}  // namespace quelm
