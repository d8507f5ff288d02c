#pragma once
// The options form (dialog 101) as a child of the main window. It shows the form model's state in
// the controls and hands every edit and the Randomize button to the model; the rules (enabled
// states, seed indication, the difficulty label, Reverse's third state) are the model's.
#include <windows.h>

#include "form/form_model.h"

namespace quelm::win {

class FormView {
 public:
  explicit FormView(form::FormModel& model) : model_(model) {}

  bool Create(HWND parent);
  HWND hwnd() const { return hwnd_; }
  HWND ToolTip() const { return toolTip_; }  // null when it could not be created

  // The combo's items, the track bar's range, the version label, tool tips and the code box's
  // copying; then every control from the model.
  void InitialUpdate();
  // Shows the parts of the model's state that changed (form::FormPart bits).
  void Refresh(unsigned parts);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HWND Item(int id) const { return ::GetDlgItem(hwnd_, id); }
  void AddToolTips();

  form::FormModel& model_;
  HWND hwnd_ = nullptr;
  HWND toolTip_ = nullptr;
  bool refreshing_ = false;  // controls set from the model do not echo back into it
};

}  // namespace quelm::win
