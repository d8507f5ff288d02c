// A main-game image shorter than the 1 MB its ROM-size byte (10) declares lacks tables and lists
// where the game keeps them; reading zeros in their place would make an image that does not play.
// Expand refuses it and leaves the image as it was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

constexpr uint32_t kDeclaredSize = 0x400u << 10;  // ROM-size byte 10
static_assert(kDeclaredSize == 0x100000);

std::vector<uint8_t> StandIn(bool copierHeader, uint32_t imageBytes) {
  sample::SampleRomOptions options;
  options.copierHeader = copierHeader;
  std::vector<uint8_t> file = sample::BuildSampleRom(options);
  file.resize((copierHeader ? kCopierHeaderSize : 0) + imageBytes);
  return file;
}

TEST(ExpandTruncated, ImageShorterThanItsRomSizeByteDeclaresIsRefusedUnchanged) {
  struct Case {
    const char* name;
    bool copierHeader;
    uint32_t imageBytes;
  };
  const Case cases[] = {
      {"first 600 KB", false, 600 * 1024},
      {"first 600 KB behind a copier header", true, 600 * 1024},
      {"one byte short", false, kDeclaredSize - 1},
      {"one byte short behind a copier header", true, kDeclaredSize - 1},
      {"just past the internal header", false, 0x8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuelmCore core;
    core.LoadFromBytes(StandIn(c.copierHeader, c.imageBytes));
    ASSERT_EQ(core.HeaderOffset(), c.copierHeader ? kCopierHeaderSize : 0u);
    ASSERT_EQ(core.ImageSize(), c.imageBytes);
    ASSERT_EQ(core.Identify(), 1);  // the header still names the game
    ASSERT_EQ(core.Read8(kRomSizeByte), 10);

    const std::vector<uint8_t> before(core.ImageData(), core.ImageData() + core.ImageCapacity());
    EXPECT_FALSE(core.Expand());
    EXPECT_FALSE(core.IsExpanded());
    EXPECT_EQ(core.ImageSize(), c.imageBytes);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), core.ImageData()));
    EXPECT_EQ(core.ObjectBank(), 0x85u);  // the object lists were not moved
    EXPECT_EQ(core.OutOfRangeWrites(), 0u);
  }
}

TEST(ExpandTruncated, ImageOfTheDeclaredSizeIsExpanded) {
  for (bool copierHeader : {false, true}) {
    SCOPED_TRACE(copierHeader ? "with copier header" : "without copier header");
    QuelmCore core;
    core.LoadFromBytes(StandIn(copierHeader, kDeclaredSize));
    ASSERT_EQ(core.Identify(), 1);
    EXPECT_TRUE(core.Expand());
    EXPECT_EQ(core.ImageSize(), kExpandedImageSize);
    EXPECT_EQ(core.Read8(kRomSizeByte), 12);
  }
}

}  // namespace
}  // namespace quelm
