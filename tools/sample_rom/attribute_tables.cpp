// Placeholder so the generator links; the real piece replaces this file.
#include "sample_rom/sample_rom.h"

namespace quelm::sample {

void AddAttributeTables(SampleRomBuilder&) {}

}  // namespace quelm::sample
