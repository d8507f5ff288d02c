// The POSIX half of the system's text: arguments and paths are bytes, taken as they are, whatever
// their encoding.
#include "platform/system_text.h"

namespace quelm {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return {argv, argv + argc};
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(utf8);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return path.string();
}

}  // namespace quelm
