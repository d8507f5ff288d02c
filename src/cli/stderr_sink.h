#pragma once
#include <iosfwd>

#include "platform/message_sink.h"

namespace quelm::cli {

// Shows the engine's and the run's messages on stderr as "caption: text", one message per line.
class StderrSink final : public MessageSink {
 public:
  explicit StderrSink(std::ostream& out);
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override;
  int Count() const { return count_; }

 private:
  std::ostream& out_;
  int count_ = 0;
};

}  // namespace quelm::cli
