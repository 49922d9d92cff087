// The pile tables read back from the pile-top scratch file: the tables of an incremental point
// and those of the case and envelope reports, where each line goes, and the extremes over the
// piles; the cap results of an incremental point.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_files.hpp"
#include "input/input.hpp"
#include "report/report.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/golden.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Lines = std::vector<std::string>;

// The sign pattern of three piles: for every column the maximum and the minimum fall on two
// different piles, which pile depending on the column.
constexpr double kW[3][3] = {{1, -2, 3}, {3, 1, -2}, {-2, 3, 1}};
double weight(int p, int c) { return kW[p - 1][c % 3]; }
// The pile of the maximum and of the minimum of column c.
int pile_of_max(int c) { return c % 3 == 0 ? 2 : c % 3 == 1 ? 3 : 1; }
int pile_of_min(int c) { return c % 3 == 0 ? 3 : c % 3 == 1 ? 1 : 2; }

constexpr int kPiles = 3;
constexpr int kNlast = 8;     // five nodes, slots 4 .. 8
constexpr double kH = 24.0;   // node spacing, in
constexpr int kNumber0 = 100; // piles are numbered 101 .. 103 in the records

class PileTables : public test::RunFixture {
  protected:
    // English units with forces in kips; channels 14, 16, 18, 30 and the log in memory.
    void SetUp() override {
        test::RunFixture::SetUp();
        CONTRL.IUNITS = 1;
        CONTRL.IKIPS = 1;
        UNITLB(1, 1);
        FILES.FNAMES(run_file_index(kChPileTop)) = "piletop.tmp";
        for (int u : {kChLog, kChCompact, kChResults, kChSummary, kChCase})
            open_memory(u);
    }

    // The scratch file of three piles as a report driver writes it: pile-top values v(p, c) =
    // c x weight, forces in pounds (so printed in kips / 1000), and a profile whose column k is
    // k x weight along the pile, doubled at one node that depends on the pile and the column.
    void write_scratch(int model) {
        COLLAB(model);
        ASSERT_TRUE(open_pile_top_scratch(false));
        for (int p = 1; p <= kPiles; ++p) {
            std::vector<double> top(kNumTopValues);
            for (int c = 1; c <= kNumTopValues; ++c)
                top[static_cast<std::size_t>(c - 1)] = c * weight(p, c) * 0.01;
            const bool space = model == 3;
            for (int c = space ? 7 : 4; c <= (space ? 13 : 7); ++c)
                top[static_cast<std::size_t>(c - 1)] = c * weight(p, c) * 1000.0;
            for (int c = space ? 20 : 17; c <= (space ? 25 : 19); ++c)
                top[static_cast<std::size_t>(c - 1)] = c * weight(p, c) * 1000.0;
            std::vector<double> P(static_cast<std::size_t>(kNodeSlots) * kNumResultCols);
            for (int k = 1; k <= kNumResultCols; ++k)
                for (int s = 4; s <= kNlast; ++s)
                    P[static_cast<std::size_t>(s - 1 + kNodeSlots * (k - 1))] =
                        k * weight(p, k) * (s == 5 + (k + p) % 3 ? 2.0 : 1.0);
            PTOPSCR(kNumber0 + p, model, top.data());
            PROFEXT(kNumber0 + p, kNlast, model, kH, P.data());
        }
        close_channel(kChPileTop);
    }

    static Lines lines(int u) { return test::lines_of(memory_contents(u)); }
};

// Columns 2, 9 and 19 of a table (displacement y, moment z, stress).
ColumnFlags three_columns() {
    ColumnFlags f{};
    f[1] = f[8] = f[18] = 1;
    return f;
}

// A row of a pile (its number as read from the record, 101 .. 103), not an extreme.
bool is_pile_row(const std::string& l) {
    static const std::regex row("^ +10[1-3] ");
    return std::regex_search(l, row);
}

