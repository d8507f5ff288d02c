#pragma once
// The pieces the HTML spoiler is put together from; only spoiler_html*.cpp use them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "randomizer/spoiler.h"

namespace quelm::spoiler_html {

// Appends `text` with the characters that mean something in HTML written as references; the
// same for text and attribute values.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

// A record's field, when it has one of that type.
std::optional<int64_t> IntField(const SpoilerRecord& record, std::string_view key);
std::optional<double> RealField(const SpoilerRecord& record, std::string_view key);
std::string TextField(const SpoilerRecord& record, std::string_view key);

// A record with its place in the report, which names its tick in tracker mode.
struct IndexedRecord {
  size_t index = 0;
  const SpoilerRecord* record = nullptr;
};

// The records of one kind, in report order; with `attributes`, only those whose "attribute" is
// one of them.
std::vector<IndexedRecord> RecordsOf(const SpoilerReport& report, std::string_view kind,
                                     const std::vector<std::string_view>& attributes = {});

// The route: the stages in play order as chains of numbered nodes, with its legend.
void AppendRoute(std::string& out, const SpoilerReport& report);

// The changed values of one section as a table; nothing when there are none.
void AppendValueTable(std::string& out, const std::vector<IndexedRecord>& records);
// Dynamic enemy health: one row per enemy with its health and the changes the game picks from.
void AppendHealthChangeTable(std::string& out, const std::vector<IndexedRecord>& records);
// Static candle drops: one row per stage with the drop of each candle.
void AppendCandleTable(std::string& out, const std::vector<IndexedRecord>& records);
// Dynamic candle drops: each drop's share of the game's table.
void AppendDropShareTable(std::string& out, const std::vector<IndexedRecord>& records);
// Subweapon pictures: which picture each position shows.
void AppendPictureTable(std::string& out, const std::vector<IndexedRecord>& records);

// A value as the page writes it: decimal integers, addresses as 0x and six hexadecimal digits,
// factors with three decimals.
std::string Decimal(int64_t value);
std::string AddressText(int64_t address);
std::string FactorText(double factor);

}  // namespace quelm::spoiler_html
