#pragma once
// The actions of a BPS patch with absolute positions, as the encoders choose them, and their
// writing with the format's relative offsets.
#include <cstdint>
#include <span>
#include <vector>

namespace quelm::bps_internal {

enum ActionKind : uint8_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

struct Action {
  ActionKind kind = kTargetRead;
  uint32_t start = 0;     // the target position written first
  uint32_t position = 0;  // where it reads first (the source or the target; `start` for the reads)
  uint32_t length = 0;
};

// Where the copies of a patch read next: the format's two relative offsets.
struct RelativeOffsets {
  int64_t source = 0;
  int64_t target = 0;
  void After(const Action& action) {
    if (action.kind == kSourceCopy) source = int64_t{action.position} + action.length;
    if (action.kind == kTargetCopy) target = int64_t{action.position} + action.length;
  }
};

// Appends one action to a patch, its literals taken from `target`; `relative` moves past it.
void WriteAction(const Action& action, std::span<const uint8_t> target, RelativeOffsets& relative,
                 std::vector<uint8_t>& out);

// Appends `actions` to a patch, the literals of the TargetReads taken from `target`.
void WriteActions(std::span<const Action> actions, std::span<const uint8_t> target,
                  std::vector<uint8_t>& out);

// The fields before the actions: magic, sizes, metadata.
void WritePatchHead(size_t sourceSize, size_t targetSize, std::span<const uint8_t> metadata,
                    std::vector<uint8_t>& out);
// The three CRC32s after the actions.
void WritePatchTail(uint32_t sourceCrc, uint32_t targetCrc, std::vector<uint8_t>& out);

}  // namespace quelm::bps_internal
