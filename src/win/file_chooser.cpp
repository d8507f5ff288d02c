#include "win/file_chooser.h"

#include <commdlg.h>

#include <cwchar>

#include "win/resource.h"
#include "win/win_text.h"

namespace quelm::win {
namespace {

// A filter string resource ("Name|pattern|...||") with its bars turned into the zeros the file
// dialogs want.
std::wstring Filter(UINT id) {
  std::wstring filter = LoadText(id);
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  return filter;
}

}  // namespace

std::optional<ChosenFile> SystemFileChooser::Choose(HWND owner, FileKind kind,
                                                    const std::wstring& proposed) {
  const UINT filterId = kind == FileKind::kPatch     ? IDS_PATCH_FILTER
                        : kind == FileKind::kSpoiler ? IDS_SPOILER_FILTER
                                                     : IDS_ROM_FILTER;
  const std::wstring filter = Filter(filterId);
  std::wstring path = proposed;
  path.resize(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  if (kind == FileKind::kOpenRom) {
    dialog.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
  } else {
    // The extension of the chosen file type is added to a name typed without one.
    dialog.lpstrDefExt = kind == FileKind::kPatch     ? L"bps"
                         : kind == FileKind::kSpoiler ? L"txt"
                                                      : L"smc";
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
    if (!::GetSaveFileNameW(&dialog)) return std::nullopt;
  }
  path.resize(std::wcslen(path.c_str()));
  return ChosenFile{path, static_cast<int>(dialog.nFilterIndex)};
}

}  // namespace quelm::win
