/*
 * Fills each closed standard descriptor with the null device. It checks 0, 1 and 2 in order, so
 * each open lands on its own number.
 */
#include "platform/standard_streams.h"

#include "platform/standard_streams_internal.h"

namespace quelm {

bool OpenNullOnClosedStandardStreams() {
  using standard_streams_internal::IsOpen;
  using standard_streams_internal::OpenNullOn;
  bool outputClosed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (IsOpen(fd)) continue;
    if (fd == 1) outputClosed = true;
    OpenNullOn(fd);
  }
  return outputClosed;
}

}  // namespace quelm
