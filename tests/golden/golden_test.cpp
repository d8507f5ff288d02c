// The golden table: for each stand-in image and code, the CRC32 of the output file and the status
// that every build must give (GCC, Clang, mingw-w64 under Wine, and the web build, which reads the
// same table). The table was made once with the native build and is never regenerated to make a
// build pass: a difference means a code no longer means the same bytes on that build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/crc32.h"
#include "platform/file_io.h"
#include "randomizer/code.h"
#include "run/run.h"
#include "sample_rom/sample_rom.h"

namespace quelm {
namespace {

struct GoldenRow {
  uint32_t sampleSeed = 0;
  bool headered = false;
  std::string code;
  std::string fileCrc32;  // eight lower-case hexadecimal digits
  std::string status;
};

std::string TablePath() {
  if (const char* path = std::getenv("QUELM_GOLDEN_TABLE")) return path;
  return QUELM_GOLDEN_TABLE;
}

// golden_table.csv: a header line, then sample_seed,headered,code,file_crc32,status per line.
std::vector<GoldenRow> LoadTable(std::string& error) {
  std::vector<uint8_t> bytes;
  const FileReadResult read = ReadWholeFile(TablePath(), bytes);
  if (!read.ok) {
    error = "cannot read " + TablePath();
    return {};
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<GoldenRow> rows;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    if (fields.size() != 5) {
      error = "malformed line: " + line;
      return {};
    }
    GoldenRow row;
    row.sampleSeed = static_cast<uint32_t>(std::stoul(fields[0]));
    row.headered = fields[1] == "yes";
    row.code = fields[2];
    row.fileCrc32 = fields[3];
    row.status = fields[4];
    rows.push_back(row);
  }
  return rows;
}

std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

TEST(GoldenTable, EveryCodeGivesTheSameFileAndStatus) {
  std::string error;
  const std::vector<GoldenRow> rows = LoadTable(error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_FALSE(rows.empty());

  for (const GoldenRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.sampleSeed) + (row.headered ? " headered " : " ") + row.code);
    sample::SampleRomOptions sampleOptions;
    sampleOptions.seed = row.sampleSeed;
    sampleOptions.copierHeader = row.headered;
    const std::vector<uint8_t> source = sample::BuildSampleRom(sampleOptions);

    const std::optional<RunOptions> options = ParseCode(row.code);
    ASSERT_TRUE(options.has_value());
    NullMessageSink sink;
    const RunResult result = RandomizeImage(source, *options, sink);
    ASSERT_TRUE(result.produced);

    EXPECT_EQ(result.code, row.code);
    EXPECT_EQ(Hex(Crc32Update(0, result.file)), row.fileCrc32);  // the whole output file
    EXPECT_EQ(RunStatusText(result.status), row.status);
  }
}

}  // namespace
}  // namespace quelm
