// The cap stiffness estimated degree of freedom by degree of freedom: the records of channels 11
// and 12 in the layout the cap solutions write, the point titles and skipped degrees of
// freedom, the tables of a point, and the stiffness matrix per level from the flexibility
// records (a known stiffness back from the records of its inverse).
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "input/input.hpp"
#include "solve/solve.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Lines = std::vector<std::string>;
using Mat = std::vector<std::vector<double>>;

// A symmetric positive definite cap stiffness with couplings between the lateral translations
// and the rotations (space model: UX, UY, UZ, RX, RY, RZ), and one of the plane model.
const Mat kSpaceK = {
    {4.0e5, 0.0, 0.0, 0.0, 3.0e4, 0.0},   {0.0, 3.0e5, 0.0, 2.0e4, 0.0, -6.0e4},
    {0.0, 0.0, 3.0e5, 0.0, 6.0e4, 0.0},   {0.0, 2.0e4, 0.0, 2.0e5, 0.0, 1.0e4},
    {3.0e4, 0.0, 6.0e4, 0.0, 5.0e5, 0.0}, {0.0, -6.0e4, 0.0, 1.0e4, 0.0, 5.0e5},
};
const Mat kPlaneK = {{2.0e5, 0.0, 3.0e4}, {0.0, 5.0e4, -4.0e4}, {3.0e4, -4.0e4, 6.0e5}};

// The stiffness of level N is K times kSoftening[N - 1]: level N's flexibility columns are F / s.
const double kSoftening[3] = {1.0, 0.8, 0.5};
const double kFactors[3] = {0.25, 0.5, 1.0};

Mat inverse(const Mat& k) {
    const int n = static_cast<int>(k.size());
    double a[36] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i + j * 6] = k[i][j];
    int flag = 1;
    MATINV(a, n, 6, flag);
    EXPECT_EQ(flag, 0);
    Mat f(k.size(), std::vector<double>(k.size()));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            f[i][j] = a[i + j * 6];
    return f;
}

// Cholesky succeeds: the stiffness of the test is positive definite.
bool positive_definite(const Mat& k) {
    const std::size_t n = k.size();
    Mat l(n, std::vector<double>(n, 0.0));
    for (std::size_t j = 0; j < n; ++j) {
        double d = k[j][j];
        for (std::size_t m = 0; m < j; ++m)
            d -= l[j][m] * l[j][m];
        if (d <= 0.0) return false;
        l[j][j] = std::sqrt(d);
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = k[i][j];
            for (std::size_t m = 0; m < j; ++m)
                s -= l[i][m] * l[j][m];
            l[i][j] = s / l[j][j];
        }
    }
    return true;
}

std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    double x = 0.0;
    while (in >> x)
        v.push_back(x);
    return v;
}

class DofEstimation : public test::RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        for (const int u : {kChLog, kChCompact, kChResults, kChSummary, kChStatus})
            open_memory(u);
        FILES.FNAMES(run_file_index(kChFlex)) = (dir() / "run.flex").string();
        FILES.FNAMES(run_file_index(kChKPoint)) = (dir() / "run.kpoint").string();
        UNITLB(1, 0);
        CONTRL.IUNITS = 1;
        CONTRL.IKIPS = 0;
        for (int k = 1; k <= 3; ++k)
            ANLPTS.PTLEV(k) = kFactors[k - 1];
    }
    static void open_flex() {
        ASSERT_TRUE(open_channel(kChFlex, run_file_name(kChFlex), OpenMode::Output));
    }
    // Channel 11 as the points write it: per degree of freedom, its record of each level; a
    // degree of freedom in skipped gets the unit vector, as CAPDOF writes it.
    static void write_flex(const Mat& f, int nlev, const std::vector<int>& skipped = {}) {
        const int n = static_cast<int>(f.size());
        open_flex();
        FArray1<double, 6> load{};
        load.fill(1000.0);
        for (int i = 1; i <= n; ++i) {
            bool skip = false;
            for (const int s : skipped)
                skip = skip || s == i;
            if (skip) {
                load(i) = 0.0;
                int flag = 0;
                CAPDOF(2, i, n == 3 ? 2 : 3, nlev, n, load, flag);
                EXPECT_EQ(flag, 1);
                continue;
            }
            for (int lev = 1; lev <= nlev; ++lev) {
                double col[6] = {};
                for (int m = 0; m < n; ++m)
                    col[m] = f[static_cast<std::size_t>(m)][static_cast<std::size_t>(i - 1)] /
                             kSoftening[lev - 1];
                write_dof_record(kChFlex, lev, col, n);
            }
        }
    }
    static Lines out(int unit) { return test::lines_of(memory_contents(unit)); }

    // The stiffness of a level as printed: after the level line, the column heading and n rows
    // (index then n values); or, diagonal, a heading and one line of n values.
    static Mat printed(const Lines& l, int level, int n, bool diag, bool compact = false) {
        const std::string tag = "   N:    " + std::to_string(level) + "  FACTOR :";
        std::size_t at = 0;
        while (at < l.size() && l[at].find(tag) == std::string::npos)
            ++at;
        Mat k;
        if (at >= l.size()) return k;
        if (compact) at += 1; // the diagonal line
        at += 1;
        if (diag && !compact) {
            const auto v = numbers(l[at + 1]);
            k.assign(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
            for (int i = 0; i < n && i < static_cast<int>(v.size()); ++i)
                k[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] =
                    v[static_cast<std::size_t>(i)];
            return k;
        }
        if (!compact) at += 1; // the column heading
        for (int i = 1; i <= n; ++i) {
            auto v = numbers(l[at + static_cast<std::size_t>(i - 1)]);
            EXPECT_EQ(v.size(), static_cast<std::size_t>(n + 1)) << l[at];
            EXPECT_EQ(v.empty() ? 0.0 : v[0], i);
            if (!v.empty()) v.erase(v.begin());
            k.push_back(v);
        }
        return k;
    }
    // Every term within rel of its own size, or of the largest term for terms near zero.
    static void expect_near(const Mat& got, const Mat& want, double rel) {
        double big = 0.0;
        for (const auto& r : want)
            for (const double x : r)
                big = std::max(big, std::abs(x));
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(got[i].size(), want[i].size());
            for (std::size_t j = 0; j < want.size(); ++j)
                EXPECT_NEAR(got[i][j], want[i][j], rel * std::max(std::abs(want[i][j]), 1e-2 * big))
                    << "K" << i + 1 << j + 1;
        }
    }
    static Mat scaled(const Mat& k, double s) {
        Mat r = k;
        for (auto& row : r)
            for (double& x : row)
                x *= s;
        return r;
    }
};

