// What the 4 MB expansion reads from a fresh image: entrance and engine tables, the code it
// patches, and the load lists with their packed blocks.
#include "sample_rom/expansion_sources.h"

namespace quelm::sample {

void AddExpansionSources(SampleRomBuilder& b) {
  AddExpansionTables(b);
  AddLoadLists(b);
}

}  // namespace quelm::sample
