// The library-free JSON writer behind the structured spoiler, held against the JSON library the
// reports were first written with: the same digits for every double, the same escapes and
// replacements for every string, the same layout for every document, and so the same bytes for
// real spoilers.
#include "formats/spoiler_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "formats/json_number.h"
#include "formats/json_value.h"
#include "platform/message_sink.h"
#include "randomizer/code.h"
#include "run/run.h"
#include "sample_rom/sample_rom.h"

namespace quelm::test {
namespace {

class NullSink final : public MessageSink {
 public:
  void Show(MessageKind, const std::string&, const std::string&) override {}
};

// Indent 2, no forced ASCII escaping, and invalid UTF-8 replaced by U+FFFD instead of throwing;
// every comparison in this file uses these settings.
std::string Reference(const nlohmann::json& j) {
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Starts from an empty string so the result holds only the number's text.
std::string Ours(double value) {
  std::string out;
  AppendJsonDouble(out, value);
  return out;
}

// memcpy gives the double with exactly these 64 bits without an aliasing cast, so NaNs, infinities
// and subnormals can be built too.
double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(JsonNumber, NamedValuesPrintAsTheReferenceDoes) {
  constexpr double kMax = std::numeric_limits<double>::max();
  // Integral values keep a ".0"; fixed notation holds up to 999999999999999.0 and down to 0.0001,
  // while 1e15 and 1e-05 switch to exponent form with at least two exponent digits. Digits are the
  // shortest that read back to the same double, and NaN and infinities become null.
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.2345678901234567, "1.2345678901234567"},
      {0.001, "0.001"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1e+15"},
      {999999999999999.0, "999999999999999.0"},
      {1e16, "1e+16"},
      {1.5e300, "1.5e+300"},
      {kMax, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  // Each case is held against both the written text and the reference, so a change in either one
  // shows.
  for (const auto& c : kCases) {
    EXPECT_EQ(Ours(c.value), c.text) << c.text;
    EXPECT_EQ(Ours(c.value), Reference(c.value)) << c.text;
  }
}

TEST(JsonNumber, RandomDoublesPrintAsTheReferenceDoes) {
  // A fixed seed makes every run draw the same 400000 triples.
  std::mt19937_64 random(20261215);
  // Any bit pattern (every exponent, subnormals, powers of two), and the factors the passes draw.
  std::uniform_real_distribution<double> factor(0.5, 3.0);
  for (int i = 0; i < 400000; ++i) {
    const uint64_t bits = random();
    // Masking to the top 12 bits keeps only the sign and exponent, giving plus or minus a power of
    // two, zero, a subnormal-free 0 exponent, or infinity when the exponent bits are all ones.
    const double values[] = {FromBits(bits), FromBits(bits & 0xFFF0000000000000u), factor(random)};
    for (const double value : values) {
      // ASSERT stops at the first mismatch, and hexfloat prints the exact bits of the value that
      // failed.
      ASSERT_EQ(Ours(value), Reference(value)) << std::hexfloat << value;
    }
  }
}

TEST(JsonString, EscapesAndReplacementsAreTheReferences) {
  // Strings with an embedded NUL need an explicit length, or the literal would end at the NUL. The
  // lines cover control-character escapes, valid two- to four-byte sequences kept as they are, and
  // broken, cut, overlong, surrogate and out-of-range sequences that must be replaced just as the
  // reference replaces them.
  const std::string kCases[] = {
      "",
      "plain text",
      "quote \" backslash \\ slash /",
      std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
      std::string("nul \0 inside", 12),
      "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae",  // two, three and four bytes
      "\xff lone bytes \x80 \xc1\xbf",
      "\xc3( broken pair",
      "\xe2\x82 cut three \xe2",
      "\xf0\x9f\x8e cut four",
      "\xe0\x80\xaf overlong \xf0\x80\x80\xaf",
      "\xed\xa0\x80 surrogate",
      "\xf4\x90\x80\x80 above U+10FFFF \xf5\x80",
      "ends cut \xf0\x9f",
  };
  for (const std::string& text : kCases) {
    std::string ours;
    AppendJsonString(ours, text);
    EXPECT_EQ(ours, Reference(text)) << text;
  }
}

TEST(JsonString, RandomBytesAreWrittenAsTheReferenceWritesThem) {
  std::mt19937 random(7);
  // Bytes biased towards the lead and continuation bytes that make and break sequences.
  const uint8_t kInteresting[] = {0x00, 0x0a, 0x1f, '"',  '\\', 'a',  0x7f, 0x80, 0xa0, 0xbf,
                                  0xc2, 0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
  for (int i = 0; i < 50000; ++i) {
    // Lengths 0 to 11; about half the bytes come from the table, the rest are uniform.
    std::string text(random() % 12, '\0');
    for (char& c : text) {
      c = static_cast<char>(random() % 2 ? kInteresting[random() % std::size(kInteresting)]
                                         : random() % 256);
    }
    std::string ours;
    AppendJsonString(ours, text);
    ASSERT_EQ(ours, Reference(text)) << ::testing::PrintToString(text);
  }
}

TEST(JsonValue, DocumentsAreLaidOutAsTheReferenceLaysThemOut) {
  // A plain Object prints its keys in sorted byte order, as the reference's map does, whatever the
  // insertion order.
  JsonValue ours = JsonValue::Object();
  nlohmann::json reference = nlohmann::json::object();
  ours["zeta"] = "last";
  reference["zeta"] = "last";
  ours["alpha"] = 1;
  reference["alpha"] = 1;
  ours["alpha"] = int64_t{-7};  // a later value replaces the first, in its sorted place
  reference["alpha"] = int64_t{-7};
  // Upper-case letters sort before lower-case ones by byte value, so "Upper" comes before "alpha".
  ours["Upper"] = true;
  reference["Upper"] = true;
  ours["empty array"] = JsonValue::Array();
  reference["empty array"] = nlohmann::json::array();
  ours["empty object"] = JsonValue::Object();
  reference["empty object"] = nlohmann::json::object();
  ours["nothing"] = nullptr;
  reference["nothing"] = nullptr;
  ours["lines"] = JsonValue(std::vector<std::string>{"a", "b\n"});
  reference["lines"] = std::vector<std::string>{"a", "b\n"};
  JsonValue inner = JsonValue::Object();
  inner["real"] = 0.25;
  // The two-byte key sorts after every ASCII key, and 4000000000 does not fit in 32 signed bits,
  // so it has to print as unsigned.
  inner["\xc3\xa9"] = uint32_t{4000000000u};
  // The dump only matches if pushing onto a member that did not exist yet makes it an array.
  ours["nested"].PushBack(std::move(inner));
  ours["nested"].PushBack(JsonValue::Array());
  ours["nested"].PushBack(false);
  reference["nested"] = nlohmann::json::array(
      {{{"real", 0.25}, {"\xc3\xa9", 4000000000u}}, nlohmann::json::array(), false});
  EXPECT_EQ(ours.Dump(), Reference(reference));

  // A value written inside another document starts at that document's depth.
  JsonValue outer = JsonValue::Object();
  outer["inner"] = ours;
  // The argument of Dump is the starting depth, so a nested value's lines line up with its
  // parent's indentation.
  EXPECT_EQ(outer.Dump(), "{\n  \"inner\": " + ours.Dump(1) + "\n}");
}

TEST(JsonValue, OrderedObjectsAndSingleLinesAreTheReferences) {
  // An OrderedObject keeps insertion order, like ordered_json.
  JsonValue ours = JsonValue::OrderedObject();
  nlohmann::ordered_json reference = nlohmann::ordered_json::object();
  ours["seed"] = "0000000a";
  reference["seed"] = "0000000a";
  ours["crc32"] = uint32_t{0xF5426F64};
  reference["crc32"] = uint32_t{0xF5426F64};
  ours["file"] = nullptr;
  reference["file"] = nullptr;
  ours["seed"] = "0000000b";  // replaced where it stands
  reference["seed"] = "0000000b";
  ours["messages"] = JsonValue(std::vector<std::string>{"Write error.", "a\tb \xff"});
  reference["messages"] = std::vector<std::string>{"Write error.", "a\tb \xff"};
  JsonValue sorted = JsonValue::Object();
  sorted["b"] = 1.5;
  sorted["a"] = JsonValue::Array();
  // A sorted object inside an ordered one keeps its own sorting: "a" prints before "b" although
  // "b" was set first.
  ours["sorted"] = sorted;
  reference["sorted"] = nlohmann::ordered_json{{"a", nlohmann::ordered_json::array()}, {"b", 1.5}};
  EXPECT_EQ(ours.Dump(), reference.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
  // DumpLine matches the reference's compact form (indent -1), with no newlines and no spaces
  // after separators.
  EXPECT_EQ(ours.DumpLine(),
            reference.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  EXPECT_EQ(JsonValue::Object().DumpLine(), "{}");
}

TEST(SpoilerJson, RealReportsKeepTheReferenceBytes) {
  const std::vector<uint8_t> rom = sample::BuildSampleRom({});
  const struct {
    const char* seed;
    int difficulty;
    int mode;
    uint8_t reverse;
  } kRuns[] = {{"1", 0, 0, 1}, {"2b", 1, 1, 2}, {"ffffffff", 3, 0, 0}, {"abc", 2, 1, 2}};
  for (const auto& run : kRuns) {
    RunOptions options;
    options.seedText = run.seed;
    options.difficultyIndex = run.difficulty;
    options.randomModeIndex = run.mode;
    // Every check is on, and the reverse option takes the values 0, 1 and 2 across the runs.
    options.checks.fill(1);
    options.checks[kLevelReverse] = run.reverse;
    NullSink sink;
    const RunResult result = RandomizeImage(rom, options, sink);
    ASSERT_TRUE(result.produced) << run.seed;
    const std::string text = SpoilerJsonText(result.spoiler);
    // Read back and written again by the reference, the report is the same bytes.
    EXPECT_EQ(text, Reference(nlohmann::json::parse(text)) + "\n") << run.seed;
    const nlohmann::json j = nlohmann::json::parse(text);
    EXPECT_EQ(j["code"], result.code);
    EXPECT_EQ(j["seed"], result.seed);
    EXPECT_EQ(j["seedText"], SeedText(result.seed));
    EXPECT_TRUE(j["bosses"][0].contains("old")) << run.seed;
    // is_number_float requires the factor to be written with a fraction or exponent, which the
    // ".0" rule for integral doubles guarantees.
    EXPECT_TRUE(j["whip"].size() > 0 && j["whip"][0]["factor"].is_number_float()) << run.seed;
  }
}

}  // namespace
}  // namespace quelm::test
