#pragma once
#include <functional>

#include "app/dialogs.h"
#include "platform/message_sink.h"

class QWidget;

namespace quelm::app {

// Shows the engine's and the run's failures as message boxes at the moment they happen: file
// errors with the caption "Error" and an error icon, everything else with the application's title.
class QtMessageSink final : public quelm::MessageSink {
 public:
  QtMessageSink(Dialogs& dialogs, std::function<QWidget*()> parent)
      : m_dialogs(dialogs), m_parent(std::move(parent)) {}
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override;

 private:
  Dialogs& m_dialogs;
  std::function<QWidget*()> m_parent;
};

}  // namespace quelm::app
