// What the stand-in stages hold: object counts, kinds and the special objects the stage passes
// look for, and the main game's 6-byte record encoding.
#include "sample_rom/stage_objects.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quelm::sample {
namespace {

// Stages that can be played in reverse; their edits insert and re-sort objects, which would
// overwrite a kind-3 record's unread bytes, so those stages hold no kind-3 objects.
constexpr uint8_t kReversibleStages[] = {3,  6,  10, 11, 12, 14, 15, 16, 19, 21, 22, 25, 27,
                                         28, 29, 32, 33, 36, 39, 40, 47, 50, 51, 52, 56, 57};
// Stages that never hold candles, on any seed.
constexpr uint8_t kCandleFreeStages[] = {30, 54, 66, 67};
// What a candle leaves behind (the drops of the game's drop table).
constexpr uint8_t kCandleDrops[] = {0,  24, 25, 26, 27, 28, 29, 30, 31,  32, 33,
                                    34, 35, 36, 37, 38, 39, 40, 98, 162, 226};

// Object counts. A stage picks its high range with the given chance, else its low range; the
// ranges of 6, 39, 47 and 50 straddle the counts the reversal edits test, and stage 56 sometimes
// has no ninth object at all. No list is empty: an empty list is a bare terminator, which the
// loader would count as a free record of the list before it.
struct CountRule {
  uint8_t stage;
  uint8_t highPercent;
  uint8_t lowMin, lowMax, highMin, highMax;
};
constexpr CountRule kCountRules[] = {
    {6, 50, 22, 28, 29, 33},  {39, 50, 18, 24, 25, 29}, {47, 50, 30, 36, 37, 41},
    {50, 50, 19, 25, 26, 30}, {56, 75, 4, 8, 9, 16},    {10, 100, 0, 0, 30, 38},
    {14, 100, 0, 0, 21, 28},  {27, 100, 0, 0, 24, 30},  {28, 100, 0, 0, 21, 28},
    {11, 100, 0, 0, 6, 16},   {12, 100, 0, 0, 6, 16},   {22, 100, 0, 0, 6, 16},
    {25, 100, 0, 0, 6, 16},   {58, 100, 0, 0, 6, 16},   {30, 100, 0, 0, 3, 8},
    {54, 100, 0, 0, 3, 8},    {66, 100, 0, 0, 1, 3},    {67, 100, 0, 0, 1, 6},
};
constexpr uint32_t kDefaultMin = 5, kDefaultMax = 24;

// Kind-2 objects the stage 57 edit toggles, and the object the whip length fix moves.
constexpr uint8_t kToggledType = 0x7C;
constexpr uint8_t kToggledParam = 2;
constexpr uint32_t kWhipFixStage = 56;
constexpr uint32_t kWhipFixIndex = 8;
constexpr uint16_t kWhipFixX = 0xA0;

// Positions stop short of 0xFFC so that no record can start with four 0xFF bytes.
constexpr uint32_t kMaxCoordinate = 0xFF8;

template <size_t N>
bool Contains(const uint8_t (&list)[N], uint32_t stage) {
  return std::find(std::begin(list), std::end(list), stage) != std::end(list);
}

uint32_t Between(SampleRandom& rng, uint32_t lo, uint32_t hi) {
  return lo + rng.Below(hi - lo + 1);
}

uint32_t ObjectCount(uint32_t stage, SampleRandom& rng) {
  for (const CountRule& rule : kCountRules) {
    if (rule.stage != stage) continue;
    return rng.Chance(rule.highPercent) ? Between(rng, rule.highMin, rule.highMax)
                                        : Between(rng, rule.lowMin, rule.lowMax);
  }
  return Between(rng, kDefaultMin, kDefaultMax);
}

uint16_t Coordinate(SampleRandom& rng, uint32_t screens) {
  const uint32_t limit = std::min<uint32_t>(screens * 256 - 4, kMaxCoordinate);
  return static_cast<uint16_t>(4 * rng.Below(limit / 4 + 1));
}

// A random index not yet taken by a special object (and never `avoid`); the caller makes sure
// one exists.
uint32_t FreeIndex(SampleRandom& rng, const std::vector<bool>& special, uint32_t avoid) {
  std::vector<uint32_t> free;
  for (uint32_t i = 0; i < special.size(); ++i) {
    if (!special[i] && i != avoid) free.push_back(i);
  }
  if (free.empty()) throw std::logic_error("sample stage has no room for a special object");
  return free[rng.Below(static_cast<uint32_t>(free.size()))];
}

void FillOrdinary(SampleObject& o, bool allowKind3, SampleRandom& rng) {
  const uint32_t r = rng.Below(100);
  o.kind = r < 36 ? 1 : r < 68 ? 2 : (r < 95 || !allowKind3) ? 0 : 3;
  o.flags = static_cast<uint8_t>(rng.Below(4));
  if (o.kind == 1) {
    o.type = kCandleDrops[rng.Below(sizeof kCandleDrops)];
    o.param = static_cast<uint8_t>(rng.Below(256));
  } else {
    o.type = static_cast<uint8_t>(rng.Below(256));
    o.param = static_cast<uint8_t>(rng.Below(256));
    o.extra = static_cast<uint8_t>(rng.Below(o.kind == 3 ? 256 : 16));
  }
}

// Kinds 1 and 2 get distinct `extra` values: a shuffled draw from a pool a little larger than
// needed, so the numbering has gaps as the game's lists do.
void AssignDistinctExtras(std::vector<SampleObject>& objects, SampleRandom& rng) {
  std::vector<uint32_t> slots;
  for (uint32_t i = 0; i < objects.size(); ++i) {
    if (objects[i].kind == 1 || objects[i].kind == 2) slots.push_back(i);
  }
  const uint32_t pool = static_cast<uint32_t>(slots.size() + slots.size() / 4 + 1);
  std::vector<uint8_t> values(pool);
  for (uint32_t v = 0; v < pool; ++v) values[v] = static_cast<uint8_t>(v);
  for (uint32_t i = pool - 1; i > 0; --i) std::swap(values[i], values[rng.Below(i + 1)]);
  for (uint32_t k = 0; k < slots.size(); ++k) objects[slots[k]].extra = values[k];
}

}  // namespace

