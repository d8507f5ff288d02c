#pragma once
// The program's small modal dialogs.
#include <windows.h>

#include <optional>
#include <string>

namespace quelm::win {

// The About box (dialog 100).
void ShowAboutBox(HWND owner);

// The Enter Code dialog (312), empty at every command: the text as typed (UTF-8, not trimmed) when
// closed with OK, nothing on Cancel or the close box.
std::optional<std::string> AskForCode(HWND owner);

}  // namespace quelm::win
