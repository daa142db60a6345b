// Telling a source that stopped short of the length it declares.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/media/SourceEnd.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

constexpr int kEndOfFile = -541478725;        // the libraries' end-of-file code
constexpr int kInvalidData = -1094995529;     // their invalid-data code

// One source ending: `end` pairs the code of the last read with the time reached, and `length`
// pairs the declared length with whether it was guessed. Times are in microseconds, so 7040000 of
// 20000000 is reported as 7.0 s of 20.0 s; -1 means nothing was read and reads as 0.0 s.
struct Case {
  const char* name;
  media::SourceEnd end;
  media::DeclaredLength length;
  const char* reason;     // the libraries' last error line
  const char* expected;   // empty: read to its end
};

// The allowed shortfall is bracketed: 1.9 s missing from 100 s passes as whole, 3 s missing does
// not. The code alone decides nothing, as invalid data after the full 20 s goes unreported. A
// guessed or zero length gives no text even at 7 s.
const Case kCases[] = {
    {"WholeSource", {kEndOfFile, 20000000}, {20000000, false}, "", ""},
    {"StreamsEndingAnInstantApart", {kEndOfFile, 19100000}, {20000000, false}, "", ""},
    {"LongSourceWithinItsRounding", {kEndOfFile, 98100000}, {100000000, false}, "", ""},
    {"LongSourceMissingMoreThanItsRounding", {kEndOfFile, 97000000}, {100000000, false}, "",
     "The source ended early: only 97.0 s of its 100.0 s were converted (End of file). The output holds only "
     "that part."},
    {"CutShort", {kEndOfFile, 7040000}, {20000000, false}, "",
     "The source ended early: only 7.0 s of its 20.0 s were converted (End of file). The output holds only that "
     "part."},
    {"NothingRead", {kEndOfFile, -1}, {3000000, false}, "",
     "The source ended early: only 0.0 s of its 3.0 s were converted (End of file). The output holds only that "
     "part."},
    {"UnreadableRestGivesTheLibrariesReasons", {kInvalidData, 5000000}, {20000000, false},
     "matroska,webm: Read error",
     "The source ended early: only 5.0 s of its 20.0 s were converted (Invalid data found when processing "
     "input: matroska,webm: Read error). The output holds only that part."},
    {"UnreadableTailOfAWholeSource", {kInvalidData, 20000000}, {20000000, false}, "junk", ""},
    {"LengthGuessedFromTheBitRate", {kEndOfFile, 7000000}, {20000000, true}, "", ""},
    {"LengthUnknown", {kEndOfFile, 7000000}, {0, false}, "", ""},
};

// GoogleTest finds this by argument lookup and would otherwise print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SourceEndTest : public ::testing::TestWithParam<Case> {};

TEST_P(SourceEndTest, ReportsOnlyASourceThatStoppedShort) {
  ASSERT_TRUE(encoder_test::LoadLibraries());  // the error texts are the libraries'
  const Case& c = GetParam();
  EXPECT_EQ(media::EarlyEndText(c.end, c.length, c.reason), c.expected);
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Ends, SourceEndTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
