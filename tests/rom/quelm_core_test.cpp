// The engine object: taking a file's bytes, the copier header, identification, mapping, collision
// classes and checksums.
#include "rom/quelm_core.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "../support/quelm_core_access.h"
#include "platform/crc32.h"
#include "rom/expand_internal.h"

namespace quelm {
namespace {

struct RecordingSink : MessageSink {
  struct Entry {
    MessageKind kind;
    std::string caption, text;
  };
  std::vector<Entry> shown;
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override {
    shown.push_back({kind, caption, text});
  }
};

// A 1 MB image with a title and a valid checksum pair.
std::vector<uint8_t> MakeImage(const std::string& title, size_t size = 0x100000) {
  // Every byte outside the title and the four checksum bytes stays zero. Titles shorter than 21
  // characters are padded with spaces and longer ones are written in full, so the loop runs to the
  // longer of the two.
  std::vector<uint8_t> image(size, 0);
  for (size_t i = 0; i < std::max<size_t>(21, title.size()); ++i)
    image[0x7FC0 + i] =
        i < title.size() ? title[i] : ' ';  // the 22-character title runs one byte past the field
  image[0x7FD7] = 10;
  // Only the complement relation matters here: 0x1234 + 0xEDCB = 0xFFFF. The stored checksum is
  // not the image's actual byte sum, yet the unheadered load in the first test still finds no
  // copier header.
  image[0x7FDC] = 0x34;
  image[0x7FDD] = 0x12;  // complement 0x1234
  image[0x7FDE] = 0xCB;
  image[0x7FDF] = 0xED;  // checksum 0xEDCB: the pair adds up to 0xFFFF
  return image;
}

// Builds a headered file: kCopierHeaderSize bytes of 0xAA, then the image unchanged. The image
// therefore starts exactly kCopierHeaderSize bytes into the file.
std::vector<uint8_t> WithCopierHeader(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> file(kCopierHeaderSize + image.size(), 0xAA);
  std::copy(image.begin(), image.end(), file.begin() + kCopierHeaderSize);
  return file;
}

// The same image is loaded bare and behind a copier header. In both cases the loader must place
// the image start where the checksum pair is valid, report ImageSize without the header, and
// identify the same game.
TEST(QuelmCoreOpen, CopierHeaderFoundByChecksumPair) {
  const auto image = MakeImage("QUELM VESPERTHRONES");
  for (bool headered : {false, true}) {
    QuelmCore core;
    const auto file = headered ? WithCopierHeader(image) : image;
    core.LoadFromBytes(file);
    EXPECT_EQ(core.HeaderOffset(), headered ? kCopierHeaderSize : 0);
    EXPECT_EQ(core.ImageSize(), 0x100000u);
    EXPECT_EQ(core.Identify(), 1);
    EXPECT_EQ(core.Variant(), 0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), core.Image().begin()));
    // Taken back out, the file is what was given.
    EXPECT_EQ(core.TakeFileBytes(), file);
    // TakeFileBytes moves the bytes out, so afterwards the core holds no image.
    EXPECT_FALSE(core.HasImage());
  }
}

TEST(QuelmCoreOpen, BrokenChecksumPairIsTakenAsCopierHeader) {
  auto image = MakeImage("QUELM VESPERTHRONES");
  // Flipping the low bit turns the checksum into 0xEDCA, so the pair sums to 0xFFFE. The loader
  // then assumes a copier header, the title is no longer read where it was written, and
  // identification fails with variant 255.
  image[0x7FDE] ^= 1;
  QuelmCore core;
  core.LoadFromBytes(image);
  EXPECT_EQ(core.HeaderOffset(), kCopierHeaderSize);
  EXPECT_EQ(core.Identify(), 0);
  EXPECT_EQ(core.Variant(), 255);
}

