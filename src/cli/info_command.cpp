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

int RunInfoCommand(const InfoArgs& args, std::ostream& out, std::ostream& err) {
  StderrSink sink(err);
  const std::optional<RomFileBytes> rom = ReadRomFile(args.romPath, sink);
  if (!rom) {  // the file error is shown
    if (args.romPath.empty()) err << "No ROM path given.\n";
    return kExitNoImage;
  }

  const RomFacts facts = InspectRom(rom->bytes, rom->size);
  // A file of a size no cartridge image has holds no header worth showing: say so first.
  const bool sizeRefused =
      facts.verdict == RomVerdict::kTooSmall || facts.verdict == RomVerdict::kTooLarge;
  // An image this program randomized holds its code: the user who lost it gets it back here.
  const std::span<const uint8_t> image = ImageWithoutHeader(*rom);
  const std::optional<StoredCode> stored = sizeRefused ? std::nullopt : ReadStoredCode(image);
  const std::string checksumLine = stored ? ImageChecksumLine(image) : std::string();

  std::string refusal;
  if (sizeRefused) {
    refusal = SizeRefusal(facts);
  } else if (!OpensInForm(facts.verdict)) {
    refusal = VerdictMessage(facts.verdict);
  } else {
    // The file passes File > Open; whether a run gets further depends on the expansion, which is
    // tried here on the bytes in memory (the file is only read).
    NullMessageSink quiet;
    if (!ExpandedSource::Prepare(rom->bytes, quiet)) refusal = kOpenOrExpandFailedMessage;
  }

  if (args.json) {
    JsonValue j = JsonValue::Object();
    j["fileSize"] = facts.fileSize;
    j["title"] = facts.title;
    j["game"] = facts.gameName.empty() ? "not recognised" : facts.gameName;
    j["copierHeader"] = facts.copierHeader;
    j["imageSize"] = facts.imageSize;
    j["romSizeByte"] = facts.romSizeByte;
    j["crc32"] = facts.crc32;
    j["canBeRandomized"] = refusal.empty();
    j["reason"] = refusal.empty() ? JsonValue() : JsonValue(refusal);
    j["code"] = stored ? JsonValue(stored->text) : JsonValue();
    j["codeReproducible"] = stored && stored->reproducible;
    j["checksumLine"] = stored ? JsonValue(checksumLine) : JsonValue();
    SetNameField(j, "file", args.romPath);
    out << j.Dump() << '\n';
    return refusal.empty() ? kExitReady : kExitNoImage;
  }

  out << "File: " << args.romPath << '\n';
  if (sizeRefused) {
    out << "File size: " << facts.fileSize << " bytes\n";
  } else {
    out << "Title: " << facts.title << '\n';
    out << "Game: " << (facts.gameName.empty() ? "not recognised" : facts.gameName) << '\n';
    out << "Copier header: " << (facts.copierHeader ? "yes (512 bytes)" : "no") << '\n';
    out << "Image size: " << facts.imageSize << " bytes\n";
    out << "ROM-size byte: " << unsigned{facts.romSizeByte} << '\n';
    out << "CRC32: " << HexDigits(facts.crc32, 8) << '\n';
  }
  if (stored) {
    out << "Randomization code: " << stored->text
        << (stored->reproducible ? "" : " (written by another version)") << '\n';
    out << checksumLine << '\n';
  }
  out << "Can be randomized: " << (refusal.empty() ? "yes" : "no") << '\n';
  if (refusal.empty()) return kExitReady;
  // The line above is complete on the terminal before the message follows on stderr.
  out << std::flush;
  sink.Show(MessageKind::kInformation, std::string(kAppTitle), refusal);
  return kExitNoImage;
}

}  // namespace quelm::cli
