#pragma once
#include <cstdint>
#include <string>

#include "platform/message_sink.h"

namespace quelm {

// The file error codes the program's messages are keyed by (the numbering of the original
// platform's system error codes, which saved bug reports quote).
namespace file_error {
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kInvalidPath = 3;
constexpr uint32_t kTooManyFiles = 4;
constexpr uint32_t kAccessDenied = 5;
constexpr uint32_t kInvalidHandle = 6;
constexpr uint32_t kWriteProtect = 19;
constexpr uint32_t kWriteError = 29;
constexpr uint32_t kReadError = 30;
constexpr uint32_t kGenericError = 31;
constexpr uint32_t kFileAlreadyOpen = 32;
constexpr uint32_t kInvalidFilename = 123;
}  // namespace file_error

// Text shown for a file error code, e.g. "File not found." or
// "Unknow error, please report.\n000005AA" for a code without a text of its own.
std::string FileErrorText(uint32_t code);

// errno values without a file error code of their own are reported as kUnmappedErrnoBase | errno.
constexpr uint32_t kUnmappedErrnoBase = 0x20000000;

// Maps an errno value of the C library onto the file error codes above.
uint32_t FileErrorFromErrno(int err);

// Maps a Windows system error code (GetLastError) onto the file error codes above: the codes the
// messages are keyed by pass through, the ones the POSIX half reaches by another errno are folded
// onto the same message, and any other code is kept as it is ("Unknow error" with the number).
uint32_t FileErrorFromWindows(uint32_t code);

// Shows the file error box: caption "Error", the text of FileErrorText.
void ShowFileError(MessageSink& sink, uint32_t code);

}  // namespace quelm
