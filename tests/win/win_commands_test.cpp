// The Windows desktop program's commands beyond Open, Save and Enter Code, and its window at the
// screen's scale: Export Patch (the command line's bytes), Save Spoiler by file type, the recent
// files, the notice after a save, the Enter Code dialog's focus, the window's place between
// starts, and a form that fits the work area with Randomize, the code and the checksum in view.
// Runs under Wine on a virtual display; scripts/test-windows runs it at 96 and at 144 DPI.
#include <gtest/gtest.h>
#include <windows.h>
//
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../form/form_fakes.h"
#include "form/form_controls.h"
#include "platform/file_io.h"
#include "sample_rom/sample_rom.h"
#include "win/dpi.h"
#include "win/main_window.h"
#include "win/registry_settings.h"
#include "win/resource.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

namespace fs = std::filesystem;

using form::test::RecordingSink;

// The code of the golden table's row for stand-in 2 (Reverse in its third state).
constexpr char kCode[] = "0.0.2.9-1a2b3c4d-Hard-Static-110011112101111111111";

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

// Chooses the file a test set, and remembers what the window asked for.
class ChosenFiles final : public FileChooser {
 public:
  std::optional<ChosenFile> Choose(HWND, FileKind kind, const std::wstring& proposed) override {
    asked.push_back({kind, Narrow(proposed)});
    if (answer.empty()) return std::nullopt;
    return ChosenFile{Widen(answer), filterIndex};
  }
  std::string answer;
  int filterIndex = 1;
  std::vector<std::pair<FileKind, std::string>> asked;
};

// Dispatches what is waiting for this thread's windows.
void Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

RECT ScreenRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

