// The 4 MB expansion on whole stand-in images: layout of the result, the per-stage tables, the
// index, the code rows, and every unpacked copy checked against the packed block it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "../support/bytes.h"
#include "rom/code_patch_table.h"
#include "rom/decompress.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

// The instantiation below crosses each of these seeds with both copier-header settings, so every
// parameterised test runs twelve times.
constexpr uint32_t kSeeds[] = {1, 2, 3, 77, 1234, 0xC0FFEE};

struct Expanded {
  // Taken before Expand runs, because Expand replaces the core's image with the 4 MB result; the
  // tests compare against this copy.
  std::vector<uint8_t> before;  // the image as read (copier header excluded)
  bool ok = false;
};

// Builds a sample image from the seed, loads it, copies the loaded image, then identifies and
// expands it. A wrong Identify result is reported but does not stop the expansion, so `ok` still
// reflects Expand alone.
Expanded ExpandSample(QuelmCore& core, uint32_t seed, bool copierHeader) {
  sample::SampleRomOptions options;
  options.seed = seed;
  options.copierHeader = copierHeader;
  core.LoadFromBytes(sample::BuildSampleRom(options));
  Expanded e;
  e.before.assign(core.Image().begin(), core.Image().end());
  EXPECT_EQ(core.Identify(), 1);
  e.ok = core.Expand();
  return e;
}

using test::Get16;
using test::Get24;

// Reads the 16-bit length word at the SNES address `source` and decodes the stream that follows it
// into a 128 KB buffer trimmed to the bytes produced. A failed decode is reported, and its partial
// output is still returned.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& image, uint32_t source) {
  std::vector<uint8_t> out(0x20000);
  const uint16_t n = Get16(image, LoRomToOffset(SnesAddress(source)));
  const DecompressResult r = Decompress(image, out, LoRomToOffset(SnesAddress(source + 2)), n);
  EXPECT_TRUE(r.ok);
  out.resize(r.produced);
  return out;
}

// One entry of a load list in the image as read: found by walking the lists the way the game
// stores them (independently of the expansion's own walk).
struct OriginalEntry {
  uint32_t stage, kind, destination, source;
  bool shortDest;
};

// Gathers every list start: the four per-stage tables (bank 0x86) for each of 68 stages, then the
// 12 and 35 shared pointer tables (bank 0x81) and the fixed offsets. All shared lists are filed
// under stage 68, the same key the expansion's index uses for them.
std::map<uint32_t, OriginalEntry> OriginalEntries(const std::vector<uint8_t>& image) {
  std::vector<std::pair<uint32_t, uint32_t>> lists;  // stage, image offset
  const uint32_t tables[] = {0x3089C, 0x30B45, 0x30000, 0x3031E};
  for (uint32_t s = 0; s < 68; ++s) {
    for (uint32_t t : tables)
      lists.push_back({s, LoRomToOffset(SnesAddress::InBank(0x86, Get16(image, t + 2 * s)))});
  }
  for (uint32_t i = 0; i < 12; ++i)
    lists.push_back({68, LoRomToOffset(SnesAddress::InBank(0x81, Get16(image, 0xB9D6 + 2 * i)))});
  for (uint32_t i = 0; i < 35; ++i)
    lists.push_back({68, LoRomToOffset(SnesAddress::InBank(0x81, Get16(image, 0xB610 + 2 * i)))});
  for (uint32_t a :
       {0x8B5Du, 0xB3D9u, 0xB3E2u, 0xB3EBu, 0xB3FEu, 0xB411u, 0xB424u, 0xB437u, 0xB440u, 0xB449u,
        0xB455u, 0xB457u, 0xB465u, 0xB47Du, 0xB49Au, 0xB4A3u, 0xB4ACu, 0xB4E6u, 0xB503u, 0xB50Cu,
        0xB51Au, 0xB537u, 0xB545u, 0xB567u, 0xB5A7u, 0xB5CEu, 0xB5D7u, 0xB5F9u, 0xE267u, 0xE843u,
        0xF349u, 0xF352u, 0xFA19u, 0xFA77u, 0xFACCu, 0xF9DCu, 0xB439u}) {
    lists.push_back({68, a});
  }
  std::map<uint32_t, OriginalEntry> entries;  // by image offset of the source field
  for (auto [stage, at] : lists) {
    // A table pointer of 0xFFFF maps in LoROM to an offset whose low 15 bits are all set, so it
    // names no list. A first word of 0xFFFF is an empty list.
    if ((at & 0x7FFF) == 0x7FFF || Get16(image, at) == 0xFFFF) continue;
    // Masking with 0xFCFF drops bits 8 and 9 of the header. Kinds 0, 2, 3 and 0xA001 carry
    // two-byte destinations and all others three, as in the fixture's List builder.
    const uint32_t kind = Get16(image, at) & 0xFCFF;
    const bool shortDest = kind == 0 || kind == 2 || kind == 3 || kind == 0xA001;
    uint32_t e = at + 2;
    while (Get16(image, e) != 0xFFFF) {
      const uint32_t d = shortDest ? Get16(image, e) : Get24(image, e);
      // In a kind 2 list, a destination of 0xFFFE starts a nine-byte record that is stepped over
      // without being recorded.
      if (kind == 2 && d == 0xFFFE) {
        e += 9;
        continue;
      }
      const uint32_t f = e + (shortDest ? 2 : 3);
      // Keyed by the image offset of the source field, because the expansion's slots before each
      // copy hold exactly those offsets.
      entries.emplace(f, OriginalEntry{stage, kind, d, Get24(image, f), shortDest});
      // A kind 0xA001 list contributes only its first entry.
      if (kind == 0xA001) break;
      e = f + 3;
    }
  }
  return entries;
}

