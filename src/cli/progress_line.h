#pragma once
#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace quelm::cli {

// The text of a progress line: "  37/100 seeds   41.2/s   0:02 left". The rate and the time left
// read "--" until a first item is done.
std::string ProgressText(size_t done, size_t total, double elapsedSeconds);

// One line on a terminal that redraws itself in place (carriage return, erase to the end of the
// line), at most ten times a second. Other text may be printed after Clear(); the next Show()
// draws the line again below it.
class ProgressLine {
 public:
  ProgressLine(std::ostream& out, size_t total);
  // Draws `done` of the total unless the line was drawn less than a tenth of a second ago.
  void Show(size_t done);
  // Erases the line, so that a message can take its place.
  void Clear();
  // Draws the final count and ends the line.
  void Finish(size_t done);

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(size_t done);

  std::ostream& out_;
  size_t total_;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
  bool drawn_ = false;
};

}  // namespace quelm::cli
