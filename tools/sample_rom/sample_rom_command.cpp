// The quelm-sample-rom command, as a library function so tests can run it without a process.
#include "sample_rom/sample_rom_command.h"

#include <charconv>
#include <exception>
#include <span>

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

constexpr const char* kUsage =
    "usage: quelm-sample-rom SEED OUT [--headered] [--title TEXT]\n"
    "  SEED        32-bit number, decimal or 0x-prefixed hexadecimal\n"
    "  OUT         file to write (a 1 MB stand-in image of the main game)\n"
    "  --headered  put a 512-byte copier header in front of the image\n"
    "  --title     title written into the internal header (at most 23 characters)\n";

// Strips a 0x or 0X prefix only when something follows it, so "0x" alone is parsed as decimal and
// fails at the 'x'; from_chars must consume the whole text and the value must fit in 32 bits, so
// "12a" or "0x100000000" are refused.
bool ParseSeed(const std::string& text, uint32_t& seed) {
  int base = 10;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    first += 2;
  }
  // Only an empty SEED reaches this: the prefix is stripped only from texts longer than two
  // characters.
  if (first == last) return false;
  auto [ptr, ec] = std::from_chars(first, last, seed, base);
  return ec == std::errc() && ptr == last;
}

// Exit code 2 is shared with a failed write, so callers cannot tell the two apart by the code
// alone.
int UsageError(std::ostream& err, const std::string& problem) {
  err << "quelm-sample-rom: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int RunSampleRomCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  SampleRomOptions options;
  std::vector<std::string> positional;
  // Arguments are read left to right, so "--bogus --help" fails before help is seen; a single-dash
  // text other than -h is taken as a positional.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      out << kUsage;
      return 0;
    } else if (a == "--headered") {
      options.copierHeader = true;
    } else if (a == "--title") {
      if (i + 1 >= args.size()) return UsageError(err, "--title needs a text");
      // Consuming the next argument keeps a title such as "--x" from being read as an option.
      options.title = args[++i];
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return UsageError(err, "unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return UsageError(err, "expected SEED and OUT");
  if (!ParseSeed(positional[0], options.seed)) {
    return UsageError(err, "SEED is not a 32-bit number: " + positional[0]);
  }
  if (positional[1].empty()) return UsageError(err, "OUT is empty");

  std::vector<uint8_t> file;
  try {
    // Builder exceptions, such as overlapping claims or an overflowing object area, become usage
    // errors with their message.
    file = BuildSampleRom(options);
  } catch (const std::exception& e) {
    return UsageError(err, e.what());
  }
  const std::span<const uint8_t> parts[] = {file};
  // Takes the file as a list of parts; a nonzero result is an error code for FileErrorText.
  const uint32_t code = WriteFileAtomically(positional[1], parts);
  if (code != 0) {
    err << "quelm-sample-rom: cannot write " << positional[1] << ": " << FileErrorText(code)
        << "\n";
    return 2;
  }
  return 0;
}

}  // namespace quelm::sample