class ExpandImage : public ::testing::TestWithParam<std::tuple<uint32_t, bool>> {};

TEST_P(ExpandImage, LayoutMarkerTablesAndIndex) {
  QuelmCore core;
  const auto [seed, header] = GetParam();
  const Expanded e = ExpandSample(core, seed, header);
  ASSERT_TRUE(e.ok);
  EXPECT_TRUE(core.IsExpanded());
  EXPECT_EQ(core.ImageSize(), 0x400000u);
  EXPECT_EQ(core.Read8(0x7FD7), 12);
  EXPECT_EQ(std::memcmp(core.ImageData() + 0x107FC0, "EXPANDED ROM \0", 14), 0);
  EXPECT_EQ(core.Read16(0x107FCE), 4);
  EXPECT_EQ(core.Read16(0x107FD0), 0) << "the empty block";
  EXPECT_EQ(core.ObjectBank(), 0xA1u);
  EXPECT_EQ(core.ObjectAreaEnd(), 0x10000u);
  // Each stage has a 16-byte record from 0x104000; stages 29 and 31 differ from their neighbours
  // in the byte checked.
  EXPECT_EQ(core.Read32(0x104000), 0x01FF0001u);
  EXPECT_EQ(core.Read32(0x104000 + 30 * 16), 0x021C001Fu);
  EXPECT_EQ(core.Read32(0x104000 + 54 * 16), 0x02330037u);
  EXPECT_EQ(core.Read32(0x104000 + 29 * 16) & 0xFF, 31u) << "stage 29 skips one forward";
  EXPECT_EQ(core.Read32(0x104000 + 31 * 16) >> 16 & 0xFF, 29u) << "stage 31 skips one backward";
  // The first unpacked block: at 0x14001D, raw bytes from 0x140020.
  EXPECT_EQ(core.Read8(0x14001F), 0x80);
  // The 24-bit slot four bytes before each length word names the entry that created the copy, so
  // it may not be empty.
  EXPECT_NE(core.Read24(0x140019), 0xFFFFFFu) << "its creator's source field";
  bool firstIndexed = false;
  for (const auto& [stage, blocks] : core.UnpackedBlocks()) {
    for (const auto& [dest, block] : blocks) {
      firstIndexed = firstIndexed || block.offset == 0x140020;
      // Every indexed block is an unpacked block: N = size + 3 and the raw-copy command.
      EXPECT_EQ(block.offset % 32, 0u) << stage << " " << dest;
      EXPECT_EQ(core.Read16(block.offset - 3), block.size + 3) << stage << " " << dest;
    }
  }
  EXPECT_TRUE(firstIndexed);
  // Every main stage must index a 0x2000-byte block at destination 0x7E8000.
  for (uint32_t s = 0; s < 68; ++s) {
    ASSERT_TRUE(core.UnpackedBlocks().count(s)) << s;
    const auto layout = core.UnpackedBlocks().at(s).find(0x7E8000);
    ASSERT_NE(layout, core.UnpackedBlocks().at(s).end()) << "stage " << s;
    EXPECT_EQ(layout->second.size, 0x2000u) << "stage " << s;
  }
  const auto pictures = core.UnpackedBlocks().at(68).find(0x6200);
  ASSERT_NE(pictures, core.UnpackedBlocks().at(68).end());
  EXPECT_GE(pictures->second.size, 60u * 32);
  // 68 stage keys plus key 68 for the shared lists.
  EXPECT_EQ(core.UnpackedBlocks().size(), 69u);

  // Identify on the result does not take it as expanded: it carries this program's marker.
  QuelmCore again;
  again.LoadFromBytes(core.Image());
  EXPECT_EQ(again.Identify(), 1);
  EXPECT_FALSE(again.IsExpanded());
  EXPECT_FALSE(again.Expand()) << "ROM-size byte 12";
}