TEST(QuelmCoreOpen, TinyAndEmptyFilesAreNotRecognised) {
  // Empty and tiny files, plus sizes one byte short of 0x8000 and 0x8200. The fill 0x55 matches no
  // known title, so each must load without identifying a game.
  for (size_t size : {size_t{0}, size_t{100}, size_t{0x7FFF}, size_t{0x81FF}}) {
    QuelmCore core;
    core.LoadFromBytes(std::vector<uint8_t>(size, 0x55));
    EXPECT_EQ(core.Identify(), 0) << size;
  }
}

TEST(QuelmCoreOpen, OversizedFileIsNotReadAndNotRecognised) {
  // The first megabyte is a valid image, yet a file one byte over kMaxRomFileSize must be rejected
  // as a whole, leaving nothing identified.
  std::vector<uint8_t> huge(kMaxRomFileSize + 1, 0);
  const auto image = MakeImage("QUELM VESPERTHRONES");
  std::copy(image.begin(), image.end(), huge.begin());
  QuelmCore core;
  core.LoadFromBytes(huge);
  EXPECT_EQ(core.Identify(), 0);
}

// Expected values per title: the Identify result, Variant, IsJapanese, StageCount, ObjectBank and
// ObjectAreaEnd. The last four are only checked for recognised titles.
struct TitleCase {
  std::string title;
  uint8_t result, variant, japanese;
  uint32_t stageCount, objectBank, objectAreaEnd;
};

