// The ends of the cap solutions at the points of the stiffness estimations: the degree-of-freedom
// records of channels 12 and 11 (layout, zero load, no solution, a pile condition after accepted
// steps), the target-displacement test with the equivalent stiffness on channel 23, and the
// incremental point of the plane model. The foundation is a spring matrix in place of the piles.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/cap_fixture.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Vec3 = FArray1<double, 3>;
using Mat6 = FArray2<double, 6, 6>;
using Lines = std::vector<std::string>;

// The record's integer and reals, read back.
struct Record {
    int n = 0;
    std::vector<double> x;
};
std::vector<Record> records(int unit) {
    std::vector<Record> out;
    for (const auto& l : test::lines_of(memory_contents(unit))) {
        std::istringstream in(l);
        Record r;
        in >> r.n;
        double v = 0.0;
        while (in >> v)
            r.x.push_back(v);
        out.push_back(r);
    }
    return out;
}

using test::solve6;
using test::vec;

// Springs in place of the piles: the piles push back on the cap with -K u (space) or carry
// k u (plane, diagonal); from evaluation fail_after on every evaluation that moves the cap
// beyond u_limit in the first component raises the pile condition 1.
class EstimationEnds : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        CONTRL.IUNITS = 2;
        CONTRL.IANTYP = 3;
        CONSTS.EPS14 = kEps14;
        test::one_cap_case(1e-6, 20);
        CURCAS.TOLDSP = 1e-6;
        CURCAS.TOLROT = 1e-6;
        PILES.NPILE = 0;
        ANLPTS.NPOINT = 2;
        ANLPTS.IPOINT = 1;
        ANLPTS.ITERC = 1;
        for (const int u : {kChLog, kChResults, kChFlex, kChKPoint, kChPileStf})
            open_memory(u);
        K = test::spring_matrix();
        solver_hooks().fvec = [this](Vec6& F, const Vec6& U, int&) {
            if (CONTRL.KFLAG != 0) kflags.push_back(CONTRL.KFLAG);
            test::spring_forces(F, K, U);
            if (U(1) > u_limit) SOLFLG.ICOND = 1;
        };
        solver_hooks().stiff = [this](Mat6& S, const Vec6& U, const Vec6&, int, int, int&) {
            test::spring_tangent(S, K, U);
        };
        solver_hooks().fvec2d = [this](Vec3& F, const Vec3& U, int&) {
            if (CONTRL.KFLAG != 0) kflags.push_back(CONTRL.KFLAG);
            for (int i = 1; i <= 3; ++i)
                F(i) = k2[i - 1] * U(i);
            // Past the peak the vertical reaction falls with the settlement.
            const double up = peak / k2[0];
            if (peak > 0.0 && U(1) > up) F(1) = peak - 0.5 * k2[0] * (U(1) - up);
            if (U(1) > u_limit) SOLFLG.ICOND = 1;
        };
        report_hooks().envewr = [this](int, int) { ++case_reports; };
        report_hooks().envewr2d = [this](int, int) { ++case_reports; };
    }

    int run(const Vec6& P, bool plane = false) {
        CONTRL.IANTYP = plane ? 2 : 3;
        int series = 0, work = 0, status = 0;
        Vec6 load = P, spl{}, spd{};
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        pres.fill(0.0);
        ures.fill(0.0);
        if (plane)
            CAPSOLV2D(series, work, status, pres, ures, load, spl, spd, loc, fl);
        else
            CAPSOLV(series, work, status, pres, ures, load, spl, spd, loc, fl);
        EXPECT_EQ(CONTRL.KFLAG, 0);
        return status;
    }

    Mat6 K{};
    double k2[3] = {2e6, 5e4, 3e8};
    double u_limit = 1e30;
    double peak = 0.0; // vertical capacity of the plane springs, 0: none
    std::vector<int> kflags;
    int case_reports = 0;
    Vec6 pres{}, ures{};
};

