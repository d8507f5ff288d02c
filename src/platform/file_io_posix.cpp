// The POSIX half of platform/file_io.h (Linux, macOS, Emscripten's file system).
#include "platform/file_io_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/file_error.h"
#include "platform/file_io.h"

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif

namespace quelm {
namespace {

// Closes a descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

uint32_t LastError() {
  return FileErrorFromErrno(errno);
}

// The folder part of a path ("." for a bare file name).
std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A missing file in a missing folder is a path error, not a missing file: the user has to pick
// another place, not another name.
uint32_t ErrorForPath(const std::string& path) {
  const int err = errno;
  if (err == ENOENT) {
    struct stat st {};
    if (::stat(ParentOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return file_error::kInvalidPath;
  }
  return FileErrorFromErrno(err);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes, uint32_t& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = LastError();
      return false;
    }
    if (n == 0) {
      error = file_error::kWriteError;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteParts(int fd, std::span<const std::span<const uint8_t>> parts, uint32_t& error) {
  for (const auto& part : parts) {
    if (!WriteAll(fd, part, error)) return false;
  }
  return true;
}

// A character device (a terminal, /dev/null, /dev/full) is written in place: it cannot be
// replaced by a file. It is opened without waiting, and checked again once open, so that a pipe
// put in its place meanwhile is refused instead of blocking the program.
uint32_t WriteDeviceInPlace(const std::string& path,
                            std::span<const std::span<const uint8_t>> parts) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return errno == ENXIO ? file_error::kAccessDenied : LastError();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return LastError();
  if (!S_ISCHR(st.st_mode)) return file_error::kAccessDenied;
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  uint32_t error = 0;
  if (!WriteParts(fd.get(), parts, error)) return error;
  if (::close(fd.release()) != 0) return LastError();
  return 0;
}

// A name for a temporary file in `folder`: a short fixed stem, so that any target name the system
// allows still leaves room for it, and one that marks the file as this program's; then the
// process id, so that a later run can tell a file left by a killed process from one being
// written, and random letters.
std::string TemporaryName(const std::string& folder) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<uint64_t> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  uint64_t x = static_cast<uint64_t>(now) ^ (static_cast<uint64_t>(::getpid()) << 32) ^
               (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  std::string name = folder + "/" + std::string(kTemporaryStem) + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 6; ++i) {
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    name += kLetters[x % (sizeof kLetters - 1)];
  }
  return name;
}

// A temporary file this old is no save in progress: a save takes milliseconds.
constexpr time_t kStaleSeconds = 60;

// The process id in a temporary file's name, or 0 when the name is not one TemporaryName makes.
pid_t WriterOf(const char* name) {
  const std::string_view text(name);
  if (text.substr(0, kTemporaryStem.size()) != kTemporaryStem) return 0;
  const std::string_view rest = text.substr(kTemporaryStem.size());
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() - dash - 1 != 6)
    return 0;
  pid_t pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Removes the temporary files that a process killed while saving left in `folder` (a kill between
// naming a complete file and renaming it over its target): those of this program's naming whose
// writer no longer runs and that are older than a minute. Once per folder and process.
void RemoveStaleTemporaries(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = WriterOf(entry->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its writer may still be at work
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || now - st.st_mtime < kStaleSeconds)
      continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Writes `parts` to a new file with a temporary name beside the target (the fallback wherever
// unnamed files cannot be made). On failure the file is removed and `error` set.
bool WriteNamedTemporary(const std::string& folder, const std::string& path, mode_t mode,
                         std::span<const std::span<const uint8_t>> parts, std::string& tempPath,
                         uint32_t& error) {
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    tempPath = TemporaryName(folder);
    raw = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (raw < 0 && errno != EEXIST) break;
  }
  Fd fd(raw);
  if (fd.get() < 0) {
    error = ErrorForPath(path);
    return false;
  }
  ::fchmod(fd.get(), mode);
  if (!WriteParts(fd.get(), parts, error)) {
    ::close(fd.release());
    ::unlink(tempPath.c_str());
    return false;
  }
  if (::close(fd.release()) != 0) {
    error = LastError();
    ::unlink(tempPath.c_str());
    return false;
  }
  return true;
}

// Linux: the bytes go to an unnamed file in the target's folder, which gets a (temporary) name
// only once it is complete. A program killed while writing leaves nothing behind: the system
// frees an unnamed file when its last descriptor closes. Returns false with `error` 0 when the
// system or the file system offers no unnamed files, so that the caller falls back.
bool WriteUnnamedAndLink(const std::string& folder, const std::string& path, bool exists,
                         mode_t mode, std::span<const std::span<const uint8_t>> parts,
                         std::string& tempPath, uint32_t& error) {
#if defined(__linux__) && defined(O_TMPFILE)
  Fd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (fd.get() < 0) return false;  // the named fallback reports what is wrong with the folder
  ::fchmod(fd.get(), mode);
  if (!WriteParts(fd.get(), parts, error)) return false;
  // Linking through /proc needs no privilege (linkat with AT_EMPTY_PATH would).
  const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
  // A new target gets its name in one step: no temporary name, so nothing a kill could leave.
  if (!exists && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    if (::close(fd.release()) != 0) {
      error = LastError();
      ::unlink(path.c_str());
      return false;
    }
    tempPath.clear();
    return true;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = TemporaryName(folder);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      if (::close(fd.release()) != 0) {
        error = LastError();
        ::unlink(tempPath.c_str());
        return false;
      }
      return true;
    }
    if (errno != EEXIST) break;
  }
  return false;  // no /proc, or a file system that cannot link: write again under a name
#else
  (void)folder, (void)path, (void)exists, (void)mode, (void)parts, (void)tempPath, (void)error;
  return false;
#endif
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t minSize,
                             uint64_t maxSize) {
  FileReadResult result;
  out.clear();
  // Without O_NONBLOCK, opening a named pipe would wait for a writer forever; only regular files
  // are read below, and on them the flag changes nothing.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    result.error = ErrorForPath(path);
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    result.error = LastError();
    return result;
  }
  if (S_ISDIR(st.st_mode)) {
    result.error = file_error::kAccessDenied;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = file_error::kAccessDenied;
    return result;
  }
  result.opened = true;
  result.size = static_cast<uint64_t>(st.st_size);
  if (result.size > maxSize) {
    result.ok = true;  // the caller decides what an oversized file means
    return result;
  }
  const size_t fileSize = static_cast<size_t>(result.size);
  out.assign(std::max(fileSize, minSize), 0);
  size_t done = 0;
  while (done < fileSize) {
    ssize_t n = ::read(fd.get(), out.data() + done, fileSize - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = LastError();
      out.clear();
      return result;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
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
  return posix::WriteFileAtomically(path, parts, posix::Temporary::kUnnamedWherePossible);
}

PipeRead ReadNamedPipe(const std::string& path, std::string& text, uint64_t maxSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return PipeRead::kFailed;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > maxSize) break;
  }
  ::close(fd);
  if (!ok) return PipeRead::kFailed;
  return text.size() <= maxSize ? PipeRead::kRead : PipeRead::kTooLarge;
}

namespace posix {

uint32_t WriteFileAtomically(const std::string& path,
                             std::span<const std::span<const uint8_t>> parts, Temporary temporary) {
  if (path.empty()) return file_error::kInvalidPath;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return file_error::kAccessDenied;
  if (exists && S_ISCHR(st.st_mode)) return WriteDeviceInPlace(path, parts);
  // A named pipe would wait for a reader (or feed one), a socket or block device is no place for
  // an image; renaming a file over any of them would replace the node itself.
  if (exists && !S_ISREG(st.st_mode)) return file_error::kAccessDenied;
  if (exists && ::access(path.c_str(), W_OK) != 0) return LastError();

  // Keep the target's permissions; a new file gets the usual ones.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const std::string folder = ParentOf(path);
  std::string tempPath;
  uint32_t error = 0;
  RemoveStaleTemporaries(folder);
  bool written = temporary == Temporary::kUnnamedWherePossible &&
                 WriteUnnamedAndLink(folder, path, exists, mode, parts, tempPath, error);
  if (!written && error == 0)
    written = WriteNamedTemporary(folder, path, mode, parts, tempPath, error);
  if (!written) return error;
  if (tempPath.empty()) return 0;  // linked under the target's own name
  // No fsync: the rename below happens only after every byte was written, so a failed save never
  // touches the old target; flushing 4 MB to the disk on every save would cost more than the
  // whole randomization, and a lost image is rebuilt from its code.
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    error = LastError();
    ::unlink(tempPath.c_str());
    return error;
  }
  return 0;
}

}  // namespace posix
}  // namespace quelm