TEST_P(ExpandImage, EveryUnpackedCopyHoldsItsPackedSources) {
  QuelmCore core;
  const auto [seed, header] = GetParam();
  const Expanded e = ExpandSample(core, seed, header);
  ASSERT_TRUE(e.ok);
  const std::vector<uint8_t> after(core.Image().begin(), core.Image().end());
  const std::map<uint32_t, OriginalEntry> entries = OriginalEntries(e.before);

  // Copies start at 0x14001D, 29 modulo 32, so that their raw bytes begin on a 32-byte boundary. A
  // length word of 0xFFFF ends the walk.
  uint32_t pos = 0x14001D, blocks = 0, merged = 0, shared = 0;
  while (Get16(after, pos) != 0xFFFF) {
    ASSERT_EQ(pos % 32, 29u);
    const uint32_t n = Get16(after, pos);
    // The empty block has N = 2 and no command byte, so its length is 0 rather than 2 - 3.
    const uint32_t length = n == 2 ? 0 : n - 3;
    const uint32_t address = OffsetToLoRom(pos).value();
    std::vector<uint8_t> expected(length, 0);
    const uint32_t creatorField = Get24(after, pos - 4);
    ASSERT_TRUE(entries.count(creatorField)) << std::hex << pos;
    const OriginalEntry& creator = entries.at(creatorField);
    // The three slots at 4, 8 and 12 bytes before the length word; 0xFFFFFF marks an unused slot.
    // The slot at 4 is always the creator.
    for (uint32_t back : {4u, 8u, 12u}) {
      const uint32_t f = Get24(after, pos - back);
      if (f == 0xFFFFFF) continue;
      ASSERT_TRUE(entries.count(f)) << std::hex << pos << " slot -" << back;
      const OriginalEntry& entry = entries.at(f);
      // Offset of this entry's bytes within the copy: the distance from its region's base, doubled
      // for two-byte destinations. For example, base 0x2000 and destination 0x2010 with a short
      // destination give o = 0x20. Shared lists and entries without a region start at 0.
      const QuelmCore::Region region = core.FindRelocatableRegion(entry.kind, entry.destination);
      uint32_t o = 0;
      if (region.found && entry.stage < 68)
        o = (entry.destination - region.base) * (entry.shortDest ? 2 : 1);
      // Another slot with the creator's source shares the copy: it points at it and adds no bytes.
      if (back != 4 && entry.source == creator.source) {
        EXPECT_EQ(Get24(after, f), address) << "a sharer points at the copy";
        ++shared;
        continue;
      }
      // Any other non-creator slot was merged into this copy, and its field points at 0xA0FFD0,
      // which is image offset 0x107FD0, the empty block checked earlier.
      if (back != 4) {
        EXPECT_EQ(Get24(after, f), 0xA0FFD0u) << "a merged block's entry points at the empty block";
        ++merged;
      } else {
        EXPECT_EQ(Get24(after, f), address) << "the creator points at its copy";
      }
      const std::vector<uint8_t> raw = Decode(e.before, entry.source);
      // Slots are visited at 4, 8, 12, so where decoded ranges overlap the later slot's bytes win.
      // Bytes past the copy's length are dropped.
      for (size_t i = 0; i < raw.size() && o + i < length; ++i) expected[o + i] = raw[i];
    }
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), after.begin() + pos + 3))
        << "block at 0x" << std::hex << pos;
    if (length > 0) {
      EXPECT_EQ(after[pos + 2], 0x80);
    }
    // Padding after the block is zero, and the next length word lands on 29 modulo 32 again. For
    // example, pos 0x14001D with n 0x2003 gives end 0x142040, 32 zero bytes from 0x142020, and a
    // next pos of 0x14207D.
    const uint32_t end = pos + ((n + 60) & ~31u) + 3;
    for (uint32_t i = pos + n; i < end; ++i) ASSERT_EQ(after[i], 0) << std::hex << i;
    pos = end + 61 - (end % 32);
    ++blocks;
  }
  // The thresholds make sure the walk saw many copies and met both the merge and the share case.
  EXPECT_GT(blocks, 100u);
  EXPECT_GT(merged, 0u);
  EXPECT_GT(shared, 0u);
}

