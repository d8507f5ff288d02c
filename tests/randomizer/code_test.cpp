#include "randomizer/code.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quelm {
namespace {

std::array<uint8_t, kSettingCount> Digits(const std::string& digits) {
  std::array<uint8_t, kSettingCount> checks{};
  for (size_t k = 0; k < kSettingCount; ++k) checks[k] = static_cast<uint8_t>(digits.at(k) - '0');
  return checks;
}

constexpr const char* kExample = "0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111";

TEST(CodeTest, BuildsTheExampleCode) {
  std::string code = BuildCode(0x1E240, 1, 0, Digits("110011111111111111111"));
  EXPECT_EQ(code, kExample);
  EXPECT_EQ(code.size(), 53u);
}

TEST(CodeTest, BuildsEveryNameAndPadsTheSeed) {
  EXPECT_EQ(BuildCode(0, 0, 1, Digits("000000000000000000000")),
            "0.0.2.9-00000000-Easy-Static-000000000000000000000");
  EXPECT_EQ(BuildCode(0xDEADBEEF, 3, 0, Digits("111111112111111111111")),
            "0.0.2.9-deadbeef-Furious-Dynamic-111111112111111111111");
  EXPECT_EQ(BuildCode(0xABC, 2, 1, Digits("100000000000000000000")),
            "0.0.2.9-00000abc-Hard-Static-100000000000000000000");
}

TEST(CodeTest, ModeOutsideTheListGivesAnEmptyFieldThatIsRefused) {
  std::string code = BuildCode(0x1E240, 1, 5, Digits("110011111111111111111"));
  EXPECT_EQ(code, "0.0.2.9-0001e240-Medium--110011111111111111111");
  EXPECT_FALSE(ParseCode(code).has_value());
  EXPECT_EQ(BuildCode(1, 1, -1, Digits("110011111111111111111")),
            "0.0.2.9-00000001-Medium--110011111111111111111");
}

TEST(CodeTest, ParsesTheExampleCode) {
  auto parsed = ParseCode(kExample);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->seedText, "0001e240");
  EXPECT_EQ(parsed->difficultyIndex, 1);
  EXPECT_EQ(parsed->randomModeIndex, 0);
  EXPECT_EQ(parsed->checks, Digits("110011111111111111111"));
}

TEST(CodeTest, ReverseThirdStateSurvivesTheRoundTrip) {
  auto checks = Digits("110011112111111111111");
  std::string code = BuildCode(0x42, 3, 1, checks);
  EXPECT_EQ(code.substr(code.rfind('-') + 1)[8], '2');  // position 9 of the fifth field
  auto parsed = ParseCode(code);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->checks[kLevelReverse], 2);
  EXPECT_EQ(parsed->checks, checks);
  EXPECT_EQ(parsed->difficultyIndex, 3);
  EXPECT_EQ(parsed->randomModeIndex, 1);
}

TEST(CodeTest, AcceptsATrailingDashAndAnySeedTheFormHonours) {
  auto parsed = ParseCode(std::string(kExample) + "-");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->seedText, "0001e240");
  // The seed field keeps its text: the run reads it as the form's seed field does.
  for (const char* seed : {"1a2b", " 1A2B", "+0x1f", "00000000"}) {
    auto code = ParseCode("0.0.2.9-" + std::string(seed) + "-Easy-Static-000000000000000000000");
    ASSERT_TRUE(code.has_value()) << seed;
    EXPECT_EQ(code->seedText, seed);
  }
}

// A seed field the form would replace by the clock's seed refuses the code, with the reason on
// a second line; the code's other fields are refused as before, with the one line.
TEST(CodeTest, RefusesASeedItCannotHonourAndSaysWhy) {
  const struct {
    const char* seed;
    const char* reason;
  } cases[] = {
      {"", "empty"},
      {"1a2b3c4d0", "more than 8 characters"},
      {"not a seed", "more than 8 characters"},
      {"zz", "a character that is not a hexadecimal digit"},
      {"1a2b ", "a character that is not a hexadecimal digit"},
      {"\xF0\x9F\x8E\xB2", "a character that is not a hexadecimal digit"},  // an emoji
      {"+", "no hexadecimal digit"},
  };
  for (const auto& c : cases) {
    const std::string code =
        "0.0.2.9-" + std::string(c.seed) + "-Easy-Static-000000000000000000000";
    const CodeCheck check = CheckCode(code);
    EXPECT_FALSE(check.options.has_value()) << code;
    EXPECT_EQ(check.Refusal(), std::string(kCodeFailedText) + "\nSeed \"" + c.seed +
                                   "\" in the code: BAD (" + c.reason +
                                   "). The seed field of a code holds 1 to 8 hexadecimal digits.")
        << code;
  }
  // A refused shape says only the first line, even with a bad seed.
  EXPECT_EQ(CheckCode("0.0.2.8-zz-Easy-Static-000000000000000000000").Refusal(), kCodeFailedText);
  EXPECT_EQ(CheckCode(kExample).Refusal(), "");
}

// A 2 on an on/off box is what the box shows when set to 2: checked. Only Reverse keeps it.
TEST(CodeTest, ADigitTheBoxCannotShowIsWhatTheBoxShows) {
  auto parsed = ParseCode("0.0.2.9-0001e240-Medium-Dynamic-222222222222222222222");
  ASSERT_TRUE(parsed.has_value());
  for (size_t k = 0; k < kSettingCount; ++k)
    EXPECT_EQ(parsed->checks[k], k == kLevelReverse ? 2 : 1) << kSettingsTable[k].name;
  auto mixed = ParseCode("0.0.2.9-0001e240-Medium-Dynamic-012012012012012012012");
  ASSERT_TRUE(mixed.has_value());
  EXPECT_EQ(mixed->checks, Digits("011011012011011011011"));
}

TEST(CodeTest, RefusesMalformedCodes) {
  const std::string refused[] = {
      "",
      "no dashes here",
      "0.0.2.8-0001e240-Medium-Dynamic-110011111111111111111",    // another version
      "0.0.2.9-0001e240-medium-Dynamic-110011111111111111111",    // lower-case difficulty
      "0.0.2.9-0001e240-Medium-dynamic-110011111111111111111",    // lower-case mode
      "0.0.2.9-0001e240-Medium-Dynamic-11001111111111111111",     // 20 digits
      "0.0.2.9-0001e240-Medium-Dynamic-1100111111111111111111",   // 22 digits
      "0.0.2.9-0001e240-Medium-Dynamic-110011111111111111113",    // a 3
      "0.0.2.9-0001e240-Medium-Dynamic-11001111111111111111x1",   // 21 digits plus another char
      "0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111 ",   // trailing space
      "0.0.2.9-0001e240--Medium-Dynamic-110011111111111111111",   // two dashes: six fields
      "0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111--",  // six fields
      " 0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111",   // leading space
      "0.0.2.9-0001e240-Medium-Dynamic",                          // four fields
      "-0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111",   // leading dash: six fields
      "0.0.2.9-0001e240-Medium-Dynamic-",                         // four fields after the trim
      "invalid",
  };
  for (const std::string& code : refused)
    EXPECT_FALSE(ParseCode(code).has_value()) << '"' << code << '"';
}

}  // namespace
}  // namespace quelm
