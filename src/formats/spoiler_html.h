#pragma once
#include <string>

#include "randomizer/spoiler.h"

namespace quelm {

// The bytes of a spoiler HTML file: one self-contained page (inline style and pictures, no
// request of any kind) that shows a run's report to a player. The header (code, seed, difficulty,
// mode, the options, program and version) is open; every section of the report is folded until
// the reader opens it. The stage order is drawn as numbered nodes, the groups of stages that stay
// together as one chain each, and changed values as tables with a bar for the change. A few lines
// of script make stages and rows tickable, the ticks kept in the address's fragment; the page
// reads the same without script. Every front end writes this for "Save Spoiler" as HTML.
std::string SpoilerHtmlText(const SpoilerReport& report);

}  // namespace quelm
