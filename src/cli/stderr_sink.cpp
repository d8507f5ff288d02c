#include "cli/stderr_sink.h"

#include <ostream>

namespace quelm::cli {

StderrSink::StderrSink(std::ostream& out) : out_(out) {}

void StderrSink::Show(MessageKind, const std::string& caption, const std::string& text) {
  out_ << caption << ": " << text << '\n' << std::flush;
  ++count_;
}

}  // namespace quelm::cli
