#pragma once
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "formats/bps_base.h"
#include "platform/message_sink.h"
#include "run/expanded_source.h"

namespace CLI {
class App;
}

namespace quelm::cli {

// The base every patch of a run of `source` is made from: the clean image without copier header
// to the expanded image. One run or many, the patches are made the same way, so a code gives the
// same patch whichever command writes it.
BpsBase RunPatchBase(const ExpandedSource& source);

// The BPS patch of a run, as every command that exports one makes it: source = the clean image
// without copier header, target = the randomized image without copier header; the metadata names
// the code and this program.
std::vector<uint8_t> RunPatch(const BpsBase& base, std::span<const uint8_t> targetImage,
                              const std::string& code);

// Writes RunPatch to `path`. Returns false after showing the file error.
bool WriteRunPatch(const std::string& path, const BpsBase& base,
                   std::span<const uint8_t> targetImage, const std::string& code,
                   MessageSink& sink);

struct ApplyPatchArgs {
  std::string romPath;
  std::string patchPath;
  std::string output;
};

CLI::App* AddApplyPatchCommand(CLI::App& app, ApplyPatchArgs& args);

// Applies a BPS patch to a clean ROM. Nothing is written unless the ROM is the patch's source and
// the result is the patch's target; the ROM's copier header, if any, is kept in front.
int RunApplyPatchCommand(const ApplyPatchArgs& args, std::ostream& out, std::ostream& err);

}  // namespace quelm::cli
