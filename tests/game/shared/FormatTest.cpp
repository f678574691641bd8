/*
 * Checks FormatList and Format, which fill numbered placeholders in a pattern, and ToText, which
 * turns numbers into text. The pattern cases run as tables, so a new case is one row of pattern,
 * arguments and expected text. Placeholders that cannot be filled are expected to come out exactly
 * as written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/shared/Format.h"

namespace burrow::game {
namespace {

struct FormatCase {
  std::string pattern;
  std::vector<FormatArg> args;
  std::string expected;
};

class FormatPatterns : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatPatterns, FillsPlaceholders) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatList(c.pattern, c.args), c.expected) << "pattern " << c.pattern;
}

// Zeros after the colon give the least number of whole digits: 5 becomes 05, and the minus sign is
// not counted, so -5 becomes -05. Fractions are rounded off (5.6 gives 06), text ignores the digit
// pattern, and doubled braces print one brace, so {{{0}}} with 7 gives {7}.
INSTANTIATE_TEST_SUITE_P(
    GameTexts, FormatPatterns,
    testing::Values(FormatCase{"Level {0}", {3LL}, "Level 3"}, FormatCase{"{0}", {42LL}, "42"},
                    FormatCase{"{0}", {std::string("Bob")}, "Bob"}, FormatCase{"{0}:{1:00}", {1LL, 15LL}, "1:15"},
                    FormatCase{"{0}:{1:00}", {0LL, 5LL}, "0:05"},
                    FormatCase{"{0}:{1:00}", {2LL, 123LL}, "2:123"},  // the digit count is a minimum only
                    FormatCase{"{0}:{1:00}", {0LL, -5LL}, "0:-05"}, FormatCase{"+{0}", {1LL}, "+1"},
                    FormatCase{"-{0}", {25LL}, "-25"},
                    FormatCase{"{0}S{1}", {std::string("Minefield/"), 1LL}, "Minefield/S1"},
                    FormatCase{"{0}", {1.5f}, "1.5"}, FormatCase{"{0:00}", {5.6f}, "06"},
                    FormatCase{"{0:000}", {2.5}, "003"},  // halves round away from zero
                    FormatCase{"{0:00}", {std::string("x")}, "x"}, FormatCase{"{0}", {true}, "True"},
                    FormatCase{"{0}{0}", {7LL}, "77"}, FormatCase{"{{{0}}}", {7LL}, "{7}"}));

// Each row breaks in its own way: an index past the arguments, a missing closing brace, no index,
// a letter for an index, a format other than zeros, and a lone closing brace.
INSTANTIATE_TEST_SUITE_P(BrokenPlaceholdersStayAsWritten, FormatPatterns,
                         testing::Values(FormatCase{"{1}", {7LL}, "{1}"}, FormatCase{"Level {0", {7LL}, "Level {0"},
                                         FormatCase{"{}", {7LL}, "{}"}, FormatCase{"{x}", {7LL}, "{x}"},
                                         FormatCase{"{0:D2}", {7LL}, "{0:D2}"}, FormatCase{"a}b", {}, "a}b"}));

TEST(Format, TakesIntegersFloatsAndStringsDirectly) {
  // 75 splits into 75 / 60 = 1 and 75 % 60 = 15, the usual minutes and seconds form.
  EXPECT_EQ(Format("{0}:{1:00}", 75 / 60, 75 % 60), "1:15");
  EXPECT_EQ(Format("{0}S{1}", "Minefield/", 3), "Minefield/S3");
  EXPECT_EQ(Format("+{0}", std::string("1")), "+1");
  EXPECT_EQ(Format("{0} {1}", 0.25f, false), "0.25 False");
  EXPECT_EQ(Format("no placeholders"), "no placeholders");
}

struct FloatCase {
  float value;
  const char* expected;
};

class FloatText : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, IsTheShortestForm) {
  EXPECT_EQ(ToText(GetParam().value), GetParam().expected);
}

// Shortest means the fewest digits that still read back as the same float: 123456789.f is stored
// as 123456792, and 123456790 is enough to identify it. Exponents appear at 1E+09 and 1E-05 here
// and have at least two digits, and negative zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(Floats, FloatText,
                         testing::Values(FloatCase{4.f, "4"}, FloatCase{1.5f, "1.5"}, FloatCase{0.1f, "0.1"},
                                         FloatCase{1.05f, "1.05"}, FloatCase{-2.25f, "-2.25"}, FloatCase{0.f, "0"},
                                         FloatCase{-0.f, "-0"}, FloatCase{60.f, "60"}, FloatCase{0.0001f, "0.0001"},
                                         FloatCase{0.00001f, "1E-05"}, FloatCase{16777216.f, "16777216"},
                                         FloatCase{123456789.f, "123456790"}, FloatCase{1e9f, "1E+09"},
                                         FloatCase{std::numeric_limits<float>::max(), "3.4028235E+38"},
                                         FloatCase{std::numeric_limits<float>::infinity(), "Infinity"},
                                         FloatCase{-std::numeric_limits<float>::infinity(), "-Infinity"},
                                         FloatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"}));

TEST(FloatText, DoublesKeepTheirOwnPrecision) {
  // Doubles stay plain for longer than floats: 1e14 is written out, while a float of 1e9 already
  // gets an exponent.
  EXPECT_EQ(ToText(0.1), "0.1");
  EXPECT_EQ(ToText(1e14), "100000000000000");
  EXPECT_EQ(ToText(1e15), "1E+15");
}

}  // namespace
}  // namespace burrow::game
