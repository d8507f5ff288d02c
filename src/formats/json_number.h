#pragma once
#include <string>

namespace quelm {

// Appends `value` as JSON text in the shortest form that reads back as the same double, the way
// the JSON writer our reports were first written with prints it (Grisu2 digits; "1.0", "0.001",
// "1e+20", "-0.0"; NaN and infinities as null), so that a report keeps its bytes. Kept by hand
// rather than std::to_chars: the web build's standard library has no floating-point to_chars.
void AppendJsonDouble(std::string& out, double value);

}  // namespace quelm
