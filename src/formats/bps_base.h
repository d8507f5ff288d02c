#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/bps_actions.h"
#include "formats/bps_matchers.h"
#include "formats/crc32_delta.h"

namespace quelm {

// The patch from a source to a base image, encoded once with the thorough search and kept as its
// actions, from which the patch of any target that is mostly the base is made cheaply: the
// base's actions that still write the target's bytes are taken as they are, and only the ranges
// they no longer write are searched afresh. Every run of one source starts from the same
// expanded image, so a base built from it serves all of them. After it is built a base is only
// read: several threads may make patches from it at once. It reads the source and base bytes
// where the caller keeps them: they must outlive it, unchanged.
class BpsBase {
 public:
  BpsBase(std::span<const uint8_t> source, std::span<const uint8_t> base);

  // The patch that turns the source into `target`, with `metadata` stored as is. A target whose
  // size differs from the base's is encoded whole.
  std::vector<uint8_t> Encode(std::span<const uint8_t> target, std::string_view metadata) const;

  std::span<const uint8_t> Source() const { return source_; }

 private:
  class TargetWriter;

  // The tables below, from actions_.
  void IndexActions();
  void IndexReaders();
  std::vector<uint32_t> TouchedActions(std::span<const uint8_t> target,
                                       bps_internal::Crc32Delta& targetCrc) const;

  std::span<const uint8_t> source_, base_;
  bps_internal::SourceIndex sourceIndex_;
  std::vector<bps_internal::Action> actions_;  // write the base, in target order
  // The actions as the base's patch writes them; action k is bytes [offsets_[k], offsets_[k + 1]).
  std::vector<uint8_t> written_;
  std::vector<uint32_t> offsets_;
  // The relative offsets before each action (and after the last): from where they are the same, the
  // base's actions are written as the same bytes.
  std::vector<bps_internal::RelativeOffsets> relativeBefore_;
  // For each block of the base, the TargetCopies that read from it: readers_[readersFrom_[b] ..
  // readersFrom_[b + 1]).
  std::vector<uint32_t> readersFrom_, readers_;
  uint32_t sourceCrc_ = 0, baseCrc_ = 0;
};

}  // namespace quelm
