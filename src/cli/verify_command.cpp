#include "cli/verify_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>

#include "cli/cli_texts.h"
#include "cli/hex_text.h"
#include "cli/image_bytes.h"
#include "cli/json_text.h"
#include "cli/stderr_sink.h"
#include "formats/json_value.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"
#include "randomizer/stored_code.h"
#include "rom/acceptance.h"
#include "rom/image_compare.h"
#include "rom/lorom.h"
#include "run/expanded_source.h"

namespace quelm::cli {
namespace {

constexpr size_t kListedRanges = 10;
constexpr int kExitDiffers = 1;
constexpr int kExitCannotVerify = 2;

// "$A0:FFB0": the LoROM address of an image offset.
std::string SnesAddressText(uint32_t offset) {
  const SnesAddress address = OffsetToLoRom(offset);
  return "$" + HexDigits(address.bank(), 2, true) + ":" + HexDigits(address.low16(), 4, true);
}

}  // namespace

CLI::App* AddVerifyCommand(CLI::App& app, VerifyArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "verify",
      "Check that a randomized image is exactly what its stored code makes of a clean ROM: "
      "prints \"identical\" (exit 0) or the differing byte ranges (exit 1)");
  cmd->add_option("CLEAN_ROM", args.cleanPath, "Clean ROM image")->required();
  cmd->add_option("IMAGE", args.imagePath, "Randomized image to check")->required();
  cmd->add_flag("--json", args.json, "Print one JSON object");
  return cmd;
}

int RunVerifyCommand(const VerifyArgs& args, std::ostream& out, std::ostream& err) {
  StderrSink sink(err);
  const std::optional<RomFileBytes> clean = ReadRomFile(args.cleanPath, sink);
  if (!clean) return kExitCannotVerify;
  const std::optional<RomFileBytes> image = ReadRomFile(args.imagePath, sink);
  if (!image) return kExitCannotVerify;

  const std::span<const uint8_t> imageBytes = ImageWithoutHeader(*image);
  const std::optional<StoredCode> stored = ReadStoredCode(imageBytes);
  if (!stored) {
    err << "verify: " << args.imagePath << " holds no randomization code.\n";
    return kExitCannotVerify;
  }
  const std::optional<ParsedCode> parsed = ParseCode(stored->text);
  if (!parsed) {
    err << "verify: the code " << stored->text
        << " was written by another version; it cannot be reproduced here.\n";
    return kExitCannotVerify;
  }
  const auto source = ExpandedSource::Prepare(clean->bytes, sink);
  if (!source) return kExitCannotVerify;  // the message is shown
  RunOptions options = DefaultRunOptions();
  options.seedText = parsed->seedText;
  options.difficultyIndex = parsed->difficultyIndex;
  options.randomModeIndex = parsed->randomModeIndex;
  options.checks = parsed->checks;
  const RunResult result = source->Run(options, sink);
  if (!result.produced) return kExitCannotVerify;

  const std::span<const uint8_t> reproduced =
      std::span<const uint8_t>(result.file).subspan(source->HasCopierHeader() ? 512 : 0);
  const ImageComparison comparison = CompareImages(reproduced, imageBytes);
  if (args.json) {
    JsonValue ranges = JsonValue::Array();
    for (const DifferingRange& r : comparison.ranges) {
      JsonValue range = JsonValue::Object();
      range["offset"] = r.offset;
      range["length"] = r.length;
      range["snesAddress"] = SnesAddressText(r.offset);
      ranges.PushBack(std::move(range));
    }
    JsonValue j = JsonValue::Object();
    j["code"] = stored->text;
    j["identical"] = comparison.Identical();
    j["differingBytes"] = comparison.differingBytes;
    j["ranges"] = std::move(ranges);
    out << j.Dump() << '\n';
  } else if (comparison.Identical()) {
    out << "Code: " << stored->text << '\n' << "identical\n";
  } else {
    out << "Code: " << stored->text << '\n'
        << "differs: " << comparison.differingBytes << " bytes in " << comparison.ranges.size()
        << " ranges\n";
    for (size_t i = 0; i < comparison.ranges.size() && i < kListedRanges; ++i) {
      const DifferingRange& r = comparison.ranges[i];
      const uint32_t last = r.offset + r.length - 1;
      out << "  offset 0x" << HexDigits(r.offset, 6, true) << "-0x" << HexDigits(last, 6, true)
          << "  " << SnesAddressText(r.offset) << "-" << SnesAddressText(last) << "  " << r.length
          << " bytes\n";
    }
    if (comparison.ranges.size() > kListedRanges)
      out << "  ... and " << comparison.ranges.size() - kListedRanges << " more ranges\n";
  }
  return comparison.Identical() ? kExitReady : kExitDiffers;
}

}  // namespace quelm::cli
