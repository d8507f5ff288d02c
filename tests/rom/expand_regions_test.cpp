// The relocatable regions of the three games and the video RAM span of a stage's layout tiles.
#include <gtest/gtest.h>

#include "../support/quelm_core_access.h"
#include "rom/expand_fixture.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

// Each row sets the game variant and asks for the region holding an entry of that kind and
// destination. A miss must come back with found false, base equal to the destination and size 0.
// Kind 0 sizes are in bytes while its destinations count 16-bit video RAM words, so variant 0's
// region at 0x2000 with size 0x4000 covers words 0x2000 to 0x3FFF, and 0x4000 misses. Bits 8 and 9
// of the kind are ignored: 0x0201 behaves like kind 1.
TEST(FindRelocatableRegion, RegionsOfEachGame) {
  struct Case {
    uint8_t variant;
    uint32_t kind, destination;
    bool found;
    uint32_t base, size;
  };
  const Case cases[] = {
      {0, 0, 0x2000, true, 0x2000, 0x4000},     {0, 0, 0x3FFF, true, 0x2000, 0x4000},
      {0, 0, 0x1FFF, false, 0x1FFF, 0},         {0, 0, 0x4000, false, 0x4000, 0},
      {0, 2, 0x2400, false, 0x2400, 0},         {0, 3, 0x2400, false, 0x2400, 0},
      {0, 0xA001, 0x2400, false, 0x2400, 0},    {0, 1, 0x2400, false, 0x2400, 0},
      {0, 1, 0x7E8000, true, 0x7E8000, 0x2000}, {0, 0x0201, 0x7E9FFF, true, 0x7E8000, 0x2000},
      {0, 4, 0x7E6123, true, 0x7E6000, 0x2000}, {0, 1, 0x7EC000, true, 0x7EC000, 0x2000},
      {0, 1, 0x7EFFFF, true, 0x7EE000, 0x2000}, {0, 1, 0x7EA000, false, 0x7EA000, 0},
      {0, 0, 0x7E8000, false, 0x7E8000, 0},     {0, 1, 0x7F0000, false, 0x7F0000, 0},
      {1, 0, 0x3000, true, 0x3000, 0x2000},     {1, 0, 0x2000, false, 0x2000, 0},
      {1, 1, 0x7E5800, true, 0x7E5000, 0x2000}, {1, 1, 0x7E8FFF, true, 0x7E7000, 0x2000},
      {1, 1, 0x7F7FFF, true, 0x7F0000, 0x8000}, {1, 1, 0x7F8000, true, 0x7F8000, 0x8000},
      {2, 0, 0x3000, false, 0x3000, 0},         {2, 1, 0x7EA800, true, 0x7EA000, 0x1000},
      {2, 1, 0x7EB000, true, 0x7EB000, 0x1000}, {2, 1, 0x7EEFFF, true, 0x7EE000, 0x1000},
      {2, 1, 0x7EF000, true, 0x7EF000, 0x1000}, {2, 1, 0x7FB9BF, true, 0x7F0000, 0xB9C0},
      {2, 1, 0x7FB9C0, false, 0x7FB9C0, 0},     {2, 1, 0x7EC000, false, 0x7EC000, 0},
  };
  QuelmCore core;
  for (const Case& c : cases) {
    // The variant is written through the test access helper, so no image is loaded and one core
    // serves all rows.
    QuelmCoreTestAccess::Variant(core) = c.variant;
    const QuelmCore::Region r = core.FindRelocatableRegion(c.kind, c.destination);
    EXPECT_EQ(r.found, c.found) << int(c.variant) << " " << std::hex << c.kind << " "
                                << c.destination;
    EXPECT_EQ(r.base, c.base) << int(c.variant) << " " << std::hex << c.kind << " "
                              << c.destination;
    EXPECT_EQ(r.size, c.size) << int(c.variant) << " " << std::hex << c.kind << " "
                              << c.destination;
  }
}

// Stages 1 to 3 get layout types 19, 5 and 15, and stage 0 keeps the blank image's type. The span
// depends on the type and on the variant the core holds, so the same type 19 gives 0x2000, then 0
// under variant 1 and 0x8000 under variant 2.
TEST(LayoutVramSpan, ByLayoutTypeAndGame) {
  expand_test::BlankImage img;
  img.SetLayoutType(1, 19);
  img.SetLayoutType(2, 5);
  img.SetLayoutType(3, 15);
  QuelmCore core;
  core.LoadFromBytes(img.image());
  ASSERT_EQ(core.Identify(), 1);
  EXPECT_EQ(core.LayoutVramSpan(0), 0x4000);
  EXPECT_EQ(core.LayoutVramSpan(1), 0x2000);
  EXPECT_EQ(core.LayoutVramSpan(2), 0);
  EXPECT_EQ(core.LayoutVramSpan(3), 0x4000);
  QuelmCoreTestAccess::Variant(core) = 1;
  EXPECT_EQ(core.LayoutVramSpan(1), 0);
  QuelmCoreTestAccess::Variant(core) = 2;
  EXPECT_EQ(core.LayoutVramSpan(1), 0x8000);
}

}  // namespace
}  // namespace quelm
