#pragma once
#include <string>
#include <string_view>

#include "randomizer/spoiler.h"

namespace quelm::form {

// A run's spoiler report as one JSON object, for File > Save Spoiler with the JSON filter:
// {"code": ..., "sections": [{"title": ..., "lines": [...]}, ...],
//  "records": [{"kind": ..., "<key>": <value>, ...}, ...]}. Numbers stay numbers; the text is
// UTF-8 with the characters JSON requires escaped.
std::string SpoilerJson(const SpoilerReport& report, std::string_view code);

}  // namespace quelm::form
