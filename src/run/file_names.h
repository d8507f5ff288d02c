#pragma once
// The names a run's files take, the same on every face (the desktops' save dialogs, batch, the web
// page's downloads): the run's code and one suffix per kind of file.
#include <string>
#include <string_view>

namespace quelm {

enum class RunFile {
  kRom,          // <code>.smc
  kPatch,        // <code>.bps
  kSpoilerText,  // <code>.spoiler.txt
  kSpoilerJson,  // <code>.spoiler.json
  kSpoilerHtml,  // <code>.spoiler.html
};

constexpr std::string_view RunFileSuffix(RunFile kind) {
  switch (kind) {
    case RunFile::kRom:
      return ".smc";
    case RunFile::kPatch:
      return ".bps";
    case RunFile::kSpoilerText:
      return ".spoiler.txt";
    case RunFile::kSpoilerJson:
      return ".spoiler.json";
    case RunFile::kSpoilerHtml:
      return ".spoiler.html";
  }
  return ".smc";
}

inline std::string RunFileName(std::string_view code, RunFile kind) {
  return std::string(code) + std::string(RunFileSuffix(kind));
}

}  // namespace quelm
