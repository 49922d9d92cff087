// A record short of a value takes it from the next line, and each record after it begins a line
// too late: the value that cannot be read then stands some lines below the record at fault. The
// warning names the line of that value and says where the record that holds it began, or, when
// that record began on its own line, which record of the section ran over two lines. A value
// that is read and refused names the line where its record began in the same way.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using ShortRecordInput = test::ReadInFixture;

TEST_F(ShortRecordInput, TheWarningSaysWhereTheShortRecordBegan) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits; // of readin-plane-base
        int status;
        int line; // the line the warning names
        const char* section;
        const char* item;
        std::string problem;
        std::string hint; // empty: the problem is the warning's last line
    };
    const char* s3 = "3, LOAD CASES";
    const std::string why = ": A RECORD SHORT OF A VALUE TAKES IT FROM THE NEXT LINE";
    const std::vector<Case> cases = {
        // The concentrated load of line 17 takes line 18's count; the counts after it move a
        // line down, until the last reads the header of the next section.
        {"a concentrated load short of a value",
         {{"0 -1000 0 0 0 0 0 0 0", "0 -1000 0 0 0 0 0 0"}},
         kStatusInputUnreadable,
         22,
         s3,
         "LOAD CASE 1, NSMENT (SOIL-MOVEMENT ENTRIES), VALUE 1",
         "EXPECTED AN INTEGER, FOUND \"LOAD\"",
         "LOAD CASE 1, CONCENTRATED LOAD 1 RUNS FROM LINE 17 TO LINE 18" + why},
        // Record 2 of the case takes the first word of its name.
        {"a record short of a value before a line of text",
         {{"1e-5 1e-5 1 0.01\nCASE ONE", "1e-5 1e-5 1\nCASE ONE"}},
         kStatusInputUnreadable,
         11,
         s3,
         "LOAD CASE 1, RECORD 2, VALUE 4",
         "EXPECTED A REAL NUMBER, FOUND \"CASE\"",
         "THIS RECORD BEGINS AT LINE 10"},
        // A record given on two lines in an earlier section is not the one at fault.
        {"a record on two lines in an earlier section",
         {{"1 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
           "1 2 1 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0"},
          {"0 0 0 0 0 0", "0 0 0 0 0 x"}},
         kStatusInputUnreadable,
         7,
         "2, PILE CAP",
         "CAP RECORD, VALUE 6",
         "EXPECTED AN INTEGER, FOUND \"x\"",
         ""},
        // A value out of its range on a record that runs over two lines is named on its own
        // line, and the warning says where its record began, as for a value that cannot be read.
        {"a value refused on the second line of its record",
         {{"0 1 1.0 0 0 0 0 0 0 0 0", "0 1 1.0 0 0 0\n0 3 0 0 0"}},
         kStatusInputInconsistent,
         14,
         s3,
         "LOAD CASE 1, RECORD 5, NOT ANALYSED = 3",
         "EXPECTED 0 OR 1: 1 NOT ANALYSED",
         "THIS RECORD BEGINS AT LINE 13"},
        {"a value refused on the first line of a record over two lines",
         {{"0 1 1.0 0 0 0 0 0 0 0 0", "0 1 1.0 0 0 0 0 3\n0 0 0"}},
         kStatusInputInconsistent,
         13,
         s3,
         "LOAD CASE 1, RECORD 5, NOT ANALYSED = 3",
         "EXPECTED 0 OR 1: 1 NOT ANALYSED",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string deck;
        EXPECT_EQ(read_edited("readin-plane-base", c.edits, deck), c.status);
        const auto l = log();
        test::expect_input_warning(l, "input.dat", c.line, c.section, c.item);
        std::vector<std::string> tail = {"     " + c.problem};
        if (!c.hint.empty()) tail.push_back("     " + c.hint);
        ASSERT_GE(l.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(l.end() - static_cast<long>(tail.size()), l.end()),
                  tail);
    }
}

} // namespace
} // namespace pc
