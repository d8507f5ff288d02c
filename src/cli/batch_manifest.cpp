#include "cli/batch_manifest.h"

#include <cstdio>
#include <filesystem>

#include "cli/hex_text.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"

namespace quelm::cli {
namespace {

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

JsonValue NameOrNull(const std::string& name) {
  return name.empty() ? JsonValue() : JsonValue(name);
}

bool Save(const std::string& folder, const char* name, const std::string& text, MessageSink& sink) {
  const std::string path = (std::filesystem::path(folder) / name).string();
  return SaveFile(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
      sink);
}

}  // namespace

const char* BatchStateText(BatchState state) {
  switch (state) {
    case BatchState::kRunning:
      return "running";
    case BatchState::kComplete:
      return "complete";
    case BatchState::kInterrupted:
      return "interrupted";
    case BatchState::kStopped:
      return "stopped";
  }
  return "running";
}

JsonValue BatchEntryJson(const BatchEntry& entry) {
  JsonValue j = JsonValue::OrderedObject();
  j["seed"] = SeedText(entry.seed);
  j["code"] = entry.code;
  j["checksumLine"] = entry.checksumLine;
  j["checksum16"] = entry.checksum16;
  j["crc32"] = entry.crc32;
  j["status"] = entry.status;
  j["file"] = NameOrNull(entry.file);
  j["spoiler"] = NameOrNull(entry.spoiler);
  j["spoilerJson"] = NameOrNull(entry.spoilerJson);
  return j;
}

std::string ManifestJsonText(std::span<const BatchEntry> entries, size_t total, BatchState state) {
  JsonValue runs = JsonValue::Array();
  for (const BatchEntry& entry : entries) runs.PushBack(BatchEntryJson(entry));
  JsonValue manifest = JsonValue::OrderedObject();
  manifest["state"] = BatchStateText(state);
  manifest["total"] = total;
  manifest["written"] = entries.size();
  manifest["runs"] = std::move(runs);
  return manifest.Dump() + "\n";
}

std::string ManifestCsvText(std::span<const BatchEntry> entries) {
  std::string text = "seed,code,checksum line,crc32,status,file,spoiler,spoiler json\n";
  for (const BatchEntry& e : entries) {
    text += SeedText(e.seed) + ',' + CsvField(e.code) + ',' + CsvField(e.checksumLine) + ',' +
            HexDigits(e.crc32, 8) + ',' + CsvField(e.status) + ',' + CsvField(e.file) + ',' +
            CsvField(e.spoiler) + ',' + CsvField(e.spoilerJson) + '\n';
  }
  return text;
}

bool WriteManifest(const std::string& folder, std::span<const BatchEntry> entries, size_t total,
                   BatchState state, MessageSink& sink) {
  return Save(folder, kManifestCsvName, ManifestCsvText(entries), sink) &&
         Save(folder, kManifestJsonName, ManifestJsonText(entries, total, state), sink);
}

}  // namespace quelm::cli
