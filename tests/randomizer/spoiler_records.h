#pragma once
// Reading a spoiler's records back in tests: fields by key, and the image bytes the records name.
#include <cstdint>
#include <optional>
#include <set>
#include <variant>

#include "randomizer/spoiler.h"
#include "rom/lorom.h"

namespace quelm::testing {

inline std::optional<int64_t> IntField(const SpoilerRecord& record, const char* key) {
  for (const SpoilerField& field : record.fields) {
    if (field.key == key && std::holds_alternative<int64_t>(field.value))
      return std::get<int64_t>(field.value);
  }
  return std::nullopt;
}

inline bool IsFixed(const SpoilerRecord& record) {
  for (const SpoilerField& field : record.fields) {
    if (field.key == "fixed") return std::get<bool>(field.value);
  }
  return false;
}

// The image offsets of every byte the report's records name by address: a word, or the run of
// "length" bytes a patch record gives.
inline std::set<uint32_t> RecordedBytes(const SpoilerReport& report) {
  std::set<uint32_t> bytes;
  for (const SpoilerRecord& record : report.Records()) {
    const std::optional<int64_t> address = IntField(record, "address");
    if (!address) continue;
    const uint32_t offset = LoRomToOffset(SnesAddress(static_cast<uint32_t>(*address)));
    const int64_t length = IntField(record, "length").value_or(2);
    for (int64_t i = 0; i < length; ++i) bytes.insert(offset + static_cast<uint32_t>(i));
  }
  return bytes;
}

}  // namespace quelm::testing
