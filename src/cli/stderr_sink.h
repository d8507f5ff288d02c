#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/message_sink.h"

namespace quelm::cli {

// Shows the engine's and the run's messages on stderr as "caption: text", one message per line.
class StderrSink final : public MessageSink {
 public:
  explicit StderrSink(std::ostream& out);
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override;
  // Every message shown so far, as printed.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::ostream& out_;
  std::vector<std::string> lines_;
};

}  // namespace quelm::cli
