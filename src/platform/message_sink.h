#pragma once
#include <string>

namespace quelm {

// How a message is shown: the application's own boxes carry the application's title as caption;
// file errors carry the caption "Error" and an error icon.
enum class MessageKind { kInformation, kFileError };

// The one door through which the engine and the run show a failure at the moment they detect it.
// The desktop shows a message box; the command line prints to stderr; tests record.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(MessageKind kind, const std::string& caption, const std::string& text) = 0;
};

// Discards everything; the engine's default until a front end installs its own sink.
class NullMessageSink final : public MessageSink {
 public:
  void Show(MessageKind, const std::string&, const std::string&) override {}
};

NullMessageSink& DefaultMessageSink();

}  // namespace quelm
