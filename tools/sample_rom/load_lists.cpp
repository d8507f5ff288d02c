// The stand-in's load lists and the packed blocks they name. They drive every path of the
// expansion's unpack pass:
// - every stage has an 8 KB layout (work RAM 0x7E8000, a relocatable region);
// - stages share tile sets (video RAM 0x2000, a region) in groups of six, a font block (more than
//   three sharers, so a fourth goes unrecorded) and object graphics in pairs; stages 27 and 52
//   each name a block an earlier stage already has (they must make their own copy), and the
//   stage after each of them shares that newest copy;
// - some stages load a second block into a region they already have a copy of (merged into it)
//   or into a region of a shared block (a new region copy that starts inside);
// - stages whose layout type narrows the layout's video RAM span (types 5 and 19) load a small
//   tile set where the span says, which the expansion stores at 0x2000 bytes at least;
// - kind 2 lists (the index keeps their first entry only), one with a skipped 0xFFFE entry; a
//   0xA001 list followed by entry-like bytes; absent lists (0xFFFF) and empty lists; a list that
//   two stages share; shared lists in bank 0x81 at every fixed address, the subweapon pictures
//   (64 tiles for video RAM 0x6200) first in the list at 0x81B3E2.
#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "rom/lorom.h"
#include "sample_rom/expansion_sources.h"

namespace quelm::sample {
namespace {

constexpr uint32_t kStages = 68;

// Per-stage list tables in bank 0x86, in the expansion's visiting order.
constexpr std::array<uint32_t, 4> kStageListTables = {0x3089C, 0x30B45, 0x30000, 0x3031E};
// Where the lists themselves go: free parts of banks 0x86 and 0x81.
constexpr uint32_t kStageListAreaFrom = 0x35000, kStageListAreaTo = 0x37F00;
constexpr uint32_t kSharedListAreaFrom = 0xD300, kSharedListAreaTo = 0xE200;
constexpr uint32_t kSharedTableA = 0xB9D6;  // SNES 0x81B9D6, 12 words
constexpr uint32_t kSharedTableB = 0xB610;  // SNES 0x81B610, 35 words
constexpr uint32_t kSharedTableACount = 12, kSharedTableBCount = 35;

constexpr uint16_t kEnd = 0xFFFF;
constexpr uint16_t kKindVram = 0x0000, kKindWram = 0x0001, kKindSingle = 0x0002,
                   kKindPalette = 0x0003, kKindSingleEntry = 0xA001;

// Video RAM word addresses and work RAM addresses the stand-in loads to.
constexpr uint32_t kTileSetVram = 0x2000;  // region 0x2000-0x3FFF
constexpr uint32_t kSpriteVram = 0x3000;   // inside the same region
constexpr uint32_t kFontVram = 0x6000;
constexpr uint32_t kSubweaponVram = 0x6200;
constexpr uint32_t kLayoutWram = 0x7E8000;  // region 0x7E8000-0x7E9FFF
constexpr uint32_t kLayoutSecondHalf = 0x7E9000;
constexpr uint32_t kExtraRegionWram = 0x7EC100;
constexpr uint32_t kObjectGfxWram = 0x7F2000;  // no region

constexpr uint32_t kSubweaponTiles = 64;

struct Entry {
  uint32_t destination;
  uint32_t source;       // SNES address of a packed block's length word
  bool skipped = false;  // a kind 2 entry with destination 0xFFFE (four more bytes)
};

bool ShortDestination(uint16_t header) {
  const uint32_t kind = header & 0xFCFFu;
  return kind == 0 || kind == 2 || kind == 3 || kind == 0xA001;
}

std::vector<uint8_t> EncodeList(uint16_t header, const std::vector<Entry>& entries,
                                bool terminate = true) {
  std::vector<uint8_t> out{static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8)};
  for (const Entry& e : entries) {
    out.push_back(static_cast<uint8_t>(e.destination));
    out.push_back(static_cast<uint8_t>(e.destination >> 8));
    if (!ShortDestination(header)) out.push_back(static_cast<uint8_t>(e.destination >> 16));
    for (int k = 0; k < 3; ++k) out.push_back(static_cast<uint8_t>(e.source >> (8 * k)));
    if (e.skipped) out.insert(out.end(), {0x12, 0x34, 0x56, 0x78});
  }
  if (terminate) out.insert(out.end(), {0xFF, 0xFF});
  return out;
}

// The packed blocks, each made once and named by what it is.
class Blocks {
 public:
  explicit Blocks(SampleRomBuilder& b) : b_(b), rng_(b.RandomFor("load list blocks")) {}

