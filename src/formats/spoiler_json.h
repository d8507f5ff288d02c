#pragma once
#include <string>

#include "formats/json_value.h"
#include "randomizer/spoiler.h"

namespace quelm {

// The version of the structured spoiler's layout (docs/spoiler.schema.json); raised whenever a
// key changes meaning or disappears.
constexpr int kSpoilerJsonVersion = 1;

// A run's spoiler as structured data: the run's fields, the settings, and each pass's decisions
// under a stable key, numbers as numbers; the text sections as well. Every front end writes this
// (the command line, Save Spoiler on the desktops, the web page's download).
JsonValue SpoilerJson(const SpoilerReport& report);

// The bytes of a spoiler JSON file: SpoilerJson as JSON text, with a final newline.
std::string SpoilerJsonText(const SpoilerReport& report);

}  // namespace quelm
