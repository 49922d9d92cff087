// The golden comparison: layout and integers exact, real numbers within one unit of their last
// printed digit.
#include <string>

#include <gtest/gtest.h>

#include "tests/golden.hpp"

namespace pc {
namespace {

// Feeds pairs of lines to golden_line_difference and takes an empty result to mean that they
// match; any other result is the text of the difference.
TEST(Golden, IntegersMatchExactlyRealsWithinOneUnitOfTheLastDigit) {
    struct Case {
        const char* actual;
        const char* expected;
        bool same;
    };
    // The unit scales with the exponent: in 0.1234E+03 the last digit is worth 0.1, so 0.1235E+03
    // passes and 0.1236E+03, two units off, fails. "  12" against " 12." fails although value and
    // width agree.
    const Case cases[] = {
        {"PILE 2502 NODES 21", "PILE 2501 NODES 20", false},
        {"PILE 2501 NODES 20", "PILE 2501 NODES 20", true},
        {" STATUS 38", " STATUS 39", false},
        {"   -3", "   -2", false},
        {"  +3", "   3", false},
        {"  1.2346", "  1.2345", true},
        {"  1.2347", "  1.2345", false},
        {" 0.1235E+03", " 0.1234E+03", true},
        {" 0.1236E+03", " 0.1234E+03", false},
        {"  1.5D2", "  1.4D2", true},
        {"  1.6D2", "  1.4D2", false},
        {"  12.", "  11.", true},
        {"  12", " 12.", false},
        {"X = 1.00", "X =  1.00", false},
        {"X = 1.00 ", "X = 1.00", false},
    };
    for (const auto& c : cases) {
        const std::string d = test::golden_line_difference(c.actual, c.expected);
        // EXPECT, not ASSERT, so a failing pair does not stop the ones after it; the brackets make
        // leading and trailing blanks visible.
        EXPECT_EQ(d.empty(), c.same)
            << "[" << c.actual << "] against [" << c.expected << "]: " << d;
    }
}

} // namespace
} // namespace pc
