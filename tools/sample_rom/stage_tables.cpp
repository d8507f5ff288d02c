// The stand-in's per-stage tables: object lists with their pointer table, layout types and
// collision threshold tables.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "rom/lorom.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"
#include "sample_rom/stage_objects.h"

namespace quelm::sample {
namespace {

constexpr uint32_t kStages = kMainStageCount;

constexpr SnesAddress kObjectListPointers =
    0x80D81B_snes;  // image offset 0x581B, one word per stage
constexpr uint32_t kObjectBank = 0x85;
constexpr SnesAddress kObjectAreaStart = 0x858000_snes;  // image offset 0x28000
constexpr SnesAddress kObjectAreaEnd = 0x85BCF8_snes;    // image offset 0x2BCF8
constexpr SnesAddress kLayoutTypes = 0x868296_snes;      // image offset 0x30296, one word per stage
constexpr SnesAddress kCollisionPointers =
    0x85C2D0_snes;                                     // image offset 0x2C2D0, one word per stage
constexpr SnesAddress kThresholdArea = 0x85D400_snes;  // image offset 0x2D400
constexpr SnesAddress kThresholdAreaEnd = 0x85DE00_snes;  // image offset 0x2DE00
constexpr uint32_t kThresholdCount = 15;
constexpr uint32_t kThresholdTableSize = 2 * kThresholdCount;
constexpr uint32_t kTileCount = 1024;

static_assert(LoRomToOffset(kObjectListPointers) == 0x581B);
static_assert(LoRomToOffset(kObjectAreaStart) == 0x28000 &&
              LoRomToOffset(kObjectAreaEnd) == 0x2BCF8);
static_assert(LoRomToOffset(kLayoutTypes) == 0x30296);
static_assert(LoRomToOffset(kCollisionPointers) == 0x2C2D0);
static_assert(LoRomToOffset(kThresholdArea) == 0x2D400 &&
              LoRomToOffset(kThresholdAreaEnd) == 0x2DE00);
static_assert(kObjectAreaStart.bank() == kObjectBank && kThresholdArea.bank() == kObjectBank);

// Layout type per stage. Every value that gives a real size appears (never 4 or 20 and above);
// the stages the passes edit get a size that holds the blocks and objects the edits name:
// 10, 11, 23 are 16 x 4; 12 and 28 are 32 x 2; 27 is type 5 (10 x 2 for that stage); 36 and 56
// are 2 x 6 and 52 is 1 x 16, so the reversal's new types 7 and 8 are real changes; 66 is type 19
// (1 x 1 for that stage).
constexpr uint16_t kLayoutTypeTable[kStages] = {
    0,  9,  1,  2,  6,  0,  0,  8, 16, 3,   // 0-9
    2,  2,  1,  14, 0,  12, 10, 7, 11, 13,  // 10-19
    15, 0,  0,  2,  17, 0,  18, 5, 1,  0,   // 20-29
    6,  0,  9,  2,  8,  1,  3,  7, 0,  0,   // 30-39
    2,  19, 1,  3,  0,  12, 9,  0, 6,  2,   // 40-49
    0,  0,  18, 5,  14, 0,  3,  2, 0,  16,  // 50-59
    1,  17, 10, 11, 13, 15, 19, 6,          // 60-67
};

uint32_t Offset(SnesAddress snes) {
  return LoRomToOffset(snes);
}

// Fifteen strictly ascending tile indices below 1024.
std::vector<uint16_t> ThresholdTable(SampleRandom& rng) {
  std::vector<uint16_t> w;
  while (w.size() < kThresholdCount) {
    const uint16_t v = static_cast<uint16_t>(1 + rng.Below(kTileCount - 1));
    if (std::find(w.begin(), w.end(), v) == w.end()) w.push_back(v);
  }
  std::sort(w.begin(), w.end());
  return w;
}

void AddLayoutTypes(SampleRomBuilder& b) {
  b.Claim(Offset(kLayoutTypes), 2 * kStages, "layout types");
  for (uint32_t s = 0; s < kStages; ++s) b.Put16(Offset(kLayoutTypes) + 2 * s, kLayoutTypeTable[s]);
}

// The lists lie one after the other in stage order from the start of the object area, a few
// with free records behind them; the rest of the area up to its end is free records too.
void AddObjectLists(SampleRomBuilder& b) {
  const uint32_t areaStart = Offset(kObjectAreaStart), areaEnd = Offset(kObjectAreaEnd);
  b.Claim(Offset(kObjectListPointers), 2 * kStages, "object list pointers");
  b.Claim(areaStart, areaEnd - areaStart, "object lists");

  uint32_t pos = areaStart;
  for (uint32_t s = 0; s < kStages; ++s) {
    SampleRandom rng = b.RandomFor("stage objects " + std::to_string(s));
    const std::vector<SampleObject> objects = MakeStageObjects(s, rng);
    const uint32_t spare = rng.Chance(15) ? 1 + rng.Below(3) : 0;
    const std::vector<uint8_t> bytes = EncodeObjectList(objects, spare, rng);
    if (pos + bytes.size() > areaEnd) {
      throw std::logic_error("sample object lists overflow the object area at stage " +
                             std::to_string(s));
    }
    b.Put16(Offset(kObjectListPointers) + 2 * s, OffsetToLoRom(pos).low16());
    b.PutBytes(pos, bytes);
    pos += static_cast<uint32_t>(bytes.size());
  }
  while (pos < areaEnd) b.Put8(pos++, 0xFF);
}

// A handful of threshold tables, shared out among the stages at random.
void AddCollisionThresholds(SampleRomBuilder& b) {
  SampleRandom rng = b.RandomFor("collision thresholds");
  const uint32_t tables = 6 + rng.Below(5);
  const uint32_t area = Offset(kThresholdArea);
  if (tables * kThresholdTableSize > Offset(kThresholdAreaEnd) - area) {
    throw std::logic_error("sample collision thresholds overflow their area");
  }
  b.Claim(Offset(kCollisionPointers), 2 * kStages, "collision threshold pointers");
  b.Claim(area, tables * kThresholdTableSize, "collision thresholds");
  for (uint32_t t = 0; t < tables; ++t) {
    const std::vector<uint16_t> w = ThresholdTable(rng);
    for (uint32_t k = 0; k < kThresholdCount; ++k) {
      b.Put16(area + t * kThresholdTableSize + 2 * k, w[k]);
    }
  }
  for (uint32_t s = 0; s < kStages; ++s) {
    const uint32_t table = area + rng.Below(tables) * kThresholdTableSize;
    b.Put16(Offset(kCollisionPointers) + 2 * s, OffsetToLoRom(table).low16());
  }
}

}  // namespace

uint16_t SampleLayoutType(uint32_t stage) {
  return stage < kStages ? kLayoutTypeTable[stage] : 0;
}

// Screens per layout type, for the types the stand-in uses (stages 27 and 66 have their own).
uint32_t SampleStageWidth(uint32_t stage) {
  switch (SampleLayoutType(stage)) {
    case 0:
      return 8;
    case 1:
    case 12:
      return 32;
    case 2:
    case 10:
    case 11:
    case 13:
      return 16;
    case 3:
      return 2;
    case 5:
    case 15:
      return stage == 27 ? 10 : 8;
    case 6:
    case 14:
      return 4;
    case 7:
    case 8:
    case 17:
    case 18:
      return 1;
    case 9:
    case 16:
      return 16;
    case 19:
      return stage == 66 ? 1 : 4;
    default:
      return 0;
  }
}

uint32_t SampleStageHeight(uint32_t stage) {
  switch (SampleLayoutType(stage)) {
    case 0:
    case 1:
    case 12:
    case 5:
    case 15:
      return 2;
    case 2:
    case 10:
    case 11:
    case 13:
      return 4;
    case 3:
      return 6;
    case 6:
    case 14:
    case 9:
    case 16:
    case 19:
      return 1;
    case 7:
      return 8;
    case 8:
    case 17:
      return 4;
    case 18:
      return 16;
    default:
      return 0;
  }
}

void AddStageTables(SampleRomBuilder& b) {
  AddLayoutTypes(b);
  AddObjectLists(b);
  AddCollisionThresholds(b);
}

}  // namespace quelm::sample
