#include "cli/interrupt_watch.h"

#include <atomic>
#include <csignal>

namespace quelm::cli {
namespace {

// Set from the signal handler: a lock-free atomic is the one kind of shared object a handler may
// write and other threads may read.
std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

using Handler = void (*)(int);
Handler gOldInterrupt = SIG_DFL;
Handler gOldTerminate = SIG_DFL;

void OnSignal(int) {
  gRequested.store(true);
}

}  // namespace

// std::signal rather than sigaction, so that the Windows build has it too; with glibc it keeps
// the handler installed and restarts interrupted writes, which carry on while the work stops.
InterruptWatch::InterruptWatch() {
  gRequested.store(false);
  gOldInterrupt = std::signal(SIGINT, OnSignal);
  gOldTerminate = std::signal(SIGTERM, OnSignal);
}

InterruptWatch::~InterruptWatch() {
  std::signal(SIGINT, gOldInterrupt == SIG_ERR ? SIG_DFL : gOldInterrupt);
  std::signal(SIGTERM, gOldTerminate == SIG_ERR ? SIG_DFL : gOldTerminate);
}

bool InterruptWatch::Requested() {
  return gRequested.load();
}

}  // namespace quelm::cli
