#include "cli/info_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>
#include <string>

#include "cli/cli_texts.h"
#include "cli/hex_text.h"
#include "cli/image_bytes.h"
#include "cli/json_text.h"
#include "cli/stderr_sink.h"
#include "formats/json_value.h"
#include "platform/rom_file.h"
#include "randomizer/stored_code.h"
#include "rom/acceptance.h"
#include "rom/quelm_core.h"
#include "run/expanded_source.h"

namespace quelm::cli {
CLI::App* AddInfoCommand(CLI::App& app, InfoArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "info",
      "Show what a ROM file is (title, edition, copier header, "
      "size, CRC32, the code stored in a randomized image) and whether it can be "
      "randomized");
  cmd->add_option("ROM", args.romPath, "ROM image file")->required();
  cmd->add_flag("--json", args.json, "Print one JSON object");
  return cmd;
}

// Why a file of a size no cartridge image has is refused, before anything is read from it.
static std::string SizeRefusal(const RomFacts& facts) {
  if (facts.verdict == RomVerdict::kTooSmall) {
    return "Too small to be a ROM: " + std::to_string(facts.fileSize) +
           " bytes, too short to hold a cartridge header.";
  }
  return "Too large to be a ROM: " + std::to_string(facts.fileSize) + " bytes, more than the " +
         std::to_string(kMaxRomFileSize) + " bytes of the largest image this program reads.";
}

namespace {

// What info finds out about a file that could be read.
struct InfoReport {
  RomFacts facts;
  bool sizeRefused = false;  // a size no cartridge image has: no header worth showing
  std::optional<StoredCode> stored;
  std::string checksumLine;  // of the image, when it holds a code
  std::string refusal;       // why the file cannot be randomized; empty when it can
};

InfoReport Inspect(const RomFileBytes& rom) {
  InfoReport report;
  report.facts = InspectRom(rom.bytes, rom.size);
  const RomFacts& facts = report.facts;
  report.sizeRefused =
      facts.verdict == RomVerdict::kTooSmall || facts.verdict == RomVerdict::kTooLarge;
  // An image this program randomized holds its code: the user who lost it gets it back here.
  const std::span<const uint8_t> image = ImageWithoutHeader(rom);
  if (!report.sizeRefused) report.stored = ReadStoredCode(image);
  if (report.stored) report.checksumLine = ImageChecksumLine(image);

  if (report.sizeRefused) {
    report.refusal = SizeRefusal(facts);
  } else if (!OpensInForm(facts.verdict)) {
    report.refusal = VerdictMessage(facts.verdict);
  } else {
    // The file passes File > Open; whether a run gets further depends on the expansion, which is
    // tried here on the bytes in memory (the file is only read).
    NullMessageSink quiet;
    if (!ExpandedSource::Prepare(rom.bytes, quiet)) report.refusal = kOpenOrExpandFailedMessage;
  }
  return report;
}

void PrintJson(const InfoReport& report, const std::string& romPath, std::ostream& out) {
  const RomFacts& facts = report.facts;
  JsonValue j = JsonValue::Object();
  j["fileSize"] = facts.fileSize;
  j["title"] = facts.title;
  j["game"] = facts.gameName.empty() ? "not recognised" : facts.gameName;
  j["copierHeader"] = facts.copierHeader;
  j["imageSize"] = facts.imageSize;
  j["romSizeByte"] = facts.romSizeByte;
  j["crc32"] = facts.crc32;
  j["canBeRandomized"] = report.refusal.empty();
  j["reason"] = report.refusal.empty() ? JsonValue() : JsonValue(report.refusal);
  j["code"] = report.stored ? JsonValue(report.stored->text) : JsonValue();
  j["codeReproducible"] = report.stored && report.stored->reproducible;
  j["checksumLine"] = report.stored ? JsonValue(report.checksumLine) : JsonValue();
  SetNameField(j, "file", romPath);
  out << j.Dump() << '\n';
}

void PrintText(const InfoReport& report, const std::string& romPath, std::ostream& out) {
  const RomFacts& facts = report.facts;
  out << "File: " << romPath << '\n';
  if (report.sizeRefused) {
    out << "File size: " << facts.fileSize << " bytes\n";
  } else {
    out << "Title: " << facts.title << '\n';
    out << "Game: " << (facts.gameName.empty() ? "not recognised" : facts.gameName) << '\n';
    out << "Copier header: " << (facts.copierHeader ? "yes (512 bytes)" : "no") << '\n';
    out << "Image size: " << facts.imageSize << " bytes\n";
    out << "ROM-size byte: " << unsigned{facts.romSizeByte} << '\n';
    out << "CRC32: " << HexDigits(facts.crc32, 8) << '\n';
  }
  if (report.stored) {
    out << "Randomization code: " << report.stored->text
        << (report.stored->reproducible ? "" : " (not reproducible here)") << '\n';
    out << report.checksumLine << '\n';
  }
  out << "Can be randomized: " << (report.refusal.empty() ? "yes" : "no") << '\n';
}

}  // namespace

int RunInfoCommand(const InfoArgs& args, std::ostream& out, std::ostream& err) {
  StderrSink sink(err);
  const std::optional<RomFileBytes> rom = ReadRomFile(args.romPath, sink);
  if (!rom) {  // the file error is shown
    if (args.romPath.empty()) err << "No ROM path given.\n";
    return kExitNoImage;
  }
  const InfoReport report = Inspect(*rom);
  if (args.json) {
    PrintJson(report, args.romPath, out);
    return report.refusal.empty() ? kExitReady : kExitNoImage;
  }
  PrintText(report, args.romPath, out);
  if (report.refusal.empty()) return kExitReady;
  // The last line is complete on the terminal before the message follows on stderr.
  out << std::flush;
  sink.Show(MessageKind::kInformation, std::string(kAppTitle), report.refusal);
  return kExitNoImage;
}

}  // namespace quelm::cli
