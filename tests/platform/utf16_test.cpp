// The one conversion between the program's UTF-8 and the UTF-16 of the Windows system calls.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <array>
#include <optional>
#include <string>

#include "platform/utf16.h"

namespace quelm {
namespace {

// Each text, the empty one included, must convert to UTF-16 and back to exactly the same bytes.
TEST(Utf16, TextGoesThereAndBackWhole) {
  const std::array<std::string, 5> kTexts{"", "Quelm.smc", "caf\xC3\xA9.smc", "\xE2\x82\xAC 1",
                                          "\xF0\x9F\x8E\xAE.sfc"};
  for (const std::string& text : kTexts) {
    const std::optional<std::wstring> wide = Utf16FromUtf8(text);
    // ASSERT ends the test on a failed conversion, before *wide would be read from an empty
    // optional.
    ASSERT_TRUE(wide) << text;
    EXPECT_EQ(Utf8FromUtf16(*wide), text) << text;
  }
  // A character outside the basic plane takes a surrogate pair.
  EXPECT_EQ(*Utf16FromUtf8("\xF0\x9F\x8E\xAE"), std::wstring(L"\xD83C\xDFAE"));
}

TEST(Utf16, BytesThatAreNoUtf8AreRefusedOrReplaced) {
  struct Case {
    const char* name;
    std::string utf8;
  };
  const std::array<Case, 4> kCases{{{"lone continuation byte", "a\x80z"},
                                    {"cut sequence", "a\xC3"},
                                    {"overlong slash", "\xC0\xAF"},
                                    {"encoded surrogate", "\xED\xA0\x80"}}};
  // Each malformed sequence makes the default conversion return no value, while
  // InvalidUtf8::kReplace returns a string that contains U+FFFD in its place.
  for (const Case& c : kCases) {
    EXPECT_FALSE(Utf16FromUtf8(c.utf8)) << c.name;
    const std::optional<std::wstring> shown = Utf16FromUtf8(c.utf8, InvalidUtf8::kReplace);
    ASSERT_TRUE(shown) << c.name;
    EXPECT_NE(shown->find(L'\xFFFD'), std::wstring::npos) << c.name;
  }
}

TEST(Utf16, ALoneSurrogateBecomesTheReplacementCharacter) {
  // Only the surrogate is replaced; the letters on both sides come through unchanged.
  EXPECT_EQ(Utf8FromUtf16(std::wstring(L"a\xD800z")), "a\xEF\xBF\xBDz");
}

}  // namespace
}  // namespace quelm
#endif
