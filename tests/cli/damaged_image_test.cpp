// Damaged structures inside otherwise clean stand-in images, through the built quelm-randomizer
// and the same run in this process: a damaged list or block stops the expansion with a clear
// refusal, damage the expansion can work around gives a completed run, and no write ever falls
// outside the image. Also: an image taken as expanded whose stage links loop gives the status
// "Error" and is written all the same.
#include <algorithm>
#include <cstring>

#include "../support/bytes.h"
#include "../support/costly_images.h"
#include "hostile_fixture.h"
#include "platform/clock.h"
#include "rom/quelm_core.h"
#include "run/run.h"

namespace quelm::hostile {
namespace {

// Where the structures that the damaged images break lie in an unexpanded image.
constexpr SnesAddress kObjectListPointers =
    0x80D81B_snes;  // one word per stage, offsets in bank 0x85
constexpr SnesAddress kObjectBank = 0x850000_snes;
constexpr uint32_t kObjectAreaEnd = 0xBCF8;             // end of the object lists within bank 0x85
constexpr SnesAddress kStageLoadLists = 0x86889C_snes;  // first per-stage load-list table
constexpr SnesAddress kLoadListBank = 0x860000_snes;
constexpr uint32_t kStageCount = 68;
static_assert(LoRomToOffset(kObjectListPointers) == 0x581B);
static_assert(LoRomToOffset(kStageLoadLists) == 0x3089C);

// Where an already expanded image of the older generation carries its marker.
constexpr uint32_t kLegacyMarkerOffset = 0x187FC0;
constexpr char kLegacyMarker[] = "EXPANDED ROM  ";  // fourteen characters and the zero byte
constexpr uint32_t kLinkRecords = 0x104000;         // SNES 0xA0C000, 16 bytes per stage
constexpr uint32_t kCodeTextEnd = 0x107FB0;
static_assert(OffsetToLoRom(kLinkRecords) == 0xA0C000_snes);

using test::Get16;
using test::Get24;
using test::Put16;
using test::Put24;

// One entry of a load list: where its 3-byte source field lies and the block it names.
struct LoadListEntry {
  uint32_t sourceField = 0;  // image offset
  SnesAddress source;        // the packed block's length word
};

// The entries of the load list at SNES address `address`, read as the expansion reads them.
std::vector<LoadListEntry> EntriesOf(const std::vector<uint8_t>& image, SnesAddress address) {
  std::vector<LoadListEntry> entries;
  uint32_t at = LoRomToOffset(address);
  const uint16_t header = Get16(image, at);
  if (header == 0xFFFF) return entries;
  const uint32_t kind = header & 0xFCFFu;
  const uint32_t destSize = kind == 0 || kind == 2 || kind == 3 || kind == 0xA001 ? 2 : 3;
  for (at += 2; Get16(image, at) != 0xFFFF;) {
    if (kind == 2 && Get16(image, at) == 0xFFFE) {
      at += 9;
      continue;
    }
    entries.push_back({at + destSize, SnesAddress(Get24(image, at + destSize))});
    if (kind == 0xA001) break;
    at += destSize + 3;
  }
  return entries;
}

// The entries of the first stage load list (table 0x3089C) that has any.
std::vector<LoadListEntry> FirstStageListEntries(const std::vector<uint8_t>& image) {
  for (uint32_t s = 0; s < kStageCount; ++s) {
    const uint32_t word = Get16(image, LoRomToOffset(kStageLoadLists) + 2 * s);
    if (word == 0xFFFF) continue;
    std::vector<LoadListEntry> entries = EntriesOf(image, kLoadListBank.WithLow16(word));
    if (!entries.empty()) return entries;
  }
  return {};
}

// Image offsets of every stage's object list (pointer table at 0x581B, lists in bank 0x85).
std::vector<uint32_t> ObjectListOffsets(const std::vector<uint8_t>& image) {
  std::vector<uint32_t> lists;
  for (uint32_t s = 0; s < kStageCount; ++s) {
    lists.push_back(LoRomToOffset(
        kObjectBank.WithLow16(Get16(image, LoRomToOffset(kObjectListPointers) + 2 * s))));
  }
  return lists;
}

// --- The damaged images ------------------------------------------------------------------------

// The first block a stage list names gets a length word that runs its stream past the end of the
// 1 MB image: the entry points at the image's last two bytes, which hold the length 0xFFFF.
std::vector<uint8_t> BlockRunningPastTheEnd() {
  std::vector<uint8_t> image = CleanImage();
  const std::vector<LoadListEntry> entries = FirstStageListEntries(image);
  const uint32_t last = static_cast<uint32_t>(image.size()) - 2;
  Put24(image, entries.at(0).sourceField, OffsetToLoRom(last).value());
  Put16(image, last, 0xFFFF);
  return image;
}

// The first block a stage list names keeps its place, but its length word claims 0xFFFF bytes:
// the decoder reads on through whatever follows it.
std::vector<uint8_t> BlockWithOverlongStream() {
  std::vector<uint8_t> image = CleanImage();
  const std::vector<LoadListEntry> entries = FirstStageListEntries(image);
  Put16(image, LoRomToOffset(entries.at(0).source), 0xFFFF);
  return image;
}

// Every entry of a stage's first load list names a block at the very top of the address space,
// whose length word would straddle the end of the 4 MB image.
std::vector<uint8_t> ListSourcesAtTheTop() {
  std::vector<uint8_t> image = CleanImage();
  for (const LoadListEntry& e : FirstStageListEntries(image)) Put24(image, e.sourceField, 0xFFFFFF);
  return image;
}

// Every entry of a stage's first load list names a block in work RAM, outside the cartridge.
std::vector<uint8_t> ListSourcesInWorkRam() {
  std::vector<uint8_t> image = CleanImage();
  for (const LoadListEntry& e : FirstStageListEntries(image)) Put24(image, e.sourceField, 0x7E8000);
  return image;
}

// Every per-stage load-list table word points at the last word of bank 0x86, so the list headers
// straddle the bank's end.
std::vector<uint8_t> ListTablesAtTheBankEnd() {
  std::vector<uint8_t> image = CleanImage();
  for (uint32_t table : {0x3089Cu, 0x30B45u, 0x30000u, 0x3031Eu}) {
    for (uint32_t s = 0; s < kStageCount; ++s) Put16(image, table + 2 * s, 0xFFFE);
  }
  return image;
}

// The whole object-list area (first list to the area's end) holds records that are never a
// terminator: no list ends where it should.
std::vector<uint8_t> ObjectListsWithoutTerminator() {
  std::vector<uint8_t> image = CleanImage();
  const std::vector<uint32_t> lists = ObjectListOffsets(image);
  const uint32_t from = *std::min_element(lists.begin(), lists.end());
  const uint32_t to = LoRomToOffset(kObjectBank.WithLow16(kObjectAreaEnd));
  static constexpr uint8_t kRecord[6] = {0x11, 0x00, 0x21, 0x00, 0x01, 0x02};
  for (uint32_t at = from; at < to; ++at) image.at(at) = kRecord[(at - from) % 6];
  return image;
}

// Every stage's object list pointer names the last bytes of bank 0x85, so the first record
// straddles the bank's end and nothing there terminates it.
std::vector<uint8_t> ObjectPointersAtTheBankEnd() {
  std::vector<uint8_t> image = CleanImage();
  for (uint32_t s = 0; s < kStageCount; ++s) {
    Put16(image, LoRomToOffset(kObjectListPointers) + 2 * s, 0xFFFD);
  }
  return image;
}

// A stand-in expanded by the engine, carrying the older expansion marker, so that the run takes
// it as expanded and uses it as it is.
std::vector<uint8_t> LegacyExpandedImage(bool breakLastStageExit) {
  QuelmCore core;
  core.LoadFromBytes(CleanImage());
  EXPECT_NE(core.Identify(), 0);
  EXPECT_TRUE(core.Expand());
  std::vector<uint8_t> image(core.Image().begin(), core.Image().end());
  std::memcpy(image.data() + kLegacyMarkerOffset, kLegacyMarker, sizeof kLegacyMarker);
  EXPECT_GE(Get16(image, 0x107FCE), 3);  // so the object lists are read from bank 0xA1
  const uint32_t lastExit = kLinkRecords + 16 * (kStageCount - 1);
  EXPECT_EQ(image.at(lastExit), kStageCount);      // stage 67 leads out of the game's stages
  if (breakLastStageExit) image.at(lastExit) = 0;  // back to the first stage: the links loop
  return image;
}

// Damaged structures inside an otherwise clean image. A damaged list or block stops the
// expansion with a clear refusal; damage the expansion can still work around gives a run that
// completes and writes its image.
TEST_F(HardeningTest, DamagedStructuresGiveARefusalOrACompletedRun) {
  struct Case {
    const char* name;
    std::vector<uint8_t> (*make)();
    bool completes;  // false: refused with "Error opening or expanding ROM", exit 1
  };
  const Case cases[] = {
      {"packed block whose length word runs past the image end", BlockRunningPastTheEnd, false},
      // The decoder reads on through the following data and stays within its 128 KB: the block
      // is stored as it decodes.
      {"packed block whose length word claims 0xFFFF bytes", BlockWithOverlongStream, true},
      // An address in bank 0xA0 or above counts as already in the new space and stays as it is.
      {"load list naming blocks at the top of the address space", ListSourcesAtTheTop, true},
      {"load list naming blocks in work RAM", ListSourcesInWorkRam, false},
      {"load-list tables pointing at the end of their bank", ListTablesAtTheBankEnd, false},
      {"object lists without terminator", ObjectListsWithoutTerminator, false},
      {"object list pointers at the end of their bank", ObjectPointersAtTheBankEnd, false},
      // Decoding work is limited: such lists would otherwise keep the run busy for minutes.
      {"load lists naming a thousand packed blocks that never fit",
       [] { return testing_support::ManyLargeBlocks(1000); }, false},
      // An image taken as expanded is used as it is; its index stops decoding in time.
      {"expanded image naming one packed block thousands of times",
       testing_support::ExpandedImageNamingOneBlockThousandsOfTimes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> image = c.make();
    ASSERT_FALSE(image.empty());
    ASSERT_NE(image, CleanImage());
    const fs::path rom = Put("damaged.smc", image);
    Watch(rom);
    const std::set<std::string> before = Listing(dir_);
    const Outcome o = Run({"randomize", rom.string(), "--seed", "1a2b3c4d", "-o", "out.smc"});
    if (c.completes) {
      EXPECT_TRUE(o.exitCode == 0 || o.exitCode == 3) << Describe(o);
      EXPECT_EQ(Lines(o.out).size(), 3u) << Describe(o);
      EXPECT_EQ(fs::file_size(dir_ / "out.smc"), 0x400000u);
      fs::remove(dir_ / "out.smc");
    } else {
      EXPECT_EQ(o.exitCode, 1) << Describe(o);
      EXPECT_EQ(o.err, kOpenOrExpandFailed) << Describe(o);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
    }
    // The same run in this process: no write fell outside the image.
    QuelmCore core;
    const std::vector<uint8_t> file = ReadBytes(rom);
    RunOptions options = DefaultRunOptions();
    options.seedText = "1a2b3c4d";
    const bool prepared = PrepareSource(core, file);
    EXPECT_EQ(prepared, c.completes);
    if (prepared) {
      EXPECT_TRUE(RunPasses(core, options, SystemSecondsSinceEpoch).produced);
    }
    EXPECT_EQ(core.OutOfRangeWrites(), 0u);
    watched_.pop_back();
    fs::remove(rom);
  }
}

// --- The status "Error" --------------------------------------------------------------------------

TEST_F(HardeningTest, StageOrderErrorStillWritesTheImage) {
  struct Case {
    const char* name;
    bool breakExit;
    std::vector<std::string> options;
    int exitCode;
    const char* status;
  };
  const Case cases[] = {
      {"links intact", false, {}, 0, "Ready"},
      {"stage 67 leads back to stage 0", true, {}, 3, "Error"},
      {"stage 67 leads back, stage order off", true, {"--no-stage-order"}, 0, "Ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path rom = Put("expanded.smc", LegacyExpandedImage(c.breakExit));
    Watch(rom);
    std::vector<std::string> args = {"randomize", rom.string(), "--seed",
                                     "1a2b3c4d",  "-o",         "out.smc"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, c.exitCode) << Describe(o);
    EXPECT_EQ(o.err, "");
    const std::vector<std::string> lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 3u) << Describe(o);
    EXPECT_EQ(lines[2], c.status);
    // The image is written all the same, with the code text in it.
    const std::vector<uint8_t> out = ReadBytes(dir_ / "out.smc");
    ASSERT_EQ(out.size(), 0x400000u);
    const std::string code = lines[0];
    EXPECT_EQ(std::string(out.begin() + kCodeTextEnd - code.size(), out.begin() + kCodeTextEnd),
              code);
    EXPECT_EQ(out[kCodeTextEnd], 0);
    fs::remove(dir_ / "out.smc");
    watched_.pop_back();
  }
}

}  // namespace
}  // namespace quelm::hostile
