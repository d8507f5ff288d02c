#include "cli/info_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>
#include <string>

#include "cli/cli_texts.h"
#include "cli/stderr_sink.h"
#include "platform/rom_file.h"
#include "rom/acceptance.h"
#include "rom/quelm_core.h"
#include "run/expanded_source.h"

namespace quelm::cli {
namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

CLI::App* AddInfoCommand(CLI::App& app, InfoArgs& args) {
  CLI::App* cmd = app.add_subcommand("info",
                                     "Show what a ROM file is (title, edition, copier header, "
                                     "size, CRC32) and whether it can be randomized");
  cmd->add_option("ROM", args.romPath, "ROM image file")->required();
  return cmd;
}

int RunInfoCommand(const InfoArgs& args, std::ostream& out, std::ostream& err) {
  StderrSink sink(err);
  const std::optional<RomFileBytes> rom = ReadRomFile(args.romPath, sink);
  if (!rom) {  // the file error is shown
    if (args.romPath.empty()) err << "No ROM path given.\n";
    return kExitNoImage;
  }

  const RomFacts facts = InspectRom(rom->bytes, rom->size);
  const std::string caption(kAppTitle);
  out << "File: " << args.romPath << '\n';
  // A file of a size no cartridge image has holds no header worth showing: say so first.
  if (facts.verdict == RomVerdict::kTooSmall || facts.verdict == RomVerdict::kTooLarge) {
    out << "File size: " << facts.fileSize << " bytes\n";
    out << "Can be randomized: no\n";
    std::string text;
    if (facts.verdict == RomVerdict::kTooSmall) {
      text = "Too small to be a ROM: " + std::to_string(facts.fileSize) +
             " bytes, too short to hold a cartridge header.";
    } else {
      text = "Too large to be a ROM: " + std::to_string(facts.fileSize) + " bytes, more than the " +
             std::to_string(kMaxRomFileSize) + " bytes of the largest image this program reads.";
    }
    sink.Show(MessageKind::kInformation, caption, text);
    return kExitNoImage;
  }
  out << "Title: " << facts.title << '\n';
  out << "Game: " << (facts.gameName.empty() ? "not recognised" : facts.gameName) << '\n';
  out << "Copier header: " << (facts.copierHeader ? "yes (512 bytes)" : "no") << '\n';
  out << "Image size: " << facts.imageSize << " bytes\n";
  out << "ROM-size byte: " << unsigned{facts.romSizeByte} << '\n';
  out << "CRC32: " << Hex(facts.crc32) << '\n';

  if (!OpensInForm(facts.verdict)) {
    out << "Can be randomized: no\n";
    sink.Show(MessageKind::kInformation, caption, std::string(VerdictMessage(facts.verdict)));
    return kExitNoImage;
  }
  // The file passes File > Open; whether a run gets further depends on the expansion, which is
  // tried here on the bytes in memory (the file is only read).
  NullMessageSink quiet;
  if (!ExpandedSource::Prepare(rom->bytes, quiet)) {
    out << "Can be randomized: no\n";
    sink.Show(MessageKind::kInformation, caption, std::string(kOpenOrExpandFailedMessage));
    return kExitNoImage;
  }
  out << "Can be randomized: yes\n";
  return kExitReady;
}

}  // namespace quelm::cli