RECT ClientOnScreen(HWND window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

::testing::AssertionResult Within(HWND control, const RECT& area, const char* what) {
  const RECT r = ScreenRect(control);
  if (Inside(r, area)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << " at (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom
         << ") outside (" << area.left << "," << area.top << ")-(" << area.right << ","
         << area.bottom << ")";
}

class WinCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window closed by an earlier case has posted WM_QUIT; a dialog's loop would end on it.
    MSG quit;
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER,
                     L"Software\\Local AppWizard-Generated Applications\\QuelmRandomizer");
    dir_ = fs::temp_directory_path() / fs::path(u8"quelm_win_commands") / fs::path(u8"Spöiler");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(window_.Create(SW_SHOW));
    window_.SetMessageSink(sink_);
    window_.SetFileChooser(chooser_);
  }
  void TearDown() override {
    if (::IsWindow(window_.hwnd())) ::DestroyWindow(window_.hwnd());
    std::error_code ec;
    fs::remove_all(dir_.parent_path(), ec);
  }

  std::string WriteRom(const char* name, uint32_t seed = 2) {
    sample::SampleRomOptions options;
    options.seed = seed;
    const std::vector<uint8_t> bytes = sample::BuildSampleRom(options);
    const fs::path path = dir_ / fs::path(reinterpret_cast<const char8_t*>(name));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return Utf8(path);
  }
  std::string At(const char* name) const {
    return Utf8(dir_ / fs::path(reinterpret_cast<const char8_t*>(name)));
  }
  void Command(int id) { ::SendMessageW(window_.hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // Whether the File menu offers `id` now, as the menu shows it when opened.
  bool MenuEnabled(UINT id) {
    HMENU file = ::GetSubMenu(::GetMenu(window_.hwnd()), 0);
    ::SendMessageW(window_.hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    return (::GetMenuState(file, id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }
  std::string MenuText(UINT id) {
    wchar_t text[1024] = {};
    ::GetMenuStringW(::GetSubMenu(::GetMenu(window_.hwnd()), 0), id, text, 1024, MF_BYCOMMAND);
    return Narrow(text);
  }
  HWND Item(int id) { return window_.Form().Item(id); }

  MainWindow window_;
  RecordingSink sink_;
  ChosenFiles chooser_;
  fs::path dir_;
};

// Runs the command-line program built beside this test and waits for it; its exit code.
DWORD RunCommandLine(const std::wstring& arguments) {
  std::wstring program = Widen(QUELM_CLI_PROGRAM);
  if (!program.empty() && program[0] == L'/') {  // a Unix path, under Wine: drive Z: is the root
    for (wchar_t& c : program) c = c == L'/' ? L'\\' : c;
    program = L"Z:" + program;
  }
  std::wstring line = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
    return 9999;
  }
  ::WaitForSingleObject(process.hProcess, 120000);
  DWORD code = 9999;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

TEST_F(WinCommandsTest, ExportPatchWritesTheCommandLinesPatchAndSaysSo) {
  const std::string rom = WriteRom("clean.smc");
  ASSERT_TRUE(window_.Model().OpenFile(rom));
  EXPECT_FALSE(MenuEnabled(ID_FILE_EXPORTPATCH)) << "no run yet";
  EXPECT_FALSE(MenuEnabled(ID_FILE_SAVESPOILER)) << "no run yet";
  ASSERT_TRUE(window_.Model().EnterCode(kCode));
  EXPECT_TRUE(MenuEnabled(ID_FILE_EXPORTPATCH));

  chooser_.answer = At("exported.bps");
  Command(ID_FILE_EXPORTPATCH);
  ASSERT_EQ(chooser_.asked.size(), 1u);
  EXPECT_EQ(chooser_.asked[0].first, FileKind::kPatch);
  EXPECT_EQ(chooser_.asked[0].second, std::string(kCode) + ".bps");
  EXPECT_EQ(window_.StatusText(), "Saved " + At("exported.bps"));
  // The notice gives way to the status when its time is up.
  ::SendMessageW(window_.hwnd(), WM_TIMER, 1, 0);
  EXPECT_EQ(window_.StatusText(), "Ready");

  const std::wstring cliPatch = Widen(At("cli.bps"));
  ASSERT_EQ(RunCommandLine(L"randomize \"" + Widen(rom) + L"\" --code " + Widen(kCode) +
                           L" --patch \"" + cliPatch + L"\""),
            0u);
  const std::vector<uint8_t> exported = Bytes(At("exported.bps"));
  ASSERT_FALSE(exported.empty());
  EXPECT_EQ(exported, Bytes(At("cli.bps")));
}

TEST_F(WinCommandsTest, SaveSpoilerWritesTheFormatOfTheFileType) {
  ASSERT_TRUE(window_.Model().OpenFile(WriteRom("clean.smc")));
  ASSERT_TRUE(window_.Model().EnterCode(kCode));
  enum Kind { kText, kJson, kHtml };
  struct Case {
    const char* name;
    int filterIndex;
    Kind kind;
  };
  for (const Case& c :
       {Case{"report.txt", 1, kText}, Case{"report.json", 1, kJson}, Case{"typed.json", 2, kJson},
        Case{"chosen-json", 2, kJson}, Case{"plain", 1, kText}, Case{"text.txt", 2, kText},
        Case{"page.html", 1, kHtml}, Case{"chosen-page", 3, kHtml}, Case{"page.htm", 2, kHtml},
        Case{"text-again.txt", 3, kText}}) {
    chooser_.answer = At(c.name);
    chooser_.filterIndex = c.filterIndex;
    Command(ID_FILE_SAVESPOILER);
    const std::vector<uint8_t> bytes = Bytes(At(c.name));
    ASSERT_FALSE(bytes.empty()) << c.name;
    const std::string start(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 15));
    EXPECT_EQ(start.front() == '{', c.kind == kJson) << c.name;
    EXPECT_EQ(start == "<!DOCTYPE html>", c.kind == kHtml) << c.name;
    EXPECT_EQ(window_.StatusText(), "Saved " + At(c.name));
  }
  EXPECT_EQ(chooser_.asked.back().first, FileKind::kSpoiler);
  EXPECT_EQ(chooser_.asked.back().second, std::string(kCode) + ".spoiler.txt");
  // The page is the command line's --spoiler-html for the same code, byte for byte.
  const std::string rom = At("clean.smc");
  const std::wstring cliPage = Widen(At("cli.spoiler.html"));
  ASSERT_EQ(RunCommandLine(L"randomize \"" + Widen(rom) + L"\" --code " + Widen(kCode) + L" -o \"" +
                           Widen(At("cli.smc")) + L"\" --spoiler-html \"" + cliPage + L"\""),
            0u);
  EXPECT_EQ(Bytes(At("page.html")), Bytes(At("cli.spoiler.html")));
  // A cancelled dialog writes nothing and says nothing.
  ::SendMessageW(window_.hwnd(), WM_TIMER, 1, 0);
  chooser_.answer.clear();
  Command(ID_FILE_SAVESPOILER);
  EXPECT_EQ(window_.StatusText(), "Ready");
  EXPECT_TRUE(sink_.shown.size() == 1 && sink_.shown[0].text == "Code OK");
}

TEST_F(WinCommandsTest, SaveShowsTheNoticeAndARunReplacesIt) {
  ASSERT_TRUE(window_.Model().OpenFile(WriteRom("clean.smc")));
  ::SendMessageW(Item(IDC_RANDOMIZE), BM_CLICK, 0, 0);
  chooser_.answer = At("saved.smc");
  Command(ID_FILE_SAVE);
  EXPECT_EQ(window_.StatusText(), "Saved " + At("saved.smc"));
  // The pane is narrower than the path: its middle gives way, the file's name stays in view.
  const std::string shown = window_.StatusPaneText();
  EXPECT_TRUE(shown.starts_with("Saved ")) << shown;
  EXPECT_TRUE(shown.ends_with("saved.smc")) << shown;
  EXPECT_NE(shown, window_.StatusText());
  ::SendMessageW(Item(IDC_RANDOMIZE), BM_CLICK, 0, 0);
  EXPECT_EQ(window_.StatusText(), "Ready");
  EXPECT_EQ(window_.StatusPaneText(), "Ready");
}

TEST_F(WinCommandsTest, RecentFilesKeepFourNewestFirstAndOpen) {
  EXPECT_EQ(MenuText(ID_FILE_MRU_FILE1), "Recent File");
  EXPECT_FALSE(MenuEnabled(ID_FILE_MRU_FILE1));
  std::vector<std::string> roms;
  for (const char* name : {"a.smc", "b & c.smc", "c.smc", "d.smc", "é.smc"}) {
    roms.push_back(WriteRom(name));
    ASSERT_TRUE(window_.Model().OpenFile(roms.back())) << name;
  }
  EXPECT_EQ(MenuText(ID_FILE_MRU_FILE1), "&1 " + roms[4]);
  EXPECT_EQ(MenuText(ID_FILE_MRU_FILE1 + 2), "&3 " + roms[2]);
  EXPECT_EQ(MenuText(ID_FILE_MRU_FILE4),
            "&4 " + std::string(roms[1]).insert(roms[1].find('&'), "&"));
  EXPECT_EQ(::GetMenuState(::GetSubMenu(::GetMenu(window_.hwnd()), 0), ID_FILE_MRU_FILE4 + 1,
                           MF_BYCOMMAND),
            static_cast<UINT>(-1))
      << "no fifth entry";

  Command(ID_FILE_MRU_FILE1 + 2);  // c.smc
  EXPECT_EQ(WindowText(window_.hwnd()), "c.smc - QuelmRandomizer");
  EXPECT_EQ(MenuText(ID_FILE_MRU_FILE1), "&1 " + roms[2]);

  // An entry whose file is gone says so and leaves the list.
  fs::remove(fs::path(reinterpret_cast<const char8_t*>(roms[4].c_str())));
  Command(ID_FILE_MRU_FILE1 + 1);
  ASSERT_EQ(sink_.shown.size(), 1u);
  EXPECT_EQ(sink_.shown[0].text, "File not found.");
  EXPECT_EQ(MenuText(ID_FILE_MRU_FILE1 + 1), "&2 " + roms[3]);

  // The list comes back at the next start.
  ::SendMessageW(window_.hwnd(), WM_CLOSE, 0, 0);
  MainWindow again;
  ASSERT_TRUE(again.Create(SW_SHOW));
  wchar_t text[1024] = {};
  ::GetMenuStringW(::GetSubMenu(::GetMenu(again.hwnd()), 0), ID_FILE_MRU_FILE1, text, 1024,
                   MF_BYCOMMAND);
  EXPECT_EQ(Narrow(text), "&1 " + roms[2]);
  ::DestroyWindow(again.hwnd());
}

// The Enter Code dialog, shown for real: typing goes to its edit box at once, and OK hands the
// text back. A timer does what the user would, from inside the dialog's own message loop.
TEST_F(WinCommandsTest, EnterCodeDialogOpensWithTheFocusInItsEditBox) {
  ASSERT_TRUE(window_.Model().OpenFile(WriteRom("clean.smc")));
  static bool focused = false;
  focused = false;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ::FindWindowW(nullptr, L"Enter Code");
    if (dialog == nullptr) return;
    ::KillTimer(nullptr, id);
    HWND edit = ::GetDlgItem(dialog, IDC_CODE_ENTRY);
    focused = ::GetFocus() == edit;
    ::SetWindowTextW(edit, L"0.0.2.9-1a2b3c4d-Hard-Static-110011112101111111111");
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  ASSERT_NE(timer, 0u);
  Command(ID_ENTER_CODE);
  EXPECT_TRUE(focused);
  EXPECT_EQ(WindowText(Item(IDC_CODE)), kCode);
  ASSERT_EQ(sink_.shown.size(), 1u);
  EXPECT_EQ(sink_.shown[0].text, "Code OK");
}

TEST_F(WinCommandsTest, TheWindowComesBackWhereItWasLeftAndOnAScreen) {
  ::SetWindowPos(window_.hwnd(), nullptr, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT left = ScreenRect(window_.hwnd());
  ::SendMessageW(window_.hwnd(), WM_CLOSE, 0, 0);
  {
    MainWindow again;
    ASSERT_TRUE(again.Create(SW_SHOW));
    const RECT back = ScreenRect(again.hwnd());
    // A window as tall as the work area (at 150 % on a 768-line screen) starts at its top.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(again.hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_EQ(back.left, left.left);
    EXPECT_EQ(back.top, std::min(left.top, monitor.rcWork.bottom - (left.bottom - left.top)));
    EXPECT_EQ(back.right - back.left, left.right - left.left);
    ::DestroyWindow(again.hwnd());
  }
  // Left on a monitor that is gone: it comes back whole on the nearest work area.
  RegistrySettings settings;
  settings.WriteInt("WindowLeft", 30000);
  settings.WriteInt("WindowTop", -20000);
  MainWindow again;
  ASSERT_TRUE(again.Create(SW_SHOW));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(again.hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
  EXPECT_TRUE(Within(again.hwnd(), monitor.rcWork, "the window"));
  ::DestroyWindow(again.hwnd());
}

// At the screen's scale (144 DPI in the second pass of scripts/test-windows), the whole window
// lies in the work area, Randomize, the code and the checksum in its client area, and a click on
// Randomize where it is drawn runs.
TEST_F(WinCommandsTest, RandomizeIsInViewAndAClickOnItRuns) {
  if (const char* expected = std::getenv("QUELM_EXPECTED_DPI")) {
    ASSERT_EQ(DpiOf(window_.hwnd()), static_cast<UINT>(std::atoi(expected)));
  }
  ASSERT_TRUE(window_.Model().OpenFile(WriteRom("clean.smc")));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_.hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
  EXPECT_TRUE(Within(window_.hwnd(), monitor.rcWork, "the window"));
  const RECT client = ClientOnScreen(window_.hwnd());
  EXPECT_TRUE(Within(Item(IDC_RANDOMIZE), client, "Randomize"));
  EXPECT_TRUE(Within(Item(IDC_CODE), client, "the code box"));
  EXPECT_TRUE(Within(Item(IDC_CHECKSUM), client, "the checksum line"));

  ::SetForegroundWindow(window_.hwnd());
  Pump();
  const RECT button = ScreenRect(Item(IDC_RANDOMIZE));
  const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  ASSERT_EQ(::WindowFromPoint(centre), Item(IDC_RANDOMIZE)) << "Randomize is covered";
  POINT local = centre;
  ::ScreenToClient(Item(IDC_RANDOMIZE), &local);
  const LPARAM at = MAKELPARAM(local.x, local.y);
  ::SendMessageW(Item(IDC_RANDOMIZE), WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(Item(IDC_RANDOMIZE), WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(WindowText(Item(IDC_CODE)).rfind("0.0.2.9-", 0), 0u) << WindowText(Item(IDC_CODE));
  EXPECT_EQ(window_.StatusText(), "Ready");
}

// The code box shows a whole code, whatever its seed, difficulty and mode, at the screen's scale.
TEST_F(WinCommandsTest, TheCodeBoxShowsAWholeCode) {
  HWND code = Item(IDC_CODE);
  RECT box{};
  ::GetClientRect(code, &box);
  const LRESULT margins = ::SendMessageW(code, EM_GETMARGINS, 0, 0);
  const int room = box.right - LOWORD(margins) - HIWORD(margins);
  HDC dc = ::GetDC(code);
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(code, WM_GETFONT, 0, 0)));
  for (const wchar_t* seed : {L"ffffffff", L"dddddddd", L"88888888", L"00000000", L"bbbbbbbb"}) {
    for (const wchar_t* difficulty : {L"Easy", L"Medium", L"Hard", L"Furious"}) {
      for (const wchar_t* mode : {L"Dynamic", L"Static"}) {
        const std::wstring text = std::wstring(L"0.0.2.9-") + seed + L"-" + difficulty + L"-" +
                                  mode + L"-222222222222222222222";
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        EXPECT_LE(size.cx, room) << Narrow(text);
      }
    }
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(code, dc);
}

// On a work area too short for the form, the option groups scroll and the rest stays in view.
TEST_F(WinCommandsTest, OptionGroupsScrollWhenTheFormIsTooTall) {
  FormView& form = window_.Form();
  const SIZE whole = form.Layout(100000);
  EXPECT_FALSE(::GetWindowLongPtrW(form.OptionsPane(), GWL_STYLE) & WS_VSCROLL);
  const int limit = whole.cy * 2 / 3;
  const SIZE cut = form.Layout(limit);
  EXPECT_LE(cut.cy, limit);
  EXPECT_GT(cut.cx, whole.cx) << "room for the scroll bar";
  EXPECT_TRUE(::GetWindowLongPtrW(form.OptionsPane(), GWL_STYLE) & WS_VSCROLL);
  RECT formRect = ScreenRect(form.hwnd());
  EXPECT_TRUE(Within(Item(IDC_RANDOMIZE), formRect, "Randomize"));
  EXPECT_TRUE(Within(Item(IDC_CHECKSUM), formRect, "the checksum line"));
  // The last group comes into view by scrolling; the first goes out of it.
  const RECT pane = ClientOnScreen(form.OptionsPane());
  EXPECT_FALSE(Within(Item(IDC_BOSS_BEHAVIOR), pane, "Boss Behavior before scrolling"));
  ::SendMessageW(form.OptionsPane(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_TRUE(Within(Item(IDC_BOSS_BEHAVIOR), pane, "Boss Behavior after scrolling"));
  EXPECT_FALSE(Within(Item(IDC_VERSION), pane, "the version after scrolling"));
  // A box on the sheet still reaches the model.
  const size_t before = window_.Model().CheckState(form::FindSettingByControl(IDC_BOSS_BEHAVIOR));
  ::SendMessageW(Item(IDC_BOSS_BEHAVIOR), BM_CLICK, 0, 0);
  EXPECT_NE(window_.Model().CheckState(form::FindSettingByControl(IDC_BOSS_BEHAVIOR)), before);
  form.Layout(100000);
  EXPECT_EQ(form.ScrollPosition(), 0);
}

// A move to a monitor with another scale: the form and its font grow with it, and the window
// is fitted again.
TEST_F(WinCommandsTest, AChangeOfScaleScalesTheForm) {
  const UINT dpi = DpiOf(window_.hwnd());
  const RECT button = ScreenRect(Item(IDC_RANDOMIZE));
  LOGFONTW before{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Item(IDC_RANDOMIZE), WM_GETFONT, 0, 0)),
               sizeof before, &before);
  const UINT to = dpi * 3 / 2;
  RECT proposed = ScreenRect(window_.hwnd());
  ::SendMessageW(window_.hwnd(), WM_DPICHANGED, MAKEWPARAM(to, to),
                 reinterpret_cast<LPARAM>(&proposed));
  const RECT after = ScreenRect(Item(IDC_RANDOMIZE));
  EXPECT_NEAR(after.right - after.left, (button.right - button.left) * 3 / 2, 2);
  EXPECT_NEAR(after.bottom - after.top, (button.bottom - button.top) * 3 / 2, 2);
  LOGFONTW scaled{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Item(IDC_RANDOMIZE), WM_GETFONT, 0, 0)),
               sizeof scaled, &scaled);
  EXPECT_NEAR(scaled.lfHeight, before.lfHeight * 3 / 2, 1);
  const RECT client = ClientOnScreen(window_.hwnd());
  EXPECT_TRUE(Within(Item(IDC_RANDOMIZE), client, "Randomize"));
}

}  // namespace
}  // namespace quelm::win
