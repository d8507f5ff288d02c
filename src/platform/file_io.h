#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelm {

// Largest file the engine reads into memory; larger files are refused unread.
constexpr uint64_t kMaxReadableFileSize = 16u * 1024u * 1024u;

// The start of the name of a temporary file written beside a target: short, so that any target
// name the system allows leaves room for it, and marking the file as this program's.
inline constexpr std::string_view kTemporaryStem = ".quelm-save-";

struct FileReadResult {
  bool ok = false;
  bool opened = false;  // the file could be opened (a failure after that is a read failure)
  uint32_t error = 0;   // file error code (platform/file_error.h) when !ok
  uint64_t size = 0;    // the file's size, when it could be determined
};

// Reads a whole file into `out`, which is resized to max(file size, minSize) and zero-filled past
// the file's bytes. Files above `maxSize` are not read (ok = true, size set, out left empty):
// the caller decides what an oversized file means.
FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t minSize = 0,
                             uint64_t maxSize = kMaxReadableFileSize);

// Writes `parts` one after the other to `path` so that a failure never leaves a truncated or
// half-written target: a regular file (or a new one) is replaced by renaming a complete temporary
// file from the same folder over it; an existing character device (/dev/null, a terminal) is
// written in place. Other targets (a named pipe, a socket, a block device, a folder) are refused
// at once with kAccessDenied, never waited on. Returns 0 on success, else a file error code.
// No temporary file remains after a failure; where the system offers unnamed files (Linux), none
// remains even when the program is killed while writing. A temporary file that does get a name
// starts with kTemporaryStem.
uint32_t WriteFileAtomically(const std::string& path,
                             std::span<const std::span<const uint8_t>> parts);

enum class PipeRead { kRead, kTooLarge, kFailed };

// Reads a named pipe (a shell's process substitution gives one) to its end into `text`. It is
// opened without waiting, so a pipe no program writes to reads as empty instead of holding the
// program forever. kTooLarge once more than `maxSize` bytes came; kFailed when it cannot be
// opened or read, and always where the system has no such pipes among its files (Windows).
PipeRead ReadNamedPipe(const std::string& path, std::string& text,
                       uint64_t maxSize = kMaxReadableFileSize);

}  // namespace quelm
