/*
 * Holds the per-stage edits that make single stages playable backwards, chosen by stage number
 * from kStageEdits. Most edits load the stage into the core, change objects by index, then sort
 * and store them. Layout blocks, entrance words, parameter records and code patches are written to
 * the image directly. Some edits load a neighbouring stage as well, so the loaded stage afterwards
 * may not be the one asked for.
 */
#include "stages/reversal_edits.h"

#include <array>

#include "rom/lorom.h"
#include "stages/reversal_patches.h"
#include "stages/reversal_support.h"

namespace quelm {

namespace {

// Parameter record of a door that leads back through exit 1.
constexpr uint8_t kDoorValue = 3;
constexpr uint8_t kBackExit = 1;
constexpr uint16_t kDoorWord = 12;

// Entrance words the alternative entrances of stages 28 and 51 are re-entered through.
constexpr SnesAddress kStage30Reentry = 0x86B638_snes;  // image offset 0x33638
constexpr SnesAddress kStage54Reentry = 0x86B620_snes;  // image offset 0x33620
// Compile-time checks that LoRomToOffset gives the image offsets noted beside the addresses.
static_assert(LoRomToOffset(kStage30Reentry) == 0x33638);
static_assert(LoRomToOffset(kStage54Reentry) == 0x33620);

// The moving platforms of stages 56 and 58 that may run the other way.
constexpr uint8_t kPlatformKind = 2;
// EditStage57 only touches objects matching all three of these values.
constexpr uint16_t kPlatformType = 0x7C;
constexpr uint16_t kPlatformParam = 2;

// Each entry names a screen, a block in it and the value SetLayoutBlocks writes there. Entries
// apply in order, so a later one wins on a repeated block.
constexpr std::array<LayoutBlockEdit, 6> kStage6Blocks{{{5, 0, 3, 4, 0x803F},
                                                        {5, 0, 4, 4, 0x0004},
                                                        {5, 0, 6, 5, 0x003F},
                                                        {5, 0, 7, 5, 0x0029},
                                                        {5, 0, 6, 6, 0x0004},
                                                        {5, 0, 7, 6, 0x0004}}};
constexpr std::array<LayoutBlockEdit, 18> kStage12Blocks{{
    {5, 0, 5, 5, 0x0000},
    {5, 0, 6, 5, 0x0043},
    {5, 0, 7, 5, 0x0000},
    {5, 0, 5, 6, 0x0052},
    {5, 0, 6, 6, 0x0052},
    {5, 0, 7, 6, 0x0052},
    {7, 1, 2, 0, 0x0000},
    {7, 1, 3, 0, 0x803A},
    {7, 1, 4, 0, 0x003A},
    {7, 1, 2, 1, 0x0050},
    {7, 1, 3, 1, 0xC03A},
    {7, 1, 4, 1, 0x403A},
    {7, 1, 1, 3, 0x003F},
    {7, 1, 2, 3, 0x0000},
    {7, 1, 1, 4, 0x004E},
    {7, 1, 2, 4, 0x0050},
    {10, 1, 0, 4, 0x8023},
    {10, 1, 0, 5, 0x0043},
}};
constexpr std::array<LayoutBlockEdit, 4> kStage14Blocks{
    {{1, 0, 1, 2, 0x0000}, {1, 0, 0, 3, 0x001D}, {1, 0, 1, 3, 0x0007}, {1, 0, 0, 4, 0x0000}}};
constexpr std::array<LayoutBlockEdit, 2> kStage29Blocks{
    {{0, 0, 6, 3, 0x0007}, {0, 0, 6, 4, 0x0058}}};
constexpr std::array<LayoutBlockEdit, 2> kStage36Blocks{
    {{0, 3, 4, 5, 0x0005}, {0, 3, 4, 6, 0x0031}}};
constexpr std::array<LayoutBlockEdit, 9> kStage39Blocks{{{2, 0, 3, 2, 0x000D},
                                                         {2, 0, 4, 2, 0x0055},
                                                         {2, 0, 5, 2, 0x0000},
                                                         {2, 0, 3, 3, 0x003B},
                                                         {2, 0, 4, 3, 0x0062},
                                                         {2, 0, 5, 3, 0x0000},
                                                         {2, 0, 6, 2, 0x0000},
                                                         {2, 0, 7, 2, 0x0000},
                                                         {2, 0, 7, 3, 0x0067}}};
constexpr std::array<LayoutBlockEdit, 14> kStage47Blocks{{
    {0, 0, 0, 0, 0x000B},
    {0, 0, 1, 0, 0x0009},
    {0, 0, 0, 1, 0x000D},
    {0, 0, 1, 1, 0x000C},
    {0, 0, 0, 2, 0x000F},
    {0, 0, 1, 2, 0x000E},
    {0, 0, 0, 3, 0x0000},
    {0, 0, 0, 4, 0x003B},
    {0, 0, 1, 4, 0x803A},
    {0, 0, 2, 4, 0x002F},
    {0, 0, 3, 4, 0x0000},
    {0, 0, 1, 5, 0x803D},
    {0, 0, 2, 5, 0x803C},
    {0, 0, 3, 5, 0x002F},
}};
constexpr std::array<LayoutBlockEdit, 1> kStage50Blocks{{{2, 0, 3, 3, 0x0000}}};
constexpr std::array<LayoutBlockEdit, 5> kStage51Blocks{{{0, 0, 2, 3, 0x0000},
                                                         {0, 0, 2, 4, 0x002D},
                                                         {1, 0, 0, 3, 0x002E},
                                                         {1, 0, 0, 4, 0x002C},
                                                         {1, 0, 0, 5, 0x003C}}};

// Pairs of word index and value. SetEntranceWords writes each value at the record start plus twice
// the index, so word 12 lands 24 bytes in.
constexpr std::array<EntranceWord, 1> kStage10EndEntrance{{{12, 0x01E0}}};
constexpr std::array<EntranceWord, 8> kStage11EndEntrance{{{0, 0x0180},
                                                           {7, 2},
                                                           {1, 0x07D0},
                                                           {2, 0x03B1},
                                                           {3, 0x0700},
                                                           {4, 0x0320},
                                                           {5, 0x0700},
                                                           {6, 0x0320}}};
constexpr std::array<EntranceWord, 9> kStage12EndEntrance{{{0, 0x0180},
                                                           {7, 2},
                                                           {1, 0x0EE0},
                                                           {2, 0x0145},
                                                           {3, 0x0E00},
                                                           {4, 0x00D5},
                                                           {5, 0x0599},
                                                           {6, 0x00BA},
                                                           {12, 0x0120}}};
constexpr std::array<EntranceWord, 4> kStage21Entrances{
    {{1, 0x0050}, {2, 0x0080}, {3, 0x0030}, {4, 0x0060}}};
constexpr std::array<EntranceWord, 8> kStage22EndEntrance{
    {{0, 0x018A}, {7, 2}, {1, 0x07C0}, {2, 0x00A5}, {3, 0x0700}, {4, 0}, {5, 0x0700}, {6, 0}}};
constexpr std::array<EntranceWord, 8> kStage25EndEntrance{
    {{0, 0x018A}, {7, 2}, {1, 0x07CA}, {2, 0x0085}, {3, 0x0700}, {4, 0}, {5, 0x0700}, {6, 0}}};
// Written on its own after the stage's objects are stored, zeroing word 12 of entrance record 1.
constexpr std::array<EntranceWord, 1> kStage25Word12{{{12, 0}}};

// The last object becomes a door back through exit 1 at (x, y), with parameter record `record`.
void MakeLastObjectDoor(QuelmCore& core, uint16_t x, uint16_t y, uint16_t record) {
  // With no objects, only the parameter record is written and no door is set.
  if (StageObject* door = LastObject(core)) {
    door->x = x;
    door->y = y;
    door->param = record;
  }
  SetParamRecord(core, record, kDoorValue, kBackExit, kDoorWord);
}

// Called once all object changes of an edit are made, so sorting and storing see every change.
void SortAndStore(QuelmCore& core) {
  core.SortObjects();
  core.StoreObjects();
}

void EditStage6(QuelmCore& core, RandomSource&) {
  core.LoadStage(6);
  // The size check makes sure index 28 exists; the layout blocks are written either way.
  if (core.Objects().size() > 28) {
    core.MutableObjects()[28].y = 0x00A0;
    SortAndStore(core);
  }
  SetLayoutBlocks(core, kStage6Blocks);
}

void EditStage10(QuelmCore& core, RandomSource&) {
  core.LoadStage(10);
  if (StageObject* o = ObjectAt(core, 1)) {
    o->x = 0x076A;
    o->y = 0x0236;
  }
  // Object 29 becomes the door that uses parameter record 23, which is written next even when the
  // object is missing.
  if (StageObject* o = ObjectAt(core, 29)) {
    o->x = 0x0080;
    o->y = 0x0080;
    o->param = 23;
  }
  SetParamRecord(core, 23, kDoorValue, kBackExit, kDoorWord);
  SortAndStore(core);
  // Changes only word 12 of entrance record 1 of stage 10.
  SetEntranceWords(core, 10, 1, kStage10EndEntrance);
}

void EditStage11(QuelmCore& core, RandomSource&) {
  core.LoadStage(11);
  if (StageObject* o = ObjectAt(core, 2)) {
    o->x = 0x0780;
    o->y = 0x03D0;
  }
  // After object 2 is moved, the last object in the loaded list becomes the door with record 24.
  MakeLastObjectDoor(core, 0x0030, 0x0030, 24);
  SetEntranceWords(core, 11, 1, kStage11EndEntrance);
  SortAndStore(core);
}

void EditStage12(QuelmCore& core, RandomSource&) {
  core.LoadStage(12);
  SetLayoutBlocks(core, kStage12Blocks);
  MakeLastObjectDoor(core, 0x0030, 0x0080, 25);
  SetEntranceWords(core, 12, 1, kStage12EndEntrance);
  SortAndStore(core);
}

void EditStage14(QuelmCore& core, RandomSource&) {
  core.LoadStage(14);
  // Copies object 17 to (0x0348, 0x0058) and inserts the copy at index 17.
  InsertMovedCopy(core, 17, 17, 0x0348, 0x0058);
  SortAndStore(core);
  SetLayoutBlocks(core, kStage14Blocks);
}

void EditStage21(QuelmCore& core, RandomSource&) {
  core.LoadStage(21);
  // Changes no objects, so nothing is stored. Entrance records 0 and 1 get the same four words.
  WriteBytePatches(core, ReversalCodePatches(21));
  SetEntranceWords(core, 21, 0, kStage21Entrances);
  SetEntranceWords(core, 21, 1, kStage21Entrances);
}

void EditStage22(QuelmCore& core, RandomSource&) {
  core.LoadStage(22);
  if (StageObject* o = ObjectAt(core, 1)) o->x = 0x07E0;
  // Only x and the parameter change; the door keeps its y.
  if (StageObject* door = LastObject(core)) {
    door->x = 0x0010;
    door->param = 26;
  }
  SetParamRecord(core, 26, kDoorValue, kBackExit, kDoorWord);
  SetEntranceWords(core, 22, 1, kStage22EndEntrance);
  WriteBytePatches(core, ReversalCodePatches(22));
  SortAndStore(core);
}

void EditStage25(QuelmCore& core, RandomSource&) {
  core.LoadStage(25);
  MakeLastObjectDoor(core, 0x0020, 0x0160, 27);
  SetEntranceWords(core, 25, 1, kStage25EndEntrance);
  SortAndStore(core);
  SetEntranceWords(core, 25, 1, kStage25Word12);
}

// Entrance 3 becomes a reversed copy of entrance 2, and the stage that leads back into it
// (30 or 54) enters there.
void AddReversedReentry(QuelmCore& core, uint16_t stage, uint16_t from, uint32_t fromExit,
                        SnesAddress reentryWord) {
  // Record 3 starts as a byte copy of record 2. Only the high byte of its word 0 is then set to
  // mark it reversed.
  CopyEntranceRecord(core, stage, 2, 3);
  MarkEntranceReversed(core, stage, 3);
  // The neighbour stage is loaded before its exit is repointed, and it stays loaded afterwards.
  core.LoadStage(from);
  SetExitEntrance(core, from, fromExit, 3);
  // The re-entry word is set to the new entrance number, 3.
  core.Write16(LoRomToOffset(reentryWord), 3);
}

void EditStage28(QuelmCore& core, RandomSource&) {
  core.LoadStage(28);
  // Stage 30 leads back through its exit 1 into the new entrance 3 of stage 28.
  AddReversedReentry(core, 28, 30, 1, kStage30Reentry);
}

void EditStage29(QuelmCore& core, RandomSource&) {
  core.LoadStage(29);
  SetLayoutBlocks(core, kStage29Blocks);
}

void EditStage36(QuelmCore& core, RandomSource&) {
  core.LoadStage(36);
  SetLayoutBlocks(core, kStage36Blocks);
  core.SetLayoutType(7, 36);
}

void EditStage39(QuelmCore& core, RandomSource&) {
  core.LoadStage(39);
  // The check only needs index 24, which also covers index 20.
  if (core.Objects().size() > 24) {
    core.MutableObjects()[20].x = 0x02B0;
    core.MutableObjects()[24].y = 0x0040;
    SortAndStore(core);
  }
  SetLayoutBlocks(core, kStage39Blocks);
}

void EditStage47(QuelmCore& core, RandomSource&) {
  core.LoadStage(47);
  // The object change and store run only when the stage has more than 36 objects; the layout
  // blocks are written either way.
  if (core.Objects().size() > 36) {
    core.MutableObjects()[1].y = 0x002C;
    SortAndStore(core);
  }
  SetLayoutBlocks(core, kStage47Blocks);
}

void EditStage50(QuelmCore& core, RandomSource&) {
  core.LoadStage(50);
  if (core.Objects().size() > 25) {
    core.MutableObjects()[13].x = 0x00B0;
    SortAndStore(core);
  }
  SetLayoutBlocks(core, kStage50Blocks);
}

void EditStage51(QuelmCore& core, RandomSource&) {
  core.LoadStage(51);
  // Layout blocks go first; the re-entry then loads stage 54.
  SetLayoutBlocks(core, kStage51Blocks);
  // Stage 54 leads back into 51 through its exit 0.
  AddReversedReentry(core, 51, 54, 0, kStage54Reentry);
}

// Narrower layout types; the stage is not loaded.
void EditStage52(QuelmCore& core, RandomSource&) {
  core.SetLayoutType(8, 52);
}
void EditStage56(QuelmCore& core, RandomSource&) {
  core.SetLayoutType(8, 56);
}

// Stage 57 is reached from both sides: each moving platform of its neighbours 56 and 58 may
// run the other way (parameter 3), decided by a coin toss per platform.
void EditStage57(QuelmCore& core, RandomSource& rng) {
  // Stages 56 and 58 are loaded, edited and stored one after the other, so stage 58 is the loaded
  // stage when the code patches are written.
  for (uint16_t stage : {uint16_t{56}, uint16_t{58}}) {
    core.LoadStage(stage);
    for (StageObject& o : core.MutableObjects()) {
      if (o.kind == kPlatformKind && o.type == kPlatformType && o.param == kPlatformParam) {
        // One real is drawn per matching platform, in object order, with stage 56 first. Setting
        // bit 0 turns parameter 2 into 3. A platform already at 3 no longer matches, so it is
        // never tossed again.
        if (rng.Real(0.0, 1.0) < 0.5) o.param |= 1;
      }
    }
    core.StoreObjects();
  }
  WriteBytePatches(core, ReversalCodePatches(57));
}

// Pairs a stage number with its edit. Every edit takes the RandomSource even when it does not use
// it, so all edits share one function pointer type.
struct StageEdit {
  uint16_t stage;
  void (*edit)(QuelmCore&, RandomSource&);
};

// One entry per stage with edits, in ascending stage order. Stage 57's edit changes stages 56 and
// 58 as well.
constexpr std::array<StageEdit, 18> kStageEdits{{
    {6, EditStage6},
    {10, EditStage10},
    {11, EditStage11},
    {12, EditStage12},
    {14, EditStage14},
    {21, EditStage21},
    {22, EditStage22},
    {25, EditStage25},
    {28, EditStage28},
    {29, EditStage29},
    {36, EditStage36},
    {39, EditStage39},
    {47, EditStage47},
    {50, EditStage50},
    {51, EditStage51},
    {52, EditStage52},
    {56, EditStage56},
    {57, EditStage57},
}};

}  // namespace

std::span<const BytePatch> ReversalCodePatches(uint16_t stage) {
  // Returns spans over the constant patch tables, which stay valid for the program's run. Other
  // stages get an empty span.
  switch (stage) {
    case 21:
      return reversal_patches::kStage21Patches;
    case 22:
      return reversal_patches::kStage22Patches;
    case 57:
      return reversal_patches::kStage57Patches;
    default:
      return {};
  }
}

void ApplyReversalEdits(QuelmCore& core, RandomSource& rng, uint16_t stage) {
  // Scans the whole table and runs every entry for the stage; a stage with no entry is left as it
  // is.
  for (const StageEdit& e : kStageEdits) {
    if (e.stage == stage) e.edit(core, rng);
  }
}

}  // namespace quelm
