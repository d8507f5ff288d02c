// The tables of changed values: one row per decision, old and new beside a small bar.
#include <map>
#include <string>
#include <vector>

#include "formats/spoiler_html_parts.h"

namespace quelm::spoiler_html {
namespace {

// Pairs a record's "attribute" text with the word that RowLabel shows for it.
struct AttributeWord {
  std::string_view attribute;
  std::string_view word;
};
// Scanned in full by RowLabel; an attribute missing here is shown as its own text, and a record
// with no attribute is labelled "setting".
constexpr AttributeWord kAttributeWords[] = {
    {"health", "health"},
    {"damage", "damage"},
    {"length", "length"},
    {"attackPattern", "attack pattern"},
    {"choice", "choice"},
    {"timing", "timing"},
    {"speed", "speed"},
    {"movement", "movement word"},
    {"runningSpeed", "running speed"},
    {"secondSpeed", "second speed"},
    {"movementScale", "movement scale"},
    {"gravity", "gravity"},
    {"fixed", "fixed"},
    {"runningSpeedWord", "running speed word"},
    {"secondSpeedWord", "second speed word"},
    {"movementWord", "movement word"},
    {"cleared", "cleared word"},
    {"mask", "length mask"},
    {"lengthFlag", "length flag"},
};

// What a row is about, e.g. "Whip entry 2 damage", "Movement word at 0x81D1E7".
std::string RowLabel(const SpoilerRecord& r) {
  const std::string attribute = TextField(r, "attribute");
  std::string word = attribute.empty() ? "setting" : attribute;
  for (const AttributeWord& w : kAttributeWords) {
    if (w.attribute == attribute) word = w.word;
  }
  std::string label;
  const std::optional<int64_t> index = IntField(r, "index");
  // The numbered prefix comes only for the kinds whip, item and enemy; other kinds with an index
  // get none, e.g. kind "whip", index 2, attribute "damage" gives "Whip entry 2 damage".
  if (index && r.kind == "whip") label = "Whip entry " + Decimal(*index) + " ";
  if (index && r.kind == "item") label = "Item entry " + Decimal(*index) + " ";
  if (index && r.kind == "enemy") label = "Enemy " + Decimal(*index) + " ";
  label += word;
  if (const std::optional<int64_t> step = IntField(r, "step"))
    label += " (speed step " + Decimal(*step) + ")";
  if (const std::optional<int64_t> multiple = IntField(r, "multiple"))
    label += " (multiple " + Decimal(*multiple) + ")";
  if (const std::optional<int64_t> address = IntField(r, "address"))
    label += " at " + AddressText(*address);
  // Only an ASCII lower-case first letter is raised, so a label without a prefix still starts with
  // a capital: kind "setting", attribute "gravity" gives "Gravity".
  if (!label.empty() && label[0] >= 'a' && label[0] <= 'z')
    label[0] = static_cast<char>(label[0] - 'a' + 'A');
  return label;
}

// Writes exactly `digits` upper-case digits, zero padded, filling from the right until the value
// runs out, e.g. Hex(0x1A, 4) puts 'A' then '1' and returns "0x001A"; digits beyond the width are
// dropped.
std::string Hex(int64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0 && value > 0; --i, value >>= 4) text[i] = kDigits[value & 15];
  return "0x" + text;
}

// The new value of a record that has no old one, written as the text report writes it.
std::string NewText(const SpoilerRecord& r) {
  const std::optional<int64_t> whole = IntField(r, "whole");
  const std::optional<int64_t> fraction = IntField(r, "fraction");
  // A split value is shown as its whole part plus a fraction out of 0x8000, e.g. whole 3 and
  // fraction 0x4000 give "3 + 0x4000/0x8000".
  if (whole && fraction) return Decimal(*whole) + " + " + Hex(*fraction, 4) + "/0x8000";
  // FieldOf checks the stored type, so a real "new" and an integer "new" are told apart; a real
  // one is written with three decimals.
  if (const std::optional<double> real = RealField(r, "new")) return FactorText(*real);
  if (const std::optional<int64_t> value = IntField(r, "new")) {
    if (TextField(r, "attribute") == "gravity") return Hex(*value, 4);
    return Decimal(*value);
  }
  // A record with none of these fields leaves the New cell empty.
  return "";
}

// Percent of `value` in `whole`, rounded, in integers so that every build draws the same bar.
int64_t Percent(int64_t value, int64_t whole) {
  // Rounds half up in integer arithmetic, e.g. Percent(1, 3) = (100 + 1) / 3 = 33 and Percent(2,
  // 3) = 201 / 3 = 67; a zero or negative whole gives 0.
  return whole <= 0 ? 0 : (value * 100 + whole / 2) / whole;
}

// Two thin bars, the old value over the new one, both on the larger value's scale.
void AppendBar(std::string& out, int64_t before, int64_t after) {
  out += "<td class=\"bar\">";
  // Bars appear only when neither value is negative and one of them is positive; otherwise the
  // cell stays empty.
  if (before >= 0 && after >= 0 && (before > 0 || after > 0)) {
    // The larger value is the full width, e.g. before 50, after 200 gives old 25%, new 100% and
    // the class "up".
    const int64_t most = before > after ? before : after;
    const char* way = after > before ? "up" : after < before ? "down" : "same";
    out += "<span class=\"bars " + std::string(way) +
           "\"><span class=\"old\" style=\"width:" + Decimal(Percent(before, most)) +
           "%\"></span><span class=\"new\" style=\"width:" + Decimal(Percent(after, most)) +
           "%\"></span></span>";
  }
  out += "</td>";
}

// Only `text` is escaped; `key` goes into the attribute as given, and each caller passes a fixed
// word.
void AppendCell(std::string& out, const char* key, const std::string& text) {
  out += "<td data-k=\"" + std::string(key) + "\">";
  AppendEscaped(out, text);
  out += "</td>";
}

// Leaves the row open: the caller appends its cells and the closing "</tr>".
void AppendRowStart(std::string& out, const std::string& tick, const std::string& label) {
  out += "<tr data-t=\"" + tick + "\"><th scope=\"row\">";
  AppendEscaped(out, label);
  out += "</th>";
}

}  // namespace

