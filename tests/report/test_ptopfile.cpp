// The pile-top scratch file: eight records per pile written by the report regions and read back
// by the summary tables from their columns, and the running extremes over the piles.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_files.hpp"
#include "input/input.hpp"
#include "report/report.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using PileTopScratch = test::RunFixture;

// Agreement to 5 significant digits.
void expect_5_digits(double got, double want, const std::string& what) {
    // The tolerance is relative, so a wanted 1000 accepts an error of 0.05. The added 1e-300 only
    // matters when the wanted value is 0, where the relative part vanishes and the result must
    // then be practically 0 too.
    EXPECT_LE(std::fabs(got - want), 5.0e-5 * std::fabs(want) + 1e-300)
        << what << ": " << got << " vs " << want;
}

// Pile-top values of pile p with magnitudes from 1e-6 to 1e6 and both signs.
std::vector<double> top_values(int p) {
    // The exponent (c * p) % 13 - 6 runs from -6 to 6, and every third column is negative. Column
    // 7 is 12.34567 on pile 1 (7 - 6 = 1) but 1.234567e-5 on pile 2 (14 % 13 - 6 = -5), so a value
    // read from the wrong pile or column shows up.
    std::vector<double> t(kNumTopValues);
    for (int c = 1; c <= kNumTopValues; ++c)
        t[static_cast<std::size_t>(c - 1)] =
            (c % 3 == 0 ? -1.0 : 1.0) * 1.234567 * std::pow(10.0, (c * p) % 13 - 6);
    return t;
}

// One unit system to print in, with the depth label and the divisors that the expected values are
// computed from. The test divides by them itself, independently of the writers.
struct Units {
    int iunits, ikips, code;
    const char* label;
    double force, depth; // printing divisors
};

// Changes the shared CONTRL block and the unit labels, so it has to run before anything is
// written. UNITLB takes the separate code, which is -1 where IUNITS is 2.
void set_units(const Units& u) {
    CONTRL.IUNITS = u.iunits;
    CONTRL.IKIPS = u.ikips;
    UNITLB(u.code, u.ikips);
}

