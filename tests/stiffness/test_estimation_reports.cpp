// The reports of the estimation toward target displacements: the heading with its units grid,
// the target line of a point by controlled degree of freedom, the point report (loads in kips
// on the results and summary, as held on the compact report) and the matrix at the origin on
// every report, in their order.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "input/input.hpp"
#include "soil/soil.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Lines = std::vector<std::string>;
using Levels = FArray1<double, kMaxPoints>;

// Runs the report writers against channels held in memory and compares the text they leave there,
// mostly column by column. SetUp opens the channels and sets English labels with kips before each
// test; a test then fills the arguments or the shared blocks, calls one writer and reads the
// channels back through lines() and fields(). The first tests drive the writers singly, and the
// last one solves a one-pile cap, so that the point report and the matrix reports appear together
// in their order. Expected matrix values come from the matrix the solver returns, so that test
// checks layout and scaling rather than the stiffness itself.
class EstimationReports : public test::RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        for (int u : {kChLog, kChCompact, kChResults, kChSummary, kChEqK, kChTrace})
            open_memory(u);
        // Unit state is shared by the writers and must stand before any of them runs: the flags in
        // CONTRL and, separately, the labels that UNITLB prepares.
        CONTRL.IUNITS = 1;
        CONTRL.IKIPS = 1;
        UNITLB(1, 1);
    }
    static Lines lines(int u) { return test::lines_of(memory_contents(u)); }
    // Two load factors, then the target mode and the controlled degree of freedom.
    static Levels table(double mode, double dof) {
        // The mode and the degree of freedom sit directly after the load factors, so slots 3 and 4
        // hold only while callers pass a count of 2. The remaining entries stay zero.
        Levels t{};
        t(1) = 0.5;
        t(2) = 1.0;
        t(3) = mode;
        t(4) = dof;
        return t;
    }
    // The reals of a line in fields of width w from column `first` (1-based) on.
    static std::vector<double> fields(const std::string& line, int first, int w, int n) {
        // Stops at the first field that would run past the end of the line, so a short line gives
        // fewer than n values; callers check the size before indexing.
        std::vector<double> v;
        for (int k = 0; k < n; ++k) {
            // Converts the 1-based column to a 0-based offset: with first = 8 and w = 23, the
            // second field (k = 1) starts at offset 7 + 23 = 30.
            const std::size_t at = static_cast<std::size_t>(first - 1 + k * w);
            if (at + static_cast<std::size_t>(w) > line.size()) break;
            // The field is cut out before conversion, so digits of a neighbouring field that
            // touches it are not read in. A blank field reads as 0.
            v.push_back(std::strtod(line.substr(at, static_cast<std::size_t>(w)).c_str(), nullptr));
        }
        return v;
    }
};