// A record is one line: 5 blanks, the level in 5 columns, 2 blanks, each value in G18.8 under 1P
// followed by 3 blanks.
TEST_F(DofEstimation, RecordLayout) {
    open_memory(kChFlex);
    const double v[7] = {0.0012345, -250.0, 0.0, 1.0, 123456789.0, -0.5, 1.0e-20};
    write_dof_record(kChFlex, -3, v, 7);
    write_dof_record(kChFlex, 12, v, 3);
    const Lines l = out(kChFlex);
    ASSERT_EQ(l.size(), 2u);
    // As the common Fortran runtime writes them (the last 3X adds nothing at the end).
    EXPECT_EQ(l[0], "        -3      1.23450000E-03       -250.00000            0.0000000     "
                    "       1.0000000           1.23456789E+08      -0.50000000           "
                    "1.00000000E-20");
    EXPECT_EQ(l[1], "        12      1.23450000E-03       -250.00000            0.0000000    ");

    // Read back list-directed, a record holding more values than asked being passed over.
    open_memory(kChFlex, memory_contents(kChFlex) + "    7  1.0  x\n");
    int level = 0, line = 0;
    double x[7] = {};
    EXPECT_EQ(read_dof_record(kChFlex, level, x, 2, line), DofRecord::Ok);
    EXPECT_EQ(level, -3);
    EXPECT_EQ(x[0], 0.0012345);
    EXPECT_EQ(x[1], -250.0);
    EXPECT_EQ(read_dof_record(kChFlex, level, x, 3, line), DofRecord::Ok);
    EXPECT_EQ(level, 12);
    EXPECT_EQ(x[2], 0.0);
    EXPECT_EQ(read_dof_record(kChFlex, level, x, 2, line), DofRecord::Bad);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(read_dof_record(kChFlex, level, x, 2, line), DofRecord::End);
}

// The title of each point by model and mode; a degree of freedom whose load is below 1.0E-12 in
// magnitude is skipped: the not-considered lines, two status lines per level, one unit-vector
// record per level on channel 11 and one compact line -level per level.
TEST_F(DofEstimation, PointTitlesAndSkippedDegreeOfFreedom) {
    struct Case {
        int mode, idof, iantyp;
        double load;
        const char* title;
        const char* compact;
        int skip;
    };
    const Case cases[] = {
        {2, 1, 3, 5.0e-13, "DOF   : 1 (FORCE X)", "CAP FLEX., 1, FORCE X", 1},
        {2, 2, 3, -5.0e-13, "DOF   : 2 (FORCE Y)", "CAP FLEX., 2, FORCE Y", 1},
        {2, 3, 3, 2.0e-12, "DOF   : 3 (FORCE Z)", "CAP FLEX., 3, FORCE Z", 0},
        {2, 3, 2, -2.0e-12, "DOF   : 3 (MOMENT Z)", "CAP FLEX., 3, MOMENT Z", 0},
        {2, 4, 3, 0.0, "DOF   : 4 (MOMENT X)", "CAP FLEX., 4, MOMENT X", 1},
        {2, 5, 3, 9.9999999e-13, "DOF   : 5 (MOMENT Y)", "CAP FLEX., 5, MOMENT Y", 1},
        {2, 6, 3, static_cast<double>(1.0e-12f), "DOF   : 6 (MOMENT Z)", "CAP FLEX., 6, MOMENT Z",
         0},
        {1, 3, 2, 10.0, "DOF   : 3 (ROTATION Z)", "CAP STIFF, 3, ROTATION Z", 0},
        {1, 4, 3, 10.0, "DOF   : 4 (ROTATION X)", "CAP STIFF, 4, ROTATION X", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(" ") + std::to_string(c.load));
        for (const int u : {kChCompact, kChResults, kChSummary, kChStatus, kChFlex})
            open_memory(u);
        const int n = c.iantyp == 2 ? 3 : 6;
        FArray1<double, 6> load{};
        load.fill(100.0);
        load(c.idof) = c.load;
        int skip = -1;
        CAPDOF(c.mode, c.idof, c.iantyp, 2, n, load, skip);
        EXPECT_EQ(skip, c.skip);
        const std::string title = std::string("     ") + c.title;
        const std::string no = "             DOF NOT CONSIDERED SINCE APPLIED FORCE AT CAP IS ZERO";
        Lines res = {"", title};
        Lines sum = c.mode == 2 ? Lines{"", title} : Lines{"", "", title};
        Lines compact = {std::string("     ") + c.compact};
        Lines status;
        Lines flex;
        if (c.skip == 1) {
            for (Lines* l : {&res, &sum}) {
                l->push_back("");
                l->push_back(no);
            }
            for (int i = 1; i <= 2; ++i) {
                status.push_back("      DOF :     " + std::to_string(c.idof) +
                                 " POINT :     " + std::to_string(i));
                status.push_back("    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO");
                compact.push_back("        -" + std::to_string(i) + "            0.00000000 ");
            }
        }
        EXPECT_EQ(out(kChResults), res);
        EXPECT_EQ(out(kChSummary), sum);
        EXPECT_EQ(out(kChCompact), compact);
        EXPECT_EQ(out(kChStatus), status);
        const Lines recs = out(kChFlex);
        ASSERT_EQ(recs.size(), c.skip == 1 ? 2u : 0u);
        for (std::size_t i = 0; i < recs.size(); ++i) {
            auto v = numbers(recs[i]);
            ASSERT_EQ(v.size(), static_cast<std::size_t>(n + 1));
            EXPECT_EQ(v[0], static_cast<double>(i + 1));
            for (int k = 1; k <= n; ++k)
                EXPECT_EQ(v[static_cast<std::size_t>(k)], k == c.idof ? 1.0 : 0.0);
        }
    }
}

