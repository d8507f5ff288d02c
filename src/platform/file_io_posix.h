#pragma once
// The POSIX half's own entry, beside the one of platform/file_io.h: it lets the tests take the
// path that systems without unnamed files take.
#include <cstdint>
#include <span>
#include <string>

namespace quelm::posix {

enum class Temporary {
  kUnnamedWherePossible,  // what WriteFileAtomically does
  kNamed,                 // always a named temporary file (the fallback)
};

uint32_t WriteFileAtomically(const std::string& path,
                             std::span<const std::span<const uint8_t>> parts, Temporary temporary);

}  // namespace quelm::posix
