// Which result columns a table selects, and the header rows over them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/run_files.hpp"
#include "input/input.hpp"
#include "report/report.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using ResultColumns = test::RunFixture;

// Gives the selected columns by their 1-based numbers. Flag k - 1 stands for column k, and only a
// flag above 0 counts.
std::vector<int> selected(const ColumnFlags& f) {
    std::vector<int> v;
    for (int k = 1; k <= kNumResultCols; ++k)
        if (f[static_cast<std::size_t>(k - 1)] > 0) v.push_back(k);
    return v;
}

// Both ends are included, so range(1, 23) has 23 entries, less those listed in except.
std::vector<int> range(int a, int b, std::vector<int> except = {}) {
    std::vector<int> v;
    for (int k = a; k <= b; ++k)
        if (std::find(except.begin(), except.end(), k) == except.end()) v.push_back(k);
    return v;
}

TEST_F(ResultColumns, SelectionFollowsTheSourceAndTheRules) {
    // Every source asks for all 25 columns except where a case says otherwise.
    for (int k = 1; k <= kNumColumns; ++k) {
        // Rows 1 and 4 ask for everything and row 2 for column 9 alone, so reading a wrong row
        // changes the selection.
        LCASES.LCCOLF(1, k) = 1;
        LCASES.LCCOLF(2, k) = k == 9 ? 1 : 0; // the current case asks for one column only
        LCOMBS.CBCOLF(3, k) = 1;
        // The two envelope sources each ask for one column, 2 for cases and 3 for combinations, so
        // the result tells which was read.
        LCASES.KCOLEC(k) = k == 2 ? 1 : 0;
        LCOMBS.KCOLEB(k) = k == 3 ? 1 : 0;
        LCASES.LCCOLF(4, k) = 1;
    }
    // Columns that drop out with axial 1 or axvar 0: the 25 of a combination become 19.
    const std::vector<int> axial = {1, 5, 6, 7, 8, 18};
    // Columns that model 2 keeps. The rules add up: of these 13, user curves also remove 1, 5, 6
    // and 18, which leaves 9.
    const std::vector<int> plane = {1, 2, 5, 6, 9, 12, 15, 18, 19, 20, 22, 24, 25};
    struct Case {
        const char* what;
        int mode, icomb, icur, axial, axvar, model;
        std::vector<int> expect;
    };
    // With mode 0, an ICOMB of 0 reads the load case's row and loses columns 24 and 25; a
    // combination keeps them.
    const std::vector<Case> cases = {
        {"case: its own row, no demand/capacity", 0, 0, 4, -1, 1, 3, range(1, 23)},
        {"case: another row is not read", 0, 0, 2, -1, 1, 3, {9}},
        {"combination: all 25", 0, 3, 3, -1, 1, 3, range(1, 25)},
        {"user load-settlement curves", 0, 3, 3, 1, 1, 3, range(1, 25, axial)},
        {"no axial variation", 0, 3, 3, -1, 0, 3, range(1, 25, axial)},
        {"generated curve, axial variation", 0, 3, 3, 0, 1, 3, range(1, 25)},
        {"plane combination", 0, 3, 3, -1, 1, 2, plane},
        {"plane case", 0, 0, 4, -1, 1, 2, {1, 2, 5, 6, 9, 12, 15, 18, 19, 20, 22}},
        {"plane, user curves", 0, 3, 3, 1, 1, 2, {2, 9, 12, 15, 19, 20, 22, 24, 25}},
        {"case envelopes", 1, 0, 4, -1, 1, 3, {2}},
        {"combination envelopes", 1, 3, 3, -1, 1, 3, {3}},
        {"combination envelopes, plane drops z", 1, 3, 3, -1, 1, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CURCAS.ICOMB = c.icomb;
        CURCAS.ICUR = c.icur;
        ColumnFlags f;
        // A 7 counts as selected, so a flag that COLSEL did not overwrite would show up as an
        // extra column.
        f.fill(7); // what an earlier table left
        COLSEL(c.mode, c.axial, c.axvar, c.model, f);
        EXPECT_EQ(selected(f), c.expect);
        // selected() passes over negative flags, so these columns are checked for exactly 0.
        for (int k = 26; k <= 29; ++k)
            EXPECT_EQ(f[static_cast<std::size_t>(k - 1)], 0) << k;
    }
}

// The flags and the arguments of UNITLB hold the same pair 1, 1 and must change together; the
// expected headers rely on the resulting FT, IN and KIP-IN.
void english_kips(int model) {
    CONTRL.IUNITS = 1;
    CONTRL.IKIPS = 1;
    UNITLB(1, 1);
    COLLAB(model);
}

TEST_F(ResultColumns, HeaderOfTheProfileTable) {
    english_kips(3);
    open_memory(kChResults);
    ColumnFlags f{};
    f[1] = f[8] = f[18] = 1; // columns 2, 9, 19
    COLHDR(0, f);
    const auto lines = test::lines_of(memory_contents(kChResults));
    const std::vector<std::string> expect = {
        " ",
        "        x        DISPL.      MOMENT       TOTAL    ",
        "                  y-DIR       z-DIR      STRESS    ",
        "       FT          IN        KIP-IN     KIP/IN**2  ",
        "   **********  **********  **********  **********  ",
    };
    EXPECT_EQ(lines, expect);
}

TEST_F(ResultColumns, HeaderLeadInAndChannelPerMode) {
    english_kips(2);
    for (int u : {kChResults, kChSummary, kChCase})
        open_memory(u);
    ColumnFlags two{};
    two[0] = two[1] = 1;
    struct Case {
        int mode, channel, lead;
        bool stars;
        const char* first;
    };
    // Each row is the lead-in, 12 characters per column and one more: mode 0 with two columns
    // gives 14 + 24 + 1 = 39.
    const std::vector<Case> cases = {
        {0, kChResults, 14, true, "        x     "},
        {1, kChSummary, 11, true, "     PILE  "},
        {2, kChCase, 11, true, "     PILE  "},
        {3, kChResults, 15, false, "         PILE  "},
        {4, kChSummary, 15, false, "         PILE  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // Modes 0 and 3 share a channel, as do 1 and 4, so the rows already there are counted and
        // cut off below.
        const std::size_t before = test::lines_of(memory_contents(c.channel)).size();
        COLHDR(c.mode, two);
        auto lines = test::lines_of(memory_contents(c.channel));
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
        ASSERT_EQ(lines.size(), c.stars ? 5u : 4u);
        EXPECT_EQ(lines[0], " ");
        for (std::size_t r = 1; r < lines.size(); ++r)
            EXPECT_EQ(lines[r].size(), static_cast<std::size_t>(c.lead + 2 * 12 + 1)) << r;
        EXPECT_EQ(lines[1].substr(0, static_cast<std::size_t>(c.lead)), c.first);
        EXPECT_EQ(lines[1].substr(static_cast<std::size_t>(c.lead), 12), "   DISPL.   ");
        if (c.stars) {
            // Starting 8 characters before the lead-in ends takes in the end of its own stars,
            // which fixes the gap before the first column.
            EXPECT_EQ(lines[4].substr(static_cast<std::size_t>(c.lead) - 8),
                      c.mode == 0 ? "*******  **********  **********  "
                                  : " ******  **********  **********  ");
        }
    }
    // No column selected: the lead-in alone.
    COLHDR(0, ColumnFlags{});
    const auto lines = test::lines_of(memory_contents(kChResults));
    // The first label row is fourth from the end, before the second label row, the units and the
    // stars. Its width is 14 + 0 + 1 = 15.
    EXPECT_EQ(lines[lines.size() - 4], "        x      ");
}

} // namespace
} // namespace pc