// The one layout of the records: 5 blanks, the level in 5 columns, 2 blanks, then each real in
// 18 columns (scale factor 1 for the exponent form) and 3 blanks; the reader takes them back.
TEST(DofRecordLayout, FieldsAndReadBack) {
    open_memory(kChFlex);
    const double v[3] = {0.0012345, -2.5e-7, 1.0e5};
    write_dof_record(kChFlex, -12, v, 3);
    EXPECT_EQ(memory_contents(kChFlex), "       -12      1.23450000E-03   " // G18.8, 1P: E form
                                        "   -2.50000000E-07   "
                                        "     100000.00    \n"); // F form; no trailing 3X
    const std::string text = memory_contents(kChFlex);
    open_memory(kChFlex, text);
    int level = 0, line = 0;
    double back[3] = {};
    ASSERT_EQ(read_dof_record(kChFlex, level, back, 3, line), DofRecord::Ok);
    EXPECT_EQ(level, -12);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(back[k], v[k]) << k;
    close_all_channels();
}

// A degree-of-freedom level in both models: the load and displacement record, the flexibility
// column (the displacements undivided when the point's own component carries no load), and the
// same column on channel 11; the status line and no output pass.
TEST_F(EstimationEnds, DofLevelRecordsTheLoadTheDisplacementAndTheColumn) {
    struct Case {
        const char* name;
        bool plane;
        int dof;
        Vec6 P;
    };
    const std::vector<Case> cases{
        {"space, loaded dof", false, 2, vec({0, 500.0, 0, 0, 0, 0})},
        {"space, dof without load", false, 4, vec({0, 500.0, 0, 0, 0, 0})},
        {"plane, loaded dof", true, 3, vec({0, 0, 2.0e4})},
        {"plane, dof without load", true, 1, vec({0, 300.0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int u : {kChFlex, kChKPoint, kChStatus})
            open_memory(u);
        ANLPTS.IPTMOD = 2;
        ANLPTS.IPOINT = c.dof;
        ANLPTS.ITERC = 3;
        kflags.clear();
        case_reports = 0;
        ASSERT_EQ(run(c.P, c.plane), 0);
        const int n = c.plane ? 3 : 6;
        std::vector<double> U(static_cast<std::size_t>(n));
        if (c.plane) {
            for (int i = 0; i < 3; ++i)
                U[static_cast<std::size_t>(i)] = c.P(i + 1) / k2[i];
        } else {
            const Vec6 u = solve6(K, c.P);
            for (int i = 0; i < 6; ++i)
                U[static_cast<std::size_t>(i)] = u(i + 1);
        }
        const double pd = c.P(c.dof);
        const double div = pd == 0.0 ? 1.0 : pd;
        const auto r12 = records(kChKPoint);
        const auto r11 = records(kChFlex);
        ASSERT_EQ(r12.size(), 2u);
        ASSERT_EQ(r11.size(), 1u);
        for (const auto* r : {&r12[0], &r12[1], &r11[0]})
            EXPECT_EQ(r->n, 3);
        ASSERT_EQ(r12[0].x.size(), static_cast<std::size_t>(n + 1));
        ASSERT_EQ(r12[1].x.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(r12[0].x[0], pd);
        for (int i = 0; i < n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            const double tol = 1e-7 * std::fabs(U[ui]) + 1e-20;
            EXPECT_NEAR(r12[0].x[ui + 1], U[ui], tol) << i;
            EXPECT_NEAR(r12[1].x[ui], U[ui] / div, tol / std::fabs(div)) << i;
            EXPECT_EQ(r11[0].x[ui], r12[1].x[ui]) << i;
        }
        EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
        EXPECT_TRUE(kflags.empty());
        EXPECT_EQ(case_reports, 0);
    }
}

// A level whose first step never converged: -N and zeros on channel 12, the unit vector of the
// degree of freedom on channel 11. A level that ends in a pile condition after an accepted step:
// the records of the accepted (partial) state, so that every level has its set.
TEST_F(EstimationEnds, EveryLevelWritesOneRecordSetAlsoWithoutASolution) {
    for (const bool plane : {false, true}) {
        for (const bool after_accepted : {false, true}) {
            SCOPED_TRACE(std::string(plane ? "plane" : "space") +
                         (after_accepted ? ", after an accepted step" : ", first step"));
            for (const int u : {kChFlex, kChKPoint, kChStatus})
                open_memory(u);
            ANLPTS.IPTMOD = 2;
            ANLPTS.IPOINT = 1;
            ANLPTS.ITERC = 2;
            CURCAS.DTFAC = 0.5;
            CURCAS.DTFACMIN = 0.1;
            const Vec6 P = vec({1000.0, 0, 0, 0, 0, 0});
            const double u_half = plane ? 500.0 / k2[0] : solve6(K, vec({500.0}))(1);
            u_limit = after_accepted ? u_half * 1.01 : 0.0; // above the tangent's steps
            ASSERT_EQ(run(P, plane), 0);
            const int n = plane ? 3 : 6;
            const auto r12 = records(kChKPoint);
            const auto r11 = records(kChFlex);
            ASSERT_EQ(r12.size(), 2u);
            ASSERT_EQ(r11.size(), 1u);
            EXPECT_EQ(memory_contents(kChStatus), "    6 NO CONVERGENCE ON PILES   \n");
            if (!after_accepted) {
                EXPECT_EQ(r12[0].n, -2);
                EXPECT_EQ(r12[1].n, -2);
                EXPECT_EQ(r12[0].x, std::vector<double>(static_cast<std::size_t>(n + 1), 0.0));
                EXPECT_EQ(r12[1].x, std::vector<double>(static_cast<std::size_t>(n), 0.0));
                std::vector<double> e(static_cast<std::size_t>(n), 0.0);
                e[0] = 1.0;
                EXPECT_EQ(r11[0].n, 2);
                EXPECT_EQ(r11[0].x, e);
            } else {
                EXPECT_EQ(r12[0].n, 2);
                EXPECT_EQ(r11[0].n, 2);
                EXPECT_EQ(r12[0].x[0], 500.0);
                EXPECT_NEAR(r12[0].x[1], u_half, 1e-7 * u_half);
                EXPECT_NEAR(r11[0].x[0], u_half / 500.0, 1e-7 * u_half / 500.0);
            }
        }
    }
}

// The target test, called as the solution calls it: an error of exactly the tolerance (and a
// zero target within it as an absolute difference) is accepted; beyond it the point is
// repeated with status line 10; the last trial of the search is accepted whatever its error.
TEST_F(EstimationEnds, TargetTestAcceptsTheToleranceAndTheLastTrial) {
    struct Case {
        const char* name;
        int ktgst;
        double computed, target, tol;
        bool accepted;
        int ktgst_after;
        const char* log;
    };
    const double above = std::nextafter(0.75, 1.0);
    const std::vector<Case> cases{
        {"error equal to the tolerance", 2, 0.75, 0.5, 50.0, true, 0,
         "     STIFFNESS ESTIMATION,  COMPUTED DEF.:      0.7500 TARGET DEF.:      0.5000 "
         "ERROR(%):     50.0000"},
        {"error above the tolerance", 2, above, 0.5, 50.0, false, 2, " ERROR(%):     50.0000"},
        {"zero target, absolute difference", 2, 0.004, 0.0, 1.0, true, 0, " ERROR(%):      0.4000"},
        {"zero target reached", 2, 0.0, 0.0, 1.0, true, 0, " ERROR(%):      0.0000"},
        {"last trial", 1, 3.0, 1.0, 1.0, true, 1,
         "     STIFFNESS ESTIMATION,  MAX. ITER. REACHED,  COMPUTED DEF.:      3.0000 TARGET "
         "DEF.:      1.0000 ERROR(%):    200.0000"},
        {"accepted without a test", 3, 3.0, 1.0, 1.0, true, 0, ""},
        {"no test", 0, 3.0, 1.0, 1.0, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int u : {kChLog, kChStatus, kChPileStf})
            open_memory(u);
        kflags.clear();
        auto& T = TGTSRC;
        T.KESTIM = 1;
        T.KTGST = c.ktgst;
        T.IDOFTG = 2;
        T.TGTDSP = c.target;
        T.TOLTGT = c.tol;
        T.CMPDSP = -99.0;
        Vec6 U = vec({0.1, c.computed, 0, 0, 0, 0}), P = vec({7.0, 8.0}), PF{}, UF{};
        Mat6 S{};
        int status = 0;
        const bool ends = target_point_handshake(PF, UF, P, U, S, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(T.KTGST, c.ktgst_after);
        EXPECT_EQ(PF(2), 8.0);
        EXPECT_EQ(UF(2), c.computed);
        const std::string log = memory_contents(kChLog);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        if (c.ktgst > 0) {
            EXPECT_EQ(T.CMPDSP, c.computed);
        }
        const std::string st = memory_contents(kChStatus);
        const std::string f23 = memory_contents(kChPileStf);
        if (c.ktgst <= 0) {
            EXPECT_FALSE(ends);
            EXPECT_EQ(st, "");
            EXPECT_EQ(f23, "");
        } else if (c.accepted) {
            EXPECT_TRUE(ends);
            EXPECT_EQ(st, "    1 ANALYSIS COMPLETED\n");
            EXPECT_EQ(test::lines_of(f23).size(), 7u);
            EXPECT_EQ(kflags, std::vector<int>{2});
        } else {
            EXPECT_TRUE(ends);
            EXPECT_EQ(st, "    10 ANALYSIS COMPLETED\n");
            EXPECT_EQ(f23, "");
            EXPECT_TRUE(kflags.empty());
        }
    }
}

// An accepted target point through the whole solution: the rows on channel 23 are the tangent
// of the last iteration as the pile sums gave it (the tangent of the pile forces on the cap:
// -K for springs that push back with -K u, K for the plane's k u), and no output pass runs.
TEST_F(EstimationEnds, AcceptedTargetPointWritesTheSolversTangent) {
    for (const bool plane : {false, true}) {
        SCOPED_TRACE(plane ? "plane" : "space");
        for (const int u : {kChStatus, kChPileStf})
            open_memory(u);
        kflags.clear();
        case_reports = 0;
        TGTSRC.KESTIM = 1;
        TGTSRC.KTGST = 3;
        TGTSRC.IDOFTG = 1;
        ASSERT_EQ(run(vec({1000.0, 200.0, 300.0}), plane), 0);
        const Lines l = test::lines_of(memory_contents(kChPileStf));
        const int n = plane ? 3 : 6;
        ASSERT_EQ(l.size(), static_cast<std::size_t>(n + 1));
        EXPECT_EQ(l[0], "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
        for (int i = 1; i <= n; ++i) {
            const std::string& row = l[static_cast<std::size_t>(i)];
            // Each row ends with one blank.
            ASSERT_EQ(row.size(), static_cast<std::size_t>(5 + 19 * n + 1));
            for (int j = 1; j <= n; ++j) {
                const double v =
                    std::stod(row.substr(static_cast<std::size_t>(5 + 19 * (j - 1)), 19));
                const double want = plane ? (i == j ? k2[i - 1] : 0.0) : -K(i, j);
                // The plane tangent is a central difference of the springs: exact to rounding.
                EXPECT_NEAR(v, want, plane ? 1e-6 * std::fabs(k2[i - 1]) : 0.0) << i << "," << j;
            }
        }
        EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
        EXPECT_EQ(kflags, std::vector<int>{2});
        EXPECT_EQ(case_reports, 0);
        EXPECT_EQ(TGTSRC.KTGST, 0);
        EXPECT_NEAR(TGTSRC.CMPDSP, ures(1), 0.0);
    }
}

// An incremental point of the plane model: the load of the accepted state and its displacement
// handed back and reported with the point's factor; short of the full load the status line says
// how far the point came, never "ANALYSIS COMPLETED".
TEST_F(EstimationEnds, PlaneIncrementalPointReportsTheAcceptedState) {
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "partial" : "full load");
        for (const int u : {kChStatus, kChCompact, kChSummary})
            open_memory(u);
        kflags.clear();
        case_reports = 0;
        ANLPTS.IPUSH = 1;
        ANLPTS.IPOINT = 1;
        ANLPTS.PTPUSH(1) = 0.5;
        CURCAS.DTFAC = 0.5;
        CURCAS.DTFACMIN = 0.1;
        const Vec6 P = vec({1000.0, 200.0, 3000.0});
        peak = partial ? 800.0 : 0.0;
        ASSERT_EQ(run(P, true), 0);
        const double t = partial ? 0.75 : 1.0;
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(pres(i), t * P(i)) << i;
            EXPECT_NEAR(ures(i), pres(i) / k2[i - 1], 1e-6 * std::fabs(pres(i) / k2[i - 1])) << i;
        }
        EXPECT_EQ(memory_contents(kChStatus),
                  partial ? "    2 SOLUTION AT    75.00 % OF THE TOTAL LOAD\n"
                          : "    1 ANALYSIS COMPLETED\n");
        EXPECT_EQ(kflags, std::vector<int>{1});
        EXPECT_NE(memory_contents(kChSummary).find("FACTOR :    0.5000"), std::string::npos);
        EXPECT_EQ(case_reports, 0);
    }
}

} // namespace
} // namespace pc