  uint32_t TileSet(uint32_t group) {
    return Get("tile set " + std::to_string(group), [&] { return SampleTiles(rng_, 192); });
  }
  uint32_t SmallTileSet(uint32_t stage) {
    return Get("small tile set " + std::to_string(stage), [&] { return SampleTiles(rng_, 48); });
  }
  uint32_t Sprites(uint32_t stage) {
    return Get("sprites " + std::to_string(stage), [&] { return SampleTiles(rng_, 64); });
  }
  uint32_t Font() {
    return Get("font", [&] { return SampleTiles(rng_, 32); });
  }
  uint32_t Layout(uint32_t stage) {
    const uint32_t screens = SampleStageWidth(stage) * SampleStageHeight(stage);
    return Get("layout " + std::to_string(stage), [&] { return SampleLayout(rng_, screens); });
  }
  uint32_t Data(const std::string& name, uint32_t size) {
    return Get(name, [&] { return SampleBytes(rng_, size); });
  }
  uint32_t Subweapons() {
    return Get("subweapon pictures", [&] { return SampleTiles(rng_, kSubweaponTiles); });
  }

 private:
  template <typename Make>
  uint32_t Get(const std::string& name, Make make) {
    const auto it = made_.find(name);
    if (it != made_.end()) return it->second;
    const std::vector<uint8_t> raw = make();
    const uint32_t address = PutPackedBlock(b_, raw, rng_, "packed " + name);
    made_.emplace(name, address);
    return address;
  }

