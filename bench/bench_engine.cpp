// Engine benchmarks with the ratios that matter printed at the end of the same run, so that noise
// on a shared machine cancels out:
//   whole run / floor      (goal: at most 1.5)
//   our Crc32 / zlib crc32 (goal: at most 1.5)
//   writing the run's BPS patch / whole run (goal: at most 0.5), with the base kept from an
//   earlier run as the command line keeps it, and (for the record) with the base built afresh
//   one more run's patch from a built base / one more run of an expanded source (goal: at most 0.5)
#include <benchmark/benchmark.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "formats/bps.h"
#include "formats/bps_base.h"
#include "platform/crc32.h"
#include "platform/file_io.h"
#include "platform/rom_file.h"
#include "rom/decompress.h"
#include "rom/lorom.h"
#include "rom/quelm_core.h"
#include "run/expanded_source.h"
#include "run/run.h"
#include "run/run_patch.h"
#include "sample_rom/sample_rom.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  std::vector<uint8_t> file;
  std::string romPath, outPath, patchPath;
  Fixture() {
    quelm::sample::SampleRomOptions options;
    options.seed = 7;
    file = quelm::sample::BuildSampleRom(options);
    const fs::path dir = fs::temp_directory_path();
    romPath = (dir / ("quelm-bench-" + std::to_string(::getpid()) + ".smc")).string();
    outPath = (dir / ("quelm-bench-out-" + std::to_string(::getpid()) + ".smc")).string();
    patchPath = (dir / ("quelm-bench-patch-" + std::to_string(::getpid()) + ".bps")).string();
    std::ofstream(romPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  }
  ~Fixture() {
    fs::remove(romPath);
    fs::remove(outPath);
    fs::remove(patchPath);
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

class NullSink : public quelm::MessageSink {
 public:
  void Show(quelm::MessageKind, const std::string&, const std::string&) override {}
};

void BM_Decompress(benchmark::State& state) {
  // Every layout block of every stage, as the expansion decodes them.
  quelm::QuelmCore core;
  core.LoadFromBytes(Data().file);
  core.Identify();
  std::vector<std::pair<uint32_t, uint16_t>> blocks;
  for (uint32_t stage = 0; stage < 68; ++stage) {
    for (uint32_t table : {0x3089Cu, 0x30B45u, 0x30000u, 0x3031Eu}) {
      const uint16_t word = core.Read16(table + 2 * stage);
      if (word == 0xFFFF) continue;
      const uint32_t list = quelm::LoRomToOffset(quelm::SnesAddress(0x860000u | word));
      const uint16_t header = core.Read16(list);
      if (header == 0xFFFF) continue;
      const uint32_t width =
          ((header & 0xFF) == 0 || (header & 0xFF) == 2 || (header & 0xFF) == 3) ? 2 : 3;
      const uint32_t source =
          quelm::LoRomToOffset(quelm::SnesAddress(core.Read24(list + 2 + width)));
      blocks.emplace_back(source + 2, core.Read16(source));
    }
  }
  std::vector<uint8_t> out(0x20000);
  uint64_t produced = 0;
  for (auto _ : state) {
    for (const auto& [start, n] : blocks) {
      const auto r = quelm::Decompress(core.Image(), out, start, n);
      produced += r.produced;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(produced));
}
BENCHMARK(BM_Decompress)->Unit(benchmark::kMillisecond);

void BM_Expand(benchmark::State& state) {
  quelm::QuelmCore core;
  for (auto _ : state) {
    core.LoadFromBytes(Data().file);
    core.Identify();
    benchmark::DoNotOptimize(core.Expand());
  }
}
BENCHMARK(BM_Expand)->Unit(benchmark::kMillisecond);

quelm::RunOptions EveryOption(int randomMode) {
  quelm::RunOptions options = quelm::DefaultRunOptions();
  options.seedText = "1a2b3c4d";
  options.checks.fill(1);
  options.checks[quelm::kLevelReverse] = 2;
  options.randomModeIndex = randomMode;
  return options;
}

// A whole run with every option on, Reverse in its third state: read the file, run, save.
void BM_WholeRun(benchmark::State& state) {
  NullSink sink;
  const quelm::RunOptions options = EveryOption(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto rom = quelm::ReadRomFile(Data().romPath, sink);
    if (!rom) state.SkipWithError("read failed");
    const auto result =
        quelm::RandomizeImage(rom->bytes, options, sink, [] { return uint64_t{1}; });
    if (!result.produced) state.SkipWithError("run failed");
    quelm::SaveFile(Data().outPath, result.file, sink);
  }
}
BENCHMARK(BM_WholeRun)->Arg(0)->Arg(1)->ArgName("static")->Unit(benchmark::kMillisecond);

// One more run of a source expanded once (a batch, or a user who randomizes again), saved.
void BM_RunFromExpandedSource(benchmark::State& state) {
  NullSink sink;
  const auto source = quelm::ExpandedSource::Prepare(Data().file, sink);
  const quelm::RunOptions options = EveryOption(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto result = source->Run(options, sink, [] { return uint64_t{1}; });
    if (!result.produced) state.SkipWithError("run failed");
    quelm::SaveFile(Data().outPath, result.file, sink);
  }
}
BENCHMARK(BM_RunFromExpandedSource)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("static")
    ->Unit(benchmark::kMillisecond);

// A run (Dynamic) of the stand-in and what its patch is made of: the expanded source and the
// run's image without copier header.
struct PatchedRun {
  std::unique_ptr<quelm::ExpandedSource> source;
  quelm::RunResult result;
  std::span<const uint8_t> target;
};

PatchedRun RunToPatch(benchmark::State& state) {
  NullSink sink;
  PatchedRun run;
  run.source = quelm::ExpandedSource::Prepare(Data().file, sink);
  run.result = run.source->Run(EveryOption(0), sink, [] { return uint64_t{1}; });
  if (!run.result.produced) state.SkipWithError("run failed");
  run.target = run.result.Image();
  return run;
}

// The BPS patch of a whole run from a base at hand (a desktop's second Export Patch of the open
// ROM, or a batch): the run's patch made from the base and saved.
void BM_WritePatch(benchmark::State& state) {
  const PatchedRun run = RunToPatch(state);
  NullSink sink;
  const quelm::BpsBase base = quelm::RunPatchBase(*run.source);
  size_t size = 0;
  for (auto _ : state) {
    const auto patch = quelm::RunPatch(base, run.target, run.result.code);
    if (!quelm::SaveFile(Data().patchPath, patch, sink)) state.SkipWithError("save failed");
    size = patch.size();
  }
  state.counters["patch_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WritePatch)->Unit(benchmark::kMillisecond);

// The same patch with no base at hand (a ROM's first patch in a process, a single run of the
// command line): the base from the clean image to the expanded one is built by the thorough
// search, then the run's patch from it.
void BM_WritePatchBuildingBase(benchmark::State& state) {
  const PatchedRun run = RunToPatch(state);
  NullSink sink;
  size_t size = 0;
  for (auto _ : state) {
    const auto patch =
        quelm::RunPatch(quelm::RunPatchBase(*run.source), run.target, run.result.code);
    if (!quelm::SaveFile(Data().patchPath, patch, sink)) state.SkipWithError("save failed");
    size = patch.size();
  }
  state.counters["patch_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WritePatchBuildingBase)->Unit(benchmark::kMillisecond);

// The patch of one more run of a source whose base is built: a batch's cost per run.
void BM_PatchFromBase(benchmark::State& state) {
  const PatchedRun run = RunToPatch(state);
  const quelm::BpsBase base(run.source->SourceImage(), run.source->ExpandedImage());
  size_t size = 0;
  for (auto _ : state) {
    const auto patch = base.Encode(run.target, "bench");
    size = patch.size();
    benchmark::DoNotOptimize(patch.data());
  }
  state.counters["patch_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PatchFromBase)->Unit(benchmark::kMillisecond);

// The module's memory, once grown, stays with it, so its runs reuse pages already in place. The
// C library's heap instead hands the 4 MB buffers of an open back to the system when they are
// freed (trimmed or unmapped), and the next open faults fresh, zeroed pages in again: on a virtual
// machine that kernel work can be nine tenths of a native whole run and swamp the engine's own.
// While it lives, this keeps freed memory in the heap, as the module's memory does.
class KeepFreedMemory {
 public:
#if defined(__GLIBC__)
  KeepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, kLargest);
    mallopt(M_TRIM_THRESHOLD, kNever);
  }
  ~KeepFreedMemory() {  // the C library's initial settings
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  }

 private:
  static constexpr int kLargest = 32 * 1024 * 1024;  // the largest mmap threshold glibc takes
  static constexpr int kNever = 1 << 30;
#endif
};

// The runs the web page's module does, natively: on bytes in memory, nothing read or written.
// whole:1 opens and expands, then runs; whole:0 runs a source expanded once. bench/web sets the
// module's times beside these.
void BM_RunInMemory(benchmark::State& state) {
  const KeepFreedMemory keep;
  NullSink sink;
  const quelm::RunOptions options = EveryOption(0);
  const auto expanded = quelm::ExpandedSource::Prepare(Data().file, sink);
  for (auto _ : state) {
    std::unique_ptr<quelm::ExpandedSource> fresh;
    if (state.range(0) == 1) fresh = quelm::ExpandedSource::Prepare(Data().file, sink);
    const auto& source = fresh ? fresh : expanded;
    const auto result = source->Run(options, sink, [] { return uint64_t{1}; });
    if (!result.produced) state.SkipWithError("run failed");
    benchmark::DoNotOptimize(result.file.data());
  }
}
BENCHMARK(BM_RunInMemory)->Arg(1)->Arg(0)->ArgName("whole")->Unit(benchmark::kMillisecond);

void BM_Floor(benchmark::State& state) {
  std::vector<uint8_t> image;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quelm::bench::FloorOnce(Data().romPath, Data().outPath, image));
  }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

std::vector<uint8_t>& FourMegabytes() {
  static std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(0x400000);
    uint32_t x = 12345;
    for (auto& v : b) v = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
    return b;
  }();
  return bytes;
}

void BM_Crc32Ours(benchmark::State& state) {
  const auto& bytes = FourMegabytes();
  for (auto _ : state) benchmark::DoNotOptimize(quelm::Crc32Update(0, bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc32Ours)->Unit(benchmark::kMicrosecond);

void BM_Crc32Zlib(benchmark::State& state) {
  const auto& bytes = FourMegabytes();
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMicrosecond);

void BM_Checksum16(benchmark::State& state) {
  quelm::QuelmCore core;
  std::vector<uint8_t> image = FourMegabytes();
  image[0x7FDC] = 0xFF;
  image[0x7FDD] = 0xFF;
  image[0x7FDE] = 0;
  image[0x7FDF] = 0;
  core.LoadFromBytes(image);
  for (auto _ : state) benchmark::DoNotOptimize(core.Checksum16());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_Checksum16)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real and processor time per iteration, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds, cpuSeconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / unit;
        cpuSeconds[run.benchmark_name()] = run.GetAdjustedCPUTime() / unit;
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Wall time, and processor time: on a shared machine the second counts what a run costs, not
  // how long it waited for a core or for the disk.
  auto ratio = [&](const char* label, const std::string& a, const std::string& b, double goal) {
    auto& s = reporter.seconds;
    auto& c = reporter.cpuSeconds;
    if (!s.count(a) || !s.count(b) || s[b] <= 0 || c[b] <= 0) return;
    const double r = s[a] / s[b];
    const double rc = c[a] / c[b];
    std::printf("%-36s %6.2fx wall %6.2fx processor  (goal <= %.1fx) %s\n", label, r, rc, goal,
                r <= goal && rc <= goal ? "met" : "NOT MET");
  };
  std::printf("\nRatios (same run):\n");
  ratio("whole run Dynamic / floor", "BM_WholeRun/static:0", "BM_Floor", 1.5);
  ratio("whole run Static / floor", "BM_WholeRun/static:1", "BM_Floor", 1.5);
  ratio("our Crc32 / zlib crc32", "BM_Crc32Ours", "BM_Crc32Zlib", 1.5);
  ratio("writing the BPS patch / whole run", "BM_WritePatch", "BM_WholeRun/static:0", 0.5);
  ratio("(first run of a source: building its base)", "BM_WritePatchBuildingBase",
        "BM_WholeRun/static:0", 0.5);
  ratio("patch from a built base / run from expanded source", "BM_PatchFromBase",
        "BM_RunFromExpandedSource/static:0", 0.5);
  benchmark::Shutdown();
  return 0;
}
