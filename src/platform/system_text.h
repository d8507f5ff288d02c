#pragma once
// Where a program meets the system's own text: its arguments and paths. The program works in UTF-8
// throughout; on Windows these turn the system's UTF-16 into UTF-8 and back. A POSIX half and a
// Windows half behind this one header.
#include <filesystem>
#include <string>
#include <vector>

namespace quelm {

// The program's arguments in UTF-8 (argv[0] included). On Windows they are read from the wide
// command line, so a file name outside the ANSI code page arrives whole.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// A path from its UTF-8 text (the narrow constructor would read the ANSI code page on Windows).
std::filesystem::path PathFromUtf8(const std::string& utf8);
// And back.
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace quelm