// Writes nothing for an empty list. The Factor column appears if any record has a real "factor",
// and then every row gets a cell for it so the columns line up.
void AppendValueTable(std::string& out, const std::vector<IndexedRecord>& records) {
  if (records.empty()) return;
  bool factors = false;
  for (const IndexedRecord& r : records) factors = factors || RealField(*r.record, "factor");
  out +=
      "<table class=\"values\"><thead><tr><th scope=\"col\">Value</th><th scope=\"col\">Old</th>"
      "<th scope=\"col\">New</th><th scope=\"col\">Change</th>";
  if (factors) out += "<th scope=\"col\">Factor</th>";
  out += "</tr></thead><tbody>";
  for (const IndexedRecord& ir : records) {
    const SpoilerRecord& r = *ir.record;
    // The row tick is "r" plus the record's position in the whole report, so rows from different
    // tables do not share it.
    AppendRowStart(out, "r" + Decimal(static_cast<int64_t>(ir.index)), RowLabel(r));
    const std::optional<int64_t> before = IntField(r, "old");
    const std::optional<int64_t> after = IntField(r, "new");
    // Numbers and a bar need both "old" and "new" as integers; otherwise the row shows a dash,
    // NewText and an empty bar cell, keeping four columns.
    if (before && after) {
      AppendCell(out, "old", Decimal(*before));
      AppendCell(out, "new", Decimal(*after));
      AppendBar(out, *before, *after);
    } else {
      out += "<td>\xE2\x80\x94</td>";  // no old value: an em dash
      AppendCell(out, "new", NewText(r));
      out += "<td class=\"bar\"></td>";
    }
    if (factors) {
      const std::optional<double> factor = RealField(r, "factor");
      if (factor) {
        AppendCell(out, "factor", "x" + FactorText(*factor));
      } else {
        out += "<td></td>";
      }
    }
    out += "</tr>";
  }
  out += "</tbody></table>";
}