TEST_F(EstimationReports, TargetLineByControlledDegreeOfFreedom) {
    const std::string target = "  TARGET =      0.50000";
    const std::string computed = " , COMPUTED =      0.25000";
    struct Case {
        const char* what;
        int iantyp;
        double mode, dof;
        std::string line; // "" : nothing written
    };
    // The same number can name different freedoms: 3 is displacement Z in space but rotation Z in
    // the plane. Rotations carry no unit after either value. In the last case 2.9 must become 2,
    // giving Y; rounding to 3 would give Z.
    const std::vector<Case> cases = {
        {"total applied load: no line", 3, 0.0, 2.0, ""},
        {"X", 3, 1.0, 1.0, "       DISPLACEMENT X," + target + " IN" + computed + " IN "},
        {"Y, plane", 2, 1.0, 2.0, "       DISPLACEMENT Y," + target + " IN" + computed + " IN "},
        {"Z, space", 3, 1.0, 3.0, "       DISPLACEMENT Z," + target + " IN" + computed + " IN "},
        {"3 in the plane is the rotation", 2, 1.0, 3.0,
         "           ROTATION Z," + target + computed + " "},
        {"6 in the plane: rotation Z, no unit", 2, 1.0, 6.0,
         "           ROTATION Z," + target + computed + " "},
        {"RX", 3, 1.0, 4.0, "           ROTATION X," + target + computed + " "},
        {"RY", 3, 1.0, 5.0, "           ROTATION Y," + target + computed + " "},
        {"RZ", 3, 1.0, 6.0, "           ROTATION Z," + target + computed + " "},
        {"no controlled dof: the computed value only", 3, 1.0, 0.0, computed + " IN "},
        {"a dof stored with a fraction is truncated", 3, 2.0, 2.9,
         "       DISPLACEMENT Y," + target + " IN" + computed + " IN "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopening empties the channel, so each case sees only its own line and not those of the
        // cases before it.
        open_memory(kChResults);
        TGTWR(kChResults, 2, c.iantyp, 0.25, 0.5, table(c.mode, c.dof));
        // The case without a line must leave the channel entirely empty, without even a newline.
        EXPECT_EQ(memory_contents(kChResults), c.line.empty() ? "" : c.line + "\n");
    }
}

// The heading of a plane case toward a target deflection, in English units with kips.
TEST_F(EstimationReports, PlaneHeadingAndUnits) {
    CAPKHDR(1, 2);
    // The stiffness units are the load unit of the row over the displacement unit of the column:
    // row 3, column 1 is KIP-IN over IN, which leaves KIP, and row 3, column 3 is KIP-IN/RAD.
    const Lines expect = {
        "",
        "",
        "     * PILE CAP STIFFNESS ESTIMATION *",
        "     - BASED ON TARGET DEFLECTION   ",
        "",
        "    UNITS, LOAD AND DISP",
        "   LOAD         KIP            KIP          KIP-IN",
        "   DISP         IN             IN             RAD",
        "",
        "    UNITS, STIFFNESS",
        "    DOF          1              2              3",
        "      1       KIP/IN         KIP/IN         KIP/RAD",
        "      2       KIP/IN         KIP/IN         KIP/RAD",
        "      3         KIP            KIP        KIP-IN/RAD",
    };
    EXPECT_EQ(lines(kChResults), expect);
    EXPECT_EQ(lines(kChSummary), expect);
    // The compact report and the log get the title without the basis line or the units grids; only
    // the log has a blank line before it.
    EXPECT_EQ(lines(kChCompact), (Lines{"     * PILE CAP STIFFNESS ESTIMATION *"}));
    EXPECT_EQ(lines(kChLog), (Lines{"", "     * PILE CAP STIFFNESS ESTIMATION *"}));
}

// The space heading on the total applied load, SI labels: the moment rows carry force-length
// per length and per rotation.
TEST_F(EstimationReports, SpaceHeadingAndUnits) {
    // Replaces the labels chosen in SetUp and has to precede the heading. CONTRL still holds the
    // English flags, so the SI text expected below comes from this call.
    UNITLB(-1, 0);
    CAPKHDR(0, 3);
    const Lines got = lines(kChResults);
    // Rows 1 to 3 share this text and rows 4 to 6 the next one. The blank in "KN/ M" is part of
    // the expected layout, as the comparison is character by character.
    const std::string f =
        "        KN/ M          KN/ M          KN/ M          KN/RAD         KN/RAD"
        "         KN/RAD";
    const std::string m =
        "          KN             KN             KN         KN- M/RAD      KN- M/RAD"
        "      KN- M/RAD";
    const Lines expect = {
        "",
        "",
        "     * PILE CAP STIFFNESS ESTIMATION *",
        "     - BASED ON TOTAL APPLIED LOAD  ",
        "",
        "    UNITS, LOAD AND DISP",
        "   LOAD          KN             KN             KN           KN- M          KN- M"
        "          KN- M",
        "   DISP          M              M              M             RAD            RAD"
        "            RAD",
        "",
        "    UNITS, STIFFNESS",
        "    DOF          1              2              3              4              5"
        "              6",
        "      1" + f,
        "      2" + f,
        "      3" + f,
        "      4" + m,
        "      5" + m,
        "      6" + m,
    };
    EXPECT_EQ(got, expect);
    EXPECT_EQ(memory_contents(kChSummary), memory_contents(kChResults));
}

// The point report: the equivalent load in kips on the results and summary, in pounds on the
// compact report; the displacements as held everywhere.
TEST_F(EstimationReports, PointReportConvertsOnlyTheReportedLoads) {
    // Both arrays have six entries, but a plane report prints the first three only; the rest stay
    // zero.
    FArray1<double, 6> load{}, disp{};
    load(1) = -125000.0;
    load(2) = 2500.0;
    load(3) = 40000.0;
    disp(1) = 0.125;
    disp(2) = -0.0625;
    disp(3) = 0.001;
    // Load point 1 at factor 0.5, with 0.25 computed against a target of 0.5. The table selects
    // freedom 2, hence the displacement Y line expected below.
    PNTWR(2, 2, 1, 0.5, 0.25, 0.5, table(1.0, 2.0), load, disp);
    const Lines sum = lines(kChSummary);
    ASSERT_EQ(sum.size(), 5u);
    EXPECT_EQ(sum[0], "");
    EXPECT_EQ(sum[1], "       N:    1  FACTOR :    0.5000");
    EXPECT_EQ(sum[2].substr(0, 22), "       DISPLACEMENT Y,");
    // Loads are divided by 1000, -125000 giving -125.000, while the displacements on the next line
    // keep their values.
    EXPECT_EQ(sum[3], "   LOAD       -125.000        2.50000        40.0000 ");
    EXPECT_EQ(sum[4], "   DISP        0.12500     -0.0625000    1.00000E-03 ");
    const Lines res = lines(kChResults);
    // The results carry the same target, load and displacement lines as the summary, without the
    // blank line and the point line that open it there.
    ASSERT_EQ(res.size(), 3u);
    EXPECT_EQ(res[0], sum[2]);
    EXPECT_EQ(res[1], sum[3]);
    EXPECT_EQ(res[2], sum[4]);
    const Lines cmp = lines(kChCompact);
    ASSERT_EQ(cmp.size(), 5u);
    EXPECT_EQ(cmp[0], "        1   N:    1  FACTOR :    0.5000");
    EXPECT_EQ(cmp[1], "       * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *");
    EXPECT_EQ(cmp[3], "       * DISPLACEMENT OF PILE CAP AT ORIGIN *");
    // Seven leading columns come before the first 23-wide field. The values must read back
    // exactly, in pounds and unscaled, which shows that the conversion to kips did not alter what
    // this report prints.
    const std::vector<double> l = fields(cmp[2], 8, 23, 3);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], -125000.0);
    EXPECT_EQ(l[1], 2500.0);
    EXPECT_EQ(l[2], 40000.0);
    EXPECT_EQ(cmp[2].size(), 7u + 3u * 23u + 1u);
    const std::vector<double> d = fields(cmp[4], 8, 23, 3);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[2], 0.001);
}

