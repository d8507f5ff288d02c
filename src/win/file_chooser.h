#pragma once
// The system's Open and Save dialogs for the program's files, behind a small interface that the
// tests replace.
#include <windows.h>

#include <optional>
#include <string>

namespace quelm::win {

enum class FileKind {
  kOpenRom,  // File > Open
  kSaveRom,  // File > Save
  kPatch,    // File > Export Patch
  kSpoiler,  // File > Save Spoiler
};

struct ChosenFile {
  std::wstring path;
  int filterIndex = 1;  // the file type chosen in the dialog, from 1
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The file the user chose, starting from `proposed`; nothing when the user cancels.
  virtual std::optional<ChosenFile> Choose(HWND owner, FileKind kind,
                                           const std::wstring& proposed) = 0;
};

class SystemFileChooser final : public FileChooser {
 public:
  std::optional<ChosenFile> Choose(HWND owner, FileKind kind,
                                   const std::wstring& proposed) override;
};

}  // namespace quelm::win
