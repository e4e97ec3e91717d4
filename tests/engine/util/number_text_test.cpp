/*
 * Checks the conversion between numbers and text in both directions. ToText gives default text,
 * FormatNumber applies a specifier, and the Parse functions return an optional that is empty for
 * rejected input. Most tests are tables of a value and its exact text; one random test joins the
 * two directions by parsing what ToText wrote. The expected layout follows C#, down to "True",
 * "Infinity" and "1E-05".
 */
#include "engine/util/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace engine {
namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FloatCase {
  float value;
  const char* text;
};

// Shortest means the fewest digits that still read back to the same float. 123456789.0f is stored
// as 123456792, and eight digits and a zero, 123456790, are enough to find it again. Negative zero
// keeps its sign.
TEST(NumberText, FloatDefaultTextIsShortestWithCSharpLayout) {
  const FloatCase cases[] = {
      {1.0f, "1"},
      {0.1f, "0.1"},
      {-12.5f, "-12.5"},
      {1.0f / 3.0f, "0.33333334"},
      {1.5e-5f, "1.5E-05"},
      {1e-4f, "0.0001"},  // the last plain one below 1
      {1e-5f, "1E-05"},
      {1e20f, "1E+20"},
      {1e8f, "100000000"},  // nine integer digits stay plain
      {1e9f, "1E+09"},
      {123456789.0f, "123456790"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {kInfF, "Infinity"},
      {-kInfF, "-Infinity"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(ToText(c.value), c.text) << "value " << c.text;
  }
}

struct DoubleCase {
  double value;
  const char* text;
};

// 1e16 has seventeen integer digits and stays plain; 1e17 has eighteen and switches. The smallest
// denormal is about 4.94e-324, for which the single digit 5 is enough.
TEST(NumberText, DoubleDefaultTextSwitchesToExponentPastSeventeenDigits) {
  const DoubleCase cases[] = {
      {0.1 + 0.2, "0.30000000000000004"},
      {123.456, "123.456"},
      {1e15, "1000000000000000"},
      {1e16, "10000000000000000"},
      {1e17, "1E+17"},
      {1.5e-7, "1.5E-07"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
      {-0.0, "-0"},
      {-kInf, "-Infinity"},
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(ToText(c.value), c.text) << "value " << c.text;
  }
}

TEST(NumberText, IntegersAndBools) {
  EXPECT_EQ(ToText(-12), "-12");
  EXPECT_EQ(ToText(0), "0");
  // The magnitude of this value does not fit in an int64, so code that negates first would
  // overflow.
  EXPECT_EQ(ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(ToText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(ToText(true), "True");
  EXPECT_EQ(ToText(false), "False");
}

struct SpecCase {
  double value;
  const char* specifier;
  const char* text;
};

// Exact ties go to the even digit under F and P alike: 0.125 as F2 is 0.12 and 0.375 as P0 is 38
// %. Rounding comes before grouping, so 999.999 as N2 carries into a new group. A negative value
// that rounds to zero keeps its sign. Without a count, F and P use two decimals and E uses six.
TEST(NumberText, FloatingPointSpecifiers) {
  // For G the number counts significant digits. 100 has exponent 2, which reaches the 2 of G2, so
  // it turns scientific and drops its trailing zeros. E writes at least three exponent digits, G
  // at least two.
  const SpecCase cases[] = {
      // Fixed: exact binary value, ties to the even digit.
      {0.5, "F2", "0.50"},
      {42.5, "F2", "42.50"},
      {0.125, "F2", "0.12"},
      {0.375, "F2", "0.38"},
      {2.675, "F2", "2.67"},  // really 2.67499999...
      {1.005, "F2", "1.00"},
      {2.5, "F0", "2"},
      {3.5, "F0", "4"},
      {0.5, "F0", "0"},
      {9.995, "F2", "9.99"},
      {9.9951, "F2", "10.00"},
      {-0.001, "F2", "-0.00"},
      {1234.5, "F2", "1234.50"},
      {1e21, "F1", "1000000000000000000000.0"},
      {0.5, "F", "0.50"},
      {0.5, "f3", "0.500"},
      // Grouped.
      {1234567.891, "N2", "1,234,567.89"},
      {-1234.0, "N0", "-1,234"},
      {999.999, "N2", "1,000.00"},
      {123.0, "N0", "123"},
      // Percent: times 100 on the exact digits, invariant "n %".
      {0.456, "P0", "46 %"},
      {0.45, "P0", "45 %"},
      {0.005, "P0", "1 %"},  // 0.00500000000000000010...
      {0.125, "P0", "12 %"},
      {0.375, "P0", "38 %"},
      {0.125, "P1", "12.5 %"},
      {1.0, "P0", "100 %"},
      {12.345, "P0", "1,235 %"},  // 12.3450000000000006...
      {1234.5, "P0", "123,450 %"},
      {-0.5, "P0", "-50 %"},
      {0.0, "P0", "0 %"},
      {0.5, "P", "50.00 %"},
      // Scientific and general.
      {12345.6789, "E", "1.234568E+004"},
      {12345.6789, "e4", "1.2346e+004"},
      {0.0, "E2", "0.00E+000"},
      {-0.00012, "E1", "-1.2E-004"},
      {12345.6789, "G7", "12345.68"},
      {123456789.0, "G7", "1.234568E+08"},
      {100.0, "G2", "1E+02"},
      {0.0001234, "G2", "0.00012"},
      {0.1, "R", "0.1"},
      {0.1, "G", "0.1"},
      {0.1, "G0", "0.1"},
  };
  for (const SpecCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.specifier), c.text) << c.value << " as " << c.specifier;
  }
}

TEST(NumberText, FloatArgumentsUseTheFloatsOwnValue) {
  // 0.45f is 0.449999988..., 0.456f is 0.456000000238...
  EXPECT_EQ(FormatNumber(0.45f, "P0"), "45 %");
  EXPECT_EQ(FormatNumber(0.456f, "P0"), "46 %");
  EXPECT_EQ(FormatNumber(0.1f, "F2"), "0.10");
  // Shortest float digits, not the double's 0.10000000149011612.
  EXPECT_EQ(FormatNumber(0.1f, "R"), "0.1");
  // Nine digits are enough to show that the stored value is not exactly 0.1.
  EXPECT_EQ(FormatNumber(0.1f, "G9"), "0.100000001");
}

TEST(NumberText, NonFiniteIgnoresTheSpecifier) {
  EXPECT_EQ(FormatNumber(std::nan(""), "P0"), "NaN");
  EXPECT_EQ(FormatNumber(kInf, "F2"), "Infinity");
  // The float constant sends this check through a float argument; the two above pass doubles.
  EXPECT_EQ(FormatNumber(-kInfF, "N0"), "-Infinity");
}

struct IntSpecCase {
  std::int64_t value;
  const char* specifier;
  const char* text;
};

// D sets a minimum number of digits and does not count the sign, so -42 as D5 is -00042. P
// multiplies integers by 100 as well: 45 becomes 4,500 %. An empty specifier gives the default
// text.
TEST(NumberText, IntegerSpecifiers) {
  const IntSpecCase cases[] = {
      {5, "F2", "5.00"},       {-3, "F1", "-3.0"},       {45, "P0", "4,500 %"},
      {0, "P1", "0.0 %"},      {1234567, "N0", "1,234,567"}, {42, "D5", "00042"},
      {-42, "D5", "-00042"},   {42, "D", "42"},          {12345, "E2", "1.23E+004"},
      {12355, "E2", "1.24E+004"},  // exact digits round half up
      {123456789, "G7", "1.234568E+08"}, {1200, "G", "1200"},    {-7, "", "-7"},
  };
  for (const IntSpecCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.specifier), c.text) << c.value << " as " << c.specifier;
  }
}

TEST(NumberText, UnsupportedSpecifiersThrow) {
  for (const char* specifier : {"X", "Q2", "0.00", "#", "F1000", "2", "F-1"}) {
    EXPECT_THROW(FormatNumber(1.5, specifier), FormatError) << specifier;
  }
  // D works for integers and R for floating point, so each is tried here on the other kind.
  EXPECT_THROW(FormatNumber(1.5, "D2"), FormatError);
  EXPECT_THROW(FormatNumber(std::int64_t{1}, "R"), FormatError);
}

TEST(NumberText, DefaultTextReadsBackToTheSameBits) {
  // A fixed seed, so a failing value turns up again on the next run.
  std::mt19937 random(20240303);
  for (int i = 0; i < 20000; ++i) {
    // Random bits, not random values, reach every range of exponents, denormals and infinities
    // included.
    float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // The text "NaN" cannot carry a NaN's payload bits, so the bit comparison would fail.
    if (std::isnan(f)) continue;
    std::optional<float> back = ParseFloat(ToText(f));
    ASSERT_TRUE(back) << ToText(f);
    // Bits are compared because == treats 0 and -0 as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(f)) << ToText(f);

    std::uint64_t bits = (static_cast<std::uint64_t>(random()) << 32) | random();
    double d = std::bit_cast<double>(bits);
    if (std::isnan(d)) continue;
    std::optional<double> backD = ParseDouble(ToText(d));
    ASSERT_TRUE(backD) << ToText(d);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*backD), bits) << ToText(d);
  }
}

