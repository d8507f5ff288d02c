/*
 * Turns a batch's finished runs into the two index files, and reads an earlier index.csv back in.
 * ManifestCsvText and ManifestJsonText render the same entries, and CsvField quotes each text
 * column of the CSV. WriteManifest saves the CSV and then the JSON through Save, and never reaches
 * the JSON when the CSV fails. ReadManifestCsv splits the text into rows and parses each one with
 * CsvFields and HexNumber. It keeps only rows whose numbers parse and whose names pass PlainName,
 * so that a folder's earlier runs can be listed again.
 */
#include "cli/batch_manifest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/hex_text.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"

namespace quelm::cli {
namespace {

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text) {
  // A field without any of these characters goes out unchanged, so plain codes and file names stay
  // unquoted.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // Each quote is doubled inside the surrounding quotes: a"b becomes "a""b", which CsvFields
    // reads back as a"b.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// An empty name, meaning a file that was not asked for, becomes JSON null rather than an empty
// string.
JsonValue NameOrNull(const std::string& name) {
  return name.empty() ? JsonValue() : JsonValue(name);
}

bool Save(const std::string& folder, const char* name, const std::string& text, MessageSink& sink) {
  const std::string path = (std::filesystem::path(folder) / name).string();
  return SaveFile(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
      sink);
}

// The fields of one CSV line as CsvField writes them; nullopt for a line that is not one.
std::optional<std::vector<std::string>> CsvFields(std::string_view line) {
  // Starts with one empty field, so an empty line yields one empty field, and each comma outside
  // quotes adds the next one; a nine-field row has eight such commas.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  // A quote that is never closed makes the line unreadable, and ReadManifestCsv then skips that
  // row.
  if (quoted) return std::nullopt;
  return fields;
}

std::optional<uint32_t> HexNumber(std::string_view text) {
  // At most eight digits, so the value always fits in 32 bits; an empty text is refused rather
  // than read as zero.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    // Each digit shifts the value one hex place: "3a0" gives 3, then 58, then 928.
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

// A name the batch could have written: a plain file name in its folder, and not the index's.
bool PlainName(const std::string& name) {
  // Either kind of separator could point outside the folder, and the two index names are refused
  // so that a row cannot name the manifest itself. An empty name passes.
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != ".." &&
         name != kManifestJsonName && name != kManifestCsvName &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::vector<BatchEntry> ReadManifestCsv(std::string_view text) {
  std::vector<BatchEntry> entries;
  bool header = true;
  while (!text.empty()) {
    // A quoted field may hold a line break: a line ends at a break outside quotes.
    size_t end = 0;
    // Each quote flips the quoted state, so a doubled quote flips it twice and leaves it
    // unchanged; end stops at the first newline outside quotes, or at the end of the text.
    for (bool quoted = false; end < text.size() && (quoted || text[end] != '\n'); ++end) {
      if (text[end] == '"') quoted = !quoted;
    }
    const std::string_view line = text.substr(0, end);
    // The min keeps a last line with no newline after it from removing past the end of the text.
    text.remove_prefix(std::min(text.size(), end + 1));
    // The first line is taken as the header and skipped, whatever it holds.
    if (header) {
      header = false;
      continue;
    }
    const std::optional<std::vector<std::string>> f = CsvFields(line);
    // A manifest written before the spoiler page had its column has one field less.
    if (!f || (f->size() != 8 && f->size() != 9)) continue;
    const std::optional<uint32_t> seed = HexNumber((*f)[0]);
    const std::optional<uint32_t> crc = HexNumber((*f)[3]);
    // "Checksum: 3a0 CRC32: 79e098d": the 16-bit sum is the first number.
    constexpr std::string_view kSumLabel = "Checksum: ";
    const std::string& line2 = (*f)[2];
    const size_t sumEnd = line2.find(' ', kSumLabel.size());
    uint32_t sum = 0x10000;  // above every sum: none was read
    // The field must start with the label and have a space after the digits; otherwise the
    // sentinel stays, and the check below skips the row.
    if (line2.rfind(kSumLabel, 0) == 0 && sumEnd != std::string::npos) {
      const std::string_view digits =
          std::string_view(line2).substr(kSumLabel.size(), sumEnd - kSumLabel.size());
      if (const std::optional<uint32_t> read = HexNumber(digits)) sum = *read;
    }
    // The image or patch column must always be a plain name, while the two spoiler columns may be
    // empty.
    if (!seed || !crc || sum > 0xFFFF || !PlainName((*f)[5])) continue;
    if ((!(*f)[6].empty() && !PlainName((*f)[6])) || (!(*f)[7].empty() && !PlainName((*f)[7])))
      continue;
    BatchEntry entry;
    // The index counts kept rows, so skipped rows leave no gaps: the runs read are numbered 0, 1,
    // 2 in file order.
    entry.index = entries.size();
    entry.seed = *seed;
    entry.code = (*f)[1];
    entry.checksumLine = line2;
    entry.checksum16 = static_cast<uint16_t>(sum);
    entry.crc32 = *crc;
    entry.status = (*f)[4];
    entry.file = (*f)[5];
    entry.spoiler = (*f)[6];
    entry.spoilerJson = (*f)[7];
    // A bad name for the spoiler page only drops that name; the row itself is still kept.
    if (f->size() == 9 && PlainName((*f)[8])) entry.spoilerHtml = (*f)[8];
    entries.push_back(std::move(entry));
  }
  return entries;
}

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
  // Reached only for a value outside the four enumerators.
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
  j["spoilerHtml"] = NameOrNull(entry.spoilerHtml);
  return j;
}

// "written" counts the entries given, while "total" is the caller's figure, so a partial batch
// shows, for example, total 100 and written 40.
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
  std::string text =
      "seed,code,checksum line,crc32,status,file,spoiler,spoiler json,spoiler html\n";
  for (const BatchEntry& e : entries) {
    text += SeedText(e.seed) + ',' + CsvField(e.code) + ',' + CsvField(e.checksumLine) + ',' +
            HexDigits(e.crc32, 8) + ',' + CsvField(e.status) + ',' + CsvField(e.file) + ',' +
            CsvField(e.spoiler) + ',' + CsvField(e.spoilerJson) + ',' + CsvField(e.spoilerHtml) +
            '\n';
  }
  return text;
}

bool WriteManifest(const std::string& folder, std::span<const BatchEntry> entries, size_t total,
                   BatchState state, MessageSink& sink) {
  // Because of &&, a failed CSV save leaves the JSON file untouched and returns false at once.
  return Save(folder, kManifestCsvName, ManifestCsvText(entries), sink) &&
         Save(folder, kManifestJsonName, ManifestJsonText(entries, total, state), sink);
}

}  // namespace quelm::cli
