#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace quelm::cli {

// The metadata a run's patch carries: the code on the first line, this program and its version on
// the second.
std::string RunPatchMetadata(std::string_view code);

// The BPS patch of a run, as every command that exports one writes it: source = the clean image as
// the file held it, without copier header; target = the run's image without copier header, so the
// patch fits the ROM with or without one.
std::vector<uint8_t> RunPatch(std::span<const uint8_t> sourceImage, const RunResult& result);

}  // namespace quelm::cli
