#pragma once
// Where the command line meets the system's own text: arguments, standard streams and paths. The
// program works in UTF-8 throughout; on Windows these turn the system's UTF-16 into UTF-8 and back.
#include <filesystem>
#include <string>
#include <vector>

namespace quelm::cli {

// The program's arguments in UTF-8 (argv[0] included). On Windows they are read from the wide
// command line, so a file name outside the ANSI code page arrives whole.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard output and error carry bytes as written: no "\r\n" for '\n' on Windows, so that every
// platform prints the same bytes.
void UseBinaryStandardStreams();

// A path from its UTF-8 text (the narrow constructor would read the ANSI code page on Windows).
std::filesystem::path PathFromUtf8(const std::string& utf8);
// And back.
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace quelm::cli
