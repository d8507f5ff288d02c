// quelm-sample-rom SEED OUT [--headered] [--title TEXT]: writes a stand-in image of the main game.
#include <iostream>
#include <string>
#include <vector>

#include "sample_rom/sample_rom_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quelm::sample::RunSampleRomCommand(args, std::cout, std::cerr);
}
