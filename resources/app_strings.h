#pragma once
// The desktop application's string table: the texts the Qt program shows on its own, character
// for character. The options form's texts (labels, tool tips, messages of its flows) are the form
// model's (src/form, the settings table); the dialogs' captions live in their .ui files.
#include <string_view>

#include "form/form_texts.h"

namespace quelm::app::text {

// Application and document.
constexpr std::string_view kAppTitle = form::kAppTitle;  // string 57344
constexpr std::string_view kUntitled = "Untitled";       // title of the empty document
constexpr std::string_view kTitleSeparator = " - ";
constexpr std::string_view kAppId = "QuelmRandomizer.AppID.NoVersion";

// Saved settings: organisation and application name of the settings store, and its section. On
// Linux the file is ~/.config/QuelmRandomizer/QuelmRandomizer.conf; the first versions kept it
// under the Windows registry key's organisation name, which Windows keeps.
constexpr std::string_view kSettingsOrganization = "QuelmRandomizer";
constexpr std::string_view kOldSettingsOrganization = "Local AppWizard-Generated Applications";
constexpr std::string_view kSettingsApplication = "QuelmRandomizer";
constexpr std::string_view kSettingsSection = "Settings";
// The main window's size and place, kept beside the form's settings.
constexpr std::string_view kWindowGeometryKey = "Window/Geometry";

// Message boxes.
constexpr std::string_view kErrorCaption = "Error";  // caption of the file error box

// File dialogs.
constexpr std::string_view kRomFilesFilter = "SNES Files (*.smc *.sfc)";
constexpr std::string_view kAllFilesFilter = "All Files (*)";
constexpr std::string_view kSaveDefaultSuffix = "smc";
constexpr std::string_view kPatchFilter = "BPS Patches (*.bps)";
constexpr std::string_view kPatchDefaultSuffix = "bps";
constexpr std::string_view kSpoilerTextFilter = "Spoiler Text (*.txt)";
constexpr std::string_view kSpoilerJsonFilter = "Spoiler JSON (*.json)";
constexpr std::string_view kSpoilerDefaultSuffix = "txt";
// Titles of the save dialogs of the added commands (Save keeps the system's own title).
constexpr std::string_view kExportPatchTitle = "Export Patch";
constexpr std::string_view kSaveSpoilerTitle = "Save Spoiler";

// How long the status bar shows what a Save, Export Patch or Save Spoiler wrote.
constexpr int kNoticeMilliseconds = 5000;

// Menu 128.
constexpr std::string_view kMenuFile = "&File";
constexpr std::string_view kMenuOpen = "&Open...";
constexpr std::string_view kMenuSave = "Save...";
constexpr std::string_view kMenuEnterCode = "Enter Code";
// The commands this program added carry mnemonics; the original's items keep their words.
constexpr std::string_view kMenuExportPatch = "&Export Patch...";
constexpr std::string_view kMenuSaveSpoiler = "Save &Spoiler...";
constexpr std::string_view kMenuRecentFile = "Recent File";
constexpr std::string_view kMenuExit = "E&xit";
constexpr std::string_view kMenuHelp = "&Help";
constexpr std::string_view kMenuAbout = "&About QuelmRandomizer...";

// Command ids of the menu, kept as properties of the actions.
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdEnterCode = 32772;
constexpr int kCmdExportPatch = 32773;
constexpr int kCmdSaveSpoiler = 32774;
constexpr int kCmdRecentFile = 57616;  // the first of four entries, 57616..57619
constexpr int kCmdAppExit = 57665;
constexpr int kCmdAppAbout = 57664;

}  // namespace quelm::app::text