// Writes three piles for each unit system and model, closes the scratch file, reopens it and reads
// it in the same order. A pile gives four pile-top records (displacements and forces, in two sets
// of axes) and then four of extremes (values and depths, minima before maxima).
TEST_F(PileTopScratch, EightRecordsPerPileReadBackFromTheirColumns) {
    // The first set turns pounds into kips and inches into feet; the second prints values as held,
    // so its divisors are 1.
    const std::vector<Units> units = {{1, 1, 1, "x(FT)", 1000.0, 12.0},
                                      {2, 0, -1, "x( M)", 1.0, 1.0}};
    for (const auto& un : units)
        for (int model : {3, 2}) {
            SCOPED_TRACE(std::string(un.label) + " model " + std::to_string(model));
            set_units(un);
            FILES.FNAMES(run_file_index(kChPileTop)) = "scratch.tmp";
            ASSERT_TRUE(open_pile_top_scratch(false));
            const int nlast = 8;
            std::vector<std::vector<double>> tops, profiles;
            for (int p = 1; p <= 3; ++p) {
                tops.push_back(top_values(p));
                // The profile is stored column after column: slot s of column k is at s - 1 +
                // kNodeSlots * (k - 1). Nodes start at slot 4, and the slots before it stay 0.
                std::vector<double> P(static_cast<std::size_t>(kNodeSlots) * kNumResultCols);
                // Each column has its full size at one node and half of it at the others, with a
                // sign that follows k % 7. Column 3 of pile 1 is -1000 at slot 8 and -500 at slots
                // 4 to 7, so its minimum lies at slot 8 and its maximum, a tie, at slot 4.
                for (int k = 1; k <= kNumResultCols; ++k)
                    for (int s = 4; s <= nlast; ++s)
                        P[static_cast<std::size_t>(s - 1 + kNodeSlots * (k - 1))] =
                            (s == 4 + (k + p) % 5 ? 1.0 : 0.5) * std::pow(-10.0, k % 7) * p;
                profiles.push_back(P);
                // PTOPSCR must come before PROFEXT, because the reading loop below expects the
                // pile-top records first. Numbers 11 to 13 keep the pile number distinct from its
                // position.
                PTOPSCR(10 + p, model, tops.back().data());
                PROFEXT(10 + p, nlast, model, 6.0, P.data());
            }
            close_channel(kChPileTop);

            ASSERT_TRUE(open_pile_top_scratch(true));
            std::string rec;
            for (int p = 1; p <= 3; ++p) {
                const auto& t = tops[static_cast<std::size_t>(p - 1)];
                const auto top = [&t](int c) { return t[static_cast<std::size_t>(c - 1)]; };
                std::array<double, 7> v{};
                int pile = 0;
                // Structural then pile axes: displacements as held, forces in printing units.
                for (int axes = 0; axes < 2; ++axes) {
                    // First columns, counted from 1, of the displacements and forces. In space
                    // these are 1-6 and 7-12, then 14-19 and 20-25 in the pile axes; in the plane
                    // 1-3 and 4-6, then 14-16 and 17-19.
                    const int d0 = axes == 0 ? 1 : 14;
                    const int f0 = model == 3 ? (axes == 0 ? 7 : 20) : (axes == 0 ? 4 : 17);
                    const int nv = model == 3 ? 6 : 3;
                    // There is a single stress column, 13 or 7, and both force records repeat it.
                    const double stress = top(model == 3 ? 13 : 7) / un.force;
                    ASSERT_TRUE(read_line(kChPileTop, rec));
                    ASSERT_TRUE(read_ptop_values(rec, model, pile, v));
                    EXPECT_EQ(pile, 10 + p);
                    // All seven entries are checked: those beyond nv must come back as 0, even
                    // though v still holds forces and stress from the previous record on the
                    // second pass.
                    for (int k = 1; k <= 7; ++k)
                        expect_5_digits(v[static_cast<std::size_t>(k - 1)],
                                        k <= nv ? top(d0 + k - 1) : 0.0,
                                        "displacement " + std::to_string(k));
                    ASSERT_TRUE(read_line(kChPileTop, rec));
                    ASSERT_TRUE(read_ptop_values(rec, model, pile, v));
                    EXPECT_EQ(pile, 10 + p);
                    for (int k = 1; k <= nv; ++k)
                        expect_5_digits(v[static_cast<std::size_t>(k - 1)],
                                        top(f0 + k - 1) / un.force, "force " + std::to_string(k));
                    // The stress follows the last force, at index 6 in space and 3 in the plane.
                    expect_5_digits(v[static_cast<std::size_t>(nv)], stress, "stress");
                }
                // Minima and maxima of every column with their depths.
                const auto& P = profiles[static_cast<std::size_t>(p - 1)];
                for (int which = 0; which < 2; ++which) {
                    std::array<double, kNumResultCols> ext{}, dep{};
                    FString<5> lab;
                    ASSERT_TRUE(read_line(kChPileTop, rec));
                    ASSERT_TRUE(read_prof_values(rec, pile, ext));
                    EXPECT_EQ(pile, 10 + p);
                    ASSERT_TRUE(read_line(kChPileTop, rec));
                    ASSERT_TRUE(read_prof_depths(rec, lab, dep));
                    EXPECT_EQ(lab.view(), un.label);
                    for (int k = 1; k <= kNumResultCols; ++k) {
                        // Index 3 is slot 4, the pile head. The strict comparison below keeps the
                        // shallowest node on a tie, which the written depth must match.
                        double best = P[static_cast<std::size_t>(3 + kNodeSlots * (k - 1))];
                        int at = 4;
                        for (int s = 5; s <= nlast; ++s) {
                            const double x =
                                P[static_cast<std::size_t>(s - 1 + kNodeSlots * (k - 1))];
                            if (which == 0 ? x < best : x > best) {
                                best = x;
                                at = s;
                            }
                        }
                        const double printed = k >= 9 && k <= 23 ? best / un.force : best;
                        expect_5_digits(ext[static_cast<std::size_t>(k - 1)], printed,
                                        "column " + std::to_string(k));
                        // Nodes are 6 apart, so slot 8 is at 24, printed as 2 ft or as 24 in the
                        // second unit set.
                        EXPECT_NEAR(dep[static_cast<std::size_t>(k - 1)], 6.0 * (at - 4) / un.depth,
                                    5e-5)
                            << "column " << k;
                    }
                }
            }
            EXPECT_FALSE(read_line(kChPileTop, rec)); // exactly 24 records
            close_channel(kChPileTop);
        }
}

