// The Windows half of the file layer: paths are UTF-8 inside the program and UTF-16 at the system
// calls, so any file name the user can type opens and saves.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/utf16.h"

namespace quelm {
namespace {

// Closes a handle on every path out of a function.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  BOOL Close() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(h);
  }

 private:
  HANDLE h_;
};

uint32_t LastError() {
  return FileErrorFromWindows(::GetLastError());
}

// Opens for reading; others may read, write, rename or delete the file meanwhile, as they may on
// POSIX (another program may hold the ROM open).
HANDLE OpenForReading(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE h, std::span<const uint8_t> bytes, uint32_t& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) {
      error = LastError();
      return false;
    }
    if (written == 0) {
      error = file_error::kWriteError;
      return false;
    }
    done += written;
  }
  return true;
}

bool WriteParts(HANDLE h, std::span<const std::span<const uint8_t>> parts, uint32_t& error) {
  for (const auto& part : parts) {
    if (!WriteAll(h, part, error)) return false;
  }
  return true;
}

// A fresh temporary file in the target's folder, named kTemporaryStem and six hexadecimal digits,
// created exclusively.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& tempPath) {
  static std::atomic<uint32_t> counter{0};
  const size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder =
      slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  const std::wstring stem = Utf16FromUtf8(kTemporaryStem).value_or(L"");
  const uint32_t base = ::GetCurrentProcessId() * 2654435761u ^ ::GetTickCount();
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t suffix[16];
    std::swprintf(suffix, 16, L"%06x", (base + counter++) & 0xFFFFFF);
    tempPath = folder + stem + suffix;
    HANDLE h = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  ::SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t minSize,
                             uint64_t maxSize) {
  FileReadResult result;
  out.clear();
  const std::optional<std::wstring> utf16 = Utf16FromUtf8(path);
  if (!utf16) {
    result.error = file_error::kInvalidFilename;
    return result;
  }
  const std::wstring& wide = *utf16;
  if (wide.empty()) {  // as on POSIX: no name is a missing file
    result.error = file_error::kFileNotFound;
    return result;
  }
  // A folder cannot be opened without backup semantics: it fails with "access denied", which is
  // what the POSIX half reports for it too.
  Handle h(OpenForReading(wide));
  if (!h.valid()) {
    result.error = LastError();
    return result;
  }
  // Only files on a disk are read: a pipe or a device would block or never end.
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
    result.error = file_error::kAccessDenied;
    return result;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h.get(), &size)) {
    result.error = LastError();
    return result;
  }
  result.opened = true;
  result.size = static_cast<uint64_t>(size.QuadPart);
  if (result.size > maxSize) {
    result.ok = true;  // the caller decides what an oversized file means
    return result;
  }
  const size_t fileSize = static_cast<size_t>(result.size);
  out.assign(std::max(fileSize, minSize), 0);
  size_t done = 0;
  while (done < fileSize) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(fileSize - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(h.get(), out.data() + done, chunk, &got, nullptr)) {
      result.error = LastError();
      out.clear();
      return result;
    }
    if (got == 0) break;
    done += got;
  }
  if (done < fileSize) {  // the file shrank under us: fewer bytes than its size is a failure
    result.error = file_error::kReadError;
    out.clear();
    return result;
  }
  result.ok = true;
  return result;
}

uint32_t WriteFileAtomically(const std::string& path,
                             std::span<const std::span<const uint8_t>> parts) {
  if (path.empty()) return file_error::kInvalidPath;
  const std::optional<std::wstring> utf16 = Utf16FromUtf8(path);
  if (!utf16) return file_error::kInvalidFilename;
  const std::wstring& target = *utf16;

  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return file_error::kAccessDenied;
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return file_error::kAccessDenied;

  if (exists) {
    // A character device (NUL, a console) is written in place: moving a file over it would fail.
    // A pipe is refused at once, never waited on.
    Handle probe(::CreateFileW(target.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD type = probe.valid() ? ::GetFileType(probe.get()) : FILE_TYPE_DISK;
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_CHAR) return file_error::kAccessDenied;
    if (type == FILE_TYPE_CHAR) {
      probe.Close();
      Handle h(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!h.valid()) return LastError();
      uint32_t error = 0;
      if (!WriteParts(h.get(), parts, error)) return error;
      return 0;
    }
  }

  // Write a temporary file in the target's folder, then move it over the target in one step.
  std::wstring tempPath;
  Handle h(CreateTemporaryBeside(target, tempPath));
  if (!h.valid()) return LastError();
  uint32_t error = 0;
  if (!WriteParts(h.get(), parts, error)) {
    h.Close();
    ::DeleteFileW(tempPath.c_str());
    return error;
  }
  if (!h.Close()) {
    error = LastError();
    ::DeleteFileW(tempPath.c_str());
    return error;
  }
  // Unlike the C runtime's rename(), this replaces an existing target.
  if (!::MoveFileExW(tempPath.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastError();
    ::DeleteFileW(tempPath.c_str());
    return error;
  }
  return 0;
}

// Windows keeps its named pipes apart from files: a path among files never names one.
PipeRead ReadNamedPipe(const std::string&, std::string&, uint64_t) {
  return PipeRead::kFailed;
}

}  // namespace quelm