// The order of the reports of one point and the layouts of the matrix on each: channel 24 as
// held, the results and summary in kips after the point report, the compact diagonal and rows.
TEST_F(EstimationReports, MatrixReportsOfAPoint) {
    CONTRL.IANTYP = 2;
    // One vertical pile at the origin on one segment: its chain terms are the matrix.
    PILES.NPILE = 1;
    PILES.IPPROP(1) = 1;
    PILES.PNUM(1) = 1.0;
    // Code 2 is a fixed head, so the rotational terms of the chain are kept and the matrix has a
    // third diagonal term to report.
    PILES.ICONZ(1) = 2;
    PPROPS.NSEGP(1) = 1;
    PPROPS.HSEG(1) = 10.0;
    PPROPS.PLENG(1) = 10.0;
    PPROPS.NPSEC(1) = 1;
    PSECT.SECTOP(1, 1) = 0.0;
    PSECT.SECBOT(1, 1) = 10.0;
    PSECT.EIZT(1, 1) = PSECT.EIZB(1, 1) = 1.0e6;
    // Set only once the section count, bounds and rigidities of the property are in place.
    set_section_sentinels(1);
    PILENODE.SNODE(1, 2) = PILENODE.ZNODE(1, 2) = 10.0;
    // Head spring 500 and tip spring 800. The chain alone gives a lateral head term of 500 plus
    // 800 in series with 3EI/L^3 = 3e6/1000 = 3000, that is 500 + 631.6 = 1131.6.
    EQSPR.SEQNOD(1, 1) = 500.0;
    EQSPR.SEQNOD(1, 2) = 800.0;
    EQSPR.SEQAX(1) = 3.0e5;
    // The level table and the computed and target displacements are not arguments of CAPTSTF; it
    // takes them from these blocks, so they must be filled before the call.
    ANLPTS.PTLEV = table(1.0, 2.0);
    TGTSRC.CMPDSP = 0.25;
    TGTSRC.TGTDSP = 0.5;
    FArray1<double, 6> load{}, disp{};
    load(1) = -1000.0;
    FArray2<double, 6, 6> k{};
    int status = 0;
    CAPTSTF(status, 0, 2, 1, 0.5, load, disp, k);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(k(1, 1), 3.0e5);

    const Lines eqk = lines(kChEqK);
    ASSERT_EQ(eqk.size(), 4u);
    EXPECT_EQ(eqk[0], "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
    // The rows hold the matrix unscaled. The tolerance is relative to the entry, so a zero entry
    // must read back as exactly zero.
    for (int i = 1; i <= 3; ++i) {
        const std::string& row = eqk[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.size(), 5u + 3u * 19u + 1u);
        const std::vector<double> v = fields(row, 6, 19, 3);
        ASSERT_EQ(v.size(), 3u);
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(v[static_cast<std::size_t>(j - 1)], k(i, j), 1e-5 * std::fabs(k(i, j)))
                << i << "," << j;
    }

    for (int u : {kChResults, kChSummary}) {
        SCOPED_TRACE(u);
        const Lines r = lines(u);
        const std::size_t start = u == kChSummary ? 2 : 0; // the point line
        // Three lines of the point report, a blank and a title, then the column heading and three
        // rows: 9 lines on the results, 11 on the summary with its two opening lines.
        ASSERT_EQ(r.size(), start + 3 + 2 + 4);
        EXPECT_EQ(r[start].substr(0, 22), "       DISPLACEMENT Y,");
        EXPECT_EQ(r[start + 1].substr(0, 7), "   LOAD");
        EXPECT_EQ(r[start + 3], "");
        // The two channels share the layout but not the wording of the title.
        EXPECT_EQ(r[start + 4], u == kChResults
                                    ? "          * EQUIVALENT STIFFNESS MATRIX AT ORIGIN *"
                                    : "          * EQV. STIFFNESS MATRIX AT ORIGIN *");
        EXPECT_EQ(r[start + 5], "    DOF          1              2              3");
        for (int i = 1; i <= 3; ++i) {
            const std::string& row = r[start + 5 + static_cast<std::size_t>(i)];
            EXPECT_EQ(row.substr(0, 7), "      " + std::to_string(i));
            EXPECT_EQ(row.size(), 7u + 3u * 15u + 1u);
            const std::vector<double> v = fields(row, 8, 15, 3);
            ASSERT_EQ(v.size(), 3u);
            // All entries are scaled by 1000, the moment terms too: the axial 3.0e5 must appear as
            // 300.
            for (int j = 1; j <= 3; ++j)
                EXPECT_NEAR(v[static_cast<std::size_t>(j - 1)], k(i, j) / 1000.0,
                            1e-5 * std::fabs(k(i, j) / 1000.0))
                    << i << "," << j;
        }
    }

    const Lines c = lines(kChCompact);
    // Five lines of the point report, then the diagonal on one line and the three full rows, with
    // no title between them.
    ASSERT_EQ(c.size(), 5u + 4u);
    const std::string& diag = c[5];
    // The diagonal line is blank where the rows below it carry their number, so both start their
    // 22-wide fields at column 15.
    EXPECT_EQ(diag.substr(0, 14), std::string(14, ' '));
    EXPECT_EQ(diag.size(), 14u + 3u * 22u + 1u);
    for (int i = 1; i <= 3; ++i) {
        // These wider fields carry more digits than the other reports, so the tolerance is 1e-7
        // here instead of 1e-5.
        EXPECT_NEAR(fields(diag, 15, 22, 3)[static_cast<std::size_t>(i - 1)], k(i, i),
                    1e-7 * k(i, i));
        const std::string& row = c[5 + static_cast<std::size_t>(i)];
        EXPECT_EQ(row.substr(0, 14), "         " + std::to_string(i) + "    ");
        const std::vector<double> v = fields(row, 15, 22, 3);
        ASSERT_EQ(v.size(), 3u);
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(v[static_cast<std::size_t>(j - 1)], k(i, j), 1e-7 * std::fabs(k(i, j)));
    }
    // Only the opening line of the trace is fixed here; whatever follows it is left unchecked.
    EXPECT_EQ(lines(kChTrace).front(), "     NPILES=    1");
}

} // namespace
} // namespace pc