// After a full expansion, each site's moved bytes equal those moveDistance further on in the image
// as read, and each row's bytes sit at BytesAt(site).
TEST_P(ExpandImage, CodeRowsHoldTheirBytes) {
  QuelmCore core;
  const auto [seed, header] = GetParam();
  const Expanded e = ExpandSample(core, seed, header);
  ASSERT_TRUE(e.ok);
  for (const CodePatchRow& row : CodePatchTable()) {
    for (uint32_t site = 0; site < row.siteCount; ++site) {
      const uint32_t at = row.sites[site].offset;
      for (uint32_t i = 0; i < row.moveCount; ++i) {
        EXPECT_EQ(core.Read8(at + i), e.before[at + row.moveDistance + i]) << "row " << row.label;
      }
      for (size_t i = 0; i < row.bytes.size(); ++i) {
        EXPECT_EQ(core.Read8(row.BytesAt(site) + i), row.bytes[i])
            << "row " << row.label << " byte " << i;
      }
    }
  }
  // The object-list loader reads bank 0xA1; the old threshold search is gone.
  for (uint32_t at : {0x542Bu, 0x54DAu, 0x576Au}) EXPECT_EQ(core.Read8(at), 0xA1);
  for (uint32_t at = 0x3389E; at <= 0x338B2; ++at) EXPECT_EQ(core.Read8(at), 0xFF);
}