struct ParseCase {
  const char* text;
  std::optional<double> value;  // nullopt: rejected
};

// Space around the number and one sign are accepted, and "infinity" in any case shown, but not
// "inf". Out of range is not an error: 1e40 becomes infinity and 1e-50 becomes 0. In the table {}
// stands for a rejection.
TEST(NumberText, ParseFloatAcceptsInvariantTextOnly) {
  const ParseCase cases[] = {
      {"1.5", 1.5},       {" -2.25\t", -2.25}, {"+3", 3.0},      {".5", 0.5},
      {"5.", 5.0},        {"1e3", 1000.0},     {"1E-05", 1e-5},  {"-Infinity", -kInf},
      {"infinity", kInf}, {"1e40", kInf},      {"-1e40", -kInf}, {"1e-50", 0.0},
      {"1,5", {}},        {"1,000", {}},       {"inf", {}},      {"", {}},
      {"  ", {}},         {"1.5x", {}},        {"0x10", {}},     {"--1", {}},
      {"+-1", {}},        {".", {}},           {"1e", {}},       {"nan(1)", {}},
  };
  for (const ParseCase& c : cases) {
    std::optional<float> got = ParseFloat(c.text);
    if (!c.value) {
      EXPECT_FALSE(got) << '"' << c.text << '"';
    } else {
      ASSERT_TRUE(got) << '"' << c.text << '"';
      // Narrowed first, since 1e-5 as a double differs from the nearest float.
      EXPECT_EQ(*got, static_cast<float>(*c.value)) << '"' << c.text << '"';
    }
  }
  // Kept out of the table because NaN is not equal to itself.
  std::optional<float> nan = ParseFloat("NaN");
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(*nan));
  // Too small for a float but not for a double.
  EXPECT_EQ(ParseDouble("1e-50"), 1e-50);
  EXPECT_EQ(ParseDouble("1e400"), kInf);
  EXPECT_EQ(ParseDouble("-0.0001e-400"), -0.0);
  // The line above would accept +0 too; the sign needs its own check.
  EXPECT_TRUE(std::signbit(*ParseDouble("-0.0001e-400")));
}

// Leading zeros do not mean octal, and "1.0" and "1e3" are rejected although their values are
// whole. The limits are tested on both sides: 2147483647 passes, 2147483648 does not.
TEST(NumberText, ParseIntRejectsOverflowAndFractions) {
  EXPECT_EQ(ParseInt("12"), 12);
  EXPECT_EQ(ParseInt(" -7 "), -7);
  EXPECT_EQ(ParseInt("+5"), 5);
  EXPECT_EQ(ParseInt("007"), 7);
  EXPECT_EQ(ParseInt("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt("-2147483648"), std::numeric_limits<std::int32_t>::min());
  for (const char* bad : {"2147483648", "-2147483649", "1.0", "", "12a", "- 5", "+-5", "1e3"}) {
    EXPECT_FALSE(ParseInt(bad)) << '"' << bad << '"';
  }
  EXPECT_EQ(ParseInt64("2147483648"), 2147483648LL);
}

}  // namespace
}  // namespace engine
