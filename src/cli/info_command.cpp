#include "cli/info_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>

#include "cli/cli_texts.h"
#include "cli/stderr_sink.h"
#include "rom/quelm_core.h"

namespace quelm::cli {
namespace {

constexpr uint32_t kTitleLength = 21;

std::string HeaderTitle(const QuelmCore& core) {
  std::string title;
  for (uint32_t i = 0; i < kTitleLength; ++i) {
    const uint8_t c = core.Read8(kInternalHeader + i);
    title += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

std::string GameName(const QuelmCore& core, bool recognised) {
  if (!recognised) return "not recognised";
  switch (core.variant) {
    case 0:
      return core.isJapanese ? "Quelm (JP edition)" : "Quelm (US edition)";
    case 1:
      return "sibling game of the same engine (variant 1)";
    case 2:
      return "sibling game of the same engine (variant 2)";
    default:
      return "not recognised";
  }
}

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
  QuelmCore core;
  core.SetMessageSink(&sink);
  if (!core.Open(args.romPath)) {  // Open has shown its file error
    if (args.romPath.empty()) err << "No ROM path given.\n";
    return kExitNoImage;
  }

  // Identify first: it decides how the header is read; the CRC32 is that of the file's image.
  const bool recognised = core.Identify() != 0;
  out << "File: " << args.romPath << '\n';
  out << "Title: " << HeaderTitle(core) << '\n';
  out << "Game: " << GameName(core, recognised) << '\n';
  out << "Copier header: " << (core.headerOffset ? "yes (512 bytes)" : "no") << '\n';
  out << "Image size: " << core.imageSize << " bytes\n";
  out << "ROM-size byte: " << unsigned{core.Read8(kRomSizeByte)} << '\n';
  out << "CRC32: " << Hex(core.Crc32()) << '\n';

  const std::string caption(kAppTitle);
  if (!recognised) {
    out << "Can be randomized: no\n";
    sink.Show(MessageKind::kInformation, caption, std::string(kWrongRom));
    return kExitNoImage;
  }
  if (core.isJapanese) {
    out << "Can be randomized: no\n";
    sink.Show(MessageKind::kInformation, caption, std::string(kJapaneseRom));
    return kExitNoImage;
  }
  // The file passes File > Open; whether a run gets further depends on the expansion, which is
  // tried here on the copy in memory (the file is only read).
  if (!core.expanded && !core.Expand()) {
    out << "Can be randomized: no\n";
    sink.Show(MessageKind::kInformation, caption, std::string(kOpenOrExpandFailed));
    return kExitNoImage;
  }
  out << "Can be randomized: yes\n";
  return kExitReady;
}

}  // namespace quelm::cli
