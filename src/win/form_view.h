#pragma once
// The options form (dialog 101) as a child of the main window. It shows the form model's state in
// the controls and hands every edit and the Randomize button to the model; the rules (enabled
// states, seed indication, the difficulty label, Reverse's third state) are the model's.
//
// The option groups (everything above Randomize) sit on a sheet inside a pane of their own, so
// that on a screen too short for the whole form the groups scroll while Randomize, the code and
// the checksum line stay in view.
#include <windows.h>

#include <vector>

#include "form/form_model.h"

namespace quelm::win {

class FormView {
 public:
  explicit FormView(form::FormModel& model) : model_(model) {}
  ~FormView();
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;

  bool Create(HWND parent);
  HWND hwnd() const { return hwnd_; }
  HWND ToolTip() const { return toolTip_; }  // null when it could not be created
  // Any control of the form by its id, wherever it sits (on the form or on the options sheet).
  HWND Item(int id) const;
  // The pane the option groups scroll in.
  HWND OptionsPane() const { return pane_; }

  // The combo's items, the track bar's range, the version label, tool tips and the code box's
  // copying; then every control from the model.
  void InitialUpdate();
  // Shows the parts of the model's state that changed (form::FormPart bits).
  void Refresh(unsigned parts);

  // Lays the form out for a client area at most `maxHeight` pixels high: the whole form when it
  // fits, else the option groups scroll. Returns the form's size.
  SIZE Layout(int maxHeight);
  // Scales every control and the form's font from `oldDpi` to `newDpi` (the window moved to a
  // monitor with another scale, or the user changed it).
  void Rescale(UINT oldDpi, UINT newDpi);
  // How far the option groups are scrolled, in pixels.
  int ScrollPosition() const { return scroll_; }
  void ScrollTo(int position);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildOptionsPane();
  void AddToolTips();
  void FitCodeFont();
  void OnPaneScroll(WPARAM wParam);

  form::FormModel& model_;
  HWND hwnd_ = nullptr;
  HWND pane_ = nullptr;   // clips the sheet; scrolls when the form is cut short
  HWND sheet_ = nullptr;  // holds the option groups at their places in the form
  HWND toolTip_ = nullptr;
  HFONT font_ = nullptr;      // the form's font after a change of scale (null: the dialog's own)
  HFONT codeFont_ = nullptr;  // the code box's font, when the form's is too wide for a whole code
  SIZE full_{};               // the whole form, in pixels at the current scale
  int optionsHeight_ = 0;     // the sheet's height
  int shown_ = 0;             // how much of the sheet the pane shows
  int scroll_ = 0;
  std::vector<HWND> below_;    // Randomize, the code box and the checksum line
  std::vector<RECT> belowAt_;  // their places in the whole form
  bool refreshing_ = false;    // controls set from the model do not echo back into it
};

}  // namespace quelm::win
