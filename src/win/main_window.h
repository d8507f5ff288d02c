#pragma once
// The main window: menu 128 with its accelerators, the status bar, the options form inside, and the
// commands File > Open, Save, Enter Code, Export Patch, Save Spoiler, the recent files, Exit and
// Help > About. The commands' flows are the form model's; this window owns the dialogs, the files,
// the registry and the message boxes they use. It fits itself to its monitor's work area and
// scale, and comes back where the user left it.
#include <windows.h>

#include <string>

#include "form/form_model.h"
#include "win/file_chooser.h"
#include "win/form_view.h"
#include "win/message_box_sink.h"
#include "win/registry_settings.h"
#include "win/win_form_files.h"

namespace quelm::win {

// How long a notice ("Saved ...") stays in the status pane before the status comes back.
constexpr UINT kNoticeMilliseconds = 5000;

class MainWindow final : public form::FormListener {
 public:
  MainWindow();
  bool Create(int showCommand);
  HWND hwnd() const { return hwnd_; }
  form::FormModel& Model() { return model_; }
  FormView& Form() { return form_; }
  HACCEL Accelerators() const { return accelerators_; }
  // Messages go to message boxes unless another sink is installed (tests record them).
  void SetMessageSink(MessageSink& sink) { sink_.other = &sink; }
  // File dialogs are the system's unless another chooser is installed (tests choose).
  void SetFileChooser(FileChooser& chooser) { chooser_ = &chooser; }
  // The status pane's text, whole.
  std::string StatusText() const;
  // What the message pane shows: a notice too long for it with the middle of its path left out.
  std::string StatusPaneText() const;

  void FormChanged(unsigned parts) override;

 private:
  // Message boxes, or the sink a test installed.
  struct RoutedSink final : MessageSink {
    void Show(MessageKind kind, const std::string& caption, const std::string& text) override {
      (other ? *other : static_cast<MessageSink&>(boxes)).Show(kind, caption, text);
    }
    MessageBoxSink boxes;
    MessageSink* other = nullptr;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id);
  void OnFileOpen();
  void OnFileSave();
  void OnExportPatch();
  void OnSaveSpoiler();
  void OnEnterCode();
  void FitToForm();
  void RestorePosition();
  void SavePosition();
  void ShowRecentFiles();
  void ShowNotice(const std::string& text);
  void ShowStatus();

  HWND hwnd_ = nullptr;
  HWND statusBar_ = nullptr;
  HACCEL accelerators_ = nullptr;
  UINT dpi_ = 96;
  int recentAt_ = -1;  // the recent files' place in the File menu
  bool noticeShown_ = false;
  std::string shownNotice_;  // the model's notice the status pane took last
  WinFormFiles files_;
  RoutedSink sink_;
  SystemFileChooser systemChooser_;
  FileChooser* chooser_ = &systemChooser_;
  RegistrySettings settings_;
  form::FormModel model_;
  FormView form_;
};

}  // namespace quelm::win
