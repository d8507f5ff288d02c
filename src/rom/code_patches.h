#pragma once
#include <string_view>

namespace quelm {

class QuelmCore;

// Writes the rows `first` to `last` (inclusive, in table order; labels "1".."41", "31a", "31b")
// of the main game's expansion code patch table, with the byte moves of rows 24-29.
void WriteCodePatchRows(QuelmCore& core, std::string_view first, std::string_view last);

}  // namespace quelm
