// The Windows desktop program in process: the main window and the options form built from the
// program's own resources, driven through their controls. Message boxes are recorded instead of
// shown. Runs under Wine on a virtual display.
#include <gtest/gtest.h>
#include <windows.h>
//
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../form/form_fakes.h"
#include "form/form_controls.h"
#include "platform/crc32.h"
#include "platform/file_io.h"
#include "platform/message_sink.h"
#include "sample_rom/sample_rom.h"
#include "win/main_window.h"
#include "win/registry_settings.h"
#include "win/resource.h"
#include "win/tool_tip_strings.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

namespace fs = std::filesystem;

using form::test::RecordingSink;

// The golden table's row for stand-in 2 without copier header (a code with Reverse in its third
// state): the code and the CRC32 of the file the native build saves.
constexpr uint32_t kSampleSeed = 2;
struct GoldenRow {
  std::string code, fileCrc32;
};
GoldenRow GoldenRowOfSample2() {
  std::vector<uint8_t> bytes;
  ReadWholeFile(QUELM_GOLDEN_TABLE, bytes);
  const std::string table(bytes.begin(), bytes.end());
  const size_t at = table.find("\n2,no,");
  if (at == std::string::npos) return {};
  const size_t codeStart = at + 6;
  const size_t comma = table.find(',', codeStart);
  return {table.substr(codeStart, comma - codeStart), table.substr(comma + 1, 8)};
}
const GoldenRow kGolden = GoldenRowOfSample2();

std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

class WinFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every case starts like a first start: no saved settings in this Wine prefix.
    ::RegDeleteTreeW(HKEY_CURRENT_USER,
                     L"Software\\Local AppWizard-Generated Applications\\QuelmRandomizer");
    dir_ = fs::temp_directory_path() / fs::path(u8"quelm_win_test") / fs::path(u8"Ünïcödé ROMs");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (window_.hwnd() != nullptr && ::IsWindow(window_.hwnd())) {
      ::DestroyWindow(window_.hwnd());
    }
    std::error_code ec;
    fs::remove_all(dir_.parent_path(), ec);
  }

  void CreateWindowUnderTest() {
    ASSERT_TRUE(window_.Create(SW_SHOW));
    window_.SetMessageSink(sink_);
  }

  // A stand-in image in the folder with non-ASCII characters; its UTF-8 path.
  std::string WriteRom(const sample::SampleRomOptions& options, const char* name) {
    const std::vector<uint8_t> bytes = sample::BuildSampleRom(options);
    const fs::path path = dir_ / fs::path(reinterpret_cast<const char8_t*>(name));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
  }

  HWND Item(int id) { return window_.Form().Item(id); }
  std::string Text(int id) { return WindowText(Item(id)); }
  void Click(int id) { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }
  // Sets the form as the user would: typing the seed, choosing from the combo, moving the track
  // bar, clicking the boxes.
  void SetFormToGoldenCode() {
    ASSERT_EQ(kGolden.code.substr(0, 29), "0.0.2.9-1a2b3c4d-Hard-Static-") << "golden table row";
    ::SetWindowTextW(Item(IDC_SEED), L"1a2b3c4d");
    ::SendMessageW(Item(IDC_COMMON_RANDTYPE), CB_SETCURSEL, 1, 0);
    ::SendMessageW(window_.Form().hwnd(), WM_COMMAND,
                   MAKEWPARAM(IDC_COMMON_RANDTYPE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Item(IDC_COMMON_RANDTYPE)));
    ::SendMessageW(Item(IDC_COMMON_DIFFICULTY), TBM_SETPOS, TRUE, 2);
    ::SendMessageW(window_.Form().hwnd(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                   reinterpret_cast<LPARAM>(Item(IDC_COMMON_DIFFICULTY)));
    const std::string digits = kGolden.code.substr(kGolden.code.size() - 21);
    for (size_t k = 0; k < kSettingCount; ++k) {
      const int id = form::kSettingControlIds[k];
      if (!::IsWindowEnabled(Item(id))) {
        window_.Model().SetCheckState(k, digits[k] - '0');  // no pass behind it: the code sets it
        continue;
      }
      for (int clicks = 0; clicks < 3 && Check(id) != digits[k] - '0'; ++clicks) Click(id);
    }
  }
  int Check(int id) { return static_cast<int>(::SendMessageW(Item(id), BM_GETCHECK, 0, 0)); }

  MainWindow window_;
  RecordingSink sink_;
  fs::path dir_;
};

