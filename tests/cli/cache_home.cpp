// The command line keeps patch bases in the user's cache folder. The programs these tests start
// get a folder of their own instead: they leave nothing in the home of whoever runs the tests,
// and no base kept by an earlier build takes part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class CacheHome : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quelm_cli_cache_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ::setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
};

[[maybe_unused]] ::testing::Environment* const kCacheHome =
    ::testing::AddGlobalTestEnvironment(new CacheHome);

}  // namespace
