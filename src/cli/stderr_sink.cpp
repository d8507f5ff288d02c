/*
 * Each message is kept as printed and flushed at once, so it appears before later output.
 */
#include "cli/stderr_sink.h"

#include <ostream>

namespace quelm::cli {

StderrSink::StderrSink(std::ostream& out) : out_(out) {}

void StderrSink::Show(MessageKind, const std::string& caption, const std::string& text) {
  lines_.push_back(caption + ": " + text);
  out_ << lines_.back() << '\n' << std::flush;
}

}  // namespace quelm::cli
