/*
 * Draws a single terminal progress line that is rewritten in place. ProgressText turns counts and
 * elapsed time into the rate and the time left. ProgressLine throttles redraws through lastDraw_.
 * It tracks drawn_ so that Clear erases only a line that is actually on screen.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace quelm::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// "0:07", "12:34", "1:02:03".
std::string Duration(double seconds) {
  // Negative times clamp to zero; for example, 3725.4 rounds to 3725, which prints as "1:02:05".
  const long long total = std::llround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

}  // namespace

std::string ProgressText(size_t done, size_t total, double elapsedSeconds) {
  char counts[64];
  std::snprintf(counts, sizeof counts, "%zu/%zu seeds", done, total);
  std::string text = std::string("  ") + counts;
  // Guards the division below against a zero count or a zero elapsed time.
  if (done == 0 || elapsedSeconds <= 0) return text + "   --/s   -- left";
  const double rate = static_cast<double>(done) / elapsedSeconds;
  char rateText[32];
  std::snprintf(rateText, sizeof rateText, "   %.1f/s", rate);
  // Example: 37 of 100 seeds done in 0.9 s gives 41.1/s, and 63 / 41.1 ≈ 1.53 s reads as "0:02
  // left".
  return text + rateText + "   " + Duration(static_cast<double>(total - done) / rate) + " left";
}

ProgressLine::ProgressLine(std::ostream& out, size_t total)
    : out_(out), total_(total), start_(Clock::now()) {}

void ProgressLine::Show(size_t done) {
  const Clock::time_point now = Clock::now();
  // The first Show, and the first after Clear, always draws.
  if (drawn_ && now - lastDraw_ < kRedrawInterval) return;
  Draw(done);
}

void ProgressLine::Clear() {
  if (!drawn_) return;
  out_ << "\r\x1b[K" << std::flush;
  drawn_ = false;
}

void ProgressLine::Finish(size_t done) {
  Draw(done);
  out_ << '\n' << std::flush;
  // Resets drawn_ so that a later Clear does not erase the finished line.
  drawn_ = false;
}

void ProgressLine::Draw(size_t done) {
  lastDraw_ = Clock::now();
  const double elapsed = std::chrono::duration<double>(lastDraw_ - start_).count();
  out_ << "\r\x1b[K" << ProgressText(done, total_, elapsed) << std::flush;
  drawn_ = true;
}

}  // namespace quelm::cli