// The records of F = K^-1 at three levels, each level softer: every level's K comes back, to 5
// digits on the results and summary reports and to 8 on the compact report; level N takes the
// N-th record of every degree of freedom (channel 11 read again from its start each level).
TEST_F(DofEstimation, StiffnessBackFromTheFlexibilityRecords) {
    for (const Mat* k : {&kSpaceK, &kPlaneK}) {
        const int n = static_cast<int>(k->size());
        SCOPED_TRACE(n);
        ASSERT_TRUE(positive_definite(*k));
        for (const int u : {kChCompact, kChResults, kChSummary})
            open_memory(u);
        write_flex(inverse(*k), 3);
        CAPFLEX(1, 0, 3, n, 6, ANLPTS.PTLEV);
        EXPECT_FALSE(channel_open(kChFlex));
        for (int lev = 1; lev <= 3; ++lev) {
            SCOPED_TRACE(lev);
            const Mat want = scaled(*k, kSoftening[lev - 1]);
            expect_near(printed(out(kChResults), lev, n, false), want, 1e-5);
            expect_near(printed(out(kChSummary), lev, n, false), want, 1e-5);
            expect_near(printed(out(kChCompact), lev, n, false, true), want, 1e-8);
        }
        EXPECT_EQ(memory_contents(kChResults).find("WARNING"), std::string::npos);
    }
}

// Diagonal terms only: K(i,i) = 1/F(i,i); the compact rows still hold the whole matrix, zero off
// the diagonal.
TEST_F(DofEstimation, DiagonalTermsOnly) {
    for (const Mat* k : {&kSpaceK, &kPlaneK}) {
        const int n = static_cast<int>(k->size());
        SCOPED_TRACE(n);
        for (const int u : {kChCompact, kChResults, kChSummary})
            open_memory(u);
        const Mat f = inverse(*k);
        write_flex(f, 2);
        CAPFLEX(1, 1, 2, n, 6, ANLPTS.PTLEV);
        for (int lev = 1; lev <= 2; ++lev) {
            Mat want(f.size(), std::vector<double>(f.size(), 0.0));
            for (std::size_t i = 0; i < f.size(); ++i)
                want[i][i] = kSoftening[lev - 1] / f[i][i];
            expect_near(printed(out(kChResults), lev, n, true), want, 1e-5);
            expect_near(printed(out(kChSummary), lev, n, true), want, 1e-5);
            const Mat c = printed(out(kChCompact), lev, n, false, true);
            expect_near(c, want, 1e-8);
            for (std::size_t i = 0; i < c.size(); ++i)
                for (std::size_t j = 0; j < c.size(); ++j)
                    if (i != j) {
                        EXPECT_EQ(c[i][j], 0.0);
                    }
        }
    }
}

// Degrees of freedom 2 and 5 skipped: their stiffness is 1.0 and the warning names them on the
// summary and results reports; with forces in kips the reports still print 1.0, while the
// compact rows print 1.0 in space and 1000.0 in the plane form, as the two forms are written.
TEST_F(DofEstimation, NotEstimatedComponentsAndTheirWarning) {
    const std::string warn = "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): ";
    const std::string why = "     WERE NOT ESTIMATED SINCE THERE WAS NO CONVERGENCE ON PILE CAP "
                            "OR APPLIED FORCE AT CAP IS ZERO";
    struct Case {
        const Mat* k;
        std::vector<int> skipped;
        int kips;
        const char* labels;
        double compact_one;
    };
    const Case cases[] = {
        {&kSpaceK, {2, 5}, 0, "K22, K55  ", 1.0},
        {&kSpaceK, {2, 5}, 1, "K22, K55  ", 1.0},
        {&kPlaneK, {2}, 0, "K22  ", 1.0},
        {&kPlaneK, {2}, 1, "K22  ", 1000.0},
        {&kPlaneK, {1, 2, 3}, 1, "K11, K22, K33  ", 1000.0},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.k->size());
        SCOPED_TRACE(std::string(c.labels) + (c.kips ? " kips" : ""));
        CONTRL.IKIPS = c.kips;
        ULABEL.UFRP3 = c.kips ? "KIP" : "LBS";
        for (const int u : {kChCompact, kChResults, kChSummary})
            open_memory(u);
        write_flex(inverse(*c.k), 1, c.skipped);
        CAPFLEX(1, 0, 1, n, 6, ANLPTS.PTLEV);
        for (const int u : {kChResults, kChSummary}) {
            const Lines l = out(u);
            std::size_t at = 0;
            while (at < l.size() && l[at].rfind(warn, 0) != 0)
                ++at;
            ASSERT_LT(at + 3, l.size());
            EXPECT_EQ(l[at], warn + c.labels);
            EXPECT_EQ(l[at + 1], why);
            EXPECT_EQ(l[at + 2], "     VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)");
            EXPECT_EQ(l[at + 3], "");
            const Mat p = printed(l, 1, n, false);
            for (const int s : c.skipped)
                for (int j = 1; j <= n; ++j)
                    EXPECT_EQ(p[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(s - 1)],
                              j == s ? 1.0 : 0.0);
        }
        const Mat cp = printed(out(kChCompact), 1, n, false, true);
        for (const int s : c.skipped)
            EXPECT_EQ(cp[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(s - 1)],
                      c.compact_one);
        if (c.skipped.size() == 3u) {
            // All three skipped: the flexibility is the identity, and so is the stiffness.
            const Mat p = printed(out(kChResults), 1, n, false);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    EXPECT_EQ(p[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                              i == j ? 1.0 : 0.0);
        }
    }
}

