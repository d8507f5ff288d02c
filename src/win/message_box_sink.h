#pragma once
// The desktop's message door: every message the engine or the program shows is a message box
// owned by the main window.
#include <windows.h>

#include "platform/message_sink.h"

namespace quelm::win {

class MessageBoxSink final : public MessageSink {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  // Application messages: OK button and exclamation icon; file errors: the error icon.
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace quelm::win
