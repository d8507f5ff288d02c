#pragma once
// Helpers shared by the command-line tests: where the built program is, shell quoting, files.
#include <sys/wait.h>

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

struct ProgramResult {
  int exitCode = -1;  // -1 when the program did not end by exiting
  std::string out, err;
};

// Runs the program with `args` in `dir`, with the variables `environment` ("NAME=value") set; its
// standard output and error are captured in files there (stdout.txt, stderr.txt).
inline ProgramResult RunProgramIn(const fs::path& dir, const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment = {}) {
  std::string command = "cd " + Quote(dir.string()) + " && env";
  for (const std::string& variable : environment) command += " " + Quote(variable);
  command += " " + Quote(Binary());
  for (const std::string& a : args) command += " " + Quote(a);
  command += " >" + Quote((dir / "stdout.txt").string()) + " 2>" +
             Quote((dir / "stderr.txt").string()) + " </dev/null";
  const int status = std::system(command.c_str());
  ProgramResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadText(dir / "stdout.txt");
  r.err = ReadText(dir / "stderr.txt");
  return r;
}

}  // namespace quelm::cli_test
