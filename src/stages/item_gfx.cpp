/*
 * Swaps the pictures of the five subweapon drops among their positions in the unpacked sprite
 * tiles by a shuffled permutation, and logs which picture each position now shows.
 * SubweaponTilesOffset locates the unpacked block first; without it the pass only logs that
 * nothing changed. Pictures are copied out as 128-byte buffers of four tiles, then written back in
 * permuted order.
 */
#include "stages/item_gfx.h"

#include <string>
#include <vector>

#include "stages/stage_passes.h"

namespace quelm {

namespace {

constexpr uint32_t kPictureSize = 4 * kTileSize;
using Picture = std::array<uint8_t, kPictureSize>;

// The four tiles of a 16 x 16 picture whose top-left tile is t.
std::array<uint32_t, 4> PictureTiles(uint32_t t) {
  // Tiles run 16 per row, so t = 36 gives 36, 37, 52 and 53.
  return {t, t + 1, t + kTilesPerRow, t + kTilesPerRow + 1};
}

Picture ReadPicture(const QuelmCore& core, uint32_t base, uint32_t firstTile) {
  Picture picture{};
  uint32_t at = 0;
  for (uint32_t tile : PictureTiles(firstTile)) {
    for (uint32_t i = 0; i < kTileSize; ++i)
      picture[at++] = core.Read8(base + tile * kTileSize + i);
  }
  return picture;
}

void WritePicture(QuelmCore& core, uint32_t base, uint32_t firstTile, const Picture& picture) {
  uint32_t at = 0;
  for (uint32_t tile : PictureTiles(firstTile)) {
    core.WriteBytes(base + tile * kTileSize,
                    std::span<const uint8_t>(picture.data() + at, kTileSize));
    at += kTileSize;
  }
}

}  // namespace

std::optional<uint32_t> SubweaponTilesOffset(const QuelmCore& core) {
  const auto shared = core.UnpackedBlocks().find(kSubweaponTilesKey);
  if (shared == core.UnpackedBlocks().end()) return std::nullopt;
  const auto block = shared->second.find(kSubweaponTilesDestination);
  if (block == shared->second.end()) return std::nullopt;
  const UnpackedBlock& b = block->second;
  const uint32_t needed = kSubweaponTilesNeeded * kTileSize;
  // Needs 58 tiles (1856 bytes), through tile 57, the bottom-right tile of the picture at 40.
  if (b.size < needed || !core.InImage(b.offset, needed)) return std::nullopt;
  return b.offset;
}

void ItemGfxPass(RunContext& ctx) {
  QuelmCore& core = ctx.core;
  const std::optional<uint32_t> base = SubweaponTilesOffset(core);

  // The permutation is drawn even without the tiles, so that later passes draw the same values.
  std::vector<uint32_t> perm{0, 1, 2, 3, 4};
  ctx.rng.Shuffle(perm);

  ctx.spoiler.Section("Subweapon pictures");
  if (!base) {
    ctx.spoiler.Line("Not changed: the image holds no subweapon tiles");
    return;
  }

  // Every picture is read before any is written, since a write can overwrite a picture another
  // position still has to copy.
  std::array<Picture, kSubweaponPictureTiles.size()> saved{};
  for (size_t p = 0; p < saved.size(); ++p) {
    saved[p] = ReadPicture(core, *base, kSubweaponPictureTiles[p]);
  }
  for (size_t p = 0; p < saved.size(); ++p) {
    WritePicture(core, *base, kSubweaponPictureTiles[p], saved[perm[p]]);
  }
  // A moved picture also replaces the second picture of positions 2 and 3.
  for (size_t p : {size_t{2}, size_t{3}}) {
    // Second pictures sit at tiles 12 and 38. They are left as they are when the position keeps
    // its own picture.
    if (perm[p] != p) {
      WritePicture(core, *base, kSubweaponPictureTiles[p] + kSecondPictureShift, saved[perm[p]]);
    }
  }

  for (size_t p = 0; p < perm.size(); ++p) {
    ctx.spoiler.Line("Picture " + std::to_string(p) + " shows picture " + std::to_string(perm[p]));
    ctx.spoiler.Record("itemPicture", {{"position", int64_t(p)}, {"picture", int64_t{perm[p]}}});
  }
}

}  // namespace quelm
