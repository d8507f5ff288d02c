/*
 * Makes the changes to stages 14, 27, 28 and 29 that reversed neighbours rely on, one stage at a
 * time in that order. Each step loads its stage and stores any object changes before the next
 * stage is loaded.
 */
#include <array>

#include "stages/reversal_edits.h"
#include "stages/reversal_support.h"

namespace quelm {

namespace {

// A door object's parameter record: leads through exit 1.
constexpr uint8_t kDoorValue = 3;
constexpr uint8_t kBackExit = 1;
constexpr uint16_t kDoorWord = 12;

constexpr std::array<EntranceWord, 5> kStage27EndEntrance{
    {{0, 0x010A}, {1, 0x0080}, {2, 0x0055}, {3, 0x0060}, {5, 0x0060}}};
constexpr std::array<EntranceWord, 8> kStage29EndEntrance{
    {{0, 0x018A}, {7, 2}, {1, 0x06E0}, {2, 0x0045}, {3, 0x0600}, {4, 0}, {5, 0x04D0}, {6, 0}}};

// Stage 14: a second door near the start, with its own parameter record.
void PrepareStage14(QuelmCore& core) {
  core.LoadStage(14);
  // Inserts a copy of object 20 at index 1. After sorting, the object at index 2 is the one given
  // parameter record 22.
  InsertMovedCopy(core, 20, 1, 0x0018, 0x0080);
  core.SortObjects();
  if (StageObject* door = ObjectAt(core, 2)) door->param = 22;
  core.StoreObjects();
  SetParamRecord(core, 22, kDoorValue, kBackExit, kDoorWord);
}

void PrepareStage27(QuelmCore& core) {
  core.LoadStage(27);
  InsertMovedCopy(core, 23, 20, 0x008C, 0x005C);
  core.SortObjects();
  // After sorting, object 3 gets 22 in its extra field.
  if (StageObject* object = ObjectAt(core, 3)) object->extra = 22;
  core.StoreObjects();
  SetEntranceWords(core, 27, 1, kStage27EndEntrance);
}

void PrepareStage28(QuelmCore& core) {
  core.LoadStage(28);
  // The copy is built and record 21 written even when object 20 is missing; only the insert
  // depends on it.
  const StageObject* source = ObjectAt(core, 20);
  StageObject copy = source ? *source : StageObject{};
  copy.x = 0x09E0;
  copy.y = 0x001C;
  copy.param = 21;
  SetParamRecord(core, 21, 4, kBackExit, 0x09F5);
  if (source) core.InsertObject(20, copy);
  core.SortObjects();
  core.StoreObjects();
}

void PrepareStage29(QuelmCore& core) {
  core.LoadStage(29);
  SetEntranceWords(core, 29, 1, kStage29EndEntrance);
}

}  // namespace

void PrepareReversal(QuelmCore& core) {
  PrepareStage14(core);
  PrepareStage27(core);
  PrepareStage28(core);
  PrepareStage29(core);
}

}  // namespace quelm
