// Escaping, record fields and the page's number formats.
#include <cstdio>

#include "formats/spoiler_html_parts.h"

namespace quelm::spoiler_html {

// Replaces the five characters HTML treats specially, so the text can go into element content or a
// quoted attribute value; all other bytes, UTF-8 included, pass unchanged.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

namespace {

// A field with the key but a different type is skipped, so IntField on a key holding text gives no
// value.
template <typename T>
std::optional<T> FieldOf(const SpoilerRecord& record, std::string_view key) {
  // A repeated key keeps its last value, as in the JSON report.
  std::optional<T> found;
  for (const SpoilerField& field : record.fields) {
    if (field.key == key && std::holds_alternative<T>(field.value))
      found = std::get<T>(field.value);
  }
  return found;
}

}  // namespace

std::optional<int64_t> IntField(const SpoilerRecord& record, std::string_view key) {
  return FieldOf<int64_t>(record, key);
}

std::optional<double> RealField(const SpoilerRecord& record, std::string_view key) {
  return FieldOf<double>(record, key);
}

std::string TextField(const SpoilerRecord& record, std::string_view key) {
  // An absent field and an empty one both give "".
  return FieldOf<std::string>(record, key).value_or("");
}

// Keeps report order and pairs each record with its position in Records(); the pointers stay valid
// only while that vector is unchanged. An empty `attributes` accepts any record of the kind.
std::vector<IndexedRecord> RecordsOf(const SpoilerReport& report, std::string_view kind,
                                     const std::vector<std::string_view>& attributes) {
  std::vector<IndexedRecord> found;
  const std::vector<SpoilerRecord>& records = report.Records();
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].kind != kind) continue;
    if (!attributes.empty()) {
      const std::string attribute = TextField(records[i], "attribute");
      bool listed = false;
      for (std::string_view a : attributes) listed = listed || a == attribute;
      if (!listed) continue;
    }
    found.push_back({i, &records[i]});
  }
  return found;
}

std::string Decimal(int64_t value) {
  return std::to_string(value);
}

std::string AddressText(int64_t address) {
  char buffer[24];
  // At least six upper-case hex digits, zero padded, e.g. 0x1234 gives "0x001234"; wider addresses
  // are written in full.
  std::snprintf(buffer, sizeof buffer, "0x%06llX", static_cast<unsigned long long>(address));
  return buffer;
}

std::string FactorText(double factor) {
  // Three decimals, as the text report writes a factor.
  char buffer[32];
  // E.g. 1.5 gives "1.500".
  std::snprintf(buffer, sizeof buffer, "%.3f", factor);
  return buffer;
}

}  // namespace quelm::spoiler_html
