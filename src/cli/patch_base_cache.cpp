#include "cli/patch_base_cache.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/hex_text.h"
#include "cli/system_text.h"
#include "platform/file_io.h"
#include "rom/crc32.h"
#include "run/run_patch.h"

namespace quelm::cli {
namespace fs = std::filesystem;

namespace {

// A kept base is about an eighth of the expanded image; anything far larger is no base of ours.
constexpr uint64_t kLargestKeptBase = uint64_t{8} << 20;

#ifdef _WIN32
std::optional<fs::path> Environment(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return fs::path(value);
}
#else
std::optional<fs::path> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return fs::path(value);
}
#endif

// The folder of this program's cache files, if the environment names one.
std::optional<fs::path> CacheFolder() {
#ifdef _WIN32
  const std::optional<fs::path> local = Environment(L"LOCALAPPDATA");
  if (local && local->is_absolute()) return *local / "QuelmRandomizer" / "Cache";
#else
  // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
  const std::optional<fs::path> xdg = Environment("XDG_CACHE_HOME");
  if (xdg && xdg->is_absolute()) return *xdg / "quelm-randomizer";
  const std::optional<fs::path> home = Environment("HOME");
  if (home && home->is_absolute()) return *home / ".cache" / "quelm-randomizer";
#endif
  return std::nullopt;
}

}  // namespace

BpsBase CachedRunPatchBase(const ExpandedSource& source) {
  const std::optional<fs::path> folder = CacheFolder();
  if (!folder) return RunPatchBase(source);
  const std::string path = Utf8FromPath(
      *folder / ("patch-base-" + HexDigits(Crc32Update(0, source.SourceImage()), 8) + ".bps"));

  std::vector<uint8_t> kept;
  const FileReadResult read = ReadWholeFile(path, kept, 0, kLargestKeptBase);
  if (read.ok && !kept.empty()) {
    if (std::optional<BpsBase> base = RunPatchBaseFromStored(source, kept)) return std::move(*base);
  }
  // None kept, or one that no longer fits (another version, a damaged file): built and kept anew.
  BpsBase base = RunPatchBase(source);
  std::error_code ec;
  fs::create_directories(*folder, ec);
  if (!ec) {
    const std::vector<uint8_t> stored = StoredRunPatchBase(base);
    const std::span<const uint8_t> parts[] = {stored};
    WriteFileAtomically(path, parts);  // a cache that cannot be written only costs time
  }
  return base;
}

}  // namespace quelm::cli
