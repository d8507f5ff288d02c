// quelm-floor SOURCE TARGET [COUNT]: the floor of a randomization as a process, for comparison with
// `quelm-randomizer randomize` run the same way. With COUNT, the floor of COUNT runs in one process
// (TARGET-0 ... TARGET-<COUNT-1>), for comparison with a batch of COUNT seeds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: quelm-floor SOURCE TARGET [COUNT]\n");
    return 2;
  }
  std::vector<uint8_t> image;
  if (argc == 3) {
    std::printf("%08x\n", quelm::bench::FloorOnce(argv[1], argv[2], image));
    return 0;
  }
  const long count = std::strtol(argv[3], nullptr, 10);
  uint32_t all = 0;
  for (long i = 0; i < count; ++i) {
    all ^= quelm::bench::FloorOnce(argv[1], std::string(argv[2]) + "-" + std::to_string(i), image);
  }
  std::printf("%08x\n", all);
  return 0;
}
