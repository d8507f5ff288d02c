#pragma once
// The one reading of a patch's actions: every number and every bound is checked before the
// action is handed on, so what a visitor is given always lies within source, target and patch.
#include <cstdint>
#include <span>

#include "formats/bps.h"
#include "formats/bps_actions.h"
#include "formats/bps_number.h"

namespace quelm::bps_internal {

// Calls visit(action, literals) for each action of `patch` in order, with absolute positions;
// `literals` points at a TargetRead's bytes in the patch (null for the other kinds). A
// TargetCopy always reads bytes already written (it may overlap its own output, which repeats
// them). Stops at the first action that breaks a bound. Offsets are kept as signed 64-bit values
// that every check keeps within [0, size], so no sum can overflow.
template <typename Visit>
BpsError WalkActions(std::span<const uint8_t> patch, const BpsHeader& header, Visit&& visit) {
  const std::span<const uint8_t> actions = patch.first(header.actionsEnd);
  size_t at = header.actionsBegin;
  const auto sourceSize = static_cast<int64_t>(header.sourceSize);
  const auto targetSize = static_cast<int64_t>(header.targetSize);
  // Positions are handed on in 32 bits: larger images are no SNES image.
  if (header.sourceSize > UINT32_MAX || header.targetSize > UINT32_MAX)
    return BpsError::kTargetTooLarge;
  int64_t output = 0, sourceRel = 0, targetRel = 0;
  while (at < actions.size()) {
    uint64_t word = 0;
    if (!GetNumber(actions, at, word)) return BpsError::kBadNumber;
    const int64_t length = static_cast<int64_t>(word >> 2) + 1;
    if (length > targetSize - output) return BpsError::kTargetOverrun;
    const auto kind = static_cast<ActionKind>(word & 3);
    int64_t position = output;
    const uint8_t* literals = nullptr;
    switch (kind) {
      case kSourceRead:
        if (output + length > sourceSize) return BpsError::kSourceOverrun;
        break;
      case kTargetRead:
        if (static_cast<uint64_t>(length) > actions.size() - at) return BpsError::kBadNumber;
        literals = actions.data() + at;
        at += static_cast<size_t>(length);
        break;
      case kSourceCopy:
      case kTargetCopy: {
        uint64_t encoded = 0;
        if (!GetNumber(actions, at, encoded)) return BpsError::kBadNumber;
        const auto magnitude = static_cast<int64_t>(encoded >> 1);
        const int64_t delta = (encoded & 1) ? -magnitude : magnitude;
        if (kind == kSourceCopy) {
          sourceRel += delta;
          if (sourceRel < 0 || sourceRel > sourceSize || length > sourceSize - sourceRel)
            return BpsError::kSourceOverrun;
          position = sourceRel;
          sourceRel += length;
        } else {
          targetRel += delta;
          if (targetRel < 0 || targetRel >= output) return BpsError::kTargetOverrun;
          position = targetRel;
          targetRel += length;
        }
        break;
      }
    }
    visit(Action{kind, static_cast<uint32_t>(output), static_cast<uint32_t>(position),
                 static_cast<uint32_t>(length)},
          literals);
    output += length;
  }
  return output == targetSize ? BpsError::kNone : BpsError::kTargetShort;
}

}  // namespace quelm::bps_internal
