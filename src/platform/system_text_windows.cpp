// The Windows half of the system's text: arguments from the wide command line, paths through
// UTF-8.
// windows.h first: shellapi.h builds on it.
#include <windows.h>
//
#include <shellapi.h>

#include "platform/system_text.h"
#include "platform/utf16.h"

namespace quelm {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8FromUtf16(wide[i]));
  ::LocalFree(wide);
  return args;
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace quelm
