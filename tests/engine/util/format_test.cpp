/*
 * Checks Format, which builds text from a pattern and its arguments. An index picks the argument,
 * an optional specifier shapes it if it is a number, and an optional width then pads the finished
 * text. Patterns that cannot be read, or that name an argument not passed, throw FormatError.
 */
#include "engine/util/Format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

TEST(Format, PlaceholdersTakeArgumentsByIndex) {
  EXPECT_EQ(Format("{0} of {1}", 3, 10), "3 of 10");
  EXPECT_EQ(Format("{1}-{0}-{1}", "a", "b"), "b-a-b");
  EXPECT_EQ(Format("no placeholders"), "no placeholders");
  EXPECT_EQ(Format(""), "");
  EXPECT_EQ(Format("{0}{0}{0}", 'x'), "xxx");
  // The index is read to its last digit: argument 10 is "ten", not argument 1 followed by a 0.
  EXPECT_EQ(Format("{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten");
  // Unused arguments are fine.
  EXPECT_EQ(Format("{0}", 1, 2), "1");
}

TEST(Format, EachArgumentKindHasItsOwnText) {
  std::string text = "song";
  std::optional<std::string> absent;
  EXPECT_EQ(Format("audio set to {0}", false), "audio set to False");
  EXPECT_EQ(Format("Sound Variable {0}", true), "Sound Variable True");
  EXPECT_EQ(Format("{0}|{1}|{2}", text, std::string_view("view"), absent), "song|view|");
  EXPECT_EQ(Format("Download: {0}", 42.5f), "Download: 42.5");
  EXPECT_EQ(Format("{0}", 1.5e-5f), "1.5E-05");
  EXPECT_EQ(Format("{0}", 0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(Format("Did't found priority for Id {0}", -12), "Did't found priority for Id -12");
  // Above the signed 32-bit maximum of 2147483647, so the unsigned type has to be kept.
  EXPECT_EQ(Format("{0}", 4000000000u), "4000000000");
}

TEST(Format, SpecifiersApplyToNumbersAndAreIgnoredByText) {
  EXPECT_EQ(Format("{0:P0}", 0.45f), "45 %");
  EXPECT_EQ(Format("{0:F2}%", 42.5), "42.50%");
  EXPECT_EQ(Format("{0:D3}", 7), "007");
  EXPECT_EQ(Format("{0:F2}", "text"), "text");
  EXPECT_EQ(Format("{0:P0}", true), "True");
}

TEST(Format, BracesEscapeAndAlignmentPads) {
  // Read as an escaped brace, the placeholder, then another escaped brace.
  EXPECT_EQ(Format("{{{0}}}", 5), "{5}");
  EXPECT_EQ(Format("{{0}}"), "{0}");
  EXPECT_EQ(Format("[{0,5}|{0,-5}]", "ab"), "[   ab|ab   ]");
  // The specifier comes first: 2.25 is an exact tie, goes to the even 2.2, and is then padded to
  // four.
  EXPECT_EQ(Format("[{0,4:F1}]", 2.25), "[ 2.2]");
  EXPECT_EQ(Format("[{0 , -3}]", 1), "[1  ]");
  // The width is a minimum; longer text is not cut.
  EXPECT_EQ(Format("[{0,2}]", "long"), "[long]");
  // Counted in characters, not UTF-8 bytes.
  EXPECT_EQ(Format("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]");
}

TEST(Format, MalformedPatternsThrow) {
  // The last pattern is well formed, but index 1 has no argument.
  for (const char* pattern :
       {"{", "}", "a}b", "{0", "{a}", "{}", "{0:F2", "{0,}", "{0,x}", "{-1}", "{0:{1}}", "{1}"}) {
    EXPECT_THROW(Format(pattern, 1), FormatError) << pattern;
  }
  EXPECT_THROW(Format("{0}"), FormatError);
  EXPECT_THROW(Format("{0:X}", 1.5), FormatError);
}

}  // namespace
}  // namespace engine
