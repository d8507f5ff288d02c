#include "formats/spoiler_json.h"

#include <string_view>
#include <variant>

#include "randomizer/code.h"

namespace quelm {
namespace {

// Where each kind of record goes in the JSON object. Kinds listed here always have their key,
// as an empty array when the pass did not run.
struct KindKey {
  std::string_view kind;
  std::string_view key;
};
constexpr KindKey kKindKeys[] = {
    {"setting", "settings"},
    {"player", "player"},
    {"whip", "whip"},
    {"item", "items"},
    {"boss", "bosses"},
    {"enemy", "enemies"},
    {"stage", "stageOrder"},
    {"stageExit", "stageExits"},
    {"candle", "candles"},
    {"candleDropShare", "candleDropShares"},
    {"itemPicture", "itemPictures"},
    {"crusher", "crushers"},
    {"patch", "patches"},
    {"stageEdit", "stageEdits"},
};

// A record's fields as members of `object`; a repeated key keeps its last value.
void AddFields(JsonValue& object, const SpoilerRecord& record) {
  for (const SpoilerField& field : record.fields) {
    std::visit([&](const auto& value) { object[field.key] = JsonValue(value); }, field.value);
  }
}

// The seed the run record holds.
uint32_t RunSeed(const SpoilerRecord& run) {
  for (const SpoilerField& field : run.fields) {
    if (field.key == "seed" && std::holds_alternative<int64_t>(field.value))
      return static_cast<uint32_t>(std::get<int64_t>(field.value));
  }
  return 0;
}

}  // namespace

JsonValue SpoilerJson(const SpoilerReport& report) {
  JsonValue j = JsonValue::Object();
  j["version"] = kSpoilerJsonVersion;
  for (const KindKey& k : kKindKeys) j[k.key] = JsonValue::Array();
  j["stageLinks"] = nullptr;
  for (const SpoilerRecord& record : report.Records()) {
    if (record.kind == "run") {  // the run's own fields sit at the top
      AddFields(j, record);
      j["seedText"] = SeedText(RunSeed(record));
      continue;
    }
    if (record.kind == "stageLinks") {
      JsonValue links = JsonValue::Object();
      AddFields(links, record);
      j["stageLinks"] = std::move(links);
      continue;
    }
    for (const KindKey& k : kKindKeys) {
      if (record.kind != k.kind) continue;
      JsonValue entry = JsonValue::Object();
      AddFields(entry, record);
      j[k.key].PushBack(std::move(entry));
    }
  }
  JsonValue sections = JsonValue::Array();
  for (const SpoilerSection& s : report.Sections()) {
    JsonValue section = JsonValue::Object();
    section["title"] = s.title;
    section["lines"] = JsonValue(s.lines);
    sections.PushBack(std::move(section));
  }
  j["sections"] = std::move(sections);
  return j;
}

std::string SpoilerJsonText(const SpoilerReport& report) {
  return SpoilerJson(report).Dump() + "\n";
}

}  // namespace quelm
