#include "platform/file_error.h"

#include <array>
#include <cerrno>
#include <cstdio>

namespace quelm {
namespace {

struct ErrorText {
  uint32_t code;
  const char* text;
};

constexpr std::array<ErrorText, 11> kFileErrorTexts{{
    {file_error::kFileNotFound, "File not found."},
    {file_error::kInvalidPath, "Invalid path."},
    {file_error::kTooManyFiles, "Too many files open."},
    {file_error::kAccessDenied, "Access deined."},
    {file_error::kInvalidHandle, "Invalid handle."},
    {file_error::kWriteProtect, "Write protect."},
    {file_error::kWriteError, "Write error."},
    {file_error::kReadError, "Read error."},
    {file_error::kGenericError, "Generic error."},
    {file_error::kFileAlreadyOpen, "File already open."},
    {file_error::kInvalidFilename, "Invalid filename."},
}};

struct ErrnoMapping {
  int err;
  uint32_t code;
};

// The C library's error numbers onto the program's file error codes.
constexpr std::array<ErrnoMapping, 15> kErrnoMap{{
    {ENOENT, file_error::kFileNotFound},
    {ENOTDIR, file_error::kInvalidPath},
    {ELOOP, file_error::kInvalidPath},
    {EMFILE, file_error::kTooManyFiles},
    {ENFILE, file_error::kTooManyFiles},
    {EACCES, file_error::kAccessDenied},
    {EPERM, file_error::kAccessDenied},
    {EISDIR, file_error::kAccessDenied},
    {EBADF, file_error::kInvalidHandle},
    {EROFS, file_error::kWriteProtect},
    {ENOSPC, file_error::kWriteError},
    {EFBIG, file_error::kWriteError},
    {EIO, file_error::kReadError},
    {EBUSY, file_error::kFileAlreadyOpen},
    {ENAMETOOLONG, file_error::kInvalidFilename},
}};

struct WindowsMapping {
  uint32_t windowsCode;
  uint32_t code;
};

// Windows system error codes whose situation the POSIX half reports under another code (a full
// disk is ENOSPC there, a name too long ENAMETOOLONG).
constexpr std::array<WindowsMapping, 8> kWindowsMap{{
    {15, file_error::kInvalidPath},       // ERROR_INVALID_DRIVE
    {33, file_error::kFileAlreadyOpen},   // ERROR_LOCK_VIOLATION
    {39, file_error::kWriteError},        // ERROR_HANDLE_DISK_FULL
    {112, file_error::kWriteError},       // ERROR_DISK_FULL
    {161, file_error::kInvalidPath},      // ERROR_BAD_PATHNAME
    {206, file_error::kInvalidFilename},  // ERROR_FILENAME_EXCED_RANGE
    {267, file_error::kInvalidPath},      // ERROR_DIRECTORY
    {1920, file_error::kAccessDenied},    // ERROR_CANT_ACCESS_FILE
}};

}  // namespace

std::string FileErrorText(uint32_t code) {
  for (const auto& entry : kFileErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", code);
  return std::string("Unknow error, please report.\n") + digits;
}

uint32_t FileErrorFromErrno(int err) {
  for (const auto& entry : kErrnoMap) {
    if (entry.err == err) return entry.code;
  }
  // Anything else is reported as an unknown error with the number in a range of its own, so a bug
  // report still says what the system answered.
  return kUnmappedErrnoBase | static_cast<uint32_t>(err);
}

uint32_t FileErrorFromWindows(uint32_t code) {
  for (const auto& entry : kWindowsMap) {
    if (entry.windowsCode == code) return entry.code;
  }
  return code;
}

void ShowFileError(MessageSink& sink, uint32_t code) {
  sink.Show(MessageKind::kFileError, "Error", FileErrorText(code));
}

}  // namespace quelm
