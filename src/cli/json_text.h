#pragma once
#include <string>
#include <string_view>

#include "formats/json_value.h"

// JSON output of names that are not text. A Linux file name is any bytes, and JSON strings are
// UTF-8: a name that is valid UTF-8 appears as it is; in one that is not, every byte that does not
// belong to a valid UTF-8 sequence reads as U+FFFD, and the exact bytes follow in a second field
// (`<key>Bytes`, lower-case hexadecimal, two digits per byte) so that a script can still find the
// file.
namespace quelm::cli {

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with each byte outside a valid UTF-8 sequence replaced by U+FFFD.
std::string Utf8OrReplaced(std::string_view text);

// Sets `object[key]` to the name as text and, when the name is not valid UTF-8, also
// `object[key + "Bytes"]` to its bytes in hexadecimal.
void SetNameField(JsonValue& object, const std::string& key, std::string_view name);

}  // namespace quelm::cli