// The per-stage tables against the image as read: class tables, engine table copies, entrance
// records and relocated object lists.
TEST_P(ExpandImage, PerStageTables) {
  // `fresh` holds the image as read and serves as the reference for class lookups and object
  // lists.
  QuelmCore core, fresh;
  const auto [seed, header] = GetParam();
  const Expanded e = ExpandSample(core, seed, header);
  ASSERT_TRUE(e.ok);
  fresh.LoadFromBytes(e.before);
  ASSERT_EQ(fresh.Identify(), 1);
  const std::vector<uint8_t>& b = e.before;
  // Entrance words: {base, stride, byte?} for entrance 0 and entrance 1.
  struct Source {
    uint32_t base, stride;
    bool isByte;
  };
  const Source entrance0[16] = {
      {0x2BE08, 2, true},  {0x2BE90, 4, false}, {0x2BE92, 4, false}, {0x2CB92, 4, false},
      {0x2CB94, 4, false}, {0x2CDB2, 4, false}, {0x2CDB4, 4, false}, {0x2C138, 2, false},
      {0x2C0B0, 2, false}, {0x2CFD2, 2, false}, {0x2D05A, 2, false}, {0x2D0E2, 2, false},
      {0x2D16A, 2, false}, {0x2D1F2, 2, false}, {0x2D27A, 2, false}, {0x2C2D0, 2, false}};
  const Source entrance1[8] = {{0x2BE09, 2, true},  {0x2BFA0, 4, false}, {0x2BFA2, 4, false},
                               {0x2CCA2, 4, false}, {0x2CCA4, 4, false}, {0x2CEC2, 4, false},
                               {0x2CEC4, 4, false}, {0x2C1C0, 2, false}};
  // Reads entrance field `src` for stage `s` from the image as read: one byte or a little-endian
  // word at base + stride × stage.
  auto word = [&](const Source& src, uint32_t s) -> uint16_t {
    const uint32_t at = src.base + src.stride * s;
    return src.isByte ? b[at] : Get16(b, at);
  };
  for (uint32_t s = 0; s < 68; ++s) {
    fresh.LoadStage(fresh.CurrentStage());
    // Samples every seventh tile number from 0 to 1022.
    for (uint32_t t = 0; t < 1024; t += 7) {
      ASSERT_EQ(core.CollisionClass(t, s), fresh.CollisionClass(t, s)) << s << " " << t;
    }
    // Each stage gets a 384-byte copy of the table at 0xB783, and an 84-byte copy of the table at
    // 0xC07D in a 256-byte slot followed by 0xFF.
    EXPECT_TRUE(std::equal(b.begin() + 0xB783, b.begin() + 0xB783 + 384,
                           core.ImageData() + 0x128000 + 384 * s));
    EXPECT_TRUE(std::equal(b.begin() + 0xC07D, b.begin() + 0xC07D + 84,
                           core.ImageData() + 0x130000 + 256 * s));
    EXPECT_EQ(core.Read8(0x130000 + 256 * s + 84), 0xFF);
    // Each 256-byte entrance record holds entrance 0 in words 0–15 and entrance 1 in words 16–31.
    // Its words 8–15 repeat entrance 0's. Stages 28 and 51 add a third entrance at +64, and +96
    // reads 0xFFFF.
    const uint32_t record = 0x138000 + 256 * s;
    for (uint32_t w = 0; w < 16; ++w) {
      EXPECT_EQ(core.Read16(record + 2 * w), word(entrance0[w], s))
          << "stage " << s << " word " << w;
      EXPECT_EQ(core.Read16(record + 32 + 2 * w),
                w < 8 ? word(entrance1[w], s) : word(entrance0[w], s))
          << "stage " << s << " word " << 16 + w;
    }
    const bool third = s == 28 || s == 51;
    EXPECT_EQ(core.Read16(record + 64 + 2), third ? (s == 51 ? 0x0266 : 0x0790) : 0xFFFF) << s;
    if (third) {
      EXPECT_EQ(core.Read16(record + 64), word(entrance0[0], s));
      EXPECT_EQ(core.Read16(record + 64 + 14), word(entrance0[7], s));
      EXPECT_EQ(core.Read16(record + 64 + 30), word(entrance0[15], s));
    }
    EXPECT_EQ(core.Read16(record + 96), 0xFFFF);
  }
  // After the expansion, every byte in these two ranges reads 0xFF.
  for (uint32_t at = 0x2CCA2; at < 0x2CFD2; ++at) ASSERT_EQ(core.Read8(at), 0xFF) << std::hex << at;
  for (uint32_t at = 0x2C1C0; at < 0x2C248; ++at) ASSERT_EQ(core.Read8(at), 0xFF) << std::hex << at;
  // Object lists: same objects in bank 0xA1 (slot bits aside), one after the other.
  uint32_t previous = 0;
  for (uint32_t s = 0; s < 68; ++s) {
    fresh.LoadStage(static_cast<uint16_t>(s));
    core.LoadStage(static_cast<uint16_t>(s));
    ASSERT_EQ(core.Objects().size(), fresh.Objects().size()) << s;
    for (size_t i = 0; i < core.Objects().size(); ++i) {
      StageObject a = core.Objects()[i], o = fresh.Objects()[i];
      // Slot bits are renumbered; kind 3 records are never stored back.
      if (i >= 1 && o.flags == o.kind && o.kind != 3) o.flags = static_cast<uint16_t>((i + 3) & 3);
      EXPECT_EQ(a, o) << "stage " << s << " object " << i;
    }
    // Object-list pointers rise stage by stage, so the lists are laid out in stage order.
    const uint32_t pointer = core.Read16(0x581B + 2 * s);
    EXPECT_GT(pointer, previous);
    previous = pointer;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExpandImage,
                         ::testing::Combine(::testing::ValuesIn(kSeeds), ::testing::Bool()));

// A copier header only shifts where the image starts: HeaderOffset reports its size, and both the
// expanded image and the index match the headerless run byte for byte.
TEST(ExpandImage, CopierHeaderMakesNoDifference) {
  QuelmCore plain, headered;
  ASSERT_TRUE(ExpandSample(plain, 5, false).ok);
  ASSERT_TRUE(ExpandSample(headered, 5, true).ok);
  EXPECT_EQ(headered.HeaderOffset(), kCopierHeaderSize);
  EXPECT_TRUE(std::equal(plain.Image().begin(), plain.Image().end(), headered.Image().begin(),
                         headered.Image().end()));
  EXPECT_EQ(plain.UnpackedBlocks(), headered.UnpackedBlocks());
}

}  // namespace
}  // namespace quelm
