#pragma once
// A second, deliberately plain BPS applier written from the published description of the format,
// sharing no code with the engine's encoder or decoder, so that a patch our encoder writes is
// checked by an implementation that did not come from it. It also counts the actions it applies.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quelm::bps_reference {

struct Applied {
  std::vector<uint8_t> target;
  std::string metadata;
  size_t actions[4] = {0, 0, 0, 0};  // SourceRead, TargetRead, SourceCopy, TargetCopy
};

inline uint32_t ZlibCrc(const uint8_t* p, size_t n) {
  return static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n)));
}

// nullopt on any inconsistency; the checks throw nothing and read nothing out of range.
inline std::optional<Applied> Apply(const std::vector<uint8_t>& source,
                                    const std::vector<uint8_t>& patch) {
  if (patch.size() < 16 || std::string(patch.begin(), patch.begin() + 4) != "BPS1")
    return std::nullopt;
  const size_t footer = patch.size() - 12;
  auto le32 = [&](size_t at) {
    return uint32_t(patch[at]) | uint32_t(patch[at + 1]) << 8 | uint32_t(patch[at + 2]) << 16 |
           uint32_t(patch[at + 3]) << 24;
  };
  if (ZlibCrc(patch.data(), patch.size() - 4) != le32(footer + 8)) return std::nullopt;
  if (ZlibCrc(source.data(), source.size()) != le32(footer)) return std::nullopt;

  size_t at = 4;
  bool ok = true;
  auto decode = [&]() -> uint64_t {  // the loop as the description gives it
    uint64_t data = 0, shift = 1;
    for (;;) {
      if (at >= footer || shift > (uint64_t{1} << 56)) {
        ok = false;
        return 0;
      }
      const uint8_t x = patch[at++];
      data += (x & 0x7f) * shift;
      if (x & 0x80) break;
      shift <<= 7;
      data += shift;
    }
    return data;
  };
  const uint64_t sourceSize = decode(), targetSize = decode(), metadataSize = decode();
  if (!ok || sourceSize != source.size() || targetSize > (64u << 20) || metadataSize > footer - at)
    return std::nullopt;
  Applied result;
  result.metadata.assign(patch.begin() + static_cast<long>(at),
                         patch.begin() + static_cast<long>(at + metadataSize));
  at += metadataSize;

  std::vector<uint8_t>& out = result.target;
  out.reserve(targetSize);
  int64_t sourceRelativeOffset = 0, targetRelativeOffset = 0;
  while (at < footer) {
    const uint64_t n = decode();
    if (!ok) return std::nullopt;
    const uint64_t action = n & 3, length = (n >> 2) + 1;
    if (out.size() + length > targetSize) return std::nullopt;
    ++result.actions[action];
    if (action == 0) {  // SourceRead
      for (uint64_t i = 0; i < length; ++i) {
        if (out.size() >= source.size()) return std::nullopt;
        out.push_back(source[out.size()]);
      }
    } else if (action == 1) {  // TargetRead
      if (length > footer - at) return std::nullopt;
      for (uint64_t i = 0; i < length; ++i) out.push_back(patch[at++]);
    } else {
      const uint64_t d = decode();
      if (!ok) return std::nullopt;
      const int64_t delta = (d & 1) ? -static_cast<int64_t>(d >> 1) : static_cast<int64_t>(d >> 1);
      if (action == 2) {  // SourceCopy
        sourceRelativeOffset += delta;
        for (uint64_t i = 0; i < length; ++i) {
          if (sourceRelativeOffset < 0 || sourceRelativeOffset >= int64_t(source.size()))
            return std::nullopt;
          out.push_back(source[sourceRelativeOffset++]);
        }
      } else {  // TargetCopy, byte by byte
        targetRelativeOffset += delta;
        for (uint64_t i = 0; i < length; ++i) {
          if (targetRelativeOffset < 0 || targetRelativeOffset >= int64_t(out.size()))
            return std::nullopt;
          out.push_back(out[targetRelativeOffset++]);
        }
      }
    }
  }
  if (out.size() != targetSize || ZlibCrc(out.data(), out.size()) != le32(footer + 4))
    return std::nullopt;
  return result;
}

}  // namespace quelm::bps_reference
