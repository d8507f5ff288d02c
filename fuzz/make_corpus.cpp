// Writes seed corpora for the fuzz targets from the stand-in generator:
//   fuzz_make_corpus DIR   ->  DIR/fuzz_decompress, DIR/fuzz_text, DIR/fuzz_objects, DIR/fuzz_run,
//                              DIR/fuzz_cli_args, DIR/fuzz_bps, DIR/fuzz_apply_patch
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/bps.h"
#include "fuzz_support.h"
#include "randomizer/code.h"
#include "rom/lorom.h"
#include "rom/quelm_core.h"
#include "run/expanded_source.h"
#include "run/run.h"
#include "run/run_patch.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_corpus DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  for (uint32_t s = 0; s < quelm::fuzz::kSeedCount; ++s) {
    const auto& image = quelm::fuzz::StandInImage(s);
    quelm::QuelmCore core;
    core.LoadFromBytes(image);
    core.Identify();
    // Packed blocks named by the stage load lists: length word followed by the stream.
    int blocks = 0;
    for (uint32_t stage = 0; stage < 68 && blocks < 24; stage += 3) {
      const uint32_t list =
          quelm::LoRomToOffset(quelm::SnesAddress::InBank(0x86, core.Read16(0x3089C + 2 * stage)));
      if (core.Read16(list) == 0xFFFF) continue;
      const uint32_t source = quelm::LoRomToOffset(quelm::SnesAddress(core.Read24(list + 5)));
      const uint16_t n = core.Read16(source);
      if (n < 3 || !core.InImage(source, n)) continue;
      Write(root / "fuzz_decompress", "s" + std::to_string(s) + "-" + std::to_string(blocks++),
            std::vector<uint8_t>(image.begin() + source, image.begin() + source + n));
    }
    // Object lists of the expanded image: control byte (seed, first stage), pointer table, then
    // the area in bank 0xA1; a few first stages, the last one among them.
    const auto& expanded = quelm::fuzz::ExpandedStandInImage(s);
    for (uint32_t firstStage : {0u, 21u, 42u, 63u}) {
      std::vector<uint8_t> objects{static_cast<uint8_t>(s | firstStage << 2)};
      objects.insert(objects.end(), expanded.begin() + 0x581B, expanded.begin() + 0x581B + 136);
      objects.insert(objects.end(), expanded.begin() + 0x108000, expanded.begin() + 0x10A000);
      Write(root / "fuzz_objects", "s" + std::to_string(s) + "-" + std::to_string(firstStage),
            objects);
    }
    // Whole runs: each control byte with an empty patch list.
    for (uint8_t control : {uint8_t(s), uint8_t(s | 0x04), uint8_t(s | 0x10), uint8_t(s | 0x28)}) {
      Write(root / "fuzz_run", "c" + std::to_string(control), {control});
    }
  }
  const char* texts[] = {"0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111",
                         "0.0.2.9-0001e240-Furious-Static-110011111211111111111-",
                         "1a2b3c4d",
                         " 1a2b",
                         "0x1A2B",
                         "-1",
                         ""};
  int i = 0;
  for (const char* t : texts) {
    const std::string s = t;
    Write(root / "fuzz_text", "t" + std::to_string(i++), std::vector<uint8_t>(s.begin(), s.end()));
  }
  // BPS: the body of a patch that copies a 37-byte source and appends one byte, and pairs of
  // images for the encoder (control 1: source and target cut from a stand-in image).
  {
    const auto& image = quelm::fuzz::StandInImage(0);
    std::vector<uint8_t> target(image.begin(), image.begin() + 37);
    target.push_back(0x5A);
    const std::vector<uint8_t> patch =
        quelm::EncodeBps(std::span<const uint8_t>(image.data(), 37), target, "");
    // control 2: a 37-byte source; the body leaves out the magic and the last 12 bytes, then
    // carries the target CRC32.
    std::vector<uint8_t> body = {2};
    body.insert(body.end(), patch.begin() + 4, patch.end() - 12);
    body.insert(body.end(), patch.end() - 8, patch.end() - 4);
    Write(root / "fuzz_bps", "decode", body);
    std::vector<uint8_t> pair = {1, 40};
    pair.insert(pair.end(), image.begin() + 0x7F00, image.begin() + 0x7F00 + 40);
    pair.insert(pair.end(), image.begin() + 0x7F10, image.begin() + 0x7F10 + 60);
    Write(root / "fuzz_bps", "pair", pair);
  }
  // Patches applied to a stand-in: a run's patch as `randomize --patch` writes it, one that renames
  // the cartridge, and one that cuts it to its first bank (the smallest image the program takes);
  // control 3 keeps the checksums as they are, 7 adds a copier header.
  {
    const auto& image = quelm::fuzz::StandInImage(0);
    quelm::MessageSink& sink = quelm::DefaultMessageSink();
    const auto source = quelm::ExpandedSource::Prepare(image, sink);
    quelm::RunOptions options = quelm::DefaultRunOptions();
    options.seedText = "1a2b3c4d";
    const quelm::RunResult run = source->Run(options, sink);
    const std::vector<uint8_t> runPatch =
        quelm::RunPatch(quelm::RunPatchBase(*source), run.Image(), run.code);
    std::vector<uint8_t> renamed = image;
    std::copy_n("QUELM FUZZ", 10, renamed.begin() + quelm::kInternalHeader);
    const std::vector<uint8_t> small = quelm::EncodeBps(image, renamed, "renamed\nline");
    const std::vector<uint8_t> cut =
        quelm::EncodeBps(image, std::span<const uint8_t>(renamed).first(0x8000), "");
    for (const auto& [name, patch] :
         {std::pair{"run", runPatch}, std::pair{"small", small}, std::pair{"cut", cut}}) {
      for (uint8_t control : {uint8_t{3}, uint8_t{7}}) {
        std::vector<uint8_t> input = {control};
        input.insert(input.end(), patch.begin(), patch.end());
        Write(root / "fuzz_apply_patch", std::string(name) + std::to_string(control), input);
      }
    }
  }
  // Command lines of `randomize`, one argument per line.
  const std::string code = quelm::BuildCode(0x1e240, 1, 0, quelm::DefaultRunOptions().checks);
  const std::string commandLines[] = {
      "--seed\n1a2b3c4d",
      "--code\n" + code,
      "--code\n" + code + "-",
      "--seed\n-0x1f\n--difficulty\nFurious\n--mode\nStatic",
      "--options\n110011111111111111111\n--no-candles\n--reverse\nalways",
      "--seed\n 1a\n--stage-order\n--no-boss-speed\n-o\nout.smc\n--json",
  };
  i = 0;
  for (const std::string& line : commandLines) {
    Write(root / "fuzz_cli_args", "a" + std::to_string(i++),
          std::vector<uint8_t>(line.begin(), line.end()));
  }
  return 0;
}