TEST(QuelmCoreIdentify, TitlesOfTheFamily) {
  // Matching is case-sensitive and needs the whole known title: lower case and a title one
  // character short both fail with variant 255. The 22-character title spills into 0x7FD5.
  const TitleCase cases[] = {
      {"QUELM VESPERTHRONES", 1, 0, 0, 68, 0x85, 0xBCF8},
      {"QUELM VESPERTHRONESXY", 1, 0, 0, 68, 0x85, 0xBCF8},  // further characters are not looked at
      {"TORVENNA KAIROS", 1, 0, 1, 68, 0x85, 0xBCF8},
      {"VORRIN KATASTRAL WYNDS", 2, 1, 0, 6, 0x85, 0},
      {"vambrex q", 3, 2, 0, 10, 0x81, 0xD5D8},
      {"quelm vesperthrones", 0, 255, 0, 0, 0, 0},
      {"QUELM VESPERTHRONE", 0, 255, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    QuelmCore core;
    core.LoadFromBytes(MakeImage(c.title));
    EXPECT_EQ(core.Identify(), c.result) << c.title;
    EXPECT_EQ(core.Variant(), c.variant) << c.title;
    if (c.result == 0) continue;
    EXPECT_EQ(core.IsJapanese(), c.japanese) << c.title;
    EXPECT_EQ(core.StageCount(), c.stageCount) << c.title;
    EXPECT_EQ(core.ObjectBank(), c.objectBank) << c.title;
    EXPECT_EQ(core.ObjectAreaEnd(), c.objectAreaEnd) << c.title;
    EXPECT_FALSE(core.IsExpanded()) << c.title;
  }
}

TEST(QuelmCoreIdentify, ImageExpandedByThisProgramIsNotTakenAsExpanded) {
  // A 4 MB image carries the marker ending in one space at image offset 0x107FC0, with 4 at
  // 0x107FCE. sizeof also copies the trailing NUL, so 14 bytes are written. Such an image must
  // still report the unexpanded object bank 0x85.
  auto image = MakeImage("QUELM VESPERTHRONES", 0x400000);
  image[0x7FD7] = 12;
  const char marker[] = "EXPANDED ROM ";
  std::copy(marker, marker + sizeof marker, image.begin() + 0x107FC0);
  image[0x107FCE] = 4;
  QuelmCore core;
  core.LoadFromBytes(image);
  EXPECT_EQ(core.Identify(), 1);
  EXPECT_FALSE(core.IsExpanded());
  EXPECT_EQ(core.ObjectBank(), 0x85u);
}

TEST(QuelmCoreIdentify, OlderExpansionMarkerIsTakenAsExpanded) {
  // Here the marker ends in two spaces and lies 0x80000 further on, at 0x187FC0, with 3 at
  // 0x107FCE. This layout must be taken as expanded, which moves the object bank to 0xA1 and the
  // object area end to 0x10000.
  auto image = MakeImage("QUELM VESPERTHRONES", 0x400000);
  image[0x7FD7] = 12;
  const char marker[] = "EXPANDED ROM  ";
  std::copy(marker, marker + sizeof marker, image.begin() + 0x187FC0);
  image[0x107FCE] = 3;
  // Every load list address is 0xFFFF, so the index rebuild finds nothing to read.
  std::fill(image.begin() + 0x30000, image.begin() + 0x30000 + 0x100, 0xFF);
  std::fill(image.begin() + 0x3031E, image.begin() + 0x3031E + 0x100, 0xFF);
  std::fill(image.begin() + 0x3089C, image.begin() + 0x3089C + 0x100, 0xFF);
  std::fill(image.begin() + 0x30B45, image.begin() + 0x30B45 + 0x100, 0xFF);
  QuelmCore core;
  core.LoadFromBytes(image);
  EXPECT_EQ(core.Identify(), 1);
  EXPECT_TRUE(core.IsExpanded());
  EXPECT_EQ(core.ObjectBank(), 0xA1u);
  EXPECT_EQ(core.ObjectAreaEnd(), 0x10000u);
}

// With the current stage forced to 3, the forms without a stage argument use it:
// StageEntry2Offset(1) is 0x104000 + 3*16 + 1*2 = 0x104032. Entries take 16 bytes per stage in the
// 2-byte table and 256 bytes per stage in the 4- and 32-byte tables.
TEST(QuelmCoreMapping, StageEntryOffsets) {
  QuelmCore core;
  QuelmCoreTestAccess::CurrentStage(core) = 3;
  EXPECT_EQ(core.StageEntry2Offset(1), 0x104000u + 3 * 16 + 2);
  EXPECT_EQ(core.StageEntry2Offset(0, 54), 0x104000u + 54 * 16);
  EXPECT_EQ(core.StageEntry4Offset(22), 0x130000u + 3 * 256 + 22 * 4);
  EXPECT_EQ(core.StageEntry32Offset(1, 27), 0x138000u + 27 * 256 + 32);
  // No bound on the index: entry 8 of a link record is entry 0 of the next stage's.
  EXPECT_EQ(core.StageEntry2Offset(8, 5), core.StageEntry2Offset(0, 6));
}

TEST(QuelmCoreCollision, ThresholdTablePath) {
  auto image = MakeImage("QUELM VESPERTHRONES");
  const uint16_t w[15] = {10, 999, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140};
  // Stage 5's pointer at image 0x2C2D0 + 10 holds bank offset 0xD400. Under LoROM, SNES 0x85D400
  // is image 5*0x8000 + 0x5400 = 0x2D400, where the 15 little-endian thresholds are written.
  const uint32_t stage = 5, p = 0xD400;  // table at SNES 0x85D400
  image[0x2C2D0 + 2 * stage] = p & 0xFF;
  image[0x2C2D0 + 2 * stage + 1] = p >> 8;
  for (int k = 0; k < 15; ++k) {
    image[0x2D400 + 2 * k] = w[k] & 0xFF;
    image[0x2D400 + 2 * k + 1] = w[k] >> 8;
  }
  QuelmCore core;
  core.LoadFromBytes(image);
  ASSERT_EQ(core.Identify(), 1);
  const std::pair<uint32_t, uint16_t> cases[] = {
      {0, 200},    {9, 200},   {10, 202},  // W[0] itself is class 202
      {19, 202},   {20, 204},  {29, 204},
      {30, 206},   {139, 226}, {140, 228},  // W[14] itself is class 228
      {1023, 228},
  };
  // W[1] (999) sets no boundary: tiles 10 to 19 stay class 202, and class 204 starts at W[2] = 20.
  // Each later threshold adds 2, from 200 below W[0] up to 228 at or above W[14], which holds
  // through tile 1023.
  for (const auto& [tile, cls] : cases) EXPECT_EQ(core.CollisionClass(tile, stage), cls) << tile;
}

// The expansion's class tables give each tile the class the threshold rule gives it, also for
// thresholds out of order, equal, or past the last tile.
TEST(QuelmCoreCollision, ClassTablesFollowTheThresholdRuleForAnyThresholds) {
  struct Case {
    const char* name;
    std::array<uint16_t, 15> w;
  };
  const Case cases[] = {
      {"ascending", {10, 999, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}},
      {"out of order", {300, 5, 900, 100, 100, 50, 2000, 0, 700, 701, 20, 1023, 1024, 600, 400}},
      {"all past the last tile",
       {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000}},
      {"all zero", {}},
      {"last below first",
       {500, 0, 600, 650, 700, 750, 800, 850, 900, 950, 990, 1000, 1010, 1020, 100}},
  };
  auto image = MakeImage("QUELM VESPERTHRONES");
  QuelmCore core;
  core.LoadFromBytes(image);
  ASSERT_EQ(core.Identify(), 1);
  // The five cases use stages 0 to 4 of one image, each with its own 32-byte table slot.
  const uint32_t stages = std::size(cases);
  for (uint32_t s = 0; s < stages; ++s) {
    const uint32_t table = 0x2D400 + 32 * s;  // SNES 0x85D400 on
    // Written through the core, not the byte vector, because the image has already been loaded.
    core.Write16(0x2C2D0 + 2 * s, static_cast<uint16_t>(0xD400 + 32 * s));
    for (uint32_t k = 0; k < 15; ++k) core.Write16(table + 2 * k, cases[s].w[k]);
  }
  // BuildCollisionTables covers StageCount stages, so the count is forced to the five stages set
  // up here.
  QuelmCoreTestAccess::StageCount(core) = stages;
  expand::BuildCollisionTables(core);
  for (uint32_t s = 0; s < stages; ++s) {
    const auto w = core.CollisionThresholds(s);
    for (uint32_t t = 0; t < 1024; ++t) {
      // Each table byte b stands for class 200 + 2*b, one byte per tile and 1024 tiles per stage
      // from image offset 0x110000. ClassFromThresholds gives the expected class for every tile.
      ASSERT_EQ(200 + 2 * core.Read8(0x110000 + 1024 * s + t), QuelmCore::ClassFromThresholds(t, w))
          << cases[s].name << ", tile " << t;
    }
  }
}

TEST(QuelmCoreCollision, ClassTablePathWhenExpanded) {
  auto image = MakeImage("QUELM VESPERTHRONES", 0x400000);
  // Byte 13 for tile 300 of stage 7 means class 200 + 2*13 = 226. The neighbouring byte stays
  // zero, which gives 200.
  image[0x110000 + 7 * 1024 + 300] = 13;
  QuelmCore core;
  core.LoadFromBytes(image);
  // Expanded is forced directly, so CollisionClass reads the table; this image has no thresholds
  // set.
  QuelmCoreTestAccess::Expanded(core) = true;
  EXPECT_EQ(core.CollisionClass(300, 7), 226);
  EXPECT_EQ(core.CollisionClass(301, 7), 200);
}

TEST(Checksums, Checksum16SkipsTheHeaderArea) {
  QuelmCore core;
  // Bytes 0x80 all over the header area, with a valid checksum pair so no copier header is assumed.
  std::vector<uint8_t> plain(0x10000, 0);
  // The region 0x7FB0..0x7FDF is filled with 0x80 and the pair is then set to 0xFFFF and 0x0000.
  // Every other byte is zero, so a sum of 0 shows the whole region is skipped.
  for (uint32_t i = 0x7FB0; i <= 0x7FDF; ++i) plain[i] = 0x80;
  plain[0x7FDC] = 0xFF;
  plain[0x7FDD] = 0xFF;
  plain[0x7FDE] = 0x00;
  plain[0x7FDF] = 0x00;
  core.LoadFromBytes(plain);
  ASSERT_EQ(core.HeaderOffset(), 0);
  EXPECT_EQ(core.Checksum16(), 0);
  struct Case {
    uint32_t offset;
    uint16_t expected;
  };
  // A single 0xFF just below and just above the skipped region must each count, which fixes its
  // bounds exactly.
  for (const Case c : {Case{0x7FAF, 255}, Case{0x7FE0, 255}}) {
    auto bytes = plain;
    bytes[c.offset] = 0xFF;
    core.LoadFromBytes(bytes);
    EXPECT_EQ(core.Checksum16(), c.expected) << std::hex << c.offset;
  }
  // A long image of varied bytes, against a plain byte loop.
  std::vector<uint8_t> varied(0x40005);
  // An odd length of 0x40005 bytes with a position-dependent pattern. The expected sum skips the
  // same region and is truncated to 16 bits.
  for (size_t i = 0; i < varied.size(); ++i) varied[i] = static_cast<uint8_t>(i * 37 + (i >> 9));
  varied[0x7FDC] = 0xFF;
  varied[0x7FDD] = 0xFF;
  varied[0x7FDE] = 0;
  varied[0x7FDF] = 0;
  uint32_t expected = 0;
  for (size_t i = 0; i < varied.size(); ++i) {
    if (i < 0x7FB0 || i > 0x7FDF) expected += varied[i];
  }
  core.LoadFromBytes(varied);
  EXPECT_EQ(core.Checksum16(), static_cast<uint16_t>(expected));

  auto wrap = plain;
  std::fill(wrap.begin(), wrap.begin() + 258, 0xFF);
  core.LoadFromBytes(wrap);
  EXPECT_EQ(core.Checksum16(), 254);  // 258 * 255 = 65790 wraps to 254
}

TEST(Checksums, Crc32MatchesZlibOnEveryLengthAndAlignment) {
  std::vector<uint8_t> bytes(70000);
  // A fixed-seed xorshift generator gives the same pseudo-random bytes on every run.
  uint32_t x = 2463534242u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  std::vector<size_t> lengths;
  for (size_t len = 0; len <= 300; ++len) lengths.push_back(len);
  for (size_t len : {size_t{1023}, size_t{1024}, size_t{4097}, size_t{65536}, size_t{69990}})
    lengths.push_back(len);
  // Offsets 1, 3 and 8 start the data off word boundaries. Lengths 0 to 300, plus sizes around 1
  // KB, 4 KB and 64 KB, cover short and long inputs. The fast and the portable versions must both
  // agree with zlib.
  for (size_t offset : {size_t{0}, size_t{1}, size_t{3}, size_t{8}}) {
    for (size_t len : lengths) {
      const std::span<const uint8_t> part(bytes.data() + offset, len);
      const uint32_t expected = crc32(0, part.data(), static_cast<uInt>(len));
      ASSERT_EQ(Crc32Update(0, part), expected) << "offset " << offset << " length " << len;
      ASSERT_EQ(Crc32UpdatePortable(0, part), expected) << "offset " << offset << " length " << len;
    }
  }
  // Continuing an earlier result gives the CRC of the whole.
  const std::span<const uint8_t> all(bytes);
  EXPECT_EQ(Crc32Update(Crc32Update(0, all.first(777)), all.subspan(777)),
            crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(Checksums, Crc32MatchesZlib) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  // 0x352441C2 is the standard CRC-32 of "abc"; an empty input leaves the start value 0.
  EXPECT_EQ(Crc32Update(0, abc), 0x352441C2u);
  EXPECT_EQ(Crc32Update(0, {}), 0u);
  QuelmCore plain;
  auto image = MakeImage("QUELM VESPERTHRONES");
  plain.LoadFromBytes(image);
  EXPECT_EQ(plain.Crc32(), crc32(0, image.data(), static_cast<uInt>(image.size())));
  for (size_t len : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{4097}}) {
    // Shrinking ImageSize limits Crc32 to that prefix of the loaded image, including zero and
    // lengths around 8.
    QuelmCoreTestAccess::ImageSize(plain) = static_cast<uint32_t>(len);
    EXPECT_EQ(plain.Crc32(), crc32(0, image.data() + 0, static_cast<uInt>(len))) << len;
  }
}

}  // namespace
}  // namespace quelm
