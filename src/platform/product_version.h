#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quelm {

// The program's name: the title of its windows and message boxes, and the name in what it writes.
constexpr std::string_view kProductName = "QuelmRandomizer";

// The product version, first field of every randomization code ("0.0.2.9"). It comes from the
// project version of the build; an empty value counts as unreadable.
std::optional<std::string> GetProductVersion();

}  // namespace quelm