// The printed layout of the plane form: title, units, level line, table and compact rows.
TEST_F(DofEstimation, PlaneLayout) {
    write_flex({{1.0e-5, 0.0, 0.0}, {0.0, 2.0e-5, 0.0}, {0.0, 0.0, 5.0e-7}}, 1);
    CAPFLEX(1, 0, 1, 3, 6, ANLPTS.PTLEV);
    // clang-format off
    EXPECT_EQ(out(kChResults), (Lines{
        "",
        "",
        "     * PILE CAP STIFFNESS ESTIMATION *",
        "",
        "    UNITS",
        "      DOF             1                 2                 3",
        "         1        LBS/IN            LBS/IN             LBS/RAD",
        "         2        LBS/IN            LBS/IN             LBS/RAD",
        "         3          LBS               LBS           LBS-IN/RAD",
        "",
        "       N:    1  FACTOR :    0.2500",
        "      DOF             1                 2                 3",
        "         1           100000.           0.00000           0.00000     ",
        "         2           0.00000           50000.0           0.00000     ",
        "         3           0.00000           0.00000       2.00000E+06     "}));
    EXPECT_EQ(out(kChCompact), (Lines{
        "     * PILE CAP STIFFNESS ESTIMATION *",
        "       N:    1  FACTOR :    0.2500",
        "                      100000.000            50000.0000            2000000.00     ",
        "         1            100000.000            0.00000000            0.00000000     ",
        "         2            0.00000000            50000.0000            0.00000000     ",
        "         3            0.00000000            0.00000000            2000000.00     "}));
    // clang-format on
}

// A singular flexibility (a level whose column of degree of freedom 2 is zero) is warned about
// for that level, which prints no stiffness; the other levels print theirs.
TEST_F(DofEstimation, SingularFlexibilityPrintsNoStiffness) {
    const Mat f = inverse(kPlaneK);
    open_flex();
    for (int i = 1; i <= 3; ++i)
        for (int lev = 1; lev <= 2; ++lev) {
            double col[3] = {};
            if (!(i == 2 && lev == 1))
                for (int m = 0; m < 3; ++m)
                    col[m] = f[static_cast<std::size_t>(m)][static_cast<std::size_t>(i - 1)];
            write_dof_record(kChFlex, lev, col, 3);
        }
    CAPFLEX(1, 0, 2, 3, 6, ANLPTS.PTLEV);
    for (const int u : {kChResults, kChSummary, kChLog}) {
        const std::string s = memory_contents(u);
        EXPECT_NE(s.find("THE FLEXIBILITY MATRIX OF THE PILE CAP AT LEVEL 1 IS SINGULAR:"),
                  std::string::npos);
        EXPECT_NE(s.find("NO STIFFNESS IS PRINTED FOR THIS LEVEL"), std::string::npos);
        EXPECT_EQ(s.find("AT LEVEL 2 IS SINGULAR"), std::string::npos);
    }
    const Lines res = out(kChResults);
    const Lines compact = out(kChCompact);
    std::size_t at = 0;
    while (at < res.size() && res[at].find("N:    1  FACTOR") == std::string::npos)
        ++at;
    ASSERT_LT(at + 2, res.size());
    EXPECT_EQ(res[at + 1], "");
    EXPECT_EQ(res[at + 2], std::string(29, ' ') + "**** WARNING ****");
    expect_near(printed(res, 2, 3, false), kPlaneK, 1e-5);
    // The compact report: the level line of level 1 and then level 2 with its rows.
    ASSERT_EQ(compact.size(), 1u + 1u + 1u + 4u);
    EXPECT_NE(compact[2].find("N:    2"), std::string::npos);
}

// Records missing (a level that wrote none) or unreadable: a warning naming the file, its line
// and the record expected, and no stiffness; channel 11 is left closed, and the run cannot end
// as completed.
TEST_F(DofEstimation, ShortOrUnreadableFlexibilityRecords) {
    const Mat f = inverse(kPlaneK);
    for (const bool bad : {false, true}) {
        SCOPED_TRACE(bad);
        for (const int u : {kChLog, kChCompact, kChResults, kChSummary})
            open_memory(u);
        write_flex(f, 2);
        // Drop the last record, or spoil it.
        close_channel(kChFlex);
        Lines l = test::lines_of(test::read_file(run_file_name(kChFlex)));
        ASSERT_EQ(l.size(), 6u);
        if (bad)
            l.back() = "        2      1.0  2.0  THREE";
        else
            l.pop_back();
        test::write_file(run_file_name(kChFlex), test::text_of(l));
        ASSERT_TRUE(open_channel(kChFlex, run_file_name(kChFlex), OpenMode::Input));
        CAPFLEX(1, 0, 2, 3, 6, ANLPTS.PTLEV);
        EXPECT_FALSE(channel_open(kChFlex));
        const std::string log = memory_contents(kChLog);
        EXPECT_NE(log.find("FILE    : " + run_file_name(kChFlex)), std::string::npos);
        EXPECT_NE(log.find(bad ? "LINE    : 6" : "LINE    : 5"), std::string::npos) << log;
        EXPECT_NE(log.find("ITEM    : FLEXIBILITY RECORD OF DEGREE OF FREEDOM 3, LEVEL 2"),
                  std::string::npos);
        EXPECT_NE(log.find(bad ? "THE RECORD IS NOT A LEVEL NUMBER" : "THE FILE ENDS HERE"),
                  std::string::npos);
        // A file that ends short is said to be so as every file of the run read back short is.
        EXPECT_EQ(log.find("A RUN FILE HOLDS FEWER RECORDS THAN THE RUN WROTE TO IT:") !=
                      std::string::npos,
                  !bad);
        EXPECT_EQ(CONSTS.KFILER, 1);
        CONSTS.KFILER = 0;
        EXPECT_NE(memory_contents(kChResults).find("**** WARNING ****"), std::string::npos);
        EXPECT_EQ(memory_contents(kChResults).find("FACTOR :"), std::string::npos);
        EXPECT_EQ(out(kChCompact), Lines{"     * PILE CAP STIFFNESS ESTIMATION *"});
    }
}