  SampleRomBuilder& b_;
  SampleRandom rng_;
  std::map<std::string, uint32_t> made_;
};

// Lists of stage s in bank 0x86 go through this; returns the list's word for a table.
uint16_t PlaceStageList(SampleRomBuilder& b, const std::vector<uint8_t>& bytes,
                        const std::string& what) {
  const uint32_t at =
      b.Allocate(static_cast<uint32_t>(bytes.size()), what, kStageListAreaFrom, kStageListAreaTo);
  b.PutBytes(at, bytes);
  return OffsetToLoRom(at).low16();
}

uint16_t PlaceSharedList(SampleRomBuilder& b, const std::vector<uint8_t>& bytes,
                         const std::string& what) {
  const uint32_t at =
      b.Allocate(static_cast<uint32_t>(bytes.size()), what, kSharedListAreaFrom, kSharedListAreaTo);
  b.PutBytes(at, bytes);
  return OffsetToLoRom(at).low16();
}

// Stages 27 and 52 name blocks an earlier stage already has; 26/27 and 52/53 share a layout.
uint32_t LayoutOwner(uint32_t s) {
  return s == 27 ? 26 : s == 53 ? 52 : s;
}
bool OwnCopyStage(uint32_t s) {
  return s == 27 || s == 52;
}
// Object graphics go in pairs (1, 2), (3, 4), ..., so stage 52 shares stage 51's and stage 28
// stage 27's.
uint32_t ObjectGfxPair(uint32_t s) {
  return (s + 1) / 2;
}

// The video RAM span of a stage's layout tiles, by layout type (as the expansion computes it).
uint32_t LayoutVramSpan(uint32_t s) {
  switch (SampleLayoutType(s)) {
    case 19:
      return 0x2000;
    case 5:
      return 0;
    default:
      return 0x4000;
  }
}

// List 0: video RAM (kind 0; the header's bits 8-9 are not part of the kind).
std::vector<uint8_t> VramList(uint32_t s, Blocks& blocks, SampleRandom& rng) {
  std::vector<Entry> entries;
  const uint32_t span = LayoutVramSpan(s);
  if (span == 0x4000) {
    entries.push_back({kTileSetVram, blocks.TileSet(s / 6)});
  } else {
    entries.push_back({span / 2, blocks.SmallTileSet(s)});
  }
  if (s % 4 == 0) entries.push_back({kSpriteVram, blocks.Sprites(s)});
  if (s % 3 == 0) entries.push_back({kFontVram, blocks.Font()});
  const uint16_t header = static_cast<uint16_t>(kKindVram | (rng.Below(4) << 8));
  return EncodeList(header, entries);
}

// List 1: work RAM (3-byte destinations): layout, a second block into the layout region, a
// block that opens a region copy part way in, object graphics.
std::vector<uint8_t> WramList(uint32_t s, Blocks& blocks, SampleRandom& rng) {
  std::vector<Entry> entries;
  entries.push_back({kLayoutWram, blocks.Layout(LayoutOwner(s))});
  if (s % 5 == 2 && !OwnCopyStage(s) && LayoutOwner(s) == s && s != 26) {
    entries.push_back(
        {kLayoutSecondHalf, blocks.Data("layout extension " + std::to_string(s), 0x400)});
  }
  if (s % 8 == 3)
    entries.push_back(
        {kExtraRegionWram, blocks.Data("work RAM table " + std::to_string(s), 0x300)});
  entries.push_back(
      {kObjectGfxWram, blocks.Data("object graphics " + std::to_string(ObjectGfxPair(s)), 0x600)});
  const uint16_t header = static_cast<uint16_t>(kKindWram | (rng.Chance(50) ? 0x0200 : 0));
  return EncodeList(header, entries);
}

// List 2: kind 2, two entries (the index keeps the first only).
std::vector<uint8_t> SingleList(uint32_t s, Blocks& blocks) {
  return EncodeList(kKindSingle,
                    {{0x5000, blocks.Data("kind 2 block " + std::to_string(s), 0x100)},
                     {0x5400, blocks.Data("kind 2 second " + std::to_string(s), 0x80)}});
}

// List 3: palettes (kind 3), a few shared among stages.
std::vector<uint8_t> PaletteList(uint32_t s, Blocks& blocks) {
  return EncodeList(kKindPalette,
                    {{0x0000, blocks.Data("palette " + std::to_string(s % 10), 0x200)}});
}

void AddStageLists(SampleRomBuilder& b, Blocks& blocks) {
  SampleRandom rng = b.RandomFor("stage load lists");
  for (uint32_t table : kStageListTables) b.Claim(table, 2 * kStages, "load list table");
  const uint16_t empty = PlaceStageList(b, {0xFF, 0xFF}, "empty load list");
  uint16_t sharedPalettes = kEnd;
  for (uint32_t s = 0; s < kStages; ++s) {
    const std::string stage = " of stage " + std::to_string(s);
    b.Put16(kStageListTables[0] + 2 * s,
            PlaceStageList(b, VramList(s, blocks, rng), "video RAM list" + stage));
    b.Put16(kStageListTables[1] + 2 * s,
            PlaceStageList(b, WramList(s, blocks, rng), "work RAM list" + stage));
    uint16_t single = kEnd;
    if (s % 3 == 0) single = PlaceStageList(b, SingleList(s, blocks), "kind 2 list" + stage);
    if (s % 3 == 2) single = empty;
    b.Put16(kStageListTables[2] + 2 * s, single);
    // Stages 10/11 and 40/41 name one list (the second finds it already pointing at copies).
    uint16_t palette = kEnd;
    if (s % 7 != 6) {
      if (s == 11 || s == 41) {
        palette = sharedPalettes;
      } else {
        palette = PlaceStageList(b, PaletteList(s, blocks), "palette list" + stage);
        if (s == 10 || s == 40) sharedPalettes = palette;
      }
    }
    b.Put16(kStageListTables[3] + 2 * s, palette);
  }
}

// A fixed shared list: its address and the bytes that lie free from it on.
struct FixedList {
  uint32_t offset;
  uint32_t room;
};
constexpr FixedList kFixedLists[] = {
    {0x8B5D, 16}, {0xB3D9, 9},  {0xB3E2, 9},  {0xB3EB, 19}, {0xB3FE, 19}, {0xB411, 19},
    {0xB424, 19}, {0xB437, 2},  {0xB439, 7},  {0xB440, 9},  {0xB449, 12}, {0xB455, 2},
    {0xB457, 14}, {0xB465, 24}, {0xB47D, 29}, {0xB49A, 9},  {0xB4A3, 9},  {0xB4AC, 58},
    {0xB4E6, 29}, {0xB503, 9},  {0xB50C, 14}, {0xB51A, 29}, {0xB537, 14}, {0xB545, 34},
    {0xB567, 64}, {0xB5A7, 39}, {0xB5CE, 9},  {0xB5D7, 34}, {0xB5F9, 23}, {0xE267, 16},
    {0xE843, 16}, {0xF349, 9},  {0xF352, 16}, {0xFA19, 16}, {0xFA77, 16}, {0xFACC, 16},
    {0xF9DC, 16},
};
constexpr uint32_t kSubweaponList = 0xB3E2;  // the index keeps this list's blocks
constexpr uint32_t kPaddedList = 0xB439;     // stored with 512 zero bytes more

// A list that fits `room` bytes: kind 0 (5-byte entries) or kind 1 (6-byte entries).
std::vector<uint8_t> FittingList(uint32_t room, const std::string& name, Blocks& blocks,
                                 SampleRandom& rng) {
  if (room < 9) return {0xFF, 0xFF};
  const bool wram = room >= 10 && rng.Chance(50);
  const uint32_t entrySize = wram ? 6 : 5;
  const uint32_t count = std::min<uint32_t>(3, (room - 4) / entrySize);
  std::vector<Entry> entries;
  for (uint32_t k = 0; k < count; ++k) {
    // Some blocks are shared between shared lists, one with a stage's object graphics.
    const uint32_t pick = rng.Below(8);
    const uint32_t source = pick == 0 ? blocks.Data("object graphics 5", 0x600)
                            : pick == 1
                                ? blocks.Data("shared block A", 0x180)
                                : blocks.Data("shared block " + name + " " + std::to_string(k),
                                              0x40 + rng.Below(0x200));
    entries.push_back({wram ? 0x7F4000 + 0x400 * k : 0x4000 + 0x200 * k, source});
  }
  return EncodeList(wram ? kKindWram : kKindVram, entries);
}

void AddFixedSharedLists(SampleRomBuilder& b, Blocks& blocks, SampleRandom& rng) {
  for (const FixedList& fixed : kFixedLists) {
    const std::string name = "shared list 0x81" + std::to_string(fixed.offset);
    std::vector<uint8_t> bytes;
    if (fixed.offset == kSubweaponList) {
      bytes = EncodeList(kKindVram, {{kSubweaponVram, blocks.Subweapons()}});
    } else if (fixed.offset == kPaddedList) {
      // A single-entry list needs no end word; the next list's header follows at once.
      bytes = EncodeList(kKindSingleEntry, {{0x4000, blocks.Data("padded block", 0x300)}}, false);
    } else {
      bytes = FittingList(fixed.room, name, blocks, rng);
    }
    b.Claim(fixed.offset, static_cast<uint32_t>(bytes.size()), name);
    b.PutBytes(fixed.offset, bytes);
  }
}

void AddSharedTables(SampleRomBuilder& b, Blocks& blocks, SampleRandom& rng) {
  b.Claim(kSharedTableA, 2 * kSharedTableACount, "shared load list table A");
  b.Claim(kSharedTableB, 2 * kSharedTableBCount, "shared load list table B");
  std::array<uint16_t, kSharedTableACount> a{};
  a.fill(kEnd);
  // A kind 2 list whose first entry (destination 0xFFFE) is not unpacked.
  a[1] =
      PlaceSharedList(b,
                      EncodeList(kKindSingle, {{0xFFFE, blocks.Data("skipped block", 0x80), true},
                                               {0x5800, blocks.Data("kind 2 shared block", 0x120)},
                                               {0x5A00, blocks.Data("shared block A", 0x180)}}),
                      "kind 2 shared list");
  // A single-entry list followed by bytes that would read as a second entry.
  std::vector<uint8_t> single =
      EncodeList(kKindSingleEntry, {{0x4800, blocks.Data("single entry block", 0x140)},
                                    {0x4C00, blocks.Data("never unpacked block", 0x90)}});
  a[2] = PlaceSharedList(b, single, "0xA001 shared list");
  // Work RAM destinations, one in the layout region (no region copy for the shared lists), one
  // naming stage 5's layout (shared with that stage's copy).
  a[3] = PlaceSharedList(
      b,
      EncodeList(kKindWram, {{0x7F4000, blocks.Data("shared block B", 0x200)},
                             {kLayoutWram, blocks.Data("shared layout block", 0x400)},
                             {0x7E0100, blocks.Layout(5)}}),
      "work RAM shared list");
  a[4] = PlaceSharedList(b, {0xFF, 0xFF}, "empty shared list");
  for (uint32_t i = 5; i < kSharedTableACount; ++i) {
    if (rng.Chance(25)) continue;
    a[i] = PlaceSharedList(b, FittingList(16, "A" + std::to_string(i), blocks, rng),
                           "shared list A" + std::to_string(i));
  }
  for (uint32_t i = 0; i < kSharedTableACount; ++i) b.Put16(kSharedTableA + 2 * i, a[i]);

  std::array<uint16_t, kSharedTableBCount> t{};
  for (uint32_t i = 0; i < kSharedTableBCount; ++i) {
    const uint32_t pick = rng.Below(10);
    if (pick == 0) {
      t[i] = kEnd;
    } else if (pick == 1) {  // a fixed list named a second time
      t[i] = static_cast<uint16_t>(0x8000 | kFixedLists[1 + rng.Below(6)].offset);
    } else {
      t[i] =
          PlaceSharedList(b, FittingList(12 + rng.Below(10), "B" + std::to_string(i), blocks, rng),
                          "shared list B" + std::to_string(i));
    }
  }
  t[rng.Below(kSharedTableBCount)] = static_cast<uint16_t>(kPaddedList);
  for (uint32_t i = 0; i < kSharedTableBCount; ++i) b.Put16(kSharedTableB + 2 * i, t[i]);
}

}  // namespace

void AddLoadLists(SampleRomBuilder& b) {
  Blocks blocks(b);
  AddStageLists(b, blocks);
  SampleRandom rng = b.RandomFor("shared load lists");
  AddFixedSharedLists(b, blocks, rng);
  AddSharedTables(b, blocks, rng);
}

}  // namespace quelm::sample
