// quelm-floor SOURCE TARGET: the floor of a randomization as a process, for comparison with
// `quelm-randomizer randomize` run the same way.
#include <cstdio>
#include <vector>

#include "bench_support.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quelm-floor SOURCE TARGET\n");
    return 2;
  }
  std::vector<uint8_t> image;
  std::printf("%08x\n", quelm::bench::FloorOnce(argv[1], argv[2], image));
  return 0;
}