TEST_F(PileTables, PointTablesFollowThePrintOption) {
    for (const int model : {3, 2}) {
        const std::string name = model == 3 ? "ptop-tables-space" : "ptop-tables-plane";
        write_scratch(model);
        for (const int iprint : {0, 1, 2}) {
            SCOPED_TRACE(name + " iprint " + std::to_string(iprint));
            for (int u : {kChResults, kChSummary, kChCase})
                open_memory(u);
            // The sequence of a point's pile report: pile-axes tables, lateral heading, profile
            // extremes.
            if (model == 3)
                PTOPWRA(kPiles, three_columns(), iprint);
            else
                PTOPWRA2D(kPiles, three_columns(), iprint);
            const Lines s = lines(kChSummary);
            test::expect_golden(memory_contents(kChSummary), name, "point");
            EXPECT_EQ(memory_contents(kChCase), "");
            for (const auto& l : s)
                EXPECT_FALSE(is_pile_row(l)) << l; // no row per pile in the pile axes
            const Lines r = lines(kChResults);
            if (iprint == 0) {
                EXPECT_TRUE(r.empty());
            } else if (iprint == 2) {
                EXPECT_EQ(r, s);
            }
            if (iprint == 1) {
                // The titles and column lines of the pile-axes tables only.
                Lines want;
                for (const auto& l : s) {
                    if (l.find("MINIMUM") != std::string::npos) break;
                    want.push_back(l);
                }
                const std::size_t reac = [&s] {
                    for (std::size_t i = 0; i < s.size(); ++i)
                        if (s[i].find("REACTIONS, LOCAL") != std::string::npos) return i;
                    return s.size();
                }();
                for (std::size_t i = reac - 1;
                     i < s.size() && s[i].find("MINIMUM") == std::string::npos; ++i)
                    want.push_back(s[i]);
                EXPECT_EQ(r, want);
            }
        }
    }
}

TEST_F(PileTables, PointTablesInTheStructuralAxesListEveryPileOnTheSummaryOnly) {
    for (const int model : {3, 2}) {
        SCOPED_TRACE(model);
        write_scratch(model);
        for (int u : {kChResults, kChSummary, kChCase})
            open_memory(u);
        for (const int part : {1, 2})
            (model == 3 ? PTOPWR : PTOPWR2D)(1, part, kPiles, three_columns(), 2);
        int rows = 0;
        for (const auto& l : lines(kChSummary))
            rows += is_pile_row(l);
        EXPECT_EQ(rows, 2 * kPiles);
        // Channel 30: the two column lines; channel 16: the extremes of the two tables.
        const Lines c = lines(kChCase);
        EXPECT_EQ(c.size(), model == 3 ? 5u : 4u); // the space force line opens with an empty line
        const Lines r = lines(kChResults);
        ASSERT_EQ(r.size(), 8u);
        for (std::size_t i = 0; i < r.size(); ++i)
            EXPECT_NE(r[i].find(i % 2 == 0 ? (i % 4 == 0 ? "MINIMUM" : "MAXIMUM") : "Pile"),
                      std::string::npos)
                << r[i];
        // Displacements: the pile (position in the file) of each extreme.
        std::string want = model == 3 ? "       Pile N.     " : "         Pile V.   ";
        for (int c1 = 1; c1 <= (model == 3 ? 6 : 3); ++c1) {
            const std::string n = std::to_string(pile_of_min(c1));
            want += std::string(5, ' ') + n + (c1 < (model == 3 ? 6 : 3) ? "       " : "");
        }
        EXPECT_EQ(r[1], want);
    }
}

TEST_F(PileTables, StressTableHasOneColumn) {
    write_scratch(3);
    PTOPWR(2, 3, kPiles, three_columns(), 2);
    // Stress 13 x weight: the minimum on pile 1 (-26 kip/in2), the maximum on pile 3 (39).
    const Lines want = {
        "       MINIMUM        -26.000 ",
        "       Pile N.          1",
        "       MAXIMUM         39.000 ",
        "       Pile N.          3",
    };
    EXPECT_EQ(lines(kChSummary), want);
    EXPECT_EQ(lines(kChResults), want);
    EXPECT_EQ(memory_contents(kChCase), "");

    // In the case report: the column line, one value per pile, nothing on channel 30.
    for (int u : {kChResults, kChSummary, kChCase})
        open_memory(u);
    PTOPENV(2, 3, kPiles, three_columns());
    const Lines s = lines(kChSummary);
    ASSERT_EQ(s.size(), 3u + kPiles + 1u + 4u);
    EXPECT_EQ(s[1], "      PILE VARNO   STRESS,KIP/IN**2");
    EXPECT_EQ(s[3], "        101           -26.000 ");
    EXPECT_EQ(s[4], "        102            13.000 ");
    EXPECT_EQ(s[5], "        103            39.000 ");
    EXPECT_EQ(Lines(s.end() - 4, s.end()), want);
    EXPECT_EQ(memory_contents(kChCase), "");
    EXPECT_EQ(memory_contents(kChResults), "");
}

