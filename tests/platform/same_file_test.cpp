// "Same file" by identity: every spelling of one file is the file, two files with the same bytes
// are not, and a name not made yet is the same file as another spelling of it in the same folder.
#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace quelm {
namespace {

namespace fs = std::filesystem;

// Turns a path into its UTF-8 bytes, so the folder's non-ASCII name reaches SameFile the same way
// on every platform.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class SameFileTest : public ::testing::Test {
 protected:
  // Any folder left by an earlier run is removed first; rom.smc and copy.smc get the same text, so
  // only file identity can tell them apart.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / fs::path(u8"quelm_same_file_\u00e9");
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "sub");
    Make("rom.smc", "clean");
    Make("copy.smc", "clean");  // the same bytes, another file
    // The current folder is process-wide; moving into sub/ makes "../rom.smc" name rom.smc, and
    // TearDown must move back before the folder is removed.
    previous_ = fs::current_path();
    fs::current_path(folder_ / "sub");
  }
  void TearDown() override {
    fs::current_path(previous_);
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void Make(const char* name, const char* text) { std::ofstream(folder_ / name) << text; }
  std::string At(const char* name) const { return Utf8(folder_ / name); }

  fs::path folder_;
  fs::path previous_;
};

TEST_F(SameFileTest, SpellingsOfOneFileAreOneFile) {
  const std::string rom = At("rom.smc");
  struct Case {
    std::string other;
    bool same;
    const char* what;
  };
  const std::vector<Case> cases = {
      {rom, true, "the same spelling"},
      {"../rom.smc", true, "relative to the current folder"},
      {Utf8(folder_ / "sub" / ".." / "rom.smc"), true, "through .."},
      {Utf8(folder_ / "." / "rom.smc"), true, "through ."},
      {At("copy.smc"), false, "another file with the same bytes"},
      {At("missing.smc"), false, "a name not made yet"},
      {Utf8(folder_), false, "its folder"},
      {"", false, "no name"},
  };
  for (const Case& c : cases) {
    // Each case is checked in both orders, so SameFile must give the same answer whichever side
    // holds rom.smc.
    EXPECT_EQ(SameFile(rom, c.other), c.same) << c.what << ": " << c.other;
    EXPECT_EQ(SameFile(c.other, rom), c.same) << c.what << " (the other way)";
  }
}

TEST_F(SameFileTest, LinksNameTheFileTheyLinkTo) {
  std::error_code ec;
  // A hard link is a second name for one file, so it matches rom.smc but not copy.smc, even though
  // all three hold the same bytes.
  fs::create_hard_link(folder_ / "rom.smc", folder_ / "hard.smc", ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_TRUE(SameFile(At("rom.smc"), At("hard.smc")));
  EXPECT_FALSE(SameFile(At("copy.smc"), At("hard.smc")));
#ifndef _WIN32  // (symbolic links need a privilege on Windows)
  fs::create_symlink(folder_ / "rom.smc", folder_ / "soft.smc");
  EXPECT_TRUE(SameFile(At("soft.smc"), At("rom.smc")));
  // The link "again" points at the folder that contains it, so again/rom.smc reaches rom.smc
  // through one link.
  fs::create_directory_symlink(folder_, folder_ / "again");
  EXPECT_TRUE(SameFile(Utf8(folder_ / "again" / "rom.smc"), At("rom.smc")));
  // Names not made yet, through a linked folder: the same folder.
  EXPECT_TRUE(SameFile(Utf8(folder_ / "again" / "new.smc"), At("new.smc")));
#endif
}

TEST_F(SameFileTest, NamesNotMadeYetAreOneFileInOneFolderOnly) {
  // new.smc does not exist; from sub/, "../new.smc" lies in the same folder as At("new.smc"), so
  // the two names count as one file.
  EXPECT_TRUE(SameFile(At("new.smc"), "../new.smc"));
  EXPECT_TRUE(SameFile(At("new.smc"), Utf8(folder_ / "sub" / ".." / "new.smc")));
  EXPECT_FALSE(SameFile(At("new.smc"), "new.smc"));  // the current folder is sub/
  EXPECT_FALSE(SameFile(At("new.smc"), At("other.smc")));
  // Through a folder that does not exist: one path once ".." is taken as written.
  EXPECT_TRUE(SameFile(Utf8(folder_ / "gone" / ".." / "rom.smc"), At("rom.smc")));
  // Both sides are the same spelling inside the missing folder gone/, so they match; different
  // names there do not.
  EXPECT_TRUE(SameFile(Utf8(folder_ / "gone" / "new.smc"), Utf8(folder_ / "gone" / "new.smc")));
  EXPECT_FALSE(SameFile(Utf8(folder_ / "gone" / "new.smc"), Utf8(folder_ / "gone" / "old.smc")));
}

#ifdef _WIN32
// Converts with explicit lengths, so the result carries no terminating null; when the size call
// returns 0 the string stays empty.
std::wstring Wide(const std::string& utf8) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
  return utf8;
}

TEST_F(SameFileTest, WindowsSpellingsOfOneFileAreOneFile) {
  std::wstring full(32768, L'\0');
  // GetFullPathNameW returns the length without the terminator on success, or 0 on failure, which
  // leaves the string empty.
  full.resize(::GetFullPathNameW(Wide(At("rom.smc")).c_str(), 32768, full.data(), nullptr));
  std::wstring upper = full;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
  std::wstring forward = full;
  for (wchar_t& c : forward) c = c == L'\\' ? L'/' : c;
  std::wstring shortName(32768, L'\0');
  // A short name may be unavailable, in which case the call returns 0 and the empty result is
  // skipped in the loop below.
  shortName.resize(::GetShortPathNameW(full.c_str(), shortName.data(), 32768));
  for (const std::wstring& other : {L"\\\\?\\" + full, upper, forward, shortName}) {
    if (other.empty()) continue;
    EXPECT_TRUE(SameFile(At("rom.smc"), Narrow(other))) << Narrow(other);
    EXPECT_FALSE(SameFile(At("copy.smc"), Narrow(other))) << Narrow(other);
  }
  // Not made yet: names differ in case only.
  EXPECT_TRUE(SameFile(At("new.smc"), At("NEW.smc")));
  // Removing the last 7 characters, the length of "rom.smc", leaves the folder with its trailing
  // backslash, so the prefixed spelling names new.smc beside rom.smc.
  EXPECT_TRUE(
      SameFile(At("new.smc"), Narrow(L"\\\\?\\" + full.substr(0, full.size() - 7)) + "new.smc"));
}
#endif

}  // namespace
}  // namespace quelm