TEST_F(PileTopScratch, FieldsAreTakenFromTheirColumns) {
    struct Case {
        const char* what;
        std::string rec;
        int model;
        bool ok;
        int pile;
        std::array<double, 7> v;
    };
    const std::vector<Case> cases = {
        {"short record: missing fields 0",
         "         12        1.5000  ",
         3,
         true,
         12,
         {1.5, 0, 0, 0, 0, 0, 0}},
        {"blank record", "", 3, true, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"no point: 4 implied decimals",
         "          3          15000",
         3,
         true,
         3,
         {1.5, 0, 0, 0, 0, 0, 0}},
        {"exponent without its letter",
         "          3     1.5000-102",
         3,
         true,
         3,
         {1.5e-102, 0, 0, 0, 0, 0, 0}},
        {"plane: columns 18-29",
         "          4       -2.5000E+01    3.0000    ",
         2,
         true,
         4,
         {-25.0, 3.0, 0, 0, 0, 0, 0}},
        {"overflowed field", "          4      ************", 3, false, 4, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int pile = -1;
        std::array<double, 7> v;
        // Filled with 9 so that a field the reader leaves untouched cannot pass for a 0. Even the
        // rejected record must give its pile number and zeros.
        v.fill(9.0);
        EXPECT_EQ(read_ptop_values(c.rec, c.model, pile, v), c.ok);
        EXPECT_EQ(pile, c.pile);
        for (std::size_t k = 0; k < 7; ++k)
            EXPECT_DOUBLE_EQ(v[k], c.v[k]) << k + 1;
    }
}

TEST_F(PileTopScratch, RunningExtremesAcrossPiles) {
    // Three piles of two values, read in file order: ties keep the earlier pile.
    const double cur[3][2] = {{3.0, -1.0}, {5.0, -1.0}, {5.0, -4.0}};
    // Depths are all different, so each one identifies the pile it came from.
    const double dep[3][2] = {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}};
    PileExtremes a, b;
    a.vmax[0] = 100.0; // left by an earlier table: the first pile starts afresh
    a.imax[0] = 7;
    b.vmin[1] = -100.0;
    for (int p = 1; p <= 3; ++p) {
        for (int k = 0; k < 2; ++k) {
            a.cur[static_cast<std::size_t>(k)] = b.cur[static_cast<std::size_t>(k)] = cur[p - 1][k];
            b.dcur[static_cast<std::size_t>(k)] = dep[p - 1][k];
        }
        // Both routines get the same values; only PTMNMX carries depths. In the first column 3, 5,
        // 5 the maximum stays with pile 2, since pile 3 only equals it.
        PTMNMX2(p, 2, a.imin.data(), a.imax.data(), a.cur.data(), a.vmin.data(), a.vmax.data());
        PTMNMX(p, 2, b.imin.data(), b.imax.data(), b.cur.data(), b.vmin.data(), b.vmax.data(),
               b.dcur.data(), b.dmin.data(), b.dmax.data());
    }
    for (const PileExtremes* e : {&a, &b}) {
        EXPECT_EQ(e->imax[0], 2);
        EXPECT_EQ(e->vmax[0], 5.0);
        EXPECT_EQ(e->imin[0], 1);
        EXPECT_EQ(e->vmin[0], 3.0);
        EXPECT_EQ(e->imax[1], 1);
        EXPECT_EQ(e->vmax[1], -1.0);
        EXPECT_EQ(e->imin[1], 3);
        EXPECT_EQ(e->vmin[1], -4.0);
    }
    // Each depth belongs to the pile that holds its extreme.
    EXPECT_EQ(b.dmax[0], 3.0);
    EXPECT_EQ(b.dmin[0], 1.0);
    EXPECT_EQ(b.dmax[1], 2.0);
    EXPECT_EQ(b.dmin[1], 6.0);

    // No values: nothing changes; no piles: indices 1 and values 0.
    PileExtremes none;
    // a.cur still holds 5 and -4 from the third pile, so a value copied despite the zero count
    // would show.
    PTMNMX2(1, 0, none.imin.data(), none.imax.data(), a.cur.data(), none.vmin.data(),
            none.vmax.data());
    for (std::size_t k = 0; k < kNumResultCols; ++k) {
        EXPECT_EQ(none.imin[k], 1);
        EXPECT_EQ(none.imax[k], 1);
        EXPECT_EQ(none.vmin[k], 0.0);
        EXPECT_EQ(none.vmax[k], 0.0);
        EXPECT_EQ(none.dmax[k], 0.0);
    }
}

TEST_F(PileTopScratch, OpensOnItsNameFromTheFirstRecord) {
    FILES.FNAMES(run_file_index(kChPileTop)) = "scratch.tmp";
    // The old record is longer than the new one, so any remainder left by opening for writing
    // would be seen in the comparison.
    test::write_file(dir() / "scratch.tmp", "old record\n");
    ASSERT_TRUE(open_pile_top_scratch(false));
    write_record(kChPileTop, "new");
    close_channel(kChPileTop);
    EXPECT_EQ(file("scratch.tmp"), "new\n");
    FILES.FNAMES(run_file_index(kChPileTop)) = "";
    EXPECT_FALSE(open_pile_top_scratch(true));
}

} // namespace
} // namespace pc