TEST_F(PileTables, CaseTablesGiveChannel30TheirHeadingsAndExtremesButNoRow) {
    for (const int model : {3, 2}) {
        const std::string name = model == 3 ? "ptop-tables-space" : "ptop-tables-plane";
        SCOPED_TRACE(name);
        write_scratch(model);
        for (int u : {kChResults, kChSummary, kChCase})
            open_memory(u);
        if (model == 3)
            PTOPENVS(kPiles, three_columns());
        else
            PTOPENVS2D(kPiles, three_columns());
        test::expect_golden(memory_contents(kChSummary), name, "case");
        test::expect_golden(memory_contents(kChCase), name, "case30");
        EXPECT_EQ(memory_contents(kChResults), "");
        // Every table lists every pile in order on 18: pile-top tables one row, profile tables
        // a value row (the depth row follows).
        const int tables = model == 3 ? 5 : 4;
        int rows = 0;
        for (const auto& l : lines(kChSummary))
            rows += is_pile_row(l);
        EXPECT_EQ(rows, (tables + 2) * kPiles);
        for (const auto& l : lines(kChCase)) {
            EXPECT_FALSE(is_pile_row(l)) << l;
            EXPECT_EQ(l.find("x(FT)"), std::string::npos) << l; // no depth row either
        }
    }
}

// Minimum and maximum over the piles of the profile extremes: the value, the pile and (a point's
// table) the depth, column by column.
TEST_F(PileTables, ProfileExtremesNameTheirPileAndDepth) {
    write_scratch(3);
    ColumnFlags f{};
    f[1] = f[2] = f[3] = 1; // columns 2, 3 and 4
    PTOPWR(3, 1, kPiles, f, 0);
    PTOPWR(3, 2, kPiles, f, 0);
    const Lines s = lines(kChSummary);
    ASSERT_EQ(s.size(), 4u + 6u);
    // Column k of pile p is k x weight along the pile, doubled at slot 5 + (k + p) % 3; the
    // extreme over the piles lies on the pile of largest weight (maximum) or the most negative
    // (minimum), at its doubled node, 24 in = 2 ft a slot below the head at slot 4.
    // The lines as written, checked value by value against the construction.
    for (int which = 0; which < 2; ++which) {
        const std::string& v = s[static_cast<std::size_t>(4 + 3 * which)];
        const std::string& p = s[static_cast<std::size_t>(5 + 3 * which)];
        const std::string& d = s[static_cast<std::size_t>(6 + 3 * which)];
        EXPECT_EQ(v.substr(0, 14), which == 0 ? "          Min." : "          Max.");
        EXPECT_EQ(p.substr(0, 16), "       Pile N.  ");
        EXPECT_EQ(d.substr(0, 14), "         x(FT)");
        for (int i = 0; i < 3; ++i) {
            const int k = 2 + i;
            const int pile = which == 0 ? pile_of_min(k) : pile_of_max(k);
            const double w = weight(pile, k);
            const int slot = 5 + (k + pile) % 3;
            EXPECT_NEAR(std::stod(v.substr(14 + 12 * static_cast<std::size_t>(i), 12)), 2.0 * k * w,
                        1e-9)
                << k;
            EXPECT_EQ(std::stoi(p.substr(16 + 12 * static_cast<std::size_t>(i), 6)), pile) << k;
            EXPECT_NEAR(std::stod(d.substr(14 + 12 * static_cast<std::size_t>(i), 12)),
                        (slot - 4) * kH / 12.0, 1e-9)
                << k;
        }
    }
}