// Not asked for: nothing written or read, channel 11 left open where it stands; no levels: the
// title and the units tables only.
TEST_F(DofEstimation, NotAskedForOrNoLevels) {
    write_flex(inverse(kPlaneK), 1);
    CAPFLEX(0, 0, 1, 3, 6, ANLPTS.PTLEV);
    EXPECT_TRUE(channel_open(kChFlex));
    for (const int u : {kChLog, kChCompact, kChResults, kChSummary})
        EXPECT_EQ(memory_contents(u), "");
    CAPFLEX(1, 1, 0, 6, 6, ANLPTS.PTLEV);
    EXPECT_FALSE(channel_open(kChFlex));
    EXPECT_EQ(out(kChResults),
              (Lines{"", "", "     * PILE CAP STIFFNESS ESTIMATION *", "", "    UNITS",
                     "                K11            K22            K33            K44            "
                     "K55            K66",
                     "              LBS/IN         LBS/IN         LBS/IN       LBS-IN/RAD     "
                     "LBS-IN/RAD     LBS-IN/RAD"}));
    EXPECT_EQ(out(kChSummary), out(kChResults));
    EXPECT_EQ(out(kChCompact), Lines{"     * PILE CAP STIFFNESS ESTIMATION *"});
    EXPECT_EQ(out(kChLog), Lines{"     * PILE CAP STIFFNESS ESTIMATION *"});
}

// The tables of a point from its records on channel 12: the load and displacement rows (a level
// without a converged solution as its line), the compact rows as held, and the flexibility
// rows; forces in kips on the reports: 250 pounds prints 0.25 and 0.001 inch per pound 1.0.
TEST_F(DofEstimation, PointTablesFromTheRecords) {
    CONTRL.IKIPS = 1;
    ULABEL.UFRP3 = "KIP";
    for (const int model : {2, 3}) {
        SCOPED_TRACE(model);
        const int n = model == 2 ? 3 : 6;
        for (const int u : {kChCompact, kChResults, kChSummary})
            open_memory(u);
        ASSERT_TRUE(open_channel(kChKPoint, run_file_name(kChKPoint), OpenMode::Output));
        const double ld1[7] = {250.0, 0.0, 0.25, 0.0, 0.0, 0.0, 0.0};
        const double s1[6] = {0.0, 0.001, 0.0, 0.0, 0.0, 0.0};
        const double zeros[7] = {};
        write_dof_record(kChKPoint, 1, ld1, n + 1);
        write_dof_record(kChKPoint, 1, s1, n);
        write_dof_record(kChKPoint, -2, zeros, n + 1);
        write_dof_record(kChKPoint, -2, zeros, n);
        int hold = 1;
        CAPTBL(2, 2, 2, model, n, hold);
        EXPECT_EQ(hold, 0);
        EXPECT_FALSE(channel_open(kChKPoint));
        const Lines res = out(kChResults);
        const Lines sum = out(kChSummary);
        const Lines compact = out(kChCompact);
        const std::string noconv = "         2     NO CONVERGENCE ON PILE CAP";
        // clang-format off
        if (model == 2) {
            ASSERT_EQ(res.size(), 2u + 3u + 3u + 2u);
            EXPECT_EQ(res[1], "         N       FORCE,KIP     VERT. DISP,IN    HOR. DISP Y,IN    ROTATION Z,RAD");
            EXPECT_EQ(res[2], "         1              0.25000 ");
            EXPECT_EQ(res[3], std::string(29, ' ') + "       0.00000           0.25000           0.00000     ");
            EXPECT_EQ(res[4], noconv);
            EXPECT_EQ(res[6], "         N           S12               S22               S32");
            EXPECT_EQ(res[7], "                    IN/KIP            IN/KIP           RAD/KIP");
            EXPECT_EQ(res[8], "         1              0.00000           1.00000           0.00000     ");
            EXPECT_EQ(res[9], noconv);
        } else {
            ASSERT_EQ(res.size(), 3u + 3u + 3u + 2u);
            EXPECT_EQ(res[1], "         N     FORCE,KIP");
            EXPECT_EQ(res[2], "               DISP X,IN      DISP Y,IN      DISP Z,IN      ROT X,RAD      ROT Y,RAD      ROT Z,RAD");
            EXPECT_EQ(res[3], "         1        0.25000 ");
            EXPECT_EQ(res[4], "                  0.00000        0.25000        0.00000        0.00000        0.00000        0.00000 ");
            EXPECT_EQ(res[5], noconv);
            EXPECT_EQ(res[7], "         N         S12            S22            S32            S42            S52            S62");
            EXPECT_EQ(res[8], "                IN/KIP         IN/KIP         IN/KIP        RAD/KIP        RAD/KIP        RAD/KIP");
            EXPECT_EQ(res[9], "         1        0.00000        1.00000        0.00000        0.00000        0.00000        0.00000 ");
            EXPECT_EQ(res[10], noconv);
        }
        // clang-format on
        // The summary: the flexibility table, its header in the plane layout in both models.
        ASSERT_EQ(sum.size(), 5u);
        EXPECT_EQ(sum[1].substr(0, 32), "         N           S12        ");
        EXPECT_EQ(sum[2], res[res.size() - 3]);
        EXPECT_EQ(sum[3], res[res.size() - 2]);
        EXPECT_EQ(sum[4], noconv);
        ASSERT_EQ(compact.size(), 2u);
        std::vector<double> c0 = {1, 250.0, 0.25};
        for (int k = 0; k < n; ++k)
            c0.push_back(ld1[k + 1]);
        EXPECT_EQ(numbers(compact[0]), c0);
        std::vector<double> c1(static_cast<std::size_t>(n + 3), 0.0);
        c1[0] = -2;
        EXPECT_EQ(numbers(compact[1]), c1);
    }
}

