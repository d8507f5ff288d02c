// The file layer as front ends use it for ROM files: reading whole, atomic saving, and the file
// error messages.
#include "platform/rom_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/bytes.h"
#include "platform/file_error.h"

namespace quelm {
namespace {

namespace fs = std::filesystem;

// Keeps every message that ReadRomFile and SaveFile hand to the sink, in order, so a test can
// check how many were shown and each one's kind, caption and text.
struct RecordingSink : MessageSink {
  struct Entry {
    MessageKind kind;
    std::string caption, text;
  };
  std::vector<Entry> shown;
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override {
    shown.push_back({kind, caption, text});
  }
};

class TempDir {
 public:
  // The folder name joins the run's random seed and the current test's name, so each test gets its
  // own folder; any leftover with that name is removed before the folder is made again.
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("quelm-rom-file-test-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  // Writes the bytes to a file in the folder, replacing any older one, and returns its full path
  // as a string.
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const auto p = path_ / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  // Only builds the path and creates nothing; Path("") gives the folder itself.
  fs::path Path(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

using test::ReadFileBytes;

TEST(ReadRomFile, ReadsTheWholeFile) {
  TempDir dir;
  // 70000 bytes is more than 65536, and i * 7 wraps modulo 256, so neighbouring bytes always
  // differ.
  std::vector<uint8_t> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  RecordingSink sink;
  const auto read = ReadRomFile(dir.File("a.smc", bytes), sink);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes, bytes);
  EXPECT_EQ(read->size, bytes.size());
  EXPECT_TRUE(sink.shown.empty());
}

TEST(ReadRomFile, FileErrorsAreShown) {
  TempDir dir;
  RecordingSink sink;
  EXPECT_FALSE(ReadRomFile("", sink));
  EXPECT_TRUE(sink.shown.empty());  // an empty path shows nothing

  EXPECT_FALSE(ReadRomFile(dir.Path("missing.smc").string(), sink));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].caption, "Error");
  EXPECT_EQ(sink.shown[0].text, "File not found.");
  EXPECT_EQ(sink.shown[0].kind, MessageKind::kFileError);

  EXPECT_FALSE(ReadRomFile(dir.Path("nofolder/x.smc").string(), sink));
  ASSERT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(sink.shown[1].text, "Invalid path.");

  // The folder exists but is no regular file, and reading it must show the access-denied text.
  EXPECT_FALSE(ReadRomFile(dir.Path("").string(), sink));  // a directory
  ASSERT_EQ(sink.shown.size(), 3u);
  EXPECT_EQ(sink.shown[2].text, "Access deined.");
}

TEST(SaveFile, ReplacesTheTargetWholeAndAtomically) {
  TempDir dir;
  // 512 + 0x100000 is 1049088 bytes, every third one set to the low byte of its index; the old
  // file of 3145728 bytes is about three times longer.
  std::vector<uint8_t> file(512 + 0x100000, 0xAA);
  for (size_t i = 0; i < file.size(); i += 3) file[i] = static_cast<uint8_t>(i);
  const auto target = dir.Path("out.smc");
  dir.File("out.smc", std::vector<uint8_t>(3 * 1024 * 1024, 0x77));  // a larger old file
  RecordingSink sink;
  ASSERT_TRUE(SaveFile(target.string(), file, sink));
  EXPECT_EQ(ReadFileBytes(target), file);  // replaced whole: not just overwritten from position 0
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path(""))) ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary file left beside it
  EXPECT_TRUE(sink.shown.empty());
}

TEST(SaveFile, FailuresAreShownAndLeaveNoFile) {
  TempDir dir;
  RecordingSink sink;
  const std::vector<uint8_t> file(1000, 1);
  EXPECT_FALSE(SaveFile(dir.Path("missing/x.smc").string(), file, sink));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text, "Invalid path.");  // the folder is missing
  EXPECT_EQ(sink.shown[0].caption, "Error");
  // The failed save must not create the missing folder on its way.
  EXPECT_FALSE(fs::exists(dir.Path("missing")));
}

TEST(SaveFile, DeviceTargetIsWrittenInPlace) {
  // /dev/full is a character device on which every write fails for lack of space; systems without
  // it skip the case.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  RecordingSink sink;
  EXPECT_FALSE(SaveFile("/dev/full", std::vector<uint8_t>(0x10000, 1), sink));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text, "Write error.");
  // The target is still the character device afterwards, so the save wrote into it instead of
  // renaming a new file over it.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(FileErrors, TextsByCode) {
  // The last code, 1450, is 0x5AA; it has no text of its own, so the generic message is followed
  // by the code as eight hex digits.
  const std::pair<uint32_t, const char*> cases[] = {
      {2, "File not found."},      {3, "Invalid path."},
      {4, "Too many files open."}, {5, "Access deined."},
      {6, "Invalid handle."},      {19, "Write protect."},
      {29, "Write error."},        {30, "Read error."},
      {31, "Generic error."},      {32, "File already open."},
      {123, "Invalid filename."},  {1450, "Unknow error, please report.\n000005AA"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(FileErrorText(code), text) << code;
}

}  // namespace
}  // namespace quelm
