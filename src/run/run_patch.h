#pragma once
// The BPS patch of a run, as every front end exports it: source = the clean image without copier
// header, target = the randomized image without copier header; the metadata names the code and
// this program. Whichever front end writes it, a code gives the same patch.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/bps_base.h"
#include "run/expanded_source.h"

namespace quelm {

// The base every patch of a run of `source` is made from: the clean image to the expanded image.
// Built once per source; any number of runs' patches, in any threads, are made from it while
// `source` lives.
BpsBase RunPatchBase(const ExpandedSource& source);

// The patch of the run whose image (no copier header) is `targetImage` and whose code is `code`.
std::vector<uint8_t> RunPatch(const BpsBase& base, std::span<const uint8_t> targetImage,
                              std::string_view code);

}  // namespace quelm
