#include "cli/patch_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/escaped_text.h"
#include "cli/image_bytes.h"
#include "cli/standard_streams.h"
#include "cli/stderr_sink.h"
#include "formats/bps.h"
#include "platform/rom_file.h"
#include "platform/same_file.h"
#include "rom/acceptance.h"
#include "rom/quelm_core.h"

namespace quelm::cli {
namespace {

// The first bank with the cartridge header at its end: no image the program takes is smaller.
constexpr uint64_t kSmallestPatchedImage = kInternalHeader + 0x40;

}  // namespace

bool WriteRunPatch(const std::string& path, const BpsBase& base,
                   std::span<const uint8_t> targetImage, const std::string& code,
                   MessageSink& sink) {
  return SaveFile(path, RunPatch(base, targetImage, code), sink);
}

CLI::App* AddApplyPatchCommand(CLI::App& app, ApplyPatchArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "apply-patch",
      "Apply a BPS patch (such as one written by randomize --patch) to a clean ROM image. The ROM "
      "is checked against the patch before anything is written; a copier header is kept.");
  cmd->add_option("ROM", args.romPath, "Clean ROM image the patch was made for")->required();
  cmd->add_option("PATCH", args.patchPath, "BPS patch file")->required();
  cmd->add_option("-o,--output", args.output, "Where to write the patched image")
      ->type_name("OUT")
      ->required();
  return cmd;
}

int RunApplyPatchCommand(const ApplyPatchArgs& args, std::ostream& out, std::ostream& err) {
  if (SameFile(args.output, args.romPath) || SameFile(args.output, args.patchPath)) {
    err << "Refusing to write the patched image over its ROM or patch; choose another output path "
           "with -o.\n";
    return kExitUsage;
  }
  StderrSink sink(err);
  const std::optional<RomFileBytes> rom = ReadRomFile(args.romPath, sink);
  if (!rom) return kExitNoImage;
  const std::optional<RomFileBytes> patch = ReadRomFile(args.patchPath, sink);
  if (!patch) return kExitNoImage;
  if (rom->bytes.empty() || patch->bytes.empty()) {
    err << "apply-patch: " << (rom->bytes.empty() ? args.romPath : args.patchPath)
        << " is too large or empty.\n";
    return kExitNoImage;
  }

  const std::span<const uint8_t> file(rom->bytes);
  const std::span<const uint8_t> source = ImageWithoutHeader(*rom);
  const bool header = source.size() != file.size();
  // The patch's own word on the result's size is checked before anything is made of it: the
  // program would refuse to read a larger file, and an image too small to hold a cartridge
  // header is no image.
  BpsHeader claimed;
  const uint64_t largest = kMaxRomFileSize - (header ? kCopierHeaderSize : 0);
  if (ReadBpsHeader(patch->bytes, claimed) == BpsError::kNone &&
      (claimed.targetSize > largest || claimed.targetSize < kSmallestPatchedImage)) {
    err << "apply-patch: " << args.patchPath << " makes an image of " << claimed.targetSize
        << " bytes; the program takes images of " << kSmallestPatchedImage << " to " << largest
        << " bytes" << (header ? " (after the ROM's copier header)" : "")
        << ".\nNothing was written.\n";
    return kExitNoImage;
  }
  std::vector<uint8_t> target;
  const BpsError error = ApplyBps(source, patch->bytes, target, largest);
  if (error != BpsError::kNone) {
    err << "apply-patch: " << args.patchPath << ": " << BpsErrorText(error) << ".\n";
    if (error == BpsError::kWrongSourceCrc || error == BpsError::kWrongSourceSize) {
      BpsHeader expected;
      if (ReadBpsHeader(patch->bytes, expected) == BpsError::kNone) {
        err << "The patch expects a ROM of " << expected.sourceSize << " bytes with CRC32 "
            << std::hex << expected.sourceCrc << std::dec << " (copier header excluded); "
            << args.romPath << " has " << source.size() << " bytes.\n";
      }
    }
    err << "Nothing was written.\n";
    return kExitNoImage;
  }

  std::vector<uint8_t> result;
  result.reserve((header ? kCopierHeaderSize : 0) + target.size());
  if (header) result.insert(result.end(), file.begin(), file.begin() + kCopierHeaderSize);
  result.insert(result.end(), target.begin(), target.end());
  if (!SaveFile(args.output, result, sink)) return kExitNoImage;
  NoteWrittenFile(args.output);
  out << "Patched: " << args.output << '\n';
  // The patch's text, on one line with anything that could act on the terminal escaped: it
  // cannot pass for a line of the program's own.
  if (!claimed.metadata.empty()) out << "Metadata: " << EscapedText(claimed.metadata) << '\n';
  return kExitReady;
}

}  // namespace quelm::cli
