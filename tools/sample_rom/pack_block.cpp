// Placeholder so the generator links; the real piece replaces this file.
#include "sample_rom/sample_rom.h"

namespace quelm::sample {

std::vector<uint8_t> PackBlock(std::span<const uint8_t>, SampleRandom&) { return {}; }

}  // namespace quelm::sample
