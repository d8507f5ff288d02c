#pragma once

namespace quelm::cli {

// Turns SIGINT and SIGTERM into a request that long work polls, so that it can stop between
// steps instead of dying in the middle of one. The previous handlers come back on destruction.
// One watch at a time.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Whether a signal arrived since the watch began. Safe from any thread.
  static bool Requested();
};

}  // namespace quelm::cli
