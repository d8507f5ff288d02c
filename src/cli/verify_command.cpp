#include "cli/verify_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>
#include <sstream>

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
#include "rom/quelm_core.h"
#include "run/expanded_source.h"

namespace quelm::cli {
namespace {

constexpr size_t kListedRanges = 10;
constexpr int kExitDiffers = 1;
constexpr int kExitCannotVerify = 2;

// LoROM maps exactly this many bytes of an image into banks $80-$FF.
constexpr uint32_t kMappedImageSize = 0x400000;

// "$A0:FFB0": the LoROM address of an image offset; empty past the mapped image, where no
// address reaches the byte.
std::string SnesAddressText(uint32_t offset) {
  if (offset >= kMappedImageSize) return {};
  const SnesAddress address = OffsetToLoRom(offset);
  return "$" + HexDigits(address.bank(), 2, true) + ":" + HexDigits(address.low16(), 4, true);
}

// The image a randomized file holds. Every run writes a 4 MB image, with or without a 512-byte
// copier header in front, so the file's size decides; the header test of the checksum pair would
// take a damaged checksum for a header. Other sizes are decided as any ROM file is.
std::span<const uint8_t> RandomizedImage(const RomFileBytes& file) {
  const std::span<const uint8_t> bytes(file.bytes);
  if (bytes.size() == kExpandedImageSize) return bytes;
  if (bytes.size() == kExpandedImageSize + kCopierHeaderSize)
    return bytes.subspan(kCopierHeaderSize);
  return ImageWithoutHeader(file);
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

namespace {

// What a verification found, whichever way it ended.
struct Verdict {
  int status = kExitCannotVerify;
  std::string code;  // the stored code, once read
  ImageComparison comparison;
  bool compared = false;
};

Verdict Verify(const VerifyArgs& args, StderrSink& sink, std::ostream& err) {
  Verdict v;
  const std::optional<RomFileBytes> clean = ReadRomFile(args.cleanPath, sink);
  if (!clean) return v;
  const std::optional<RomFileBytes> image = ReadRomFile(args.imagePath, sink);
  if (!image) return v;

  const std::span<const uint8_t> imageBytes = RandomizedImage(*image);
  const std::optional<StoredCode> stored = ReadStoredCode(imageBytes);
  if (!stored) {
    err << "verify: " << args.imagePath << " holds no randomization code.\n";
    return v;
  }
  v.code = stored->text;
  const std::optional<ParsedCode> parsed = ParseCode(stored->text);
  if (!parsed) {
    err << "verify: the code " << stored->text
        << " was written by another version; it cannot be reproduced here.\n";
    return v;
  }
  const auto source = ExpandedSource::Prepare(clean->bytes, sink);
  if (!source) return v;  // the message is shown
  RunOptions options = DefaultRunOptions();
  options.seedText = parsed->seedText;
  options.difficultyIndex = parsed->difficultyIndex;
  options.randomModeIndex = parsed->randomModeIndex;
  options.checks = parsed->checks;
  const RunResult result = source->Run(options, sink);
  if (!result.produced) return v;

  const std::span<const uint8_t> reproduced =
      std::span<const uint8_t>(result.file).subspan(source->HasCopierHeader() ? 512 : 0);
  v.comparison = CompareImages(reproduced, imageBytes);
  v.compared = true;
  v.status = v.comparison.Identical() ? kExitReady : kExitDiffers;
  return v;
}

// "$A0:FFB0" or, for bytes outside the mapped image, the image offset.
std::string PlaceText(uint32_t offset) {
  const std::string address = SnesAddressText(offset);
  return address.empty() ? "image offset 0x" + HexDigits(offset, 6, true) : address;
}

}  // namespace

int RunVerifyCommand(const VerifyArgs& args, std::ostream& out, std::ostream& err) {
  // With --json, the messages are kept for the one object as well as shown.
  std::ostringstream said;
  std::ostream& messages = args.json ? static_cast<std::ostream&>(said) : err;
  StderrSink sink(messages);
  const Verdict v = Verify(args, sink, messages);
  if (args.json) {
    err << said.str() << std::flush;
    JsonValue ranges = JsonValue::Array();
    for (const DifferingRange& r : v.comparison.ranges) {
      JsonValue range = JsonValue::Object();
      range["offset"] = r.offset;
      range["length"] = r.length;
      const std::string address = SnesAddressText(r.offset);
      range["snesAddress"] = address.empty() ? JsonValue() : JsonValue(address);
      ranges.PushBack(std::move(range));
    }
    std::vector<std::string> lines;
    std::istringstream text(said.str());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    JsonValue j = JsonValue::Object();
    j["code"] = v.code.empty() ? JsonValue() : JsonValue(v.code);
    j["identical"] = v.compared ? JsonValue(v.comparison.Identical()) : JsonValue();
    j["differingBytes"] = v.comparison.differingBytes;
    j["ranges"] = std::move(ranges);
    j["exitStatus"] = v.status;
    j["messages"] = JsonValue(lines);
    out << j.Dump() << '\n';
    return v.status;
  }
  if (!v.compared) return v.status;
  const ImageComparison& comparison = v.comparison;
  if (comparison.Identical()) {
    out << "Code: " << v.code << '\n' << "identical\n";
  } else {
    out << "Code: " << v.code << '\n'
        << "differs: " << comparison.differingBytes << " bytes in " << comparison.ranges.size()
        << " ranges\n";
    for (size_t i = 0; i < comparison.ranges.size() && i < kListedRanges; ++i) {
      const DifferingRange& r = comparison.ranges[i];
      const uint32_t last = r.offset + r.length - 1;
      out << "  offset 0x" << HexDigits(r.offset, 6, true) << "-0x" << HexDigits(last, 6, true)
          << "  " << PlaceText(r.offset) << "-" << PlaceText(last) << "  " << r.length
          << " bytes\n";
    }
    if (comparison.ranges.size() > kListedRanges)
      out << "  ... and " << comparison.ranges.size() - kListedRanges << " more ranges\n";
  }
  return v.status;
}

}  // namespace quelm::cli
