#pragma once
// The object lists of the stand-in stages: what each stage holds and how its records are encoded.
#include <cstdint>
#include <vector>

#include "sample_rom/sample_rom.h"

namespace quelm::sample {

// One placed object before encoding. For kind 3 the fields type, param and extra carry the bits
// the game does not read for that kind (they are stored like kinds 0 and 2).
struct SampleObject {
  uint8_t kind = 0;
  uint16_t x = 0, y = 0;
  uint8_t type = 0, param = 0, extra = 0, flags = 0;
};

// The objects of one stage in list order (sorted by the stage's own sort key, as the game keeps
// them), drawn from `rng`.
std::vector<SampleObject> MakeStageObjects(uint32_t stage, SampleRandom& rng);

// The main game's 6-byte record of one object.
void EncodeObject(const SampleObject& object, uint8_t out[6]);

// A stage's whole list: its records, the terminator record and `spareRecords` free records.
std::vector<uint8_t> EncodeObjectList(const std::vector<SampleObject>& objects,
                                      uint32_t spareRecords, SampleRandom& rng);

}  // namespace quelm::sample
