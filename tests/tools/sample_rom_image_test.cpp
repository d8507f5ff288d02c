// Stand-in images as the engine sees them: copier header detection, identification of the
// titles, the checksum pair, the header options and byte-for-byte determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rom_file.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kImageSize = 0x100000;
constexpr uint32_t kSeeds[] = {0, 1, 2, 0x1234, 0xDEADBEEF, 0xFFFFFFFF};

uint16_t Word(std::span<const uint8_t> bytes, uint32_t offset) {
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

SampleRomOptions Options(uint32_t seed, bool headered = false) {
  SampleRomOptions o;
  o.seed = seed;
  o.copierHeader = headered;
  return o;
}

TEST(SampleRomImage, LoadsAndIdentifiesWithAndWithoutCopierHeader) {
  for (uint32_t seed : kSeeds) {
    const std::vector<uint8_t> plain = BuildSampleRom(Options(seed));
    const std::vector<uint8_t> headered = BuildSampleRom(Options(seed, true));
    ASSERT_EQ(plain.size(), kImageSize) << seed;
    ASSERT_EQ(headered.size(), kImageSize + kCopierHeaderSize) << seed;
    EXPECT_TRUE(std::all_of(headered.begin(), headered.begin() + kCopierHeaderSize,
                            [](uint8_t v) { return v == 0; }));

    struct Case {
      const std::vector<uint8_t>& file;
      uint16_t headerOffset;
    } cases[] = {{plain, 0}, {headered, kCopierHeaderSize}};
    for (const Case& c : cases) {
      QuelmCore core;
      core.LoadFromBytes(c.file);
      EXPECT_EQ(core.HeaderOffset(), c.headerOffset) << "seed " << seed;
      EXPECT_EQ(core.ImageSize(), kImageSize) << "seed " << seed;
      EXPECT_EQ(core.Identify(), 1) << "seed " << seed << " header " << c.headerOffset;
      EXPECT_EQ(core.Variant(), 0);
      EXPECT_EQ(core.IsJapanese(), 0);
      EXPECT_EQ(core.StageCount(), 68u);
      EXPECT_FALSE(core.IsExpanded());
      EXPECT_TRUE(std::equal(core.Image().begin(), core.Image().end(), plain.begin()))
          << "seed " << seed << " header " << c.headerOffset;
    }
  }
}

// The pair is the console's sum: the checksum is the 16-bit sum of all image bytes (the pair's
// own four bytes add 0x1FE either way) and the complement its inverse.
TEST(SampleRomImage, ChecksumPairIsTheSumOfTheImage) {
  for (uint32_t seed : kSeeds) {
    const std::vector<uint8_t> image = BuildSampleRom(Options(seed));
    uint16_t sum = 0;
    for (uint8_t v : image) sum = static_cast<uint16_t>(sum + v);
    EXPECT_EQ(Word(image, 0x7FDE), sum) << seed;
    EXPECT_EQ(Word(image, 0x7FDC) + Word(image, 0x7FDE), 0xFFFF) << seed;
  }
}

TEST(SampleRomImage, HeaderFields) {
  SampleRomOptions o = Options(5);
  o.title = "QUELM VESPERTHRONES";
  o.romSizeByte = 9;
  const std::vector<uint8_t> image = BuildSampleRom(o);
  EXPECT_EQ(std::string(image.begin() + 0x7FC0, image.begin() + 0x7FD5), "QUELM VESPERTHRONES  ");
  EXPECT_EQ(image[0x7FD7], 9);
  EXPECT_EQ(BuildSampleRom(Options(5))[0x7FD7], 10);
}

TEST(SampleRomImage, OtherTitlesIdentifyAsTheEngineSays) {
  struct Case {
    const char* title;
    uint8_t result;
    uint8_t isJapanese;
  } cases[] =
      {
          {"QUELM VESPERTHRONES", 1, 0},
          {"QUELM VESPERTHRONES!!", 1, 0},  // further characters do not matter
          {"TORVENNA KAIROS", 1, 1},
          {"VORRIN KATASTRAL WYNDS", 2, 0},  // 22 characters: one past the title field
          {"vambrex q", 3, 0},
          {"QUELM VESPERTHRONE", 0, 0},
          {"SOME OTHER GAME", 0, 0},
      };
  for (const Case& c : cases) {
    SampleRomOptions o = Options(3);
    o.title = c.title;
    QuelmCore core;
    core.LoadFromBytes(BuildSampleRom(o));
    EXPECT_EQ(core.HeaderOffset(), 0) << c.title;
    EXPECT_EQ(core.Identify(), c.result) << c.title;
    EXPECT_EQ(core.IsJapanese(), c.isJapanese) << c.title;
  }
}

TEST(SampleRomImage, TitleLongerThanTheHeaderHoldsIsRefused) {
  SampleRomOptions o = Options(3);
  o.title = std::string(24, 'Q');
  EXPECT_THROW(BuildSampleRom(o), std::invalid_argument);
  o.title = std::string(23, 'Q');
  EXPECT_EQ(BuildSampleRom(o)[0x7FD7], 10);  // the ROM-size byte survives a 23-character title
}

// A broken pair makes the engine assume a copier header: the image is read 512 bytes late, so
// the title is missed. With a real copier header in front the broken pair is never looked at.
TEST(SampleRomImage, BrokenChecksumPair) {
  for (uint32_t seed : kSeeds) {
    SampleRomOptions o = Options(seed);
    o.validChecksum = false;
    const std::vector<uint8_t> image = BuildSampleRom(o);
    EXPECT_NE(Word(image, 0x7FDC) + Word(image, 0x7FDE), 0xFFFF) << seed;

    QuelmCore core;
    core.LoadFromBytes(image);
    EXPECT_EQ(core.HeaderOffset(), kCopierHeaderSize) << seed;
    EXPECT_EQ(core.ImageSize(), kImageSize - kCopierHeaderSize) << seed;
    EXPECT_EQ(core.Identify(), 0) << seed;
    EXPECT_EQ(core.Variant(), 255);

    o.copierHeader = true;
    core.LoadFromBytes(BuildSampleRom(o));
    EXPECT_EQ(core.HeaderOffset(), kCopierHeaderSize) << seed;
    EXPECT_EQ(core.Identify(), 1) << seed;
  }
}

TEST(SampleRomImage, SameSeedSameBytesOtherSeedOtherBytes) {
  for (uint32_t seed : kSeeds) {
    EXPECT_EQ(BuildSampleRom(Options(seed)), BuildSampleRom(Options(seed))) << seed;
  }
  const std::vector<uint8_t> a = BuildSampleRom(Options(1)), b = BuildSampleRom(Options(2));
  // The object lists differ, the header's title and size byte do not.
  EXPECT_NE(std::vector<uint8_t>(a.begin() + 0x28000, a.begin() + 0x2BCF8),
            std::vector<uint8_t>(b.begin() + 0x28000, b.begin() + 0x2BCF8));
  EXPECT_TRUE(std::equal(a.begin() + 0x7FC0, a.begin() + 0x7FD8, b.begin() + 0x7FC0));
}

TEST(SampleRomImage, OpensFromAFile) {
  const fs::path dir = fs::path(::testing::TempDir()) / "quelm-sample-rom-image-test";
  fs::create_directories(dir);
  const fs::path file = dir / "stand-in.smc";
  const std::vector<uint8_t> bytes = BuildSampleRom(Options(77, true));
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  const auto read = ReadRomFile(file.string(), DefaultMessageSink());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes, bytes);
  QuelmCore core;
  core.LoadFromBytes(read->bytes);
  EXPECT_EQ(core.HeaderOffset(), kCopierHeaderSize);
  EXPECT_EQ(core.ImageSize(), kImageSize);
  EXPECT_EQ(core.Identify(), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quelm::sample
