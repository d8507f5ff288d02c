#pragma once
#include <string>

#include "form/json_value.h"
#include "run/run.h"

namespace quelm::form {

// The version of the structured spoiler's layout (docs/spoiler.schema.json); raised whenever a
// key changes meaning or disappears.
constexpr int kSpoilerJsonVersion = 1;

// The run's spoiler as structured data: the run's fields, the settings, and each pass's decisions
// under a stable key, numbers as numbers; the text sections as well. Every front end writes this
// (the command line, Save Spoiler on the desktops, the web page's download).
JsonValue SpoilerJson(const RunResult& result);

// The bytes of a spoiler JSON file: SpoilerJson as JSON text, with a final newline.
std::string SpoilerJsonText(const RunResult& result);

}  // namespace quelm::form
