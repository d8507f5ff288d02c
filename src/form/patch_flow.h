#pragma once
// Patches as a front end that holds bytes (the web page) offers them: a run's patch, made as the
// command line's `randomize --patch` makes it, and a friend's patch applied to a clean ROM with
// the checks of `apply-patch`, refused before anything is produced.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/bps_base.h"
#include "run/expanded_source.h"

namespace quelm::form {

// The patches of the runs of one source. The base (clean image to expanded image) is built on the
// first patch and kept for the next ones; `source` must outlive this.
class RunPatcher {
 public:
  explicit RunPatcher(const ExpandedSource& source) : source_(source) {}
  // The patch of a produced run of the source, given its file (copier header included, when the
  // source had one) and its code: the same bytes as `randomize --patch`.
  std::vector<uint8_t> Patch(std::span<const uint8_t> runFile, std::string_view code);

 private:
  const ExpandedSource& source_;
  std::optional<BpsBase> base_;
};

struct AppliedPatch {
  bool applied = false;
  // The patched file: the ROM file's copier header (if it had one), then the patched image.
  std::vector<uint8_t> file;
  // When refused: why (and, for a patch that was tried, that nothing was written), one sentence
  // a line, as the command line's apply-patch says it. When applied: the
  // patch's metadata as text (unprintable characters as '.'), possibly empty.
  std::string text;
};

// Applies the patch file `patch` (named `patchName` in messages) to the ROM file `romFile` (named
// `romName`). The patch is checked whole against the ROM, copier header excluded, before any byte
// is produced: a wrong ROM or a damaged patch gives no file.
AppliedPatch ApplyPatchFile(std::span<const uint8_t> romFile, std::string_view romName,
                            std::span<const uint8_t> patch, std::string_view patchName);
// The same for a ROM file whose copier header is known (InspectRom's `copierHeader` of it).
AppliedPatch ApplyPatchToRom(std::span<const uint8_t> romFile, bool copierHeader,
                             std::string_view romName, std::span<const uint8_t> patch,
                             std::string_view patchName);

}  // namespace quelm::form
