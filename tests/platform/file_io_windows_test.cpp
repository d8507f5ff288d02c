// The Windows half of the file layer: system error codes onto the same messages as the POSIX half
// (checked on every platform), and, on Windows, files held open by another program, read-only
// targets and names outside the ANSI code page.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_io.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quelm {
namespace {

TEST(FileErrorFromWindows, SystemCodesGetThePosixHalfsMessages) {
  struct Case {
    uint32_t windowsCode;
    const char* text;
  };
  constexpr std::array<Case, 9> kCases{{
      {2, "File not found."},      // ERROR_FILE_NOT_FOUND
      {3, "Invalid path."},        // ERROR_PATH_NOT_FOUND
      {5, "Access deined."},       // ERROR_ACCESS_DENIED
      {32, "File already open."},  // ERROR_SHARING_VIOLATION
      {33, "File already open."},  // ERROR_LOCK_VIOLATION
      {112, "Write error."},       // ERROR_DISK_FULL, ENOSPC on POSIX
      {206, "Invalid filename."},  // ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG on POSIX
      {267, "Invalid path."},      // ERROR_DIRECTORY
      {1450, "Unknow error, please report.\n000005AA"},  // kept with its number
  }};
  for (const Case& c : kCases) {
    EXPECT_EQ(FileErrorText(FileErrorFromWindows(c.windowsCode)), c.text) << c.windowsCode;
  }
}

#ifdef _WIN32

std::wstring TempFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, path);
  return std::wstring(path, n) + L"quelm_file_io_\u00dcn\u00efc\u00f6d\u00e9";
}

std::string Utf8(const std::wstring& wide) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, s.data(), n, nullptr, nullptr);
  s.pop_back();
  return s;
}

class WindowsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempFolder();
    ::CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const wchar_t* name : {L"\\r\u00e9sum\u00e9.smc", L"\\locked.smc", L"\\readonly.smc"}) {
      const std::wstring path = folder_ + name;
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(path.c_str());
    }
    ::RemoveDirectoryW(folder_.c_str());
  }
  uint32_t Write(const std::wstring& name, const std::vector<uint8_t>& bytes) {
    const std::span<const uint8_t> parts[] = {bytes};
    return WriteFileAtomically(Utf8(folder_ + name), parts);
  }
  std::wstring folder_;
};

TEST_F(WindowsFileTest, NonAsciiNamesAreWrittenReplacedAndRead) {
  ASSERT_EQ(Write(L"\\r\u00e9sum\u00e9.smc", {1, 2, 3, 4}), 0u);
  ASSERT_EQ(Write(L"\\r\u00e9sum\u00e9.smc", {5, 6}), 0u);  // over the existing file
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(Utf8(folder_ + L"\\r\u00e9sum\u00e9.smc"), read).ok);
  EXPECT_EQ(read, (std::vector<uint8_t>{5, 6}));
}

TEST_F(WindowsFileTest, AFileAnotherProgramHoldsOpenIsStillRead) {
  ASSERT_EQ(Write(L"\\locked.smc", {9, 8, 7}), 0u);
  // Another program has it open for writing and lets others read it.
  HANDLE other = ::CreateFileW((folder_ + L"\\locked.smc").c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  std::vector<uint8_t> read;
  const FileReadResult result = ReadWholeFile(Utf8(folder_ + L"\\locked.smc"), read);
  ::CloseHandle(other);
  ASSERT_TRUE(result.ok) << FileErrorText(result.error);
  EXPECT_EQ(read, (std::vector<uint8_t>{9, 8, 7}));
}

TEST_F(WindowsFileTest, AReadOnlyTargetIsRefusedAndKept) {
  ASSERT_EQ(Write(L"\\readonly.smc", {1}), 0u);
  ::SetFileAttributesW((folder_ + L"\\readonly.smc").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FileErrorText(Write(L"\\readonly.smc", {2, 2})), "Access deined.");
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(Utf8(folder_ + L"\\readonly.smc"), read).ok);
  EXPECT_EQ(read, (std::vector<uint8_t>{1}));
}

#endif

}  // namespace
}  // namespace quelm
