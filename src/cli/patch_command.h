#pragma once
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "formats/bps_base.h"
#include "platform/message_sink.h"
#include "run/expanded_source.h"
#include "run/run_patch.h"

namespace CLI {
class App;
}

namespace quelm::cli {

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