TEST_F(WinFormTest, FirstStartShowsTheDefaultForm) {
  CreateWindowUnderTest();
  const FormView& form = window_.Form();
  for (size_t k = 0; k < kSettingCount; ++k) {
    EXPECT_EQ(Check(form::kSettingControlIds[k]), kSettingsTable[k].defaultState)
        << kSettingsTable[k].name;
  }
  EXPECT_EQ(Text(IDC_COMMON_RANDTYPE), "Dynamic");
  EXPECT_EQ(::SendMessageW(Item(IDC_COMMON_DIFFICULTY), TBM_GETPOS, 0, 0), 1);
  EXPECT_EQ(Text(IDC_DIFFICULTY_LABEL), "Medium");
  EXPECT_EQ(Text(IDC_SEED_INDICATION), "OK");
  EXPECT_EQ(Text(IDC_VERSION), "Version: 0.0.2.9");
  EXPECT_EQ(Text(IDC_CHECKSUM), "Checksum: CRC32:");
  EXPECT_FALSE(::IsWindowEnabled(Item(IDC_RANDOMIZE)));
  EXPECT_FALSE(::IsWindowEnabled(Item(IDC_ENEMY_DAMAGE)));
  EXPECT_TRUE(::IsWindowEnabled(Item(IDC_BOSS_SPEED)));
  EXPECT_EQ(window_.StatusText(), "Ready");
  EXPECT_EQ(WindowText(window_.hwnd()), "Untitled - QuelmRandomizer");
  ASSERT_NE(form.ToolTip(), nullptr);
  EXPECT_EQ(::SendMessageW(form.ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 25);
  EXPECT_TRUE(sink_.shown.empty());
}

// Each tool tip's string resource holds the text the form's tables give that control.
TEST(WinResources, ToolTipResourcesHoldTheTablesTexts) {
  for (const ToolTipString& tip : kToolTipStrings) {
    EXPECT_EQ(Narrow(LoadText(tip.textId)), form::ToolTipOf(tip.controlId)) << tip.controlId;
  }
}

TEST_F(WinFormTest, SeedFieldShowsItsIndication) {
  CreateWindowUnderTest();
  ::SetWindowTextW(Item(IDC_SEED), L"xyz");  // as typed: the edit box tells the form
  EXPECT_EQ(window_.Model().SeedText(), "xyz");
  EXPECT_EQ(Text(IDC_SEED_INDICATION), "BAD");
  ::SetWindowTextW(Item(IDC_SEED), L"1a2b3c4d");
  EXPECT_EQ(Text(IDC_SEED_INDICATION), "OK");
}

TEST_F(WinFormTest, RandomizeGivesTheNativeBuildsCodeAndFile) {
  CreateWindowUnderTest();
  sample::SampleRomOptions options;
  options.seed = kSampleSeed;
  const std::string rom = WriteRom(options, "clean.smc");
  window_.Model().OpenFile(rom);
  ASSERT_TRUE(sink_.shown.empty()) << sink_.shown.front().text;
  EXPECT_TRUE(window_.Model().RomLoaded());
  EXPECT_TRUE(::IsWindowEnabled(Item(IDC_RANDOMIZE)));
  EXPECT_EQ(WindowText(window_.hwnd()), "clean.smc - QuelmRandomizer");

  SetFormToGoldenCode();
  Click(IDC_RANDOMIZE);
  EXPECT_TRUE(sink_.shown.empty());
  EXPECT_EQ(Text(IDC_CODE), kGolden.code);
  EXPECT_EQ(window_.StatusText(), "Ready");
  EXPECT_EQ(window_.Model().SaveName(), kGolden.code + ".smc");
  EXPECT_EQ(Text(IDC_CHECKSUM).rfind("Checksum: ", 0), 0u);

  // Saved twice to the same name in the folder with non-ASCII characters: the second save
  // replaces the first file.
  const std::u8string target8 = (dir_ / fs::path(u8"randomisé.smc")).u8string();
  const std::string targetUtf8(target8.begin(), target8.end());
  ASSERT_TRUE(window_.Model().Save(targetUtf8));
  ASSERT_TRUE(window_.Model().Save(targetUtf8));
  std::vector<uint8_t> saved;
  ASSERT_TRUE(ReadWholeFile(targetUtf8, saved).ok);
  EXPECT_EQ(Hex(Crc32Update(0, saved)), kGolden.fileCrc32);
  // The checksum line names the image's CRC32 (copier header excluded; this image has none).
  EXPECT_NE(Text(IDC_CHECKSUM).find("CRC32: " + Hex(Crc32Update(0, saved))), std::string::npos)
      << Text(IDC_CHECKSUM);
}

TEST_F(WinFormTest, RefusedFileLeavesRandomizeDisabled) {
  CreateWindowUnderTest();
  sample::SampleRomOptions options;
  options.title = "NOT THIS GAME";
  window_.Model().OpenFile(WriteRom(options, "other.smc"));
  ASSERT_EQ(sink_.shown.size(), 1u);
  EXPECT_EQ(sink_.shown[0].caption, "QuelmRandomizer");
  EXPECT_EQ(sink_.shown[0].text, "Wrong ROM. Please open Quelm (US/JP) ROM.");
  EXPECT_FALSE(window_.Model().RomLoaded());
  EXPECT_FALSE(::IsWindowEnabled(Item(IDC_RANDOMIZE)));

  sink_.shown.clear();
  window_.Model().OpenFile(WriteRom(options, "missing/none.smc"));
  ASSERT_EQ(sink_.shown.size(), 1u);
  EXPECT_EQ(sink_.shown[0].caption, "Error");
  EXPECT_EQ(sink_.shown[0].text, "Invalid path.");
}

TEST_F(WinFormTest, EnterCodeAppliesAnAcceptedCodeAndRefusesAnother) {
  CreateWindowUnderTest();
  sample::SampleRomOptions options;
  options.seed = kSampleSeed;
  window_.Model().OpenFile(WriteRom(options, "clean.smc"));

  // A code with a space in front is refused and changes nothing.
  window_.Model().EnterCode(std::string(" ") + kGolden.code);
  ASSERT_EQ(sink_.shown.size(), 1u);
  EXPECT_EQ(sink_.shown[0].text, "Code FAILED.  Make sure version number matches first string");
  EXPECT_EQ(Text(IDC_SEED), "");
  EXPECT_EQ(Text(IDC_DIFFICULTY_LABEL), "Medium");
  EXPECT_EQ(Text(IDC_CODE), "");

  sink_.shown.clear();
  window_.Model().EnterCode(kGolden.code);
  ASSERT_EQ(sink_.shown.size(), 1u);
  EXPECT_EQ(sink_.shown[0].caption, "QuelmRandomizer");
  EXPECT_EQ(sink_.shown[0].text, "Code OK");
  EXPECT_EQ(Text(IDC_SEED), "1a2b3c4d");
  EXPECT_EQ(::SendMessageW(Item(IDC_COMMON_DIFFICULTY), TBM_GETPOS, 0, 0), 2);
  EXPECT_EQ(Text(IDC_DIFFICULTY_LABEL), "Hard");
  EXPECT_EQ(Text(IDC_COMMON_RANDTYPE), "Static");
  EXPECT_EQ(::SendMessageW(Item(IDC_LEVEL_REVERSE), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  EXPECT_EQ(Text(IDC_CODE), kGolden.code);
}

TEST_F(WinFormTest, SettingsGoToTheRegistryAtCloseAndComeBackAtStart) {
  CreateWindowUnderTest();
  Click(IDC_LEVEL_REVERSE);  // checked -> third state
  Click(IDC_ARVEK_HEALTH);   // checked -> unchecked
  window_.Model().SetDifficulty(3);
  window_.Model().SetRandomMode(1);
  EXPECT_EQ(Check(IDC_LEVEL_REVERSE), BST_INDETERMINATE);
  ::SendMessageW(window_.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(window_.hwnd()));

  RegistrySettings settings;
  EXPECT_EQ(settings.ReadInt("IDC_LEVEL_REVERSE", -1), 2);  // the registry holds DWORD values
  EXPECT_EQ(settings.ReadInt("IDC_ARVEK_HEALTH", -1), 0);
  EXPECT_EQ(settings.ReadInt("IDC_COMMON_DIFFICULTY", -1), 3);
  EXPECT_EQ(settings.ReadInt("IDC_COMMON_RANDTYPE", -1), 1);
  EXPECT_EQ(settings.ReadInt("IDC_ARVEK_SPEED", -1), 0);

  // A stored difficulty beyond the track bar's range is clamped by it.
  settings.WriteInt("IDC_COMMON_DIFFICULTY", 7);
  MainWindow again;
  ASSERT_TRUE(again.Create(SW_SHOW));
  const FormView& form = again.Form();
  EXPECT_EQ(::SendMessageW(form.Item(IDC_LEVEL_REVERSE), BM_GETCHECK, 0, 0), 2);
  EXPECT_EQ(::SendMessageW(form.Item(IDC_ARVEK_HEALTH), BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(WindowText(form.Item(IDC_COMMON_RANDTYPE)), "Static");
  EXPECT_EQ(::SendMessageW(form.Item(IDC_COMMON_DIFFICULTY), TBM_GETPOS, 0, 0), 3);
  EXPECT_EQ(WindowText(form.Item(IDC_DIFFICULTY_LABEL)), "Furious");
  EXPECT_FALSE(::IsWindowEnabled(form.Item(IDC_RANDOMIZE)));
  ::DestroyWindow(again.hwnd());
}

}  // namespace
}  // namespace quelm::win
