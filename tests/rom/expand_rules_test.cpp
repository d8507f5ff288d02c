// The unpack pass's rules on hand-built images: shared copies and their back-reference slots, the
// stages that always get their own copy, region copies and merges, the video RAM span minimum,
// the shared lists' special cases, blocks that do not fit, and the index rebuilt from the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "rom/expand_fixture.h"
#include "rom/quelm_core.h"

namespace quelm::expand_test {
namespace {

// Loads the hand-built image and expects Identify to report 1. That check is non-fatal, so the
// caller still gets Expand's result, which the tests ASSERT on.
bool ExpandBlank(BlankImage& img, QuelmCore& core) {
  core.LoadFromBytes(img.image());
  EXPECT_EQ(core.Identify(), 1);
  return core.Expand();
}

// Where the block after one of `length` raw bytes at `pos` goes.
uint32_t NextBlock(uint32_t pos, uint32_t length) {
  // A stored block starts with a 3-byte header whose first word is the raw length plus 3, so n is
  // the stored length; an empty block counts 2.
  const uint32_t n = length == 0 ? 2 : length + 3;
  // The copy is followed by at least 32 more bytes before end. For a pos that is 29 mod 32, end
  // lands on a 32-byte boundary. The next block starts 61 bytes past that boundary, again at 29
  // mod 32, which leaves room for its back-reference slots just below it.
  const uint32_t end = pos + ((n + 60) & ~31u) + 3;
  // Example: pos 0x14001D and length 0x40 give n 0x43, end 0x14001D + 0x60 + 3 = 0x140080, and the
  // next block at 0x1400BD. Length 0x1F000 gives the step of 0x1F060 used further down.
  return end + 61 - (end % 32);
}

// Returns size raw bytes starting `from` bytes into the data of the block at pos, past its 3-byte
// header.
std::vector<uint8_t> RawAt(const QuelmCore& core, uint32_t pos, uint32_t from, uint32_t size) {
  return std::vector<uint8_t>(core.ImageData() + pos + 3 + from,
                              core.ImageData() + pos + 3 + from + size);
}

// Reads the 24-bit pointer an entry now holds in its source field and turns it into an image
// offset, which is where the pass put that entry's copy.
uint32_t CopyOf(const QuelmCore& core, uint32_t field) {
  return LoRomToOffset(SnesAddress(core.Read24(field)));
}

// Five stages list the same source block. The pass stores one copy at kFirstBlock and points every
// source field at it; 0xA8801D maps back to offset 0x14001D. Only the first three sharers get a
// slot, at 4, 8 and 12 bytes below the copy, each holding the address of the field it rewrote. The
// index still has an entry for all five stages, at the data just past the header.
TEST(ExpandRules, SharedCopyRecordsUpToThreeSharers) {
  BlankImage img;
  const auto raw = BlankImage::Pattern(0x40, 1);
  const uint32_t x = img.AddBlock(raw);
  uint32_t field[6] = {};
  for (uint32_t s = 1; s <= 5; ++s) {
    field[s] =
        SourceField(img.SetStageList(1, s, BlankImage::List(0x0001, {{0x7F2000, x}})), 0, false);
  }
  QuelmCore core;
  ASSERT_TRUE(ExpandBlank(img, core));
  EXPECT_EQ(core.Read16(kFirstBlock), 0x43);
  EXPECT_EQ(core.Read8(kFirstBlock + 2), 0x80);
  EXPECT_EQ(RawAt(core, kFirstBlock, 0, 0x40), raw);
  for (uint32_t s = 1; s <= 5; ++s) {
    EXPECT_EQ(core.Read24(field[s]), 0xA8801Du) << "stage " << s;
    const UnpackedBlock expected{0x140020, 0x40};
    EXPECT_EQ(core.UnpackedBlocks().at(s).at(0x7F2000), expected) << "stage " << s;
  }
  EXPECT_EQ(core.Read24(kFirstBlock - 4), field[1]);
  EXPECT_EQ(core.Read24(kFirstBlock - 8), field[2]);
  EXPECT_EQ(core.Read24(kFirstBlock - 12), field[3]);
  EXPECT_EQ(core.Read8(kFirstBlock - 1), 0xFF) << "the byte after a slot is not used";
  EXPECT_EQ(core.Read16(NextBlock(kFirstBlock, 0x40)), 0xFFFF) << "one copy only";
  // The 32 bytes that follow the copied data are zero-filled.
  for (uint32_t at = kFirstBlock + 0x43; at < kFirstBlock + 0x63; ++at)
    EXPECT_EQ(core.Read8(at), 0) << at;
}

// Stages 27 and 52 ignore the copy the previous stage made and make their own, and stages 28 and
// 53 then share that newer copy. So x is copied twice (p0 for 26, p1 for 27 and 28), as is y (p2,
// then p3), and p0's second slot stays unwritten at 0xFFFFFF.
TEST(ExpandRules, Stages27And52MakeTheirOwnCopyAndTheNextStageSharesIt) {
  BlankImage img;
  const uint32_t x = img.AddBlock(BlankImage::Pattern(0x50, 2));
  const uint32_t y = img.AddBlock(BlankImage::Pattern(0x60, 3));
  std::map<uint32_t, uint32_t> field;
  for (uint32_t s : {26u, 27u, 28u, 51u, 52u, 53u}) {
    field[s] = SourceField(
        img.SetStageList(1, s, BlankImage::List(0x0001, {{0x7F2000, s < 40 ? x : y}})), 0, false);
  }
  QuelmCore core;
  ASSERT_TRUE(ExpandBlank(img, core));
  const uint32_t p0 = kFirstBlock, p1 = NextBlock(p0, 0x50), p2 = NextBlock(p1, 0x50),
                 p3 = NextBlock(p2, 0x60);
  struct Case {
    uint32_t stage, pos;
  } cases[] = {{26, p0}, {27, p1}, {28, p1}, {51, p2}, {52, p3}, {53, p3}};
  for (const Case& c : cases) EXPECT_EQ(CopyOf(core, field[c.stage]), c.pos) << "stage " << c.stage;
  EXPECT_EQ(core.Read24(p0 - 4), field[26]);
  EXPECT_EQ(core.Read24(p0 - 8), 0xFFFFFFu);
  EXPECT_EQ(core.Read24(p1 - 4), field[27]);
  EXPECT_EQ(core.Read24(p1 - 8), field[28]);
  EXPECT_EQ(core.Read24(p3 - 4), field[52]);
  EXPECT_EQ(core.Read24(p3 - 8), field[53]);
  EXPECT_EQ(RawAt(core, p1, 0, 0x50), BlankImage::Pattern(0x50, 2));
}

// Region entries are widened into a full region copy: 0x2000 bytes for work RAM from 0x7E8000,
// 0x4000 bytes for the video RAM words from 0x2000. A later entry of the same list that falls
// inside an open copy is merged into it.
TEST(ExpandRules, RegionCopiesAndMerges) {
  BlankImage img;
  const auto layout = BlankImage::Pattern(0x1000, 3), second = BlankImage::Pattern(0x400, 9);
  const auto inside = BlankImage::Pattern(0x100, 5), tiles = BlankImage::Pattern(0x100, 6);
  const auto kind2 = BlankImage::Pattern(0x80, 7);
  const uint32_t l7 = img.SetStageList(
      1, 7,
      BlankImage::List(0x0001,
                       {{0x7E8000, img.AddBlock(layout)}, {0x7E9000, img.AddBlock(second)}}));
  const uint32_t l8 =
      img.SetStageList(1, 8, BlankImage::List(0x0001, {{0x7E8800, img.AddBlock(inside)}}));
  // Bits 8 and 9 of the header are not part of the kind: still kind 0, video RAM.
  const uint32_t l9 =
      img.SetStageList(0, 9, BlankImage::List(0x0300, {{0x2400, img.AddBlock(tiles)}}));
  // Kind 2 has 2-byte destinations too, but no region.
  img.SetStageList(2, 11, BlankImage::List(0x0002, {{0x2000, img.AddBlock(kind2)}}));
  QuelmCore core;
  ASSERT_TRUE(ExpandBlank(img, core));
  // Each region copy takes a full region-sized slot, so p1 and p2 follow 0x2000-byte copies and p3
  // follows a 0x4000-byte one.
  const uint32_t p0 = kFirstBlock, p1 = NextBlock(p0, 0x2000), p2 = NextBlock(p1, 0x2000),
                 p3 = NextBlock(p2, 0x4000);

  // Stage 7: the layout opens the region copy, the second block lands inside it at 0x1000.
  EXPECT_EQ(core.Read16(p0), 0x2003);
  EXPECT_EQ(RawAt(core, p0, 0, 0x1000), layout);
  EXPECT_EQ(RawAt(core, p0, 0x1000, 0x400), second);
  EXPECT_EQ(RawAt(core, p0, 0x1400, 0xC00), std::vector<uint8_t>(0xC00, 0));
  EXPECT_EQ(CopyOf(core, SourceField(l7, 0, false)), p0);
  EXPECT_EQ(core.Read24(SourceField(l7, 1, false)), 0xA0FFD0u) << "merged: the empty block";
  // The merged entry's field takes the copy's second slot, so the index keeps only the 0x7E8000
  // entry, sized to the whole region.
  EXPECT_EQ(core.Read24(p0 - 8), SourceField(l7, 1, false));
  EXPECT_EQ(core.UnpackedBlocks().at(7).size(), 1u);
  EXPECT_EQ(core.UnpackedBlocks().at(7).at(0x7E8000), (UnpackedBlock{p0 + 3, 0x2000}));

  // Stage 8: a region copy that starts inside; the entry's destination becomes the region base.
  EXPECT_EQ(RawAt(core, p1, 0, 0x800), std::vector<uint8_t>(0x800, 0));
  EXPECT_EQ(RawAt(core, p1, 0x800, 0x100), inside);
  // The 3-byte destination after the 2-byte list header is rewritten from 0x7E8800 to the region
  // base, and 0x800 zero bytes precede the data.
  EXPECT_EQ(core.Read24(l8 + 2), 0x7E8000u);
  EXPECT_EQ(core.UnpackedBlocks().at(8).at(0x7E8000), (UnpackedBlock{p1 + 3, 0x2000}));

  // Stage 9: video RAM word 0x2400 is byte 0x800 of the 16 KB region copy.
  EXPECT_EQ(core.Read16(p2), 0x4003);
  // Kind 0 destinations count words, so (0x2400 − 0x2000) × 2 = 0x800 bytes in. The 2-byte
  // destination is rewritten to 0x2000.
  EXPECT_EQ(RawAt(core, p2, 0x800, 0x100), tiles);
  EXPECT_EQ(core.Read16(l9 + 2), 0x2000);
  EXPECT_EQ(core.UnpackedBlocks().at(9).at(0x2000), (UnpackedBlock{p2 + 3, 0x4000}));

  // Kind 2 gets a plain copy of exactly its 0x80 bytes at p3.
  EXPECT_EQ(core.UnpackedBlocks().at(11).at(0x2000), (UnpackedBlock{p3 + 3, 0x80}));
}

// All destinations here are kind 0 or kind 3 words below 0x2000, outside variant 0's region, so no
// region copy applies. Only the stage's layout type and the row's other fields decide whether the
// 0x100-byte block is padded.
TEST(ExpandRules, VideoRamSpanMinimum) {
  struct Case {
    uint32_t stage;
    uint16_t layoutType;
    uint32_t table;  // 0: kind 0 list, 3: kind 3 list
    uint32_t destination;
    uint32_t expectedSize;
  };
  const Case cases[] = {
      {12, 19, 0, 0x1000, 0x2000},  // span 0x2000 = 2 * 0x1000
      {13, 5, 0, 0x0000, 0x2000},   // span 0
      {14, 19, 3, 0x1000, 0x100},   // kind 3: no minimum
      {15, 0, 0, 0x1000, 0x100},    // span 0x4000
      {66, 19, 0, 0x1000, 0x100},   // stages from 66 on: no minimum
  };
  BlankImage img;
  for (const Case& c : cases) {
    img.SetLayoutType(c.stage, c.layoutType);
    img.SetStageList(
        c.table, c.stage,
        BlankImage::List(c.table == 0 ? 0x0000 : 0x0003,
                         {{c.destination, img.AddBlock(BlankImage::Pattern(0x100, 1))}}));
  }
  QuelmCore core;
  ASSERT_TRUE(ExpandBlank(img, core));
  for (const Case& c : cases) {
    const UnpackedBlock block = core.UnpackedBlocks().at(c.stage).at(c.destination);
    EXPECT_EQ(block.size, c.expectedSize) << "stage " << c.stage;
    // Any size past the raw 0x100 bytes is padding that must read as zero.
    if (c.expectedSize > 0x100) {
      EXPECT_EQ(std::vector<uint8_t>(core.ImageData() + block.offset + 0x100,
                                     core.ImageData() + block.offset + block.size),
                std::vector<uint8_t>(block.size - 0x100, 0));
    }
  }
}

// These lists are reached through pointers written at 0xB9D6 to 0xB9DA and at 0xB610, or are
// placed directly at 0xB439 and 0xB3E2. None of them goes through a stage table.
TEST(ExpandRules, SharedListsSpecialCases) {
  BlankImage img;
  const auto p = BlankImage::Pattern(0x100, 1), q = BlankImage::Pattern(0x30, 2),
             u = BlankImage::Pattern(0x31, 3);
  const auto v = BlankImage::Pattern(0x100, 4), pictures = BlankImage::Pattern(0x800, 5);
  const uint32_t r = img.AddBlock(BlankImage::Pattern(0x20, 6)),
                 t = img.AddBlock(BlankImage::Pattern(0x21, 7));
  // 0x81B439 (named by table B and as a fixed list): one entry, no end word, stored 512 bytes
  // longer.
  img.PutBytes(0xB439, BlankImage::List(0xA001, {{0x4000, img.AddBlock(p)}}, false));
  // Pointing 0xB610 at 0xB439 makes the pass reach that list a second time.
  img.Put16(0xB610, 0xB439);
  // A single-entry list followed by a second entry that is never read.
  const uint16_t a0 =
      img.AddSharedList(BlankImage::List(0xA001, {{0x4800, img.AddBlock(q)}, {0x4C00, r}}));
  // Kind 2: the entry for destination 0xFFFE is nine bytes and is skipped.
  std::vector<uint8_t> skipping{0x02,
                                0x00,
                                0xFE,
                                0xFF,
                                static_cast<uint8_t>(t),
                                static_cast<uint8_t>(t >> 8),
                                static_cast<uint8_t>(t >> 16),
                                0x12,
                                0x34,
                                0x56,
                                0x78};
  const uint32_t uAddress = img.AddBlock(u);
  for (uint8_t byte :
       {0x00, 0x50, static_cast<int>(uAddress & 0xFF), static_cast<int>(uAddress >> 8 & 0xFF),
        static_cast<int>(uAddress >> 16), 0xFF, 0xFF}) {
    skipping.push_back(byte);
  }
  const uint16_t a1 = img.AddSharedList(skipping);
  // The layout region means nothing to the shared lists.
  const uint16_t a2 = img.AddSharedList(BlankImage::List(0x0001, {{0x7E8000, img.AddBlock(v)}}));
  img.Put16(0xB9D6, a0);
  img.Put16(0xB9D8, a1);
  img.Put16(0xB9DA, a2);
  img.PutBytes(0xB3E2, BlankImage::List(0x0000, {{0x6200, img.AddBlock(pictures)}}));
  QuelmCore core;
  ASSERT_TRUE(ExpandBlank(img, core));

  const uint32_t a0At = LoRomToOffset(SnesAddress::InBank(0x81, a0));
  const uint32_t a1At = LoRomToOffset(SnesAddress::InBank(0x81, a1));
  EXPECT_EQ(CopyOf(core, SourceField(a0At, 0, true)), kFirstBlock);
  EXPECT_EQ(core.Read24(SourceField(a0At, 1, true)), r) << "not read past the first entry";
  EXPECT_EQ(core.Read24(a1At + 4), t) << "the 0xFFFE entry is left alone";
  // The 2 header bytes, the 9-byte skipped entry and the next entry's 2-byte destination put u's
  // source field at a1At + 13.
  const uint32_t uCopy = CopyOf(core, a1At + 2 + 9 + 2);
  EXPECT_EQ(RawAt(core, uCopy, 0, 0x31), u);
  // a2 has a 3-byte destination, so its source field is 2 + 3 = 5 bytes in.
  const uint32_t vCopy = CopyOf(core, LoRomToOffset(SnesAddress::InBank(0x81, a2)) + 5);
  EXPECT_EQ(core.Read16(vCopy), 0x103) << "no region copy for a shared list";
  const uint32_t pCopy = CopyOf(core, 0xB439 + 4);
  // The fixed list's copy holds the 0x100 raw bytes plus 512 zero bytes, so its header word is
  // 0x100 + 512 + 3.
  EXPECT_EQ(core.Read16(pCopy), 0x100 + 512 + 3);
  EXPECT_EQ(RawAt(core, pCopy, 0, 0x100), p);
  EXPECT_EQ(RawAt(core, pCopy, 0x100, 512), std::vector<uint8_t>(512, 0));
  EXPECT_EQ(core.Read24(pCopy - 8), 0xFFFFFFu) << "the second visit finds it unpacked already";
  // Only the list at 0x81B3E2 is indexed, under the key one past the last stage.
  ASSERT_EQ(core.UnpackedBlocks().size(), 1u);
  ASSERT_EQ(core.UnpackedBlocks().at(68).size(), 1u);
  EXPECT_EQ(core.UnpackedBlocks().at(68).at(0x6200).size, 0x800u);
  EXPECT_EQ(RawAt(core, CopyOf(core, 0xB3E2 + 4), 0, 0x800), pictures);
}

// Stage 21 points at stage 20's list, so the same entry is reached twice. The second visit finds
// it already copied, adds no slot, and indexes stage 21 with the same block.
TEST(ExpandRules, ListsSeenTwiceAndTheIndexRules) {
  BlankImage img;
  const uint32_t at = img.SetStageList(
      3, 20, BlankImage::List(0x0003, {{0x0100, img.AddBlock(BlankImage::Pattern(0x40, 1))}}));
  img.PointStageList(3, 21, at);
  const uint32_t l22 = img.SetStageList(
      2, 22,
      BlankImage::List(0x0002, {{0x5000, img.AddBlock(BlankImage::Pattern(0x40, 2))},
                                {0x5400, img.AddBlock(BlankImage::Pattern(0x41, 3))}}));
  img.SetStageList(
      1, 23, BlankImage::List(0x0001, {{0x7F2000, img.AddBlock(BlankImage::Pattern(0x40, 4))}}));
  img.SetStageList(
      2, 23, BlankImage::List(0x0001, {{0x7F2000, img.AddBlock(BlankImage::Pattern(0x80, 5))}}));
  QuelmCore core;
  ASSERT_TRUE(ExpandBlank(img, core));
  EXPECT_EQ(CopyOf(core, SourceField(at, 0, true)), kFirstBlock);
  EXPECT_EQ(core.Read24(kFirstBlock - 8), 0xFFFFFFu) << "the second stage finds the entry unpacked";
  EXPECT_EQ(core.UnpackedBlocks().at(20).at(0x0100), core.UnpackedBlocks().at(21).at(0x0100));
  // Kind 2: both entries unpacked, the first one indexed.
  EXPECT_GE(core.Read24(SourceField(l22, 1, true)), 0xA88000u);
  EXPECT_EQ(core.UnpackedBlocks().at(22).size(), 1u);
  EXPECT_EQ(core.UnpackedBlocks().at(22).at(0x5000).size, 0x40u);
  // A later list of the same stage with the same destination replaces the earlier entry.
  EXPECT_EQ(core.UnpackedBlocks().at(23).at(0x7F2000).size, 0x80u);

  // An image expanded earlier (the older marker) gets the same index from Identify.
  std::vector<uint8_t> bytes(core.Image().begin(), core.Image().end());
  const char legacy[] = "EXPANDED ROM  ";
  // Overwrites the bytes at 0x187FC0 with the older marker, its closing NUL included because
  // sizeof counts it.
  std::memcpy(bytes.data() + 0x187FC0, legacy, sizeof legacy);
  QuelmCore reread;
  reread.LoadFromBytes(bytes);
  EXPECT_EQ(reread.Identify(), 1);
  EXPECT_TRUE(reread.IsExpanded());
  EXPECT_EQ(reread.UnpackedBlocks(), core.UnpackedBlocks());
  // The object bank also comes from Identify: 0xA1 here, against 0x85 for an image that was not
  // expanded.
  EXPECT_EQ(reread.ObjectBank(), 0xA1u);
}

// Each 0x1F000-byte block takes 0x1F060 bytes of output (see NextBlock). Starting from 0x14001D,
// block 21 still ends below 0x400000 but block 22 would not. Entries 22 and 23 keep their original
// sources, yet the small block after them still goes into the space after block 21.
TEST(ExpandRules, BlocksThatDoNotFitKeepTheirSourceAndLaterOnesStillTry) {
  BlankImage img;
  std::vector<ListEntry> entries;
  for (int k = 0; k < 24; ++k)
    entries.push_back({0x7F0000, img.AddBlock(std::vector<uint8_t>(0x1F000, 0))});
  entries.push_back({0x7F0000, img.AddBlock(BlankImage::Pattern(0x100, 1))});
  const uint32_t list = img.SetStageList(1, 0, BlankImage::List(0x0001, entries));
  QuelmCore core;
  ASSERT_TRUE(ExpandBlank(img, core));
  // Blocks step by 0x1F060 bytes from 0x14001D: 22 fit below 4 MB.
  for (uint32_t k = 0; k < 24; ++k) {
    const uint32_t field = SourceField(list, k, false);
    if (k < 22) {
      EXPECT_EQ(CopyOf(core, field), kFirstBlock + k * 0x1F060) << k;
    } else {
      EXPECT_EQ(core.Read24(field), entries[k].source) << k;
    }
  }
  EXPECT_EQ(CopyOf(core, SourceField(list, 24, false)), kFirstBlock + 22 * 0x1F060);
  EXPECT_EQ(core.OutOfRangeWrites(), 0u);
}

// Damaged images: a clear refusal, never a crash or a write outside the image.
TEST(ExpandRules, DamagedInputsFail) {
  struct Case {
    const char* name;
    void (*damage)(BlankImage&);
  };
  // Each case damages a fresh blank image in one way. Expand must return false and
  // OutOfRangeWrites must stay 0.
  const Case cases[] = {
      {"block runs off the end of the image",
       [](BlankImage& img) {
         img.SetStageList(1, 0, BlankImage::List(0x0001, {{0x7F2000, 0x7FFFFD}}));
       }},
      {"block unpacks past the 128 KB buffer",
       [](BlankImage& img) {
         img.SetStageList(
             1, 0,
             BlankImage::List(0x0001,
                              {{0x7F2000, img.AddBlock(std::vector<uint8_t>(0x21000, 0))}}));
       }},
      {"list without an end",
       [](BlankImage& img) {
         // There are 5000 identical entries and no end word, so the list walk has no end marker to
         // stop at.
         std::vector<ListEntry> entries(5000, ListEntry{0x2000, 0xA0FFCE});
         img.SetStageList(0, 0, BlankImage::List(0x0000, entries, false));
       }},
      {"object list without an end", [](BlankImage& img) { img.Put16(0x581B, 0x8100); }},
  };
  for (const Case& c : cases) {
    BlankImage img;
    c.damage(img);
    QuelmCore core;
    EXPECT_FALSE(ExpandBlank(img, core)) << c.name;
    EXPECT_EQ(core.OutOfRangeWrites(), 0u) << c.name;
  }
}

// Identify accepts each of these images but Expand must refuse them. Every change is applied to a
// fresh blank image, and afterwards the size, the expanded flag and every byte up to ImageCapacity
// must match what they were before.
TEST(ExpandRules, RefusedImagesStayUnchanged) {
  struct Case {
    const char* name;
    void (*change)(std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {"already 4 MB", [](std::vector<uint8_t>& image) { image[0x7FD7] = 12; }},
      {"Japanese edition",
       [](std::vector<uint8_t>& image) {
         std::memcpy(image.data() + 0x7FC0, "TORVENNA KAIROS      ", 21);
       }},
      {"first sibling game",
       [](std::vector<uint8_t>& image) {
         std::memcpy(image.data() + 0x7FC0, "VORRIN KATASTRAL WYNDS", 22);
       }},
      {"second sibling game",
       [](std::vector<uint8_t>& image) {
         std::memcpy(image.data() + 0x7FC0, "vambrex q            ", 21);
         image[0x7FD7] = 9;
       }},
      {"shorter than 1 MB", [](std::vector<uint8_t>& image) { image.resize(0x80000); }},
  };
  for (const Case& c : cases) {
    BlankImage img;
    c.change(img.image());
    QuelmCore core;
    core.LoadFromBytes(img.image());
    ASSERT_NE(core.Identify(), 0) << c.name;
    // The snapshot spans the whole capacity, not just ImageSize, so a write past the current end
    // would also show.
    const std::vector<uint8_t> before(core.ImageData(), core.ImageData() + core.ImageCapacity());
    const uint32_t size = core.ImageSize();
    EXPECT_FALSE(core.Expand()) << c.name;
    EXPECT_EQ(core.ImageSize(), size) << c.name;
    EXPECT_FALSE(core.IsExpanded()) << c.name;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), core.ImageData())) << c.name;
  }
}

}  // namespace
}  // namespace quelm::expand_test
