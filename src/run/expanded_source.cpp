#include "run/expanded_source.h"

#include <algorithm>

namespace quelm {

std::unique_ptr<ExpandedSource> ExpandedSource::Prepare(std::span<const uint8_t> fileBytes,
                                                        MessageSink& sink) {
  std::unique_ptr<ExpandedSource> source(new ExpandedSource);
  source->expanded_.SetMessageSink(&sink);
  if (!PrepareSource(source->expanded_, fileBytes)) return nullptr;
  const size_t header = std::min<size_t>(source->expanded_.HeaderOffset(), fileBytes.size());
  source->sourceImage_.assign(fileBytes.begin() + static_cast<std::ptrdiff_t>(header),
                              fileBytes.end());
  source->expanded_.SetMessageSink(nullptr);  // the caller's sink need not outlive Prepare
  // Each run then reads again only the blocks its passes write.
  source->expanded_.KeepBlockChecksums();
  return source;
}

RunResult ExpandedSource::Run(const RunOptions& options, MessageSink& sink,
                              const Clock& clock) const {
  QuelmCore core(expanded_);
  core.SetMessageSink(&sink);
  return RunPasses(core, options, clock);
}

}  // namespace quelm
