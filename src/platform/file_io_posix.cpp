// The POSIX half of platform/file_io.h (Linux, macOS, Emscripten's file system).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_error.h"
#include "platform/file_io.h"

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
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
  if (path.empty()) return file_error::kInvalidPath;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return file_error::kAccessDenied;

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or pipe: written in place. Renaming a file over it would replace the node itself.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return LastError();
    uint32_t error = 0;
    if (!WriteParts(fd.get(), parts, error)) return error;
    if (::close(fd.release()) != 0) return LastError();
    return 0;
  }
  if (exists && ::access(path.c_str(), W_OK) != 0) return LastError();

  // Write a temporary file beside the target, then rename it over the target.
  std::string temp = path + ".tmp-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  Fd fd(::mkstemp(name.data()));
  if (fd.get() < 0) return ErrorForPath(path);
  const std::string tempPath(name.data());
  auto fail = [&](uint32_t error) {
    ::close(fd.release());
    ::unlink(tempPath.c_str());
    return error;
  };
  // Keep the target's permissions; a new file gets the usual ones.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd.get(), mode);
  uint32_t error = 0;
  if (!WriteParts(fd.get(), parts, error)) return fail(error);
  // No fsync: the rename below happens only after every byte was written, so a failed save never
  // touches the old target; flushing 4 MB to the disk on every save would cost more than the
  // whole randomization, and a lost image is rebuilt from its code.
  if (::close(fd.release()) != 0) {
    error = LastError();
    ::unlink(tempPath.c_str());
    return error;
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    error = LastError();
    ::unlink(tempPath.c_str());
    return error;
  }
  return 0;
}

}  // namespace quelm
