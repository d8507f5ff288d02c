/*
 * Wraps the whole-file read and the atomic write of file_io for ROM files. Each file error becomes
 * a message on the sink and an empty or false result.
 */
#include "platform/rom_file.h"

#include "platform/file_error.h"
#include "platform/file_io.h"

namespace quelm {

std::optional<RomFileBytes> ReadRomFile(const std::string& path, MessageSink& sink) {
  if (path.empty()) return std::nullopt;
  RomFileBytes file;
  const FileReadResult read = ReadWholeFile(path, file.bytes);
  if (!read.ok) {
    ShowFileError(sink, read.error);
    return std::nullopt;
  }
  file.size = read.size;
  return file;
}

bool SaveFile(const std::string& path, std::span<const uint8_t> file, MessageSink& sink) {
  // WriteFileAtomically takes a list of parts; a save here is a single part.
  const std::span<const uint8_t> parts[] = {file};
  if (const uint32_t error = WriteFileAtomically(path, parts); error != 0) {
    ShowFileError(sink, error);
    return false;
  }
  return true;
}

}  // namespace quelm
