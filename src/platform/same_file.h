#pragma once
// Whether two paths name one file: the question every command that writes asks before it replaces
// a file the run reads (the clean ROM, a patch) or another file of the same run.
#include <string>

namespace quelm {

// Decided by the file's identity, never by its spelling: device and inode on POSIX, volume serial
// number and file index on Windows. A hard link, a symbolic link, a relative path, "\\?\", "..",
// another case, another drive letter mapped onto the same folder all name the same file. A path
// that does not exist yet names the same file as another only when both would be created in the
// same folder (by identity) under the same name (as the system compares names), or when the two
// are one path once "." and ".." are taken as written. Paths are UTF-8.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace quelm