TEST_F(PileTables, CapResultsOfAPointInThePlaneAndInSpace) {
    const double load[6] = {-12000.0, 3500.0, 250000.0, 1.0, 2.0, 3.0};
    const double disp[6] = {0.125, -0.5, 0.001, 4.0, 5.0, 6.0};
    CAPWR(2, 3, 0.75, load, disp);
    const Lines plane = {
        "",
        "       N:    3  FACTOR :    0.7500",
        "",
        "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *",
        "               FX,KIP         FY,KIP     MZ,KIP-IN",
        "              -12.0000        3.50000        250.000 ",
        "",
        "      * DISPLACEMENT OF PILE CAP AT ORIGIN *",
        "               UX,IN          UY,IN          RZ,RAD",
        "               0.12500       -0.50000    1.00000E-03 ",
    };
    EXPECT_EQ(lines(kChSummary), plane);
    EXPECT_EQ(lines(kChResults), plane);
    // The compact report: the values as held, in pounds.
    const Lines compact = {
        "        1   N:    3  FACTOR :    0.7500",
        "      * COMPUTATION ON PILE CAP *",
        "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *",
        "              -12000.0000             3500.00000             250000.000      ",
        "      * DISPLACEMENT OF PILE CAP AT ORIGIN *",
        "               0.12500000            -0.50000000         1.00000000E-03      ",
    };
    EXPECT_EQ(lines(kChCompact), compact);

    for (int u : {kChCompact, kChResults, kChSummary})
        open_memory(u);
    CAPWR(3, 3, 0.75, load, disp);
    const Lines s = lines(kChSummary);
    ASSERT_EQ(s.size(), plane.size());
    EXPECT_EQ(s[4], "               FX,KIP         FY,KIP         FZ,KIP       MX,KIP-IN      "
                    "MY,KIP-IN      MZ,KIP-IN");
    EXPECT_EQ(s[5], "              -12.0000        3.50000        250.000    1.00000E-03    "
                    "2.00000E-03    3.00000E-03 ");
    EXPECT_EQ(s[8], "               UX,IN          UY,IN          UZ,IN          RX,RAD         "
                    "RY,RAD         RZ,RAD");
    EXPECT_EQ(lines(kChResults), s);
    EXPECT_EQ(lines(kChCompact).size(), compact.size());
}

// The incremental table's heading and rows in the plane model: three degrees of freedom.
TEST_F(PileTables, IncrementalTableInThePlane) {
    const double load[3] = {-12000.0, 3500.0, 250000.0};
    const double disp[3] = {0.125, -0.5, 0.001};
    PUSHTB(2);
    PUSHWR(2, 1, 0.5, load, disp);
    const Lines want = {
        "",
        "",
        "     * INCREMENTAL/PUSHOVER ANALYSIS *",
        "",
        "    NOTATION",
        "   LOAD: EQUIVALENT CONCENTRATED LOAD AT ORIGIN",
        "   DISP: DISPLACEMENT OF PILE CAP AT ORIGIN",
        "",
        "    UNITS, LOAD AND DISP",
        "    DOF          1              2              3",
        "   LOAD         KIP            KIP          KIP-IN",
        "   DISP         IN             IN             RAD",
        "   LOAD       -12.0000        3.50000        250.000 ",
        "   DISP        0.12500       -0.50000    1.00000E-03 ",
    };
    EXPECT_EQ(lines(kChResults), want);
    Lines summary = want;
    summary.insert(summary.end() - 2, {"", "       N:    1  FACTOR :    0.5000"});
    EXPECT_EQ(lines(kChSummary), summary);
    EXPECT_EQ(lines(kChCompact).size(), 1u + 6u);
}

TEST_F(PileTables, HeadingOfTheIncrementalAnalysis) {
    PUSHHDR();
    const Lines twice = {"", "", "     * INCREMENTAL/PUSHOVER ANALYSIS *"};
    EXPECT_EQ(lines(kChResults), twice);
    EXPECT_EQ(lines(kChSummary), twice);
    EXPECT_EQ(lines(kChCompact), Lines{"     * INCREMENTAL/PUSHOVER ANALYSIS *"});
    EXPECT_EQ(lines(kChLog), (Lines{"", "     * INCREMENTAL/PUSHOVER ANALYSIS *"}));
}

} // namespace
} // namespace pc
