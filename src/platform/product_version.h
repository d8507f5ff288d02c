#pragma once
#include <optional>
#include <string>

namespace quelm {

// The product version, first field of every randomization code ("0.0.2.9"). It comes from the
// project version of the build; an empty value counts as unreadable.
std::optional<std::string> GetProductVersion();

}  // namespace quelm