std::vector<SampleObject> MakeStageObjects(uint32_t stage, SampleRandom& rng) {
  const uint32_t width = SampleStageWidth(stage), height = SampleStageHeight(stage);
  const bool sortByY = width < height;
  const uint32_t n = ObjectCount(stage, rng);

  std::vector<SampleObject> objects(n);
  for (SampleObject& o : objects) {
    o.x = Coordinate(rng, width);
    o.y = Coordinate(rng, height);
  }
  std::stable_sort(objects.begin(), objects.end(),
                   [sortByY](const SampleObject& a, const SampleObject& b) {
                     return sortByY ? a.y < b.y : a.x < b.x;
                   });

  const bool allowKind3 = !Contains(kReversibleStages, stage);
  const bool candles = !Contains(kCandleFreeStages, stage) && !rng.Chance(6);
  for (SampleObject& o : objects) {
    FillOrdinary(o, allowKind3, rng);
    if (o.kind == 1 && !candles) o.kind = 0;
  }

  std::vector<bool> special(n, false);
  if (stage == kWhipFixStage && n > kWhipFixIndex) {
    // The fix only matches when the stage is sorted by y, so changing x keeps the order.
    if (!sortByY) throw std::logic_error("sample stage 56 must be taller than wide");
    SampleObject& o = objects[kWhipFixIndex];
    o.kind = 2, o.type = 3, o.param = 0, o.x = kWhipFixX;
    if (!rng.Chance(50)) {
      switch (rng.Below(4)) {  // miss exactly one of the four tests
        case 0:
          o.kind = 0;
          break;
        case 1:
          o.type = 4;
          break;
        case 2:
          o.param = 1;
          break;
        default:
          o.x = kWhipFixX + 4;
          break;
      }
    }
    special[kWhipFixIndex] = true;
  }
  if (stage == 56 || stage == 58) {
    const uint32_t toggled = 2 + rng.Below(2);
    for (uint32_t k = 0; k < toggled; ++k) {
      const uint32_t i = FreeIndex(rng, special, kWhipFixIndex);
      objects[i].kind = 2, objects[i].type = kToggledType, objects[i].param = kToggledParam;
      special[i] = true;
    }
    if (rng.Chance(50)) {  // one that was toggled before: param 3 is not matched
      const uint32_t i = FreeIndex(rng, special, kWhipFixIndex);
      objects[i].kind = 2, objects[i].type = kToggledType, objects[i].param = kToggledParam | 1;
      special[i] = true;
    }
  }
  if (candles && std::count(special.begin(), special.end(), false) > 0 &&
      std::none_of(objects.begin(), objects.end(),
                   [](const SampleObject& o) { return o.kind == 1; })) {
    SampleObject& o = objects[FreeIndex(rng, special, n)];
    o.kind = 1;
    o.type = kCandleDrops[rng.Below(sizeof kCandleDrops)];
  }
  AssignDistinctExtras(objects, rng);
  return objects;
}

void EncodeObject(const SampleObject& o, uint8_t out[6]) {
  // Kind 1 keeps param in the nibbles and extra in byte 4; the others keep extra in the nibbles.
  const bool candle = o.kind == 1;
  const uint8_t nibbles = candle ? o.param : o.extra;
  const uint16_t w0 =
      static_cast<uint16_t>((o.x & 0xFFC) | (o.kind & 3) | ((nibbles & 0x0F) << 12));
  const uint16_t w1 =
      static_cast<uint16_t>(((nibbles & 0xF0) << 8) | (o.y & 0xFFC) | (o.flags & 3));
  out[0] = static_cast<uint8_t>(w0);
  out[1] = static_cast<uint8_t>(w0 >> 8);
  out[2] = static_cast<uint8_t>(w1);
  out[3] = static_cast<uint8_t>(w1 >> 8);
  out[4] = candle ? o.extra : o.type;
  out[5] = candle ? o.type : o.param;
}

std::vector<uint8_t> EncodeObjectList(const std::vector<SampleObject>& objects,
                                      uint32_t spareRecords, SampleRandom& rng) {
  std::vector<uint8_t> bytes;
  bytes.reserve((objects.size() + 1 + spareRecords) * 6);
  for (const SampleObject& o : objects) {
    uint8_t record[6];
    EncodeObject(o, record);
    bytes.insert(bytes.end(), record, record + 6);
  }
  bytes.insert(bytes.end(), 6, 0xFF);  // terminator
  for (uint32_t k = 0; k < spareRecords; ++k) {
    // A free record is known by its first four bytes only; the last two are left over.
    bytes.insert(bytes.end(), 4, 0xFF);
    bytes.push_back(static_cast<uint8_t>(rng.Below(256)));
    bytes.push_back(static_cast<uint8_t>(rng.Below(256)));
  }
  return bytes;
}

}  // namespace quelm::sample
