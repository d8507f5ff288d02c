/*
 * Shows each message as a modal box with one OK button, owned by the window last set as owner;
 * only file errors get the error icon.
 */
#include "win/message_box_sink.h"

#include "win/win_text.h"

namespace quelm::win {

void MessageBoxSink::Show(MessageKind kind, const std::string& caption, const std::string& text) {
  const UINT icon = kind == MessageKind::kFileError ? MB_ICONERROR : MB_ICONEXCLAMATION;
  ::MessageBoxW(owner_, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | icon);
}

}  // namespace quelm::win
