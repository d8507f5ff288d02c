#pragma once
// Little-endian words in byte vectors and whole files as bytes: the helpers every test module
// uses on images it builds or reads back.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quelm::test {

inline uint16_t Get16(const std::vector<uint8_t>& bytes, uint32_t at) {
  return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
inline uint32_t Get24(const std::vector<uint8_t>& bytes, uint32_t at) {
  return Get16(bytes, at) | static_cast<uint32_t>(bytes.at(at + 2)) << 16;
}
inline void Put16(std::vector<uint8_t>& bytes, uint32_t at, uint16_t value) {
  bytes.at(at) = static_cast<uint8_t>(value);
  bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}
inline void Put24(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
  Put16(bytes, at, static_cast<uint16_t>(value));
  bytes.at(at + 2) = static_cast<uint8_t>(value >> 16);
}

// Fills `bytes` from a small linear congruential sequence started at `seed`: reproducible
// filler for images and patches that tests build.
inline void FillPseudoRandom(uint8_t* bytes, size_t count, uint32_t seed) {
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
}

// The whole file (empty when it cannot be read).
inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quelm::test
