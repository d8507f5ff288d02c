#pragma once
// The pieces of AddExpansionSources: what the expansion reads from a fresh image.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sample_rom/sample_rom.h"

namespace quelm::sample {

// Per-stage entrance source tables, the two engine tables the expansion copies per stage, and
// stand-in game code under every expansion code row (so each row's write and move is visible).
void AddExpansionTables(SampleRomBuilder& b);
// Load lists (per stage in bank 0x86, shared in bank 0x81) and the packed blocks they name.
void AddLoadLists(SampleRomBuilder& b);

// Stand-in contents of packed blocks.
std::vector<uint8_t> SampleLayout(SampleRandom& rng, uint32_t screens);  // 8 KB of 16-bit cells
std::vector<uint8_t> SampleTiles(SampleRandom& rng, uint32_t tiles);  // 4bpp tiles, 32 bytes each
std::vector<uint8_t> SampleBytes(SampleRandom& rng, uint32_t size);   // mixed runs and noise

// Packs `raw`, stores it in a free bank and returns the SNES address of its length word.
uint32_t PutPackedBlock(SampleRomBuilder& b, std::span<const uint8_t> raw, SampleRandom& rng,
                        const std::string& what);

}  // namespace quelm::sample
