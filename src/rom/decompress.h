#pragma once
#include <cstdint>
#include <span>

namespace quelm {

struct DecompressResult {
  bool ok = false;        // false: the block would read past `image` or write past `output`
  uint32_t produced = 0;  // bytes produced (also the bytes produced before a failure)
};

// Unpacks one block of the game's packed format. `start` is the image offset of the first command
// byte (the byte after the length word) and `n` the block's length word. Never reads outside
// `image` nor writes outside `output`.
DecompressResult Decompress(std::span<const uint8_t> image, std::span<uint8_t> output,
                            uint32_t start, uint16_t n);

}  // namespace quelm
