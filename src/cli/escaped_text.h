#pragma once
// Text from a file shown on a terminal: whatever it holds, it prints as one line of visible
// characters, so that it can neither move the cursor, change colours or reorder what follows, nor
// pass for a line of the program's own.
#include <cstddef>
#include <string>
#include <string_view>

namespace quelm::cli {

// `text` with every control character (C0, DEL, C1), every invisible or reordering format
// character (bidirectional marks and isolates, zero-width characters, the byte-order mark) and
// every byte that is not UTF-8 written as an escape: "\n", "\t", "\r", "\\", "\x1b" for bytes and
// "\u{202e}" for characters. At most `maxCharacters` characters of `text` are shown, then "...".
std::string EscapedText(std::string_view text, size_t maxCharacters = std::string_view::npos);

}  // namespace quelm::cli
