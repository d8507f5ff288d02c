#pragma once
// The main window: menu 128 with its accelerators, the status bar, the options form inside, and the
// commands File > Open, Save, Enter Code, Exit and Help > About.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win/form_view.h"
#include "win/message_box_sink.h"
#include "win/registry_settings.h"

namespace quelm::win {

class MainWindow {
 public:
  bool Create(int showCommand);
  // Messages go to message boxes unless another sink is installed (tests record them).
  void SetMessageSink(MessageSink& sink) { sink_ = &sink; }
  HWND hwnd() const { return hwnd_; }
  FormView& Form() { return form_; }
  HACCEL Accelerators() const { return accelerators_; }

  // The commands, also for tests that drive the window without dialogs.
  void OpenRomFile(const std::string& path);
  void Randomize();
  void ApplyCodeAndRandomize(const std::string& typed);
  bool SaveTo(const std::string& path);
  bool RomLoaded() const { return romLoaded_; }
  const std::string& SaveName() const { return saveName_; }
  std::string StatusText() const;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id);
  void OnFileOpen();
  void OnFileSave();
  void OnEnterCode();
  void SetRomLoaded(bool loaded, const std::wstring& documentName = {});
  void SetStatusText(UINT id);
  void ShowAppMessage(UINT textId);
  void FitToForm();

  HWND hwnd_ = nullptr;
  HWND statusBar_ = nullptr;
  HACCEL accelerators_ = nullptr;
  FormView form_;
  MessageBoxSink boxSink_;
  MessageSink* sink_ = &boxSink_;
  RegistrySettings settings_;
  std::string romPath_;
  bool romLoaded_ = false;
  std::string saveName_;
  std::vector<uint8_t>
      runFile_;  // the last run's output file; empty before a run or after a failed one
};

}  // namespace quelm::win
