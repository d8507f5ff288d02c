#pragma once
// Small edits the stage reversal makes over and over: loading a stage, reaching objects by
// number without ever leaving the list, filling object parameter and entrance records, and
// writing layout blocks from tables.
#include <cstddef>
#include <cstdint>
#include <span>

#include "rom/quelm_core.h"

namespace quelm {

// Object #n of the current list, or null when the list is shorter.
StageObject* ObjectAt(QuelmCore& core, size_t n);
// The last object of the current list, or null when it is empty.
StageObject* LastObject(QuelmCore& core);

// Inserts a copy of object #from, moved to (x, y), at position `at`; nothing when the list has no
// object #from. The insertion's own refusal (no free record) is not checked, as in the game data
// edits that use it.
void InsertMovedCopy(QuelmCore& core, size_t from, uint32_t at, uint16_t x, uint16_t y);

// Record n of the current stage's object parameter table: two bytes and a word.
void SetParamRecord(QuelmCore& core, uint32_t n, uint8_t value, uint8_t exit, uint16_t word);

// Sixteen 16-bit words per entrance record; `word` is the word's number.
struct EntranceWord {
  uint8_t word;
  uint16_t value;
};
void SetEntranceWords(QuelmCore& core, uint16_t stage, uint32_t record,
                      std::span<const EntranceWord> words);
// Sets the reversed flag (high byte of word 0) of an entrance record to 1, keeping the low byte.
void MarkEntranceReversed(QuelmCore& core, uint16_t stage, uint32_t record);
// Copies a whole 32-byte entrance record of a stage over another of the same stage.
void CopyEntranceRecord(QuelmCore& core, uint16_t stage, uint32_t from, uint32_t to);
// Sets the entrance byte of one exit of a stage's link record.
void SetExitEntrance(QuelmCore& core, uint16_t stage, uint32_t exit, uint8_t entrance);

// One layout block of the stage loaded last.
struct LayoutBlockEdit {
  int8_t screenColumn, screenRow, blockColumn, blockRow;
  uint16_t value;
};
void SetLayoutBlocks(QuelmCore& core, std::span<const LayoutBlockEdit> blocks);

}  // namespace quelm
