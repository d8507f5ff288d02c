#pragma once
// Text at the Windows system calls: the program works in UTF-8, the wide calls take UTF-16. Every
// conversion between the two goes through this pair. (Windows only: elsewhere paths and streams
// take the program's bytes as they are.)
#ifdef _WIN32
#include <optional>
#include <string>
#include <string_view>

namespace quelm {

// What becomes of bytes that are no UTF-8.
enum class InvalidUtf8 {
  kRefuse,   // the conversion fails: a path must name exactly the file meant
  kReplace,  // each becomes U+FFFD: text for the eye, where a message must never be lost
};

// UTF-8 to UTF-16; nullopt when `utf8` holds bytes that are no UTF-8 and `invalid` refuses them.
std::optional<std::wstring> Utf16FromUtf8(std::string_view utf8,
                                          InvalidUtf8 invalid = InvalidUtf8::kRefuse);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::wstring_view utf16);

}  // namespace quelm
#endif
