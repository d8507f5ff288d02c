#include "platform/same_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>

#ifdef _WIN32
#include <windows.h>

#include "platform/utf16.h"
#else
#include <sys/stat.h>
#endif

namespace quelm {
namespace {

// What makes a file itself on this system.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t indexHigh = 0;  // the upper half of a 128-bit file id (zero for shorter ids)
  uint64_t indexLow = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A path split at its last separator: the folder ("." for a bare name) and the final name.
struct PathParts {
  std::string folder;
  std::string name;
};

#ifdef _WIN32

constexpr const char* kSeparators = "\\/";

// Opened for no access at all, so that neither a file another program holds nor a folder (backup
// semantics) keeps the question from being answered.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const std::optional<std::wstring> wide = Utf16FromUtf8(path);
  if (!wide || wide->empty()) return std::nullopt;
  HANDLE h = ::CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity;
  // The 128-bit id is unique on every file system (the 64-bit index is not on ReFS); systems and
  // file systems without it answer the older query.
  FILE_ID_INFO id{};
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
    FileIdentity f;
    f.volume = id.VolumeSerialNumber;
    for (int i = 0; i < 8; ++i) {
      f.indexLow |= uint64_t{id.FileId.Identifier[i]} << (8 * i);
      f.indexHigh |= uint64_t{id.FileId.Identifier[8 + i]} << (8 * i);
    }
    identity = f;
  } else if (::GetFileInformationByHandle(h, &info)) {
    FileIdentity f;
    f.volume = info.dwVolumeSerialNumber;
    f.indexLow = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity = f;
  }
  ::CloseHandle(h);
  return identity;
}

// Names are compared as the file system compares them: without regard to case.
bool SameName(const std::string& a, const std::string& b) {
  const std::optional<std::wstring> wa = Utf16FromUtf8(a);
  const std::optional<std::wstring> wb = Utf16FromUtf8(b);
  if (!wa || !wb) return a == b;
  return ::CompareStringOrdinal(wa->c_str(), static_cast<int>(wa->size()), wb->c_str(),
                                static_cast<int>(wb->size()), TRUE) == CSTR_EQUAL;
}

#else

constexpr const char* kSeparators = "/";

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileIdentity f;
  f.volume = static_cast<uint64_t>(st.st_dev);
  f.indexLow = static_cast<uint64_t>(st.st_ino);
  return f;
}

bool SameName(const std::string& a, const std::string& b) {
  return a == b;
}

#endif

PathParts Split(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && std::string(kSeparators).find(path[end - 1]) != std::string::npos) --end;
  const std::string trimmed = path.substr(0, end);
  const size_t slash = trimmed.find_last_of(kSeparators);
  if (slash == std::string::npos) {
#ifdef _WIN32
    // "C:name" is a name in the current folder of drive C.
    if (trimmed.size() >= 2 && trimmed[1] == ':')
      return {trimmed.substr(0, 2) + ".", trimmed.substr(2)};
#endif
    return {".", trimmed};
  }
  // The folder keeps its separator only where it is a root: /, C:\ or \\?\C:\ (a drive).
  const bool root = slash == 0 || trimmed[slash - 1] == ':' ||
                    std::string(kSeparators).find(trimmed[slash - 1]) != std::string::npos;
  return {trimmed.substr(0, root ? slash + 1 : slash), trimmed.substr(slash + 1)};
}

// Spelled as one path once "." and ".." are taken as written: "dir/missing/../rom.smc" is the ROM
// to the reader, though the system finds no such path.
bool LexicallySame(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  const fs::path pa = fs::absolute(fs::path(std::u8string(a.begin(), a.end())), ea);
  const fs::path pb = fs::absolute(fs::path(std::u8string(b.begin(), b.end())), eb);
  return !ea && !eb && pa.lexically_normal() == pb.lexically_normal();
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::optional<FileIdentity> ia = IdentityOf(a);
  const std::optional<FileIdentity> ib = IdentityOf(b);
  if (ia && ib) return *ia == *ib;
  if (LexicallySame(a, b)) return true;
  if (ia || ib) return false;
  // Neither exists: the same name in the same folder is the same file once one of them is made.
  const PathParts pa = Split(a);
  const PathParts pb = Split(b);
  if (pa.name.empty() || pb.name.empty() || pa.name == "." || pa.name == "..") return false;
  if (!SameName(pa.name, pb.name)) return false;
  const std::optional<FileIdentity> fa = IdentityOf(pa.folder);
  const std::optional<FileIdentity> fb = IdentityOf(pb.folder);
  return fa && fb && *fa == *fb;
}

}  // namespace quelm
