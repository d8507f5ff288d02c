#pragma once
// The pictures of the five subweapon drops, 16 x 16 pixels each, in the unpacked sprite tiles.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "rom/quelm_core.h"

namespace quelm {

// The shared load list (recorded under the key one past the last stage) puts the subweapon
// tiles at this video RAM address.
constexpr uint32_t kSubweaponTilesKey = 68;
constexpr uint32_t kSubweaponTilesDestination = 0x6200;
constexpr uint32_t kTileSize = 32;  // 8 x 8 pixels, 4 bits per pixel
constexpr uint32_t kTilesPerRow = 16;
constexpr std::array<uint32_t, 5> kSubweaponPictureTiles{6, 8, 10, 36, 40};
// Pictures 2 and 3 have a second picture two tiles to their right.
constexpr uint32_t kSecondPictureShift = 2;
// Tiles the pass touches: up to the last picture's bottom-right tile.
constexpr uint32_t kSubweaponTilesNeeded = 40 + kTilesPerRow + 1 + 1;

// Image offset of the subweapon tiles, when the expansion recorded them in a block large enough
// for every tile the pass touches.
std::optional<uint32_t> SubweaponTilesOffset(const QuelmCore& core);

}  // namespace quelm
