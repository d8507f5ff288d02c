#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quelm::bench {

// The floor of any randomization: read the source file, fill a 4 MB image, checksum it (zlib's
// crc32) and write it out. Returns the CRC so the work cannot be optimised away.
uint32_t FloorOnce(const std::string& source, const std::string& target,
                   std::vector<uint8_t>& image);

}  // namespace quelm::bench
