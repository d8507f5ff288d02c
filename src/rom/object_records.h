#pragma once
// Record formats of the stage object lists of the three games, as they lie in the image.
#include <array>
#include <cstdint>

#include "rom/lorom.h"
#include "rom/stage_object.h"

namespace quelm {

// Where each game keeps its table of 16-bit list pointers, one per stage (offsets within
// objectBank).
constexpr SnesAddress kMainObjectPointerTable = 0x80D81B_snes;      // image offset 0x00581B
constexpr SnesAddress kSibling1ObjectPointerTable = 0x85947C_snes;  // image offset 0x02947C
constexpr SnesAddress kSibling2ObjectPointerTable = 0x81AE9A_snes;  // image offset 0x00AE9A

constexpr uint32_t kMainRecordSize = 6;
constexpr uint32_t kSibling2RecordSize = 4;
constexpr uint32_t kSibling1RecordSize = 10;

using MainRecord = std::array<uint8_t, kMainRecordSize>;
using Sibling2Record = std::array<uint8_t, kSibling2RecordSize>;
using Sibling1Record = std::array<uint8_t, kSibling1RecordSize>;

// Main game: a list ends with a record whose first four bytes are 0xFF.
constexpr bool IsMainTerminator(const MainRecord& r) {
  return r[0] == 0xFF && r[1] == 0xFF && r[2] == 0xFF && r[3] == 0xFF;
}
StageObject DecodeMainRecord(const MainRecord& r);
// Overwrites `r` with the object's record. Kind 3 records are never rewritten: returns false and
// leaves `r` as it is.
bool EncodeMainRecord(const StageObject& object, MainRecord& r);

// Second sibling game: a list ends with the word 0xFFFF.
constexpr bool IsSibling2Terminator(const Sibling2Record& r) {
  return r[0] == 0xFF && r[1] == 0xFF;
}
StageObject DecodeSibling2Record(const Sibling2Record& r);
Sibling2Record EncodeSibling2Record(const StageObject& object);

// First sibling game: records of one screen column; `column` turns the stored position into
// pixels of the stage. A column ends with a record whose first byte is 0xFF.
StageObject DecodeSibling1Record(const Sibling1Record& r, uint32_t column);
Sibling1Record EncodeSibling1Record(const StageObject& object, uint32_t column);

}  // namespace quelm
