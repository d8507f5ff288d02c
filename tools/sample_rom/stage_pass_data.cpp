// What the stage passes find in the stand-in beyond the object lists and the expansion's tables:
// the crusher settings they change in place, the two stage index tables, and game code at every
// place the candle and reversal patches overwrite (random bytes, so a test sees each write).
#include <span>
#include <string>

#include "rom/lorom.h"
#include "sample_rom/sample_rom.h"
#include "stages/candle_patches.h"
#include "stages/reversal_patches.h"
#include "stages/stage_links.h"

namespace quelm::sample {
namespace {

constexpr uint32_t kStages = 68;
constexpr SnesAddress kCrusherSettings =
    0x81C15B_snes;  // image offset 0xC15B, 22 bytes (w0 .. w20)
constexpr uint32_t kCrusherSettingsSize = 22;
static_assert(LoRomToOffset(kCrusherSettings) == 0xC15B);

// Word w of the crusher settings, w counted in bytes from the base.
uint32_t CrusherWord(uint32_t w) {
  return LoRomToOffset(kCrusherSettings) + w;
}

// Values that reach the edges of the crusher pass on some seeds: an odd w0 (a halving drops a
// bit), w8 with its top bit set (a doubling drops it), w18 of 0 (a decrement wraps) and w20
// below 10 (the new value may be negative).
void AddCrusherSettings(SampleRomBuilder& b) {
  SampleRandom rng = b.RandomFor("crusher settings");
  const uint32_t base = LoRomToOffset(kCrusherSettings);
  b.Claim(base, kCrusherSettingsSize, "crusher settings");
  for (uint32_t i = 0; i < kCrusherSettingsSize; ++i)
    b.Put8(base + i, static_cast<uint8_t>(rng.Next()));
  b.Put16(CrusherWord(0), static_cast<uint16_t>(0x0040 + 2 * rng.Below(0x40) + 1));
  // Two draws in sequence: as operands of one '|' their order would be the compiler's choice.
  const uint16_t crusherFlag = rng.Chance(40) ? 0x8000 : 0;
  b.Put16(CrusherWord(8), static_cast<uint16_t>(crusherFlag | (0x0100 + rng.Below(0x400))));
  b.Put16(CrusherWord(10), static_cast<uint16_t>(0x0020 + rng.Below(0x100)));
  b.Put16(CrusherWord(18), static_cast<uint16_t>(rng.Chance(40) ? 0 : 1 + rng.Below(0x20)));
  b.Put16(CrusherWord(20),
          static_cast<uint16_t>(rng.Chance(40) ? rng.Below(10) : 10 + rng.Below(0x100)));
}

// The game's stage index tables; the stage order pass rewrites both.
void AddStageIndexTables(SampleRomBuilder& b) {
  SampleRandom rng = b.RandomFor("stage index tables");
  for (SnesAddress table : {kStageIndexTableUs, kStageIndexTable2}) {
    const uint32_t at = LoRomToOffset(table);
    b.Claim(at, kStages, "stage index table");
    for (uint32_t n = 0; n < kStages; ++n) {
      // Mostly the stage's own number, now and then a neighbour's.
      const uint32_t v = rng.Chance(80) ? n : (n == 0 ? 0 : n - 1);
      b.Put8(at + n, static_cast<uint8_t>(v));
    }
  }
}

// Stand-in game code under each patch. A site that an earlier piece already filled (this piece
// runs last) keeps that piece's bytes: the passes write there only after the expansion has read
// everything it needs, so the overlap is harmless in a stand-in.
void AddPatchSite(SampleRomBuilder& b, SampleRandom& rng, uint32_t at, uint32_t size,
                  const std::string& what) {
  if (b.IsClaimed(at, size)) return;
  b.Claim(at, size, what);
  for (uint32_t i = 0; i < size; ++i) b.Put8(at + i, static_cast<uint8_t>(rng.Next()));
}

void AddPatchSites(SampleRomBuilder& b, std::span<const BytePatch> rows, const std::string& what) {
  SampleRandom rng = b.RandomFor("patch sites " + what);
  for (const BytePatch& row : rows) {
    AddPatchSite(b, rng, LoRomToOffset(row.address), static_cast<uint32_t>(row.bytes.size()),
                 what + " code");
  }
}

constexpr SnesAddress kReentryWords[] = {0x86B638_snes,
                                         0x86B620_snes};  // image offsets 0x33638, 0x33620

}  // namespace

void AddStagePassData(SampleRomBuilder& b) {
  AddCrusherSettings(b);
  AddStageIndexTables(b);
  AddPatchSites(b, candle_patches::kDynamicPatches, "candle drop");
  AddPatchSites(b, candle_patches::kCommonPatches, "candle table choice");
  AddPatchSites(b, reversal_patches::kStage21Patches, "stage 21 reversal");
  AddPatchSites(b, reversal_patches::kStage22Patches, "stage 22 reversal");
  AddPatchSites(b, reversal_patches::kStage57Patches, "stage 57 reversal");
  SampleRandom rng = b.RandomFor("re-entry words");
  for (SnesAddress word : kReentryWords)
    AddPatchSite(b, rng, LoRomToOffset(word), 2, "re-entry word");
}

}  // namespace quelm::sample
