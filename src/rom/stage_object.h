#pragma once
#include <cstdint>

namespace quelm {

// One placed object of the current stage, as decoded from the stage's object list.
struct StageObject {
  uint16_t extra = 0;  // 8-bit value kept with the record; unique among a stage's kind 1/2 objects
  uint8_t kind = 0;    // record kind 0..3
  uint16_t x = 0;      // pixels
  uint16_t y = 0;      // pixels
  uint16_t type = 0;
  uint16_t param = 0;
  uint16_t spare = 0;  // always 0 after loading; never stored
  uint16_t flags = 0;  // remaining bits of the record

  bool operator==(const StageObject&) const = default;
};

}  // namespace quelm
