#pragma once
#include <cstddef>
#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__EMSCRIPTEN__)
#define QUELM_HAVE_CLMUL_CRC 1
#else
#define QUELM_HAVE_CLMUL_CRC 0
#endif

namespace quelm {

#if QUELM_HAVE_CLMUL_CRC
// Whether this processor has carry-less multiplication (checked once).
bool ClmulCrcAvailable();
// Folds n bytes (n >= 64, a multiple of 16) into the running CRC register `state`.
uint32_t ClmulCrcFold(uint32_t state, const uint8_t* p, size_t n);
#endif

}  // namespace quelm
