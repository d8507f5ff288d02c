#pragma once
// The BPS encoder's search: one pass over a range of the target with a one-step lazy choice. At
// each position it weighs a SourceRead (the bytes did not move), the continuations of the last
// source and target copies, the longest copy that starts near where either of them ended (the
// relative offsets make those cost one byte), a long repeat further back in the target, and a few
// earlier positions of source and target under the hash of their first bytes; a copy found a
// little late is extended backwards over the literals before it. It takes the copy that saves the
// most patch bytes, skips what the copy covers, and writes bytes found nowhere as TargetRead
// literals.
#include <cstdint>
#include <span>
#include <vector>

#include "formats/bps_actions.h"
#include "formats/bps_matchers.h"

namespace quelm::bps_internal {

class RangeEncoder {
 public:
  // `sourceIndex` indexes `source`; it is only read, so one index serves any number of encoders.
  RangeEncoder(std::span<const uint8_t> source, std::span<const uint8_t> target,
               const SourceIndex& sourceIndex);

  // Appends the actions that write target[begin, end) to `out`; `relative` holds the stream's
  // offsets at `begin` and is moved past the new actions. Ranges go in increasing order.
  void Encode(size_t begin, size_t end, RelativeOffsets& relative, std::vector<Action>& out);

 private:
  struct Candidate {
    ActionKind action = kTargetRead;
    size_t start = 0;     // the target position the copy writes first
    size_t position = 0;  // where it reads first
    size_t length = 0;
    int64_t gain = 0;  // bytes saved against literals
  };

  void Consider(Candidate& best, ActionKind action, size_t start, size_t position,
                size_t length) const;
  void Weigh(Candidate& best, ActionKind action, std::span<const uint8_t> bytes, size_t q, size_t p,
             size_t literals, size_t shortest) const;
  Candidate Find(size_t p, size_t literals, int64_t floor);
  void PrefetchSource(size_t p) const;
  void IndexEdges(size_t from, size_t start, size_t end);
  void FlushLiterals(size_t from, size_t to);
  void Emit(const Candidate& c);

  std::span<const uint8_t> source_, target_;
  const SourceIndex& sourceIndex_;
  TargetIndex targetIndex_;
  LongIndex longIndex_;
  size_t end_ = 0;  // the end of the range being encoded
  std::vector<Action>* out_ = nullptr;
  int64_t sourceRelative_ = 0, targetRelative_ = 0;
};

}  // namespace quelm::bps_internal
