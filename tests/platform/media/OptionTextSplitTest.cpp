// Splitting an option text into words, and the number forms the options take.

#include <gtest/gtest.h>

#include <locale>

#include "platform/media/OptionText.h"

namespace {

using media::Rational;

// Exercises the text-level half of option reading: cutting a text into words, then turning single
// words into bit rates, frame rates and aspects. Tables of good input are followed by lists of bad
// input that must return false. The last tests cover the fraction search behind decimals, its
// limits, and independence from the process locale. Nothing here loads the media libraries, so
// these functions have to work without them.
TEST(OptionTextSplit, QuotesAndBlanksAsAShellDoes) {
  // Quotes group characters but do not end a word, so sc"ale=1:"2 is the single word scale=1:2.
  // Inside double quotes a backslash escapes a quote or another backslash and is otherwise kept,
  // as in c\d. An empty pair of quotes gives an empty word, while blanks alone give none.
  const struct {
    const char* Text;
    std::vector<std::string> Words;
  } cases[] = {
      {" -b:v 1200k -vf \"pad=352:312:0:12:black,scale=352:288\"",
       {"-b:v", "1200k", "-vf", "pad=352:312:0:12:black,scale=352:288"}},
      {" -qscale 6  -b:a 128k", {"-qscale", "6", "-b:a", "128k"}},
      {"\t-ac\t2\r\n-sn ", {"-ac", "2", "-sn"}},
      {"-vf 'scale=1:2, pad'", {"-vf", "scale=1:2, pad"}},
      {"-vf \"a \\\"b\\\" \\\\ c\\d\"", {"-vf", "a \"b\" \\ c\\d"}},
      {"-vf x\\ y", {"-vf", "x y"}},
      {"-vf sc\"ale=1:\"2", {"-vf", "scale=1:2"}},
      {"-c:a \"\"", {"-c:a", ""}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(media::SplitOptionText(c.Text, words, error)) << c.Text;
    EXPECT_EQ(words, c.Words) << c.Text;
  }
}

TEST(OptionTextSplit, UnterminatedQuoteIsAnError) {
  for (const char* text : {"-vf \"scale=1:2", "-vf 'pad"}) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(media::SplitOptionText(text, words, error)) << text;
    EXPECT_NE(error.find("quote"), std::string::npos) << error;
  }
}

TEST(OptionTextNumbers, ScaledNumbersUseADecimalPointAndSiPrefixes) {
  // An "i" after the prefix switches to powers of 1024, and a trailing B multiplies by 8: 64Ki is
  // 64 * 1024 = 65536 and 1KiB is 1024 * 8 = 8192. 127.999 has no exact binary form, yet the
  // result must be 127999 and not one less.
  const struct {
    const char* Text;
    int64_t Value;
  } cases[] = {
      {"1200k", 1200000}, {"12.2k", 12200}, {"128", 128},   {"1.5M", 1500000}, {"1G", 1000000000},
      {"64Ki", 65536},    {"1KiB", 8192},   {"2B", 16},     {"1e3", 1000},
      {"127.999k", 127999},
  };
  for (const auto& c : cases) {
    // Starts at a value no row expects, so a call that returns true without storing a result is
    // noticed.
    int64_t v = -7;
    ASSERT_TRUE(media::ParseScaledNumber(c.Text, v)) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
  }
  // "nan" and "inf" are here because the C library's number reading accepts them; a bit rate must
  // not.
  for (const char* bad : {"", "k", "12x", "12,2k", "1.2.3", "nan", "inf", "12 k"}) {
    int64_t v = 0;
    EXPECT_FALSE(media::ParseScaledNumber(bad, v)) << bad;
  }
}

TEST(OptionTextNumbers, FrameRatesAsFractionsOrDecimals) {
  // Decimals are taken literally and reduced: 29.97 is 2997/100, not the NTSC 30000/1001, which
  // has to be written as a fraction. 50/2 reduces to 25/1.
  const struct {
    const char* Text;
    Rational Rate;
  } cases[] = {
      {"25", {25, 1}},          {"30000/1001", {30000, 1001}}, {"15000/1001", {15000, 1001}},
      {"29.97", {2997, 100}},   {"23.97", {2397, 100}},        {"10", {10, 1}},
      {"50/2", {25, 1}},        {"12.5", {25, 2}},
  };
  for (const auto& c : cases) {
    Rational r;
    ASSERT_TRUE(media::ParseFrameRate(c.Text, r)) << c.Text;
    EXPECT_EQ(r, c.Rate) << c.Text;
  }
  for (const char* bad : {"0", "-25", "a", "30000/0", "/1001", "25fps", ""}) {
    Rational r;
    EXPECT_FALSE(media::ParseFrameRate(bad, r)) << bad;
  }
}

TEST(OptionTextNumbers, AspectsAsRatiosOrDecimalsReduceToSmallTerms) {
  // A long decimal must find the small fraction it was printed from: 1.46666666666667 gives 22/15.
  // Written ratios are reduced as well, 640:480 to 4:3.
  const struct {
    const char* Text;
    Rational Aspect;
  } cases[] = {
      {"4:3", {4, 3}},          {"16:9", {16, 9}},          {"37:20", {37, 20}},
      {"47:20", {47, 20}},      {"1.25", {5, 4}},           {"1.33333333333333", {4, 3}},
      {"1.77777777777778", {16, 9}}, {"1.22222222222222", {11, 9}}, {"1.46666666666667", {22, 15}},
      {"1.5", {3, 2}},          {"640:480", {4, 3}},        {"16/9", {16, 9}},
      {"2.35", {47, 20}},
  };
  for (const auto& c : cases) {
    Rational r;
    ASSERT_TRUE(media::ParseAspect(c.Text, r)) << c.Text;
    EXPECT_EQ(r, c.Aspect) << c.Text;
  }
  for (const char* bad : {"0", "-1.5", "4:0", "wide", "4:3:2", ""}) {
    Rational r;
    EXPECT_FALSE(media::ParseAspect(bad, r)) << bad;
  }
}

TEST(OptionTextNumbers, ApproximationKeepsBothTermsWithinTheLimit) {
  const struct {
    double Value;
    int Max;
  } cases[] = {{3.14159265358979, 255}, {0.01, 255}, {100.5, 255}, {29.97002997, 1001000}, {1.0 / 3, 10}};
  for (const auto& c : cases) {
    // Max bounds both terms, so for 0.01 the answer 1/100 fits under 255. The tolerance grows with
    // the value and shrinks with the limit.
    const Rational r = media::ApproximateRatio(c.Value, c.Max);
    ASSERT_TRUE(r.IsSet()) << c.Value;
    EXPECT_LE(r.Num, c.Max);
    EXPECT_LE(r.Den, c.Max);
    // No fraction with terms this small is much closer than the one found.
    EXPECT_NEAR(r.ToDouble(), c.Value, c.Value * 0.01 + 1.0 / c.Max) << c.Value;
  }
  // A larger limit buys a closer fraction, here 355/113. The parentheses keep the comma inside the
  // braces from splitting the macro's arguments.
  EXPECT_EQ(media::ApproximateRatio(3.14159265358979, 1000), (Rational{355, 113}));
  EXPECT_EQ(media::ApproximateRatio(30000.0 / 1001, 1001000), (Rational{30000, 1001}));
}

// Past the int range no fraction exists (the library's own conversion calls
// such values infinite); below it a value over the limit gives the limit.
TEST(OptionTextNumbers, ValuesBeyondTheIntRangeHaveNoRatio) {
  // The first value is one past the largest int; 2147483647 below still has a ratio, cut to the
  // limit.
  for (const double huge : {2147483648.0, 4.7e18, 1e19, 1e300}) {
    EXPECT_FALSE(media::ApproximateRatio(huge, 255).IsSet()) << huge;
    EXPECT_FALSE(media::ApproximateRatio(huge, 1001000).IsSet()) << huge;
  }
  EXPECT_EQ(media::ApproximateRatio(2e6, 1001000), (Rational{1001000, 1}));
  EXPECT_EQ(media::ApproximateRatio(2147483647.0, 255), (Rational{255, 1}));
  Rational r;
  EXPECT_FALSE(media::ParseFrameRate("1e300", r));
  EXPECT_FALSE(media::ParseAspect("1e19", r));
}

// A process-wide locale whose decimal separator is a comma.
struct CommaDecimal : std::numpunct<char> {
  // With the comma as decimal point and the dot as thousands separator, a reader that follows the
  // global locale would misread "12.2k".
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
};

TEST(OptionTextNumbers, ALocaleWithADecimalCommaChangesNothing) {
  // The locale object takes ownership of the facet, so there is no delete.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  int64_t bitRate = 0;
  media::Rational rate, aspect;
  const bool okBitRate = media::ParseScaledNumber("12.2k", bitRate);
  const bool okRate = media::ParseFrameRate("29.97", rate);
  const bool okAspect = media::ParseAspect("1.22222222222222", aspect);
  int64_t comma = 0;
  const bool okComma = media::ParseScaledNumber("12,2k", comma);
  // Restored before the first check, so failure messages are not formatted under the changed
  // locale; the results were kept in variables for this.
  std::locale::global(previous);
  EXPECT_TRUE(okBitRate);
  EXPECT_EQ(bitRate, 12200);
  EXPECT_TRUE(okRate);
  EXPECT_EQ(rate, (media::Rational{2997, 100}));
  EXPECT_TRUE(okAspect);
  EXPECT_EQ(aspect, (media::Rational{11, 9}));
  EXPECT_FALSE(okComma);
}

}  // namespace
