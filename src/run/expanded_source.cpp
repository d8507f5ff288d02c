#include "run/expanded_source.h"

#include <algorithm>
#include <utility>

namespace quelm {

bool ExpandedSource::Expand(std::span<const uint8_t> fileBytes, MessageSink& sink) {
  expanded_.SetMessageSink(&sink);
  if (!PrepareSource(expanded_, fileBytes)) return false;
  expanded_.SetMessageSink(nullptr);  // the caller's sink need not outlive Prepare
  // Each run then reads again only the blocks its passes write.
  expanded_.KeepBlockChecksums();
  return true;
}

std::unique_ptr<ExpandedSource> ExpandedSource::Prepare(std::span<const uint8_t> fileBytes,
                                                        MessageSink& sink) {
  std::unique_ptr<ExpandedSource> source(new ExpandedSource);
  if (!source->Expand(fileBytes, sink)) return nullptr;
  const size_t header = std::min<size_t>(source->expanded_.HeaderOffset(), fileBytes.size());
  source->sourceImage_.assign(fileBytes.begin() + static_cast<std::ptrdiff_t>(header),
                              fileBytes.end());
  return source;
}

std::unique_ptr<ExpandedSource> ExpandedSource::Prepare(std::vector<uint8_t>&& fileBytes,
                                                        MessageSink& sink) {
  std::unique_ptr<ExpandedSource> source(new ExpandedSource);
  if (!source->Expand(fileBytes, sink)) return nullptr;
  const size_t header = std::min<size_t>(source->expanded_.HeaderOffset(), fileBytes.size());
  fileBytes.erase(fileBytes.begin(), fileBytes.begin() + static_cast<std::ptrdiff_t>(header));
  source->sourceImage_ = std::move(fileBytes);
  return source;
}

RunResult ExpandedSource::Run(const RunOptions& options, MessageSink& sink,
                              const Clock& clock) const {
  QuelmCore core(expanded_);
  core.SetMessageSink(&sink);
  return RunPasses(core, options, clock);
}

}  // namespace quelm
