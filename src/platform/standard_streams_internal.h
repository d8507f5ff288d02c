#pragma once
// What each platform's half of the standard streams provides to the shared code.
namespace quelm::standard_streams_internal {

bool IsOpen(int fd);
// Opens the null device on the lowest free descriptor, which is `fd` when the ones below it are
// open: the descriptors are checked in order.
void OpenNullOn(int fd);

}  // namespace quelm::standard_streams_internal
