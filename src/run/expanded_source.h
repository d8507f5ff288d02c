#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/message_sink.h"
#include "rom/quelm_core.h"
#include "run/run.h"

namespace quelm {

// A ROM file opened, identified and expanded once, ready for any number of runs: a batch, a page
// whose user changes one box and randomizes again, a patch export. Every run starts from a copy
// of the expanded engine, so each result equals RandomizeImage on the same bytes, and runs may go
// in parallel (Run changes nothing shared).
class ExpandedSource {
 public:
  // Null when the file cannot be randomized; "Error opening or expanding ROM" has been shown.
  static std::unique_ptr<ExpandedSource> Prepare(std::span<const uint8_t> fileBytes,
                                                 MessageSink& sink);
  // The same, keeping the file's own bytes as the clean image instead of a copy of them: one
  // file-sized allocation less where the caller has no further use for the bytes (the version
  // above copies them and comes here).
  static std::unique_ptr<ExpandedSource> Prepare(std::vector<uint8_t>&& fileBytes,
                                                 MessageSink& sink);

  RunResult Run(const RunOptions& options, MessageSink& sink,
                const Clock& clock = SystemSecondsSinceEpoch) const;

  // The clean image as the file held it, copier header excluded (the source of a patch).
  std::span<const uint8_t> SourceImage() const { return sourceImage_; }
  bool HasCopierHeader() const { return expanded_.HeaderOffset() != 0; }
  // The image every run starts from, copier header excluded (the base of the runs' patches).
  std::span<const uint8_t> ExpandedImage() const { return expanded_.Image(); }

 private:
  ExpandedSource() = default;

  QuelmCore expanded_;
  std::vector<uint8_t> sourceImage_;
};

}  // namespace quelm