// Groups records by enemy "index" (0 when missing): one row per enemy in order of first
// appearance, with the "old" health of that enemy's last record and every "new" change in record
// order.
void AppendHealthChangeTable(std::string& out, const std::vector<IndexedRecord>& records) {
  if (records.empty()) return;
  // Rows per enemy in the order the report names them; columns in the order drawn.
  std::vector<int64_t> enemies;
  std::map<int64_t, std::pair<int64_t, std::vector<int64_t>>> byEnemy;
  for (const IndexedRecord& ir : records) {
    const int64_t index = IntField(*ir.record, "index").value_or(0);
    // The count check must come before operator[], which would create the entry and hide the first
    // appearance.
    if (!byEnemy.count(index)) enemies.push_back(index);
    auto& entry = byEnemy[index];
    entry.first = IntField(*ir.record, "old").value_or(0);
    entry.second.push_back(IntField(*ir.record, "new").value_or(0));
  }
  out +=
      "<table class=\"values\"><thead><tr><th scope=\"col\">Enemy</th>"
      "<th scope=\"col\">Health</th><th scope=\"col\">Changes the game picks from</th>"
      "</tr></thead><tbody>";
  for (const int64_t enemy : enemies) {
    const auto& [health, changes] = byEnemy[enemy];
    AppendRowStart(out, "e" + Decimal(enemy), "Enemy " + Decimal(enemy));
    AppendCell(out, "old", Decimal(health));
    std::string list;
    for (const int64_t change : changes)
      list += (list.empty() ? "" : ", ") + std::string(change > 0 ? "+" : "") + Decimal(change);
    AppendCell(out, "new", list);
    out += "</tr>";
  }
  out += "</tbody></table>";
}

// Groups "drop" values by "stage" (0 when missing), stages in order of first appearance and drops
// in record order.
void AppendCandleTable(std::string& out, const std::vector<IndexedRecord>& records) {
  if (records.empty()) return;
  std::vector<int64_t> stages;
  std::map<int64_t, std::vector<int64_t>> drops;
  for (const IndexedRecord& ir : records) {
    const int64_t stage = IntField(*ir.record, "stage").value_or(0);
    if (!drops.count(stage)) stages.push_back(stage);
    drops[stage].push_back(IntField(*ir.record, "drop").value_or(0));
  }
  out +=
      "<table class=\"values\"><thead><tr><th scope=\"col\">Stage</th>"
      "<th scope=\"col\">Drop of each candle, first to last</th></tr></thead><tbody>";
  for (const int64_t stage : stages) {
    AppendRowStart(out, "c" + Decimal(stage), "Stage " + Decimal(stage));
    std::string list;
    for (const int64_t drop : drops[stage]) list += (list.empty() ? "" : ", ") + Decimal(drop);
    AppendCell(out, "drop", list);
    out += "</tr>";
  }
  out += "</tbody></table>";
}

// One row per record; the bar is "count" as a share of "of", e.g. 3 of 12 gives 25%, and an "of"
// of 0 gives an empty bar.
void AppendDropShareTable(std::string& out, const std::vector<IndexedRecord>& records) {
  if (records.empty()) return;
  out +=
      "<table class=\"values\"><thead><tr><th scope=\"col\">Drop</th>"
      "<th scope=\"col\">Entries</th><th scope=\"col\">Of</th><th scope=\"col\">Share</th>"
      "</tr></thead><tbody>";
  for (const IndexedRecord& ir : records) {
    const SpoilerRecord& r = *ir.record;
    const int64_t count = IntField(r, "count").value_or(0);
    const int64_t of = IntField(r, "of").value_or(0);
    AppendRowStart(out, "r" + Decimal(static_cast<int64_t>(ir.index)),
                   "Drop " + Decimal(IntField(r, "drop").value_or(0)));
    AppendCell(out, "count", Decimal(count));
    AppendCell(out, "of", Decimal(of));
    out += "<td class=\"bar\"><span class=\"bars share\"><span class=\"new\" style=\"width:" +
           Decimal(Percent(count, of)) + "%\"></span></span></td></tr>";
  }
  out += "</tbody></table>";
}

void AppendPictureTable(std::string& out, const std::vector<IndexedRecord>& records) {
  if (records.empty()) return;
  out +=
      "<table class=\"values\"><thead><tr><th scope=\"col\">Position</th>"
      "<th scope=\"col\">Shows picture</th></tr></thead><tbody>";
  for (const IndexedRecord& ir : records) {
    const SpoilerRecord& r = *ir.record;
    AppendRowStart(out, "r" + Decimal(static_cast<int64_t>(ir.index)),
                   "Picture " + Decimal(IntField(r, "position").value_or(0)));
    const int64_t picture = IntField(r, "picture").value_or(0);
    // The class takes the picture number modulo 8, so pictures 3 and 11 share the class "p3".
    out += "<td data-k=\"picture\"><span class=\"picture p" + Decimal(picture % 8) + "\">" +
           Decimal(picture) + "</span></td></tr>";
  }
  out += "</tbody></table>";
}

}  // namespace quelm::spoiler_html
