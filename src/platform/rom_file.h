#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/message_sink.h"

namespace quelm {

// A ROM file as read from disk for a run or an inspection.
struct RomFileBytes {
  std::vector<uint8_t> bytes;  // the whole file; empty when it was too large to be read
  uint64_t size = 0;           // the file's size on disk
};

// Reads the ROM file at `path` whole (the file is only read; nothing stays open). A file error is
// shown through `sink` ("File not found.", ...) and gives nothing; an empty path gives nothing
// without a message. Files larger than any cartridge are not read: `bytes` stays empty.
std::optional<RomFileBytes> ReadRomFile(const std::string& path, MessageSink& sink);

// Writes `file` to `path` atomically (a failed save leaves the target as it was); a file error is
// shown through `sink`. Returns whether the file was written.
bool SaveFile(const std::string& path, std::span<const uint8_t> file, MessageSink& sink);

}  // namespace quelm
