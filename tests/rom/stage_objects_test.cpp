/*
 * Exercises how the core reads and writes per-stage object lists in three games of the family. The
 * main game uses 6-byte records reached through a pointer table in bank 0x85, the second sibling
 * 4-byte records in bank 0x81, and the first sibling per-screen columns of 10-byte records. Each
 * fixture lays out a blank titled image with pointer tables and lists, then loads it. LoadStage
 * decodes records into StageObject values, StoreObjects encodes the edited list back, and
 * InsertObject grows a list and moves every later list and its pointer entry. Round trips must
 * leave the image bytes unchanged, and a generated sample image is checked the same way over every
 * stage.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/quelm_core_access.h"
#include "rom/engine_test_image.h"
#include "rom/object_records.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

using Bytes = std::vector<uint8_t>;
using test::BlankImage;
using test::ImageBytes;
using test::LoadImage;

// Image offset of the main game's per-stage layout-type words; Build gives every stage the same
// type.
constexpr uint32_t kLayoutTypes = 0x30296;

// Little-endian word write into the byte vector, used before the image is loaded into the core.
void Put16(Bytes& image, uint32_t offset, uint16_t value) {
  image[offset] = static_cast<uint8_t>(value & 0xFF);
  image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Reads back through the core, so it sees what the core has written since loading, not the
// original vector.
Bytes ReadBytes(const QuelmCore& core, uint32_t offset, uint32_t count) {
  Bytes out(count);
  for (uint32_t i = 0; i < count; ++i) out[i] = core.Read8(offset + i);
  return out;
}

StageObject Object(uint16_t extra, uint8_t kind, uint16_t x, uint16_t y, uint16_t type,
                   uint16_t param, uint16_t flags) {
  StageObject o;
  o.extra = extra;
  o.kind = kind;
  o.x = x;
  o.y = y;
  o.type = type;
  o.param = param;
  o.flags = flags;
  return o;
}

// ---------------------------------------------------------------------------------------------
// Main game: 68 lists of 6-byte records in bank 0x85, one after another from bank offset 0x9000,
// each followed by eight 0xFF bytes, and 0xFF up to the end of the list area.

constexpr uint32_t kMainFirstList = 0x9000;
// Maps a bank 0x85 offset to an image offset under LoROM: 0x9000 becomes 5*0x8000 + 0x1000 =
// 0x29000.
constexpr uint32_t MainImageOffset(uint32_t bankOffset) {
  return LoRomToOffset(SnesAddress::InBank(0x85, bankOffset));
}
// Image offset of 68 words, each the bank offset of one stage's list.
constexpr uint32_t kMainPointerTable = 0x581B;

class MainListsTest : public ::testing::Test {
 protected:
  // lists[s] holds stage s's records; stages not given are empty.
  void Build(const std::vector<std::vector<MainRecord>>& lists, uint16_t layoutType = 0) {
    image = BlankImage(test::kMainTitle);
    // The whole list area up to 0xBCF8 starts as 0xFF. The gaps left between lists therefore read
    // as terminators, and all room after the last list is free.
    for (uint32_t o = kMainFirstList; o < 0xBCF8; ++o) image[MainImageOffset(o)] = 0xFF;
    uint32_t at = kMainFirstList;
    for (uint32_t s = 0; s < kMainStageCount; ++s) {
      listStart[s] = at;
      Put16(image, kMainPointerTable + 2 * s, static_cast<uint16_t>(at));
      Put16(image, kLayoutTypes + 2 * s, layoutType);
      if (s < lists.size()) {
        for (const MainRecord& r : lists[s]) {
          std::copy(r.begin(), r.end(), image.begin() + MainImageOffset(at));
          at += 6;
        }
      }
      // Eight bytes stay 0xFF after every list. An empty stage is just these bytes, so with no
      // records stage s starts at 0x9000 + 8*s.
      at += 8;
    }
    // LoadImage returns the identification result, and 1 is the main game.
    ASSERT_EQ(LoadImage(core, image), 1);
  }
  void Load(uint16_t stage) { core.LoadStage(stage); }
  // Reads the entry from the core, so pointer changes made by inserts after loading are seen.
  uint16_t PointerEntry(uint32_t stage) const { return core.Read16(kMainPointerTable + 2 * stage); }

  Bytes image;
  // Bank offsets where Build placed each list; later inserts do not update them.
  std::array<uint32_t, kMainStageCount> listStart{};
  QuelmCore core;
};

struct MainRecordCase {
  std::string name;
  MainRecord bytes;
  StageObject expected;
};

const std::vector<MainRecordCase>& MainRecordCases() {
  // Byte 0's low two bits give the kind and byte 2's low two bits the flags. x takes byte 0's
  // other bits, with byte 1's low nibble as bits 8-11; y takes byte 2 without its flag bits, with
  // byte 3's low nibble. The high nibbles of bytes 3 and 1 form one byte (0x5A and 0x31 give
  // 0x53), which kinds 0 and 2 use as extra and kind 1 as param. Bytes 4 and 5 fill the two
  // remaining fields.
  static const std::vector<MainRecordCase> cases = {
      {"kind 1 keeps param in the nibbles",
       {0x0D, 0x31, 0x82, 0x5A, 0x07, 0x09},
       Object(7, 1, 0x10C, 0xA80, 9, 0x53, 2)},
      {"kind 2 keeps extra in the nibbles",
       {0x0E, 0x31, 0x82, 0x5A, 0x07, 0x09},
       Object(0x53, 2, 0x10C, 0xA80, 7, 9, 2)},
      {"kind 0", {0x0C, 0xF0, 0x01, 0x10, 0xFE, 0x01}, Object(0x1F, 0, 0x00C, 0, 0xFE, 1, 1)},
      {"kind 3 has position and flags only",
       {0x0F, 0xF1, 0x83, 0xF5, 0x12, 0x34},
       Object(0, 3, 0x10C, 0x580, 0, 0, 3)},
  };
  return cases;
}

TEST_F(MainListsTest, RecordsLoadAndStoreBackUnchanged) {
  std::vector<MainRecord> list;
  for (const auto& c : MainRecordCases()) list.push_back(c.bytes);
  Build({{}, {}, {}, {}, {}, list});
  // Stage 5 is loaded so the records sit between other lists rather than at the area start.
  Load(5);
  ASSERT_EQ(core.Objects().size(), MainRecordCases().size());
  for (size_t i = 0; i < core.Objects().size(); ++i) {
    EXPECT_EQ(core.Objects()[i], MainRecordCases()[i].expected) << MainRecordCases()[i].name;
  }

  const Bytes before = ImageBytes(core);
  // Storing an unedited list must write back exactly the bytes it was read from.
  core.StoreObjects();
  EXPECT_EQ(ImageBytes(core), before);
}

TEST_F(MainListsTest, StoreEncodesChangedObjects) {
  Build({{{0x0D, 0x31, 0x82, 0x5A, 0x07, 0x09},
          {0x0F, 0xF1, 0x83, 0xF5, 0x12, 0x34},
          {0x0C, 0xF0, 0x01, 0x10, 0xFE, 0x01}}});
  Load(0);
  const uint32_t list = MainImageOffset(listStart[0]);
  core.MutableObjects()[0].param = 0x1A5;  // only the low eight bits fit: nibbles 5 and A
  core.MutableObjects()[0].x = 0x200;
  core.MutableObjects()[1].x = 0x400;             // kind 3: its record is never rewritten
  QuelmCoreTestAccess::Objects(core).pop_back();  // the list gets shorter: the terminator moves up
  core.StoreObjects();
  // Record 0 is re-encoded. x 0x200 gives byte 0 = 0x00 | kind 1 = 0x01 and byte 1 = 0x5 << 4 |
  // 0x2 = 0x52. Param 0xA5 puts A into byte 3's high nibble beside y's A, giving 0xAA.
  EXPECT_EQ(ReadBytes(core, list, 6), Bytes({0x01, 0x52, 0x82, 0xAA, 0x07, 0x09}));
  EXPECT_EQ(ReadBytes(core, list + 6, 6), Bytes({0x0F, 0xF1, 0x83, 0xF5, 0x12, 0x34}));
  // The four-byte terminator lands on the dropped record; that record's last two bytes, 0xFE 0x01,
  // are left as they were.
  EXPECT_EQ(ReadBytes(core, list + 12, 6), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x01}));
}

TEST_F(MainListsTest, FreeRecordsAfterTheTerminatorCountAsCapacity) {
  std::vector<std::vector<MainRecord>> lists(68);
  // Every stage gets one record and stage 67 a second, so only free space follows the last list.
  for (auto& list : lists) list = {{0x10, 0x00, 0x20, 0x00, 0x05, 0x06}};
  lists[67].push_back({0x14, 0x00, 0x20, 0x00, 0x05, 0x06});
  Build(lists);
  // The last list is followed by free records up to the area end.
  Load(67);
  EXPECT_EQ(core.Objects().size(), 2u);
  const uint32_t terminator = MainImageOffset(listStart[67] + 12);
  // Free records are the whole 6-byte records between the last list's terminator and four bytes
  // before the area end.
  const uint32_t freeRecords = (MainImageOffset(0xBCF8 - 4) - terminator) / 6;
  EXPECT_GT(freeRecords, 1000u);
  EXPECT_EQ(core.ObjectCapacity(), 2 + freeRecords);
  EXPECT_EQ(core.FreeObjectSlots(), static_cast<int32_t>(freeRecords));
  // Any other list is followed by the next list 8 bytes on: no room of its own.
  Load(3);
  // Stage 3's one record is its whole capacity, since its terminator is followed directly by stage
  // 4's list.
  EXPECT_EQ(core.ObjectCapacity(), 1u);
}

TEST_F(MainListsTest, LoadSetsTheVariantsCountsAndLayoutOffset) {
  Build({});
  // Both values are zeroed first, so the test shows that LoadStage itself sets them to 68 and
  // 0x4000 for the main game.
  QuelmCoreTestAccess::StageCount(core) = 0;
  QuelmCoreTestAccess::LayoutWramOffset(core) = 0;
  Load(0);
  EXPECT_EQ(core.StageCount(), 68u);
  EXPECT_EQ(core.LayoutWramOffset(), 0x4000);
}

struct SizeCase {
  uint16_t layoutType;
  uint16_t stage;
  uint16_t width;
  uint16_t height;
};

TEST_F(MainListsTest, StageSizeFollowsTheLayoutType) {
  Build({});
  // Each case is type, stage, width, height. Types 5 and 15 depend on the stage: 27 gives 10 by 2,
  // while 26 and 28 give 8 by 2. Type 19 gives 4 by 1 on stage 65 but 1 by 1 on 66, and types 4,
  // 20 and 31 give no screens.
  const std::vector<SizeCase> cases = {
      {0, 0, 8, 2},    {1, 0, 32, 2},  {12, 0, 32, 2}, {2, 0, 16, 4},  {10, 0, 16, 4},
      {11, 0, 16, 4},  {13, 0, 16, 4}, {3, 0, 2, 6},   {5, 26, 8, 2},  {5, 27, 10, 2},
      {15, 27, 10, 2}, {15, 28, 8, 2}, {6, 0, 4, 1},   {14, 0, 4, 1},  {7, 0, 1, 8},
      {8, 0, 1, 4},    {17, 0, 1, 4},  {9, 0, 16, 1},  {16, 0, 16, 1}, {18, 0, 1, 16},
      {19, 65, 4, 1},  {19, 66, 1, 1}, {4, 0, 0, 0},   {20, 0, 0, 0},  {31, 0, 0, 0},
  };
  for (const auto& c : cases) {
    core.SetLayoutType(c.layoutType, c.stage);
    Load(c.stage);
    const std::string name =
        "type " + std::to_string(c.layoutType) + " stage " + std::to_string(c.stage);
    EXPECT_EQ(core.StageWidth(), c.width) << name;
    EXPECT_EQ(core.StageHeight(), c.height) << name;
    EXPECT_EQ(core.ScreenCount(), c.width * c.height) << name;
  }
  // Types of 32 and above keep the previous size.
  core.SetLayoutType(3, 1);
  Load(1);
  core.SetLayoutType(32, 2);
  Load(2);
  EXPECT_EQ(core.StageWidth(), 2);
  EXPECT_EQ(core.StageHeight(), 6);
}

TEST_F(MainListsTest, SortIsStableByYOnTallStagesAndByXOtherwise) {
  Build({});
  // Objects are set directly; only x, y and type differ, and type serves as a label.
  QuelmCoreTestAccess::Objects(core) = {Object(0, 0, 30, 5, 1, 0, 0), Object(0, 0, 10, 9, 2, 0, 0),
                                        Object(0, 0, 20, 5, 3, 0, 0), Object(0, 0, 10, 1, 4, 0, 0)};
  const auto original = ObjectsOf(core);
  auto types = [&] {
    std::vector<uint16_t> t;
    for (const auto& o : core.Objects()) t.push_back(o.type);
    return t;
  };
  QuelmCoreTestAccess::StageWidth(core) = 2;
  QuelmCoreTestAccess::StageHeight(core) = 6;
  // Height 6 over width 2 sorts by y: y values 5, 9, 5, 1 give types 4, 1, 3, 2. Types 1 and 3,
  // both at y 5, keep their original order.
  core.SortObjects();
  EXPECT_EQ(types(), (std::vector<uint16_t>{4, 1, 3, 2}));

  QuelmCoreTestAccess::Objects(core) = original;
  QuelmCoreTestAccess::StageWidth(core) = QuelmCoreTestAccess::StageHeight(core) = 4;
  core.SortObjects();
  // A square stage sorts by x like a wide one: x values 30, 10, 20, 10 give 2, 4, 3, 1, with types
  // 2 and 4 tying at 10.
  EXPECT_EQ(types(), (std::vector<uint16_t>{2, 4, 3, 1}));

  QuelmCoreTestAccess::Objects(core) = original;
  QuelmCoreTestAccess::StageWidth(core) = 8;
  QuelmCoreTestAccess::StageHeight(core) = 2;
  core.SortObjects();
  EXPECT_EQ(types(), (std::vector<uint16_t>{2, 4, 3, 1}));
}

TEST_F(MainListsTest, InsertGivesTheSmallestUnusedExtraAndShiftsLaterLists) {
  // Stage 10: extras 0 (kind 0), 1 (kind 2) and 3 (kind 1); stage 11 has one object.
  std::vector<std::vector<MainRecord>> lists(12);
  // By the record layout, the first record is kind 0 with extra 0 in its nibbles and the second is
  // kind 2 with extra 1 in its nibbles. The third is kind 1, whose extra 3 is byte 4. That makes 2
  // the smallest extra not in use.
  lists[10] = {{0x10, 0x00, 0x20, 0x00, 0x05, 0x06},
               {0x22, 0x10, 0x20, 0x00, 0x07, 0x08},
               {0x31, 0x00, 0x20, 0x00, 0x03, 0x09}};
  lists[11] = {{0x40, 0x00, 0x40, 0x00, 0x01, 0x02}};
  Build(lists);
  Load(11);
  const auto stage11 = ObjectsOf(core);
  Load(10);
  ASSERT_EQ(core.Objects().size(), 3u);
  const int32_t freeBefore = core.FreeObjectSlots();
  std::array<uint16_t, kMainStageCount> entriesBefore{};
  for (uint32_t s = 0; s < kMainStageCount; ++s) entriesBefore[s] = PointerEntry(s);

  // The extra 99 passed in is replaced by 2 for this kind 2 object.
  ASSERT_TRUE(core.InsertObject(1, Object(99, 2, 0x100, 0x40, 0x33, 0x44, 1)));
  ASSERT_EQ(core.Objects().size(), 4u);
  EXPECT_EQ(core.Objects()[1].extra, 2);
  for (uint32_t s = 0; s < kMainStageCount; ++s) {
    // Every list after stage 10 moves six bytes later, so its pointer entry grows by 6; entries up
    // to stage 10 stay the same.
    EXPECT_EQ(PointerEntry(s), s <= 10 ? entriesBefore[s] : entriesBefore[s] + 6) << s;
  }
  EXPECT_EQ(core.FreeObjectSlots(), freeBefore - 1);

  const auto inMemory = ObjectsOf(core);
  Load(10);
  EXPECT_EQ(ObjectsOf(core), inMemory);
  // Byte 0 is 0x00 | kind 2, and byte 1 is extra 2 << 4 | x's high nibble 1 = 0x21. Byte 2 is y
  // 0x40 | flags 1 = 0x41, and byte 3 holds the high nibbles of extra and y, both 0. Type 0x33 and
  // param 0x44 follow.
  EXPECT_EQ(ReadBytes(core, MainImageOffset(listStart[10]) + 6, 6),
            Bytes({0x02, 0x21, 0x41, 0x00, 0x33, 0x44}));
  Load(11);
  // Stage 11's objects, now six bytes further on, still decode the same.
  EXPECT_EQ(ObjectsOf(core), stage11);
}

TEST_F(MainListsTest, InsertKeepsTheExtraOfOtherKinds) {
  std::vector<std::vector<MainRecord>> lists(3);
  lists[2] = {{0x10, 0x00, 0x20, 0x00, 0x05, 0x06}};
  Build(lists);
  Load(2);
  // A kind 0 object keeps the extra it is given, and 9 then counts as in use.
  ASSERT_TRUE(core.InsertObject(0, Object(9, 0, 0x80, 0x40, 1, 2, 0)));
  EXPECT_EQ(core.Objects()[0].extra, 9);
  // A kind 1 object also gets a fresh extra: 0 is taken by the stage's first object, 9 by the new.
  ASSERT_TRUE(core.InsertObject(2, Object(0, 1, 0x80, 0x40, 1, 2, 0)));
  EXPECT_EQ(core.Objects()[2].extra, 1);
}

TEST_F(MainListsTest, InsertAppendsAtTheEndAndRefusesPastIt) {
  std::vector<std::vector<MainRecord>> lists(6);
  lists[5] = {{0x10, 0x00, 0x20, 0x00, 0x05, 0x06}, {0x14, 0x00, 0x20, 0x00, 0x05, 0x06}};
  Build(lists);
  Load(5);
  const Bytes before = ImageBytes(core);
  // Index 3 is past the end of a two-object list, so the insert fails and leaves the list and
  // image untouched.
  EXPECT_FALSE(core.InsertObject(3, Object(0, 0, 0x80, 0x40, 1, 2, 0)));
  EXPECT_EQ(core.Objects().size(), 2u);
  EXPECT_EQ(ImageBytes(core), before);

  // An index equal to the size appends.
  ASSERT_TRUE(core.InsertObject(2, Object(0, 0, 0x80, 0x40, 1, 2, 0)));
  ASSERT_EQ(core.Objects().size(), 3u);
  EXPECT_EQ(core.Objects()[2].x, 0x80);
  const uint32_t list = MainImageOffset(listStart[5]);
  // The appended record (x 0x80, y 0x40, type 1, param 2) encodes as 80 00 40 00 01 02, followed
  // by the four-byte terminator.
  EXPECT_EQ(ReadBytes(core, list + 12, 10),
            Bytes({0x80, 0x00, 0x40, 0x00, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(MainListsTest, InsertRefusesWhenTheAreaIsFull) {
  Build({});
  // Shrink the area so that less than one record fits after the last list.
  QuelmCoreTestAccess::ObjectAreaEnd(core) = listStart[67] + 4 + 5;
  Load(3);
  EXPECT_EQ(core.FreeObjectSlots(), 0);
  const Bytes before = ImageBytes(core);
  EXPECT_FALSE(core.InsertObject(0, Object(0, 0, 0x80, 0x40, 1, 2, 0)));
  EXPECT_TRUE(core.Objects().empty());
  EXPECT_EQ(ImageBytes(core), before);
  // One record more fits exactly.
  QuelmCoreTestAccess::ObjectAreaEnd(core) = listStart[67] + 4 + 6;
  EXPECT_EQ(core.FreeObjectSlots(), 1);
}

TEST_F(MainListsTest, WalksStopAtTheImageEnd) {
  Build({});
  // Lists in the image's last bank, with no terminator before the image ends.
  QuelmCoreTestAccess::ObjectBank(core) = 0x9F;
  // Stages 0 and 67 start at bank 0x9F offset 0xFFF0, which is image 0x1F*0x8000 + 0x7FF0 =
  // 0xFFFF0, 16 bytes before the image end. Stage 1 starts on the last byte.
  core.Write16(kMainPointerTable + 2 * 0, 0xFFF0);
  core.Write16(kMainPointerTable + 2 * 1, 0xFFFF);
  core.Write16(kMainPointerTable + 2 * 67, 0xFFF0);
  // Sixteen 0x10 bytes decode as kind 0 records and hold no terminator.
  core.Fill(0xFFFF0, 16, 0x10);

  Load(0);
  EXPECT_EQ(core.Objects().size(), 2u);  // records at 0xFFFF0 and 0xFFFF6; 4 bytes are left over
  EXPECT_EQ(core.ObjectCapacity(), 2u);
  EXPECT_EQ(core.FreeObjectSlots(), 0);  // the last list never ends
  EXPECT_FALSE(core.InsertObject(0, Object(0, 0, 0x80, 0x40, 1, 2, 0)));

  // A third object is added directly; the store must still write only what fits before the image
  // end.
  QuelmCoreTestAccess::Objects(core).push_back(core.Objects()[0]);
  core.MutableObjects()[0].x = 0x104;
  const uint32_t writesBefore = core.OutOfRangeWrites();
  core.StoreObjects();
  // Only record 0 changes. x 0x104 gives byte 0 = 0x04, and byte 1 keeps its high nibble 1 and
  // takes x's high nibble 1, giving 0x11.
  EXPECT_EQ(ReadBytes(core, 0xFFFF0, 2), Bytes({0x04, 0x11}));
  // The four leftover bytes stay 0x10, so neither the third record nor a terminator is written,
  // and no out-of-range write is counted.
  EXPECT_EQ(ReadBytes(core, 0xFFFFC, 4), Bytes(4, 0x10));
  EXPECT_EQ(ReadBytes(core, 0x100000, 8), Bytes(8, 0x00));
  EXPECT_EQ(core.OutOfRangeWrites(), writesBefore);

  Load(1);
  // One byte before the end holds no whole record, so stage 1 loads empty with no capacity.
  EXPECT_TRUE(core.Objects().empty());
  EXPECT_EQ(core.ObjectCapacity(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Second sibling game: 4-byte records in bank 0x81, lists from bank offset 0xB000, each followed
// by four 0xFF bytes.

constexpr uint32_t kSibling2Pointers = 0xAE9A;
constexpr uint32_t kSibling2FirstList = 0xB000;
// Under LoROM, bank 0x81 offset 0xB000 maps to the same image offset: 0x8000 + 0x3000 = 0xB000.
constexpr uint32_t Sibling2Offset(uint32_t bankOffset) {
  return LoRomToOffset(SnesAddress::InBank(0x81, bankOffset));
}

class Sibling2ListsTest : public ::testing::Test {
 protected:
  void Build(const std::vector<std::vector<Sibling2Record>>& lists) {
    Bytes image = BlankImage(test::kSibling2Title);
    // As in the main game, the area up to 0xD5D8 starts as 0xFF, so each four-byte gap reads as a
    // terminator.
    for (uint32_t o = kSibling2FirstList; o < 0xD5D8; ++o) image[Sibling2Offset(o)] = 0xFF;
    uint32_t at = kSibling2FirstList;
    for (uint32_t s = 0; s < 10; ++s) {
      listStart[s] = at;
      Put16(image, kSibling2Pointers + 2 * s, static_cast<uint16_t>(at));
      if (s < lists.size()) {
        for (const Sibling2Record& r : lists[s]) {
          std::copy(r.begin(), r.end(), image.begin() + Sibling2Offset(at));
          at += 4;
        }
      }
      at += 4;
    }
    // 3 is the second sibling's identification result.
    ASSERT_EQ(LoadImage(core, image), 3);
  }
  std::array<uint32_t, 10> listStart{};
  QuelmCore core;
};

struct Sibling2Case {
  std::string name;
  Sibling2Record bytes;
  StageObject expected;
};

TEST_F(Sibling2ListsTest, RecordsOfEveryKindRoundTrip) {
  // One record per kind, with the objects the core must decode them to. Stage 3 gets a list too,
  // so stage 2 is not the last list.
  const std::vector<Sibling2Case> cases = {
      {"kind 0, y in the second screen",
       {0x35, 0xFC, 0xA8, 0x85},
       Object(0, 0, 0x1F80, 0x1A8, 5, 0x15, 0x8000)},
      {"kind 1", {0x0A, 0x12, 0x11, 0x7F}, Object(0, 1, 0x240, 0x10, 0x7F, 0x0A, 0)},
      {"kind 2", {0x3F, 0x40, 0xFE, 0x83}, Object(0, 2, 0x800, 0xFC, 3, 0x3F, 0x8000)},
      {"kind 3", {0x6A, 0x01, 0x77, 0x9C}, Object(0, 3, 0x28, 0, 0x2A, 0x9C, 0x74)},
  };
  std::vector<Sibling2Record> list;
  for (const auto& c : cases) list.push_back(c.bytes);
  Build({{}, {}, list, {{0x0A, 0x12, 0x11, 0x7F}}});
  core.LoadStage(2);
  EXPECT_EQ(core.StageCount(), 10u);
  // LoadStage sets this game's own values: 10 stages, layout offset 0x7000 and 32 by 2 screens.
  EXPECT_EQ(core.LayoutWramOffset(), 0x7000);
  EXPECT_EQ(core.StageWidth(), 32);
  EXPECT_EQ(core.StageHeight(), 2);
  ASSERT_EQ(core.Objects().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(core.Objects()[i], cases[i].expected) << cases[i].name;
  // The terminator word and the one free word after it.
  EXPECT_EQ(core.ObjectCapacity(), 5u);

  const Bytes before = ImageBytes(core);
  core.StoreObjects();
  EXPECT_EQ(ImageBytes(core), before);
}

TEST_F(Sibling2ListsTest, InsertMovesLaterListsByFourBytes) {
  std::vector<std::vector<Sibling2Record>> lists(4);
  lists[3] = {{0x0A, 0x12, 0x11, 0x7F}};
  Build(lists);
  core.LoadStage(3);
  const uint32_t last = Sibling2Offset(listStart[9]);
  const uint32_t areaLast = Sibling2Offset(0xD5D8 - 2);
  // All later lists are empty, so stage 9's terminator starts at listStart[9]. Free slots count
  // whole 4-byte records from there to two bytes before the area end.
  EXPECT_EQ(core.FreeObjectSlots(), static_cast<int32_t>((areaLast - last) / 4));

  std::array<uint16_t, 10> before{};
  for (uint32_t s = 0; s < 10; ++s) before[s] = core.Read16(kSibling2Pointers + 2 * s);
  ASSERT_TRUE(core.InsertObject(0, Object(7, 2, 0x800, 0xFC, 3, 0x3F, 0x8000)));
  EXPECT_EQ(core.Objects()[0].extra, 7);  // no fresh extras in this game
  for (uint32_t s = 0; s < 10; ++s) {
    // Each later list moves by one 4-byte record.
    EXPECT_EQ(core.Read16(kSibling2Pointers + 2 * s), s <= 3 ? before[s] : before[s] + 4) << s;
  }
  // The new record takes the list head, the old record follows it, and then comes the terminator.
  EXPECT_EQ(ReadBytes(core, Sibling2Offset(listStart[3]), 10),
            Bytes({0x3F, 0x40, 0xFE, 0x83, 0x0A, 0x12, 0x11, 0x7F, 0xFF, 0xFF}));
}

// ---------------------------------------------------------------------------------------------
// First sibling game: per-stage tables of screen-column pointers to 10-byte records.

TEST(Sibling1ListsTest, ColumnsLoadAndStoreWithTheirScreenOffsets) {
  Bytes image = BlankImage(test::kSibling1Title);
  auto at = [](uint32_t bankOffset) {
    return LoRomToOffset(SnesAddress::InBank(0x85, bankOffset));
  };
  constexpr uint32_t kPointers = 0x2947C;
  // All six stage pointers, at image 0x2947C, name the same column table at bank offset 0x9000.
  for (uint32_t s = 0; s < 6; ++s) Put16(image, kPointers + 2 * s, 0x9000);
  // Three columns; the first pointer also marks the end of the column table.
  Put16(image, at(0x9000), 0x9006);
  // (0x9006 - 0x9000) / 2 = 3 columns, and column 0 starts right after the table.
  Put16(image, at(0x9002), 0x9100);
  Put16(image, at(0x9004), 0x9200);
  // Record layout as the expectations show: extra byte, type byte, then flags, x, y and param as
  // little-endian words. x is stored relative to its column, and each column adds 0x100.
  const Bytes record0 = {0x21, 0x42, 0x01, 0x80, 0x30, 0x00, 0x50, 0x01, 0x34, 0x12};
  const Bytes record1 = {0x05, 0x06, 0x00, 0x00, 0xF0, 0x00, 0x10, 0x00, 0x01, 0x00};
  const Bytes record2 = {0x07, 0x08, 0x02, 0x00, 0x00, 0x00, 0x20, 0x00, 0x02, 0x00};
  std::copy(record0.begin(), record0.end(), image.begin() + at(0x9006));
  // A 0xFF byte where the next record would start ends a column; column 2 holds only that byte and
  // so is empty.
  image[at(0x9010)] = 0xFF;
  std::copy(record1.begin(), record1.end(), image.begin() + at(0x9100));
  std::copy(record2.begin(), record2.end(), image.begin() + at(0x910A));
  image[at(0x9114)] = 0xFF;
  image[at(0x9200)] = 0xFF;

  QuelmCore core;
  ASSERT_EQ(LoadImage(core, image), 2);
  core.LoadStage(0);
  EXPECT_EQ(core.StageCount(), 6u);
  EXPECT_EQ(core.StageWidth(), 32);
  EXPECT_EQ(core.StageHeight(), 1);
  ASSERT_EQ(core.Objects().size(), 3u);
  // Capacity equals the object count, because this game has no free room.
  EXPECT_EQ(core.ObjectCapacity(), 3u);
  EXPECT_EQ(core.Objects()[0], Object(0x21, 0, 0x30, 0x150, 0x42, 0x1234, 0x8001));
  // Record 1 lies in column 1, so its x is 0xF0 + 0x100 = 0x1F0.
  EXPECT_EQ(core.Objects()[1], Object(0x05, 0, 0x1F0, 0x10, 0x06, 1, 0));
  EXPECT_EQ(core.Objects()[2], Object(0x07, 0, 0x100, 0x20, 0x08, 2, 2));

  core.MutableObjects()[1].x = 0x1A0;
  core.StoreObjects();
  // The stored x is column-relative again: 0x1A0 - 0x100 = 0xA0, written at the record's x word.
  EXPECT_EQ(ReadBytes(core, at(0x9100) + 4, 2), Bytes({0xA0, 0x00}));
  core.LoadStage(core.CurrentStage());
  EXPECT_EQ(core.Objects()[1].x, 0x1A0);

  // No free room and no insertions in this game.
  EXPECT_EQ(core.FreeObjectSlots(), 0);
  EXPECT_FALSE(core.InsertObject(0, core.Objects()[0]));

  // Stages 1, 3 and 4 have no objects whatever their pointers say.
  for (uint16_t stage : {1, 3, 4}) {
    core.LoadStage(stage);
    EXPECT_TRUE(core.Objects().empty()) << stage;
  }
  // Stage 2 reads the shared table again.
  core.LoadStage(2);
  EXPECT_EQ(core.Objects().size(), 3u);
}

}  // namespace
}  // namespace quelm

namespace quelm {
namespace {

// A generated image with a fixed seed. Loading and storing each of the 68 stages in turn must
// leave every byte as it was, with each list within its capacity.
TEST(StandInStagesTest, EveryStageLoadsAndStoresBackUnchanged) {
  sample::SampleRomOptions options;
  options.seed = 7;
  QuelmCore core;
  ASSERT_EQ(test::LoadImage(core, sample::BuildSampleRom(options)), 1);
  const Bytes before = test::ImageBytes(core);
  size_t total = 0;
  for (uint16_t stage = 0; stage < kMainStageCount; ++stage) {
    core.LoadStage(stage);
    EXPECT_GE(core.ObjectCapacity(), core.Objects().size()) << stage;
    total += core.Objects().size();
    core.StoreObjects();
  }
  // More objects than stages, so the round trip covers lists with records and not only empty ones.
  EXPECT_GT(total, kMainStageCount);
  EXPECT_EQ(test::ImageBytes(core), before);
  EXPECT_GE(core.FreeObjectSlots(), 0);
}

}  // namespace
}  // namespace quelm
