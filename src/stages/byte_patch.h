#pragma once
// Runs of bytes written into the game's code at fixed places, kept as constexpr rows.
#include <cstdint>
#include <span>

#include "rom/quelm_core.h"

namespace quelm {

struct BytePatch {
  SnesAddress address;  // of the first byte
  std::span<const uint8_t> bytes;
};

// Writes the rows in table order (a later row may overwrite an earlier one).
inline void WriteBytePatches(QuelmCore& core, std::span<const BytePatch> rows) {
  for (const BytePatch& row : rows) core.WriteBytes(LoRomToOffset(row.address), row.bytes);
}

}  // namespace quelm
