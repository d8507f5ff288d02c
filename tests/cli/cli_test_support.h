#pragma once
// Helpers shared by the command-line tests: where the built program is, shell quoting, files.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../support/bytes.h"

namespace quelm::cli_test {

namespace fs = std::filesystem;

// The built quelm-randomizer: from the build folder CTest names, else the path compiled in.
inline std::string Binary() {
  if (const char* dir = std::getenv("QUELM_BUILD_DIR")) {
    fs::path p = fs::path(dir) / "src" / "cli" / "quelm-randomizer";
    if (fs::exists(p)) return p.string();
  }
  return QUELM_RANDOMIZER_BINARY;
}

// One argument for the shell, in single quotes.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
  return test::ReadFileBytes(p);
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace quelm::cli_test
