#pragma once
#include <cstdint>
#include <span>

namespace quelm {

// CRC-32 (reflected, polynomial 0xEDB88320, initial 0xFFFFFFFF, final complement).
// `crc` continues an earlier result (0 to start).
// Uses carry-less multiplication where the processor has it, the tables elsewhere.
uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> bytes);
// The table-driven computation alone (the same result on every machine).
uint32_t Crc32UpdatePortable(uint32_t crc, std::span<const uint8_t> bytes);

}  // namespace quelm
