#include "run/expanded_source.h"

#include <algorithm>
#include <utility>

namespace quelm {

std::unique_ptr<ExpandedSource> ExpandedSource::Prepare(std::span<const uint8_t> fileBytes,
                                                        MessageSink& sink) {
  return Prepare(std::vector<uint8_t>(fileBytes.begin(), fileBytes.end()), sink);
}

std::unique_ptr<ExpandedSource> ExpandedSource::Prepare(std::vector<uint8_t>&& fileBytes,
                                                        MessageSink& sink) {
  std::unique_ptr<ExpandedSource> source(new ExpandedSource);
  QuelmCore& expanded = source->expanded_;
  expanded.SetMessageSink(&sink);
  if (!PrepareSource(expanded, fileBytes)) return nullptr;
  expanded.SetMessageSink(nullptr);  // the caller's sink need not outlive Prepare
  // Each run then reads again only the blocks its passes write.
  expanded.KeepBlockChecksums();
  // The file's bytes, less the copier header, are the clean image.
  const size_t header = std::min<size_t>(expanded.HeaderOffset(), fileBytes.size());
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
