/*
 * Small helpers shared by the reversal edits: object access by index that tolerates missing
 * objects, and writers for parameter records, entrance records, exit entries and layout blocks at
 * offsets QuelmCore computes.
 */
#include "stages/reversal_support.h"

namespace quelm {

namespace {
constexpr uint32_t kEntranceRecordSize = 32;
}  // namespace

StageObject* ObjectAt(QuelmCore& core, size_t n) {
  // Returns null past the end, so callers skip their edits on stages with fewer objects.
  return n < core.Objects().size() ? &core.MutableObjects()[n] : nullptr;
}

void InsertMovedCopy(QuelmCore& core, size_t from, uint32_t at, uint16_t x, uint16_t y) {
  const StageObject* source = ObjectAt(core, from);
  if (!source) return;
  // The copy is taken before InsertObject, so the insert cannot alter what is inserted.
  StageObject copy = *source;
  copy.x = x;
  copy.y = y;
  core.InsertObject(at, copy);
}

StageObject* LastObject(QuelmCore& core) {
  return core.Objects().empty() ? nullptr : &core.MutableObjects().back();
}

void SetParamRecord(QuelmCore& core, uint32_t n, uint8_t value, uint8_t exit, uint16_t word) {
  // A parameter record is four bytes: value, exit, then a 16-bit word at +2.
  const uint32_t at = core.StageEntry4Offset(n);
  core.Write8(at, value);
  core.Write8(at + 1, exit);
  core.Write16(at + 2, word);
}

void SetEntranceWords(QuelmCore& core, uint16_t stage, uint32_t record,
                      std::span<const EntranceWord> words) {
  const uint32_t at = core.StageEntry32Offset(record, stage);
  for (const EntranceWord& w : words) core.Write16(at + 2u * w.word, w.value);
}

void MarkEntranceReversed(QuelmCore& core, uint16_t stage, uint32_t record) {
  const uint32_t at = core.StageEntry32Offset(record, stage);
  // Keeps the low byte and sets the high byte to 0x01, so 0x000A becomes 0x010A and 0x018A is
  // unchanged.
  const uint16_t word0 = static_cast<uint16_t>((core.Read16(at) & 0x00FF) | 0x0100);
  core.Write16(at, word0);
}

void CopyEntranceRecord(QuelmCore& core, uint16_t stage, uint32_t from, uint32_t to) {
  // MoveBytes takes the destination first, so record `to` receives the 32 bytes of record `from`.
  core.MoveBytes(core.StageEntry32Offset(to, stage), core.StageEntry32Offset(from, stage),
                 kEntranceRecordSize);
}

void SetExitEntrance(QuelmCore& core, uint16_t stage, uint32_t exit, uint8_t entrance) {
  // An exit entry is two bytes, and the entrance number goes in the second.
  core.Write8(core.StageEntry2Offset(exit, stage) + 1, entrance);
}

void SetLayoutBlocks(QuelmCore& core, std::span<const LayoutBlockEdit> blocks) {
  for (const LayoutBlockEdit& b : blocks) {
    core.SetLayoutBlock(b.screenColumn, b.screenRow, b.blockColumn, b.blockRow, b.value);
  }
}

}  // namespace quelm
