#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/json_value.h"
#include "platform/message_sink.h"

namespace quelm::cli {

// One finished run of a batch as the manifest lists it. File names are relative to the batch's
// folder; an empty name means the file was not asked for.
struct BatchEntry {
  size_t index = 0;  // place in the batch's seed list
  uint32_t seed = 0;
  std::string code;
  std::string checksumLine;
  uint16_t checksum16 = 0;
  uint32_t crc32 = 0;
  std::string status;  // "Ready" or "Error"
  std::string file;    // <code>.smc, or <code>.bps with --patch
  std::string spoiler;
  std::string spoilerJson;
};

// Where a batch stands when its manifest is written.
enum class BatchState { kRunning, kComplete, kInterrupted, kStopped };
const char* BatchStateText(BatchState state);  // "running", "complete", "interrupted", "stopped"

// The manifest's files in the batch's folder.
inline constexpr const char* kManifestJsonName = "index.json";
inline constexpr const char* kManifestCsvName = "index.csv";

// One run as a JSON object, keys in a fixed order (also the line `batch --json` prints for it).
JsonValue BatchEntryJson(const BatchEntry& entry);

// index.json: the batch's state, its size, and the finished runs in seed-list order.
std::string ManifestJsonText(std::span<const BatchEntry> entries, size_t total, BatchState state);

// index.csv: a header line, then one line per finished run in seed-list order.
std::string ManifestCsvText(std::span<const BatchEntry> entries);

// The runs an index.csv lists, for a batch that adds to the folder of an earlier one. Rows that
// cannot be read, or whose file names are not plain names in the folder, are left out.
std::vector<BatchEntry> ReadManifestCsv(std::string_view text);

// Writes index.csv, then index.json, into `folder`, each replacing the old one atomically.
// `entries` must be in seed-list order. Returns false after showing the file error.
bool WriteManifest(const std::string& folder, std::span<const BatchEntry> entries, size_t total,
                   BatchState state, MessageSink& sink);

}  // namespace quelm::cli
