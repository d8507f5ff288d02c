#pragma once
// A scratch directory of its own for each test that writes files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quelm::test {

// A fresh, empty directory for the running test: <temp>/<prefix>_<pid>[_<tag>]_<test name>.
inline std::filesystem::path FreshTestDirectory(const std::string& prefix,
                                                const std::string& tag = "") {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + "_" + std::to_string(::getpid()) + (tag.empty() ? "" : "_" + tag) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Removes a test's directory and all in it; a failure to remove is no test failure.
inline void RemoveTestDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace quelm::test