// Channel 12 holding fewer record pairs than the point's levels (a level that wrote none): the
// rows end with a warning, the flexibility table keeps its headers and the rows read, and the run
// cannot end as completed.
TEST_F(DofEstimation, PointTablesWithALevelMissing) {
    ASSERT_TRUE(open_channel(kChKPoint, run_file_name(kChKPoint), OpenMode::Output));
    const double ld[4] = {100.0, 0.1, 0.0, 0.0};
    const double s[3] = {0.001, 0.0, 0.0};
    write_dof_record(kChKPoint, 1, ld, 4);
    write_dof_record(kChKPoint, 1, s, 3);
    int hold = 1;
    CAPTBL(2, 1, 3, 2, 3, hold);
    EXPECT_EQ(hold, 0);
    EXPECT_FALSE(channel_open(kChKPoint));
    const std::string log = memory_contents(kChLog);
    EXPECT_NE(log.find("ITEM    : LOAD AND DISPLACEMENT RECORD OF LEVEL 2 OF POINT"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("THE FILE ENDS HERE"), std::string::npos);
    EXPECT_EQ(log.find("LEVEL 3"), std::string::npos);
    EXPECT_EQ(CONSTS.KFILER, 1);
    const Lines sum = out(kChSummary);
    ASSERT_EQ(sum.size(), 4u);
    EXPECT_EQ(numbers(sum[3]), (std::vector<double>{1, 0.001, 0.0, 0.0}));
    EXPECT_EQ(out(kChCompact).size(), 1u);
    // No rows at all: the headers and units lines only.
    for (const int u : {kChCompact, kChResults, kChSummary})
        open_memory(u);
    ASSERT_TRUE(open_channel(kChKPoint, run_file_name(kChKPoint), OpenMode::Output));
    CAPTBL(2, 1, 0, 2, 3, hold);
    EXPECT_EQ(out(kChResults).size(), 2u + 3u);
    EXPECT_EQ(out(kChSummary).size(), 3u);
    EXPECT_EQ(out(kChCompact).size(), 0u);
    // Any other point mode does nothing.
    hold = 1;
    CAPTBL(0, 1, 3, 2, 3, hold);
    EXPECT_EQ(hold, 1);
}

// The cap solutions of the points run on a foundation in place of the piles: force(u) is what
// it carries at the cap displacement u (6 values; the plane model's first 3) and tangent(u) its
// derivative, which the space solution is given (the plane solution takes its tangent by
// differences); in space the piles push back on the cap with -force. The controls of one case of
// the given model, its reports in memory and its other run files in dir.
using Vec = std::vector<double>;
void solve_on(const std::filesystem::path& dir,
              bool plane,
              std::function<Vec(const Vec&)> force,
              std::function<Mat(const Vec&)> tangent) {
    for (const int u :
         {kChLog, kChCompact, kChResults, kChSummary, kChStatus, kChCase, kChIter, kChKPoint})
        open_memory(u);
    for (const int u : {kChWarn, kChProgress, kChStop, kChPileTop})
        FILES.FNAMES(run_file_index(u)) = (dir / ("run" + std::to_string(u))).string();
    CONTRL.IANTYP = plane ? 2 : 3;
    CONSTS.EPS14 = kEps14;
    auto& c = CURCAS;
    c.ICUR = 1;
    c.DTFAC = 1.0;
    c.DTFACMIN = 0.01;
    c.TOLCAP = c.TOLDSP = c.TOLROT = 1e-8;
    c.MAXITF = 20;
    LCASES.NLCASE = 1;
    PILES.NPILE = 0;
    const auto of = [](const FArray1<double, 6>& U, int n) {
        Vec u(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i)
            u[static_cast<std::size_t>(i - 1)] = U(i);
        return u;
    };
    solver_hooks().fvec = [force, of](FArray1<double, 6>& F, const FArray1<double, 6>& U, int&) {
        const Vec f = force(of(U, 6));
        for (int i = 1; i <= 6; ++i)
            F(i) = -f[static_cast<std::size_t>(i - 1)];
    };
    solver_hooks().stiff = [tangent, of](FArray2<double, 6, 6>& S, const FArray1<double, 6>& U,
                                         const FArray1<double, 6>&, int, int, int&) {
        const Mat k = tangent(of(U, 6));
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j)
                S(i, j) = -k[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    };
    solver_hooks().fvec2d = [force](FArray1<double, 3>& F, const FArray1<double, 3>& U, int&) {
        const Vec f = force({U(1), U(2), U(3)});
        for (int i = 1; i <= 3; ++i)
            F(i) = f[static_cast<std::size_t>(i - 1)];
    };
}

// Solves level lev of degree-of-freedom point i under the load p in that degree of freedom.
void solve_level(bool plane, int i, int lev, double p) {
    ANLPTS.IPTMOD = 2;
    ANLPTS.IPOINT = i;
    ANLPTS.ITERC = lev;
    FArray1<double, 6> load{}, pres{}, ures{}, spl{}, spd{};
    load(i) = p;
    FArray1<double, 3> loc{};
    FArray1<int, 6> fl{};
    int series = 0, work = 0, status = 0;
    if (plane)
        CAPSOLV2D(series, work, status, pres, ures, load, spl, spd, loc, fl);
    else
        CAPSOLV(series, work, status, pres, ures, load, spl, spd, loc, fl);
    ASSERT_EQ(status, 0);
}

Vec times(const Mat& k, const Vec& u) {
    Vec f(u.size(), 0.0);
    for (std::size_t i = 0; i < u.size(); ++i)
        for (std::size_t j = 0; j < u.size(); ++j)
            f[i] += k[i][j] * u[j];
    return f;
}

// On a linear foundation the printed stiffness of every level matches the foundation's tangent
// at the origin to 1e-4 relative: each level of each degree of freedom is solved by the cap
// solution (space, and plane with its tangent by differences), which writes the records that
// the stiffness estimation reads back.
TEST_F(DofEstimation, LinearFoundationMatchesTheTangentAtTheOrigin) {
    for (const bool plane : {false, true}) {
        SCOPED_TRACE(plane ? "plane" : "space");
        const Mat& K = plane ? kPlaneK : kSpaceK;
        const int n = static_cast<int>(K.size());
        Mat K6(6, Vec(6, 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                K6[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                    K[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        solve_on(
            dir(), plane, [K6](const Vec& u) { return times(K6, u); },
            [K6](const Vec&) { return K6; });
        open_flex();
        for (int i = 1; i <= n; ++i)
            for (int lev = 1; lev <= 3; ++lev)
                solve_level(plane, i, lev, (i <= 3 ? 1000.0 : 5000.0) * kFactors[lev - 1]);
        EXPECT_EQ(test::lines_of(memory_contents(kChStatus)),
                  Lines(static_cast<std::size_t>(3 * n), "    1 ANALYSIS COMPLETED"));
        CAPFLEX(1, 0, 3, n, 6, ANLPTS.PTLEV);
        const Lines res = out(kChResults);
        for (int lev = 1; lev <= 3; ++lev) {
            SCOPED_TRACE(lev);
            expect_near(printed(res, lev, n, false), K, 1e-4);
        }
        close_all_channels();
    }
}

// A level whose load the foundation cannot carry is given up short of it: its status line says
// how much of the level's load was reached, never that the level completed, and its records on
// channel 12 hold the state reached, its load and its displacement. The foundation is a spring in
// each degree of freedom that carries at most 1500 (u 1E-3 at 1000 while linear), the levels
// 500, 1000 and 3000.
TEST_F(DofEstimation, ALevelBeyondTheFoundationsCapacityIsGivenUpShortOfIt) {
    const double cap = 1500.0;
    const double k = 1.0e6;
    const auto force = [=](const Vec& u) {
        Vec f(u.size());
        for (std::size_t i = 0; i < u.size(); ++i)
            f[i] = cap * std::tanh(k * u[i] / cap);
        return f;
    };
    const auto tangent = [=](const Vec& u) {
        Mat t(u.size(), Vec(u.size(), 0.0));
        for (std::size_t i = 0; i < u.size(); ++i)
            t[i][i] = k / std::pow(std::cosh(k * u[i] / cap), 2);
        return t;
    };
    for (const bool plane : {false, true}) {
        SCOPED_TRACE(plane ? "plane" : "space");
        solve_on(dir(), plane, force, tangent);
        open_flex();
        const double levels[3] = {500.0, 1000.0, 3000.0};
        for (int lev = 1; lev <= 3; ++lev)
            solve_level(plane, 2, lev, levels[lev - 1]);
        const Lines status = test::lines_of(memory_contents(kChStatus));
        ASSERT_EQ(status.size(), 3u);
        EXPECT_EQ(status[0], "    1 ANALYSIS COMPLETED");
        EXPECT_EQ(status[1], "    1 ANALYSIS COMPLETED");
        // The load reached, from the line's F8.2 percentage of the level's load.
        const std::string lead = "    2 SOLUTION AT ";
        const std::string tail = " % OF THE TOTAL LOAD";
        ASSERT_TRUE(status[2].starts_with(lead) && status[2].ends_with(tail)) << status[2];
        const double reached =
            std::stod(status[2].substr(lead.size(), status[2].size() - lead.size() - tail.size())) /
            100.0 * levels[2];
        EXPECT_LT(reached, cap);
        EXPECT_GT(reached, 0.5 * cap);
        // The level's first record on channel 12: its number, the load reached and the
        // displacement that carries it.
        const Lines kpoint = test::lines_of(memory_contents(kChKPoint));
        ASSERT_EQ(kpoint.size(), 6u);
        const Vec row = numbers(kpoint[4]);
        ASSERT_EQ(row.size(), plane ? 5u : 8u);
        EXPECT_EQ(row[0], 3.0);
        EXPECT_NEAR(row[1], reached, 0.005 * levels[2]);
        EXPECT_NEAR(force({row[3]})[0], row[1], 1e-6 * cap);
        close_all_channels();
    }
}

// Every kind of point takes the cap's displacements: under each load component alone (options 1
// to 10), at the factors of the search toward a target (11 and more), at each incremental
// factor. A flexible cap (its slab loaded by the slab deck) and its slab decks give none: a case
// analysed with an estimation is refused where its option stands, and one with incremental
// points where its request stands, for every ICAPFE above 0. A rigid cap and a case not
// analysed are read as before.
using DofEstimationFlexibleCap = test::ReadInFixture;

TEST_F(DofEstimationFlexibleCap, RefusedWhereTheOptionIsRead) {
    const auto flexible = [](const char* icapfe) {
        return std::pair<std::string, std::string>{
            "2 3 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0",
            std::string("2 3 0 ") + icapfe + " 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0"};
    };
    const std::pair<std::string, std::string> slab = {
        "5.0 5.0 1.5 0.0 0.0 0", "5.0 5.0 1.5 0.0 0.0 0\n0.0 0.0 5 5 3.0E7 0.2"};
    const std::string impact = "SHIP IMPACT ALONG Y\n";
    const auto option = [&](const char* rec4) {
        return std::pair<std::string, std::string>{impact + "4 0 0 0 0 0 0 0", impact + rec4};
    };
    const char* s3 = "3, LOAD CASES";
    const std::string none = " NEEDS THE CAP'S DISPLACEMENTS: A FLEXIBLE CAP AND ITS SLAB DECKS "
                             "GIVE NONE";
    const std::string problem =
        "A STIFFNESS ESTIMATION DEGREE OF FREEDOM BY DEGREE OF FREEDOM" + none;
    const std::string toward = "A STIFFNESS ESTIMATION TOWARD A TARGET DISPLACEMENT" + none;
    const std::string pushover = "AN INCREMENTAL (PUSHOVER) ANALYSIS" + none;
    // Record 5 of a case (its name and record 4 before it) asking for incremental points: LCINCR,
    // then the count of factors.
    const auto incremental = [](const std::string& head, const char* rec5) {
        return std::pair<std::string, std::string>{head + "\n1 1 1.0 0 0.0 0.0 0 0 0 0 0",
                                                   head + "\n" + rec5};
    };
    const std::string impact4 = impact + "4 0 0 0 0 0 0 0";
    const std::string permanent = "PERMANENT LOAD\n0 0 0 0 0 0 0 0";
    // Case 2's two incremental factors, every component scaled.
    const std::pair<std::string, std::string> factors = {
        "0.0 800.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0\n0\n0\n0",
        "0.0 800.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0\n0\n0\n2\n0.5\n1.0\n0 0 0 0 0 0 0 0"};
    // Case 2 toward a target: one level, then mode 0, Y, six targets, 5 %, 1 trial, no axial
    // loads, every component scaled.
    const std::pair<std::string, std::string> target = {
        "0.0 800.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0\n0\n0",
        "0.0 800.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0\n0\n13\n1.0\n0.0\n2.0\n0.0\n0.01\n0.0\n0.0\n0.0\n"
        "0.0\n5.0\n1.0\n0.0\n0.0"};
    const std::vector<test::EditedDeck> decks = {
        {"option 1 of case 2 under the slab",
         "space-group",
         {flexible("1"), slab, option("4 1 0 0 0 0 0 0")},
         s3,
         "LOAD CASE 2, LCANOP = 1, ICAPFE = 1",
         "4 1 0 0 0 0 0 0",
         problem},
        {"option 10 of case 1, which asks for the stiffness table, with the slab decks alone",
         "space-group",
         {flexible("2"),
          slab,
          {"PERMANENT LOAD\n0 0 0 0 0 0 0 0", "PERMANENT LOAD\n0 10 1 1 0 0 0 0"}},
         s3,
         "LOAD CASE 1, LCANOP = 10, ICAPFE = 2",
         "0 10 1 1 0 0 0 0",
         problem},
        {"option 5 under a slab of ICAPFE 100",
         "space-group",
         {flexible("100"), slab, option("4 5 0 0 0 0 0 0")},
         s3,
         "LOAD CASE 2, LCANOP = 5, ICAPFE = 100",
         "4 5 0 0 0 0 0 0",
         problem},
        {"option 1 of a case not analysed",
         "space-group",
         {flexible("1"),
          slab,
          {impact + "4 0 0 0 0 0 0 0\n1 1 1.0 0 0.0 0.0 0 0 0 0 0",
           impact + "4 1 0 0 0 0 0 0\n1 1 1.0 0 0.0 0.0 0 1 0 0 0"}},
         nullptr,
         "",
         ""},
        {"option 11 toward a target under the slab",
         "space-group",
         {flexible("1"), slab, option("4 11 0 0 0 0 0 0"), target},
         s3,
         "LOAD CASE 2, LCANOP = 11, ICAPFE = 1",
         "4 11 0 0 0 0 0 0",
         toward},
        {"option 15 toward a target with the slab decks alone",
         "space-group",
         {flexible("2"), slab, option("4 15 0 0 0 0 0 0"), target},
         s3,
         "LOAD CASE 2, LCANOP = 15, ICAPFE = 2",
         "4 15 0 0 0 0 0 0",
         toward},
        {"two incremental factors of case 2 under the slab",
         "space-group",
         {flexible("1"), slab, incremental(impact4, "1 1 1.0 0 0.0 0.0 0 0 0 1 2"), factors},
         s3,
         "LOAD CASE 2, LCINCR = 1, ICAPFE = 1",
         "1 1 1.0 0 0.0 0.0 0 0 0 1 2",
         pushover},
        {"the default incremental factors of case 1 with the slab decks alone",
         "space-group",
         {flexible("2"), slab, incremental(permanent, "1 1 1.0 0 0.0 0.0 0 0 0 3 0")},
         s3,
         "LOAD CASE 1, LCINCR = 3, ICAPFE = 2",
         "1 1 1.0 0 0.0 0.0 0 0 0 3 0",
         pushover},
        {"incremental factors of a case not analysed, under the slab",
         "space-group",
         {flexible("1"), slab, incremental(impact4, "1 1 1.0 0 0.0 0.0 0 1 0 1 2"), factors},
         nullptr,
         "",
         ""},
        {"option 1 under the rigid cap",
         "space-group",
         {option("4 1 0 0 0 0 0 0")},
         nullptr,
         "",
         ""},
        {"option 11 toward a target under the rigid cap",
         "space-group",
         {option("4 11 0 0 0 0 0 0"), target},
         nullptr,
         "",
         ""},
        {"two incremental factors of case 2 under ICAPFE -1, a rigid cap",
         "space-group",
         {flexible("-1"), incremental(impact4, "1 1 1.0 0 0.0 0.0 0 0 0 1 2"), factors},
         nullptr,
         "",
         ""},
        {"option 3 under ICAPFE -1, a rigid cap",
         "space-group",
         {flexible("-1"), option("4 3 0 0 0 0 0 0")},
         nullptr,
         "",
         ""},
    };
    expect_verdicts(decks);
}

} // namespace
} // namespace pc
