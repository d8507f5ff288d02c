#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "run/run.h"

namespace quelm::cli {

// The version of the structured spoiler's layout (docs/spoiler.schema.json); raised whenever a
// key changes meaning or disappears.
constexpr int kSpoilerJsonVersion = 1;

// The run's spoiler as structured data: the run's fields, the settings, and each pass's decisions
// under a stable key, numbers as numbers; the text sections as well.
nlohmann::json SpoilerJson(const RunResult& result);

// The file a spoiler JSON option writes: SpoilerJson as JSON text, with a final newline.
std::string SpoilerJsonText(const RunResult& result);

}  // namespace quelm::cli
