/*
 * Turns a run's spoiler records into one JSON object. Records of kind "run" spread their fields
 * over the top level, the "stageLinks" record fills one object, and each kind in kKindKeys appends
 * one object to its array; other kinds are dropped. The seed text and the text sections are added
 * last, and SpoilerJsonText serializes the whole with a final newline.
 */
#include "cli/spoiler_json.h"

#include <string_view>
#include <variant>

#include "cli/json_text.h"
#include "randomizer/code.h"

namespace quelm::cli {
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
    {"candle", "candles"},
    {"candleDropShare", "candleDropShares"},
    {"itemPicture", "itemPictures"},
    {"crusher", "crushers"},
};

// Each field's variant alternative is assigned as it is, so numbers stay JSON numbers; a key
// repeated within one record keeps its last value.
nlohmann::json FieldsJson(const SpoilerRecord& record) {
  nlohmann::json object = nlohmann::json::object();
  for (const SpoilerField& field : record.fields) {
    std::visit([&](const auto& value) { object[field.key] = value; }, field.value);
  }
  return object;
}

}  // namespace

nlohmann::json SpoilerJson(const RunResult& result) {
  nlohmann::json j = nlohmann::json::object();
  j["version"] = kSpoilerJsonVersion;
  // Filled before the records are read, so every listed key exists even when no record of its kind
  // comes; stageLinks stays null without its record.
  for (const KindKey& k : kKindKeys) j[std::string(k.key)] = nlohmann::json::array();
  j["stageLinks"] = nullptr;
  for (const SpoilerRecord& record : result.spoiler.Records()) {
    if (record.kind == "run") {
      const nlohmann::json fields = FieldsJson(record);
      // A run field whose key matches one already set, such as version or an array key, replaces
      // it.
      for (const auto& [key, value] : fields.items()) j[key] = value;
      continue;
    }
    if (record.kind == "stageLinks") {
      j["stageLinks"] = FieldsJson(record);
      continue;
    }
    for (const KindKey& k : kKindKeys) {
      if (record.kind == k.kind) j[std::string(k.key)].push_back(FieldsJson(record));
    }
  }
  // Set after the records, so it replaces any run field named seedText.
  j["seedText"] = SeedText(result.seed);
  nlohmann::json sections = nlohmann::json::array();
  for (const SpoilerSection& s : result.spoiler.Sections()) {
    sections.push_back({{"title", s.title}, {"lines", s.lines}});
  }
  j["sections"] = sections;
  return j;
}

std::string SpoilerJsonText(const RunResult& result) {
  return JsonText(SpoilerJson(result)) + "\n";
}

}  // namespace quelm::cli
