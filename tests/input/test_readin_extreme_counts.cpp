// Every count of the input data file at the extremes of an integer and just past its range: the
// least integer (which has no negation), the one above it, -1, 0, the greatest integer, and the
// values one below and one above the count's range. Each is read to an end with a status of the
// deck's own (a count in its range may still shift the records after it); one outside its range
// is refused, the warning naming the count's own line.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/status.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using ExtremeCounts = test::ReadInFixture;

// A count of the space example: its line, its place on the line, its range and its name.
struct Count {
    int line;
    int field;
    long long low;
    long long high;
    const char* name;
};

TEST_F(ExtremeCounts, EachCountAtTheEndsOfAnIntegerEndsWithAStatusOfTheDeck) {
    // clang-format off
    const std::vector<Count> counts = {
        {8, 1, 0, 100, "LOAD CASES"},
        {14, 11, 0, 100, "INCREMENTAL FACTORS OF RECORD 5"},
        {17, 1, 0, 100, "CONCENTRATED LOADS"},
        {19, 1, 0, 100, "DISTRIBUTED-LOAD ENTRIES"},
        {20, 1, 0, 100, "FOUNDATION-STIFFNESS VALUES"},
        {21, 1, 0, 100, "INCREMENTAL FACTORS"},
        {22, 1, 0, 100, "SOIL-MOVEMENT ENTRIES"},
        {37, 1, 0, 100, "LOAD COMBINATIONS"},
        {41, 3, 0, 100, "MEMBER CASES OF RECORD 4"},
        {45, 1, 0, 100, "MEMBER CASES"},
        {49, 1, 0, 2500, "SETS OF DISTRIBUTED LOAD"},
        {51, 1, 0, 2500, "SETS OF SOIL MOVEMENT"},
        {53, 1, 0, 2500, "PILES"},
        {67, 1, 0, 50, "PILE PROPERTIES"},
        {68, 2, 1, 20, "SECTIONS OF A PROPERTY"},
        {69, 1, 1, 100, "INCREMENTS OF A PILE"},
        {72, 1, 0, 100, "CROSS SECTIONS"},
        {81, 1, 0, 20, "SOIL LAYERS"},
        {84, 1, 0, 2, "PROPERTY RECORDS OF A LAYER"},
        {84, 2, 0, 10, "VALUES OF A PROPERTY RECORD"},
        {93, 1, 0, 2501, "REPRESENTATIVE PILES OF LOAD-SETTLEMENT CURVES"},
        {96, 1, 0, 2501, "REPRESENTATIVE PILES OF TORQUE-ROTATION CURVES"},
        {99, 1, 0, 50, "USER LOAD-SETTLEMENT CURVES"},
        {100, 2, 2, 50, "POINTS OF A LOAD-SETTLEMENT CURVE"},
        {107, 1, 0, 150, "MOMENT-CURVATURE SETS"},
        {117, 1, 0, 100, "SETS OF REDUCTION FACTORS"},
        {123, 1, 0, 25, "POINTS OF THE SOIL MOVEMENT"},
        {129, 1, 0, 25, "DEFLECTIONS OF THE CURVE EXPORT"},
    };
    // clang-format on
    const auto lines =
        test::lines_of(test::read_file(std::string(PILECAP_EXAMPLES) + "/space-group.dat"));
    for (const auto& c : counts) {
        for (const long long v : test::ends_of_range(c.low, c.high)) {
            SCOPED_TRACE(std::string(c.name) + " (line " + std::to_string(c.line) +
                         ") = " + std::to_string(v));
            reset_blocks();
            close_all_channels();
            const int status = read(test::text_with_field(lines, c.line, c.field, v));
            EXPECT_TRUE(status == 0 || status == kStatusInputUnreadable ||
                        status == kStatusInputCapacity || status == kStatusInputInconsistent)
                << status;
            if (v >= c.low && v <= c.high) continue;
            EXPECT_NE(status, 0);
            const auto log_lines = log();
            EXPECT_NE(std::find(log_lines.begin(), log_lines.end(),
                                "     LINE    : " + std::to_string(c.line)),
                      log_lines.end())
                << test::text_of(log_lines);
        }
    }
}

} // namespace
} // namespace pc
