/*
 * Times the fixed cost of a randomization without the engine: one file read, a CRC-32 over 4 MB
 * and one file write.
 */
#include "bench_support.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace quelm::bench {

uint32_t FloorOnce(const std::string& source, const std::string& target,
                   std::vector<uint8_t>& image) {
  // Refilling with 0xFF on every call clears what an earlier source left behind, so the same
  // source always gives the same CRC.
  image.assign(0x400000, 0xFF);
  if (FILE* in = std::fopen(source.c_str(), "rb")) {
    const size_t n = std::fread(image.data(), 1, 0x100000, in);
    std::fclose(in);
    // An empty source returns 0 and writes nothing.
    if (n == 0) return 0;
  }
  const uint32_t crc =
      static_cast<uint32_t>(crc32(0, image.data(), static_cast<uInt>(image.size())));
  if (FILE* out = std::fopen(target.c_str(), "wb")) {
    std::fwrite(image.data(), 1, image.size(), out);
    std::fclose(out);
  }
  return crc;
}

}  // namespace quelm::bench
