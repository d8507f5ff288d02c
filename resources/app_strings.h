#pragma once
// The desktop application's string table: every text the application shows on its own, in one
// place, character for character. Control captions of the forms live in the .ui files beside this.
#include <array>
#include <string_view>

namespace quelm::app::text {

// Application and document.
constexpr std::string_view kAppTitle = "QuelmRandomizer";  // string 57344
constexpr std::string_view kUntitled = "Untitled";         // title of the empty document
constexpr std::string_view kTitleSeparator = " - ";
constexpr std::string_view kAppId = "QuelmRandomizer.AppID.NoVersion";

// Saved settings: organisation and application name of the settings store, and its section.
constexpr std::string_view kSettingsOrganization = "Local AppWizard-Generated Applications";
constexpr std::string_view kSettingsApplication = "QuelmRandomizer";
constexpr std::string_view kSettingsSection = "Settings";

// Status pane.
constexpr std::string_view kStatusReady = "Ready";  // 57345
constexpr std::string_view kStatusBusy = "Busy";    // 57346
constexpr std::string_view kStatusError = "Error";  // 57347

// Message boxes.
constexpr std::string_view kErrorCaption = "Error";  // caption of the file error box
constexpr std::string_view kWrongRom = "Wrong ROM. Please open Quelm (US/JP) ROM.";
constexpr std::string_view kJapaneseRom = "JP ROM not currently supported";
constexpr std::string_view kCodeFailed =
    "Code FAILED.  Make sure version number matches first string";
constexpr std::string_view kCodeOk = "Code OK";

// File dialogs.
constexpr std::string_view kRomFilesFilter = "SNES Files (*.smc *.sfc)";
constexpr std::string_view kAllFilesFilter = "All Files (*)";
constexpr std::string_view kSaveDefaultSuffix = "smc";

// Menu 128.
constexpr std::string_view kMenuFile = "&File";
constexpr std::string_view kMenuOpen = "&Open...";
constexpr std::string_view kMenuSave = "Save...";
constexpr std::string_view kMenuEnterCode = "Enter Code";
constexpr std::string_view kMenuRecentFile = "Recent File";
constexpr std::string_view kMenuExit = "E&xit";
constexpr std::string_view kMenuHelp = "&Help";
constexpr std::string_view kMenuAbout = "&About QuelmRandomizer...";

// Command ids of the menu, kept as properties of the actions.
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdEnterCode = 32772;
constexpr int kCmdRecentFile = 57616;
constexpr int kCmdAppExit = 57665;
constexpr int kCmdAppAbout = 57664;

// Options form.
constexpr std::string_view kVersionPrefix = "Version: ";
constexpr std::string_view kVersionUnknown = "???";
constexpr std::string_view kChecksumLineEmpty = "Checksum: CRC32:";

// Tool tips of the options form, in the order they are added.
struct ToolTipText {
  int controlId;
  int textId;
  std::string_view text;
};
constexpr std::array<ToolTipText, 25> kToolTips{{
    {1021, 1, "Difficulty level applied when randomizing"},
    {1018, 2, "Use different in game pseudo random number generation"},
    {1023, 3, "Dynamic: allow in game RNG.  Static: only pre game RNG"},
    {1010, 4, "8 digit hex value random seed.  Empty field uses timer as seed."},
    {1003, 5, "Randomize Arvek's health"},
    {1004, 6, "Randomize Arvek's acceleration"},
    {1005, 314, "Randomize Arvek's speed"},
    {1001, 7, "Randomize damage done by Arvek's whip"},
    {1033, 22, "Randomize Arvek's whip length"},
    {1032, 21, "Randomize damage done by item (subweapon)"},
    {1007, 8, "Randomize the order of levels (also known as rooms)."},
    {1030, 20, "Reverse the entrance and exits of levels that support it"},
    {1020, 10, "Randomize candle drops"},
    {1035, 9, "Randomize crusher speed"},
    {1037, 23, "Randomize subweapon drop graphics"},
    {1011, 11, "Randomize enemy health"},
    {1016, 12, "Randomize damage to Arvek by an enemy"},
    {1017, 13, "Randomize enemy speed"},
    {1019, 14, "Randomize enemy AI"},
    {1036, 24, "Randomize the type of enemy"},
    {1024, 15, "Randomize boss health"},
    {1025, 16, "Randomize damage to Arvek by boss"},
    {1026, 17, "Randomize boss speed"},
    {1027, 18, "Randomize boss AI"},
    {1009, 19,
     "Code which determines all randomization components.  The same code used in the same "
     "version of the randomizer will produce the result"},
}};

}  // namespace quelm::app::text
