/*
 * Tests how seed text becomes a 32-bit seed. Accepted text is at most eight characters of
 * hexadecimal, after optional leading white space, a sign and a 0x prefix. ParseSeedText,
 * CheckSeedText and SeedIndication must agree on each text, and CheckSeedText also names the
 * reason a text is refused. When no seed is read, ReadSeed falls back to the low 32 bits of the
 * clock it is given.
 */
#include "randomizer/seed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quelm {
namespace {

constexpr uint64_t kClockSeconds = 0x1'2345'6789ull;  // low 32 bits 0x23456789
// A fixed clock makes the fallback seed known, so a refused text can be checked against an exact
// value.
uint64_t FixedClock() {
  return kClockSeconds;
}

struct SeedCase {
  std::string text;
  // An empty text also has nullopt here, but its indication stays "OK".
  std::optional<uint32_t> seed;  // nullopt: not acceptable, the clock is used
  const char* indication;
  SeedTextProblem problem = SeedTextProblem::kNone;  // the reason for "BAD"
};

TEST(SeedTest, ReadsAcceptableTextsAndFallsBackToTheClock) {
  const SeedCase cases[] = {
      {"1a2b3c4d", 0x1A2B3C4D, "OK"},
      {"1A2B3C4D", 0x1A2B3C4D, "OK"},
      {"0001a2b3", 0x1A2B3, "OK"},
      {"1a2b3", 0x1A2B3, "OK"},
      {" 1a2b", 0x1A2B, "OK"},  // leading white space is skipped
      {"\t\n1a2b", 0x1A2B, "OK"},
      {"ffffffff", 0xFFFFFFFF, "OK"},
      {"0", 0, "OK"},
      {"+1f", 0x1F, "OK"},
      {"-1", 0xFFFFFFFF, "OK"},  // negation modulo 2^32
      {"-0x10", 0xFFFFFFF0, "OK"},
      {"0x1e240", 0x1E240, "OK"},
      {"0X1E240", 0x1E240, "OK"},
      {"1a2b3c4d0", std::nullopt, "BAD", SeedTextProblem::kTooLong},  // nine characters
      {"1a2b ", std::nullopt, "BAD",
       SeedTextProblem::kNotHexadecimal},  // white space after the number
      {"12g4", std::nullopt, "BAD", SeedTextProblem::kNotHexadecimal},
      {"xyz", std::nullopt, "BAD", SeedTextProblem::kNotHexadecimal},
      {"   ", std::nullopt, "BAD", SeedTextProblem::kNoDigit},  // no digits at all
      {"-", std::nullopt, "BAD", SeedTextProblem::kNoDigit},
      {"0x", std::nullopt, "BAD", SeedTextProblem::kNotHexadecimal},
      {"0xg", std::nullopt, "BAD", SeedTextProblem::kNotHexadecimal},
      {"+-1", std::nullopt, "BAD", SeedTextProblem::kNotHexadecimal},
      {"", std::nullopt, "OK",
       SeedTextProblem::kEmpty},  // empty: the clock will be used, which is fine
  };
  for (const SeedCase& c : cases) {
    EXPECT_EQ(ParseSeedText(c.text), c.seed) << '"' << c.text << '"';
    // A text with no seed must yield the fixed clock's low word, 0x23456789.
    EXPECT_EQ(ReadSeed(c.text, FixedClock), c.seed.value_or(0x23456789u)) << '"' << c.text << '"';
    EXPECT_EQ(SeedIndication(c.text), c.indication) << '"' << c.text << '"';
    EXPECT_EQ(CheckSeedText(c.text).problem, c.problem) << '"' << c.text << '"';
    EXPECT_EQ(CheckSeedText(c.text).seed, c.seed) << '"' << c.text << '"';
  }
}

TEST(SeedTest, ClockSeedIsTheLow32BitsOfTheSeconds) {
  EXPECT_EQ(ReadSeed("", [] { return uint64_t{0xABCDEF0012345678ull}; }), 0x12345678u);
  // 1700000000 is below 2^32, so the clock value passes through unchanged.
  EXPECT_EQ(ReadSeed("nope", [] { return uint64_t{1700000000}; }), 1700000000u);
}

TEST(SeedTest, TextsOfMoreThanEightCharactersAreTooLongWhateverTheyHold) {
  // Length is judged on the raw text. "0x12345678" holds a valid value in ten characters, and "
  // 1a2b3c4d" is nine characters counting its space.
  for (const char* text : {"100000000", "0x12345678", " 1a2b3c4d", "zzzzzzzzz"}) {
    EXPECT_EQ(CheckSeedText(text).problem, SeedTextProblem::kTooLong) << text;
  }
}

}  // namespace
}  // namespace quelm
