// The plane cap solution: a linear group against K^-1 P, a battered pair and a row of like piles
// under their loads, the stepping with halving and the partial load, the ends of a solution
// (status lines, no output pass after a failure, the output pass's status before the report),
// the envelope of the cap, and the example deck through the front end.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/status.hpp"
#include "input/input.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"
#include "tests/pile/lateral_fixture.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;
using Vec3 = FArray1<double, 3>;
using Vec6 = FArray1<double, 6>;
using Mat3 = FArray2<double, 3, 3>;

Vec3 vec3(double a, double b, double c) {
    Vec3 v;
    v(1) = a;
    v(2) = b;
    v(3) = c;
    return v;
}

double norm3(const Vec3& v) { return std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3)); }

// Lines of a memory channel that contain the text.
std::vector<std::string> lines_with(int unit, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& l : test::lines_of(memory_contents(unit)))
        if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
}

class PlaneCap : public test::LateralModel {
  protected:
    void SetUp() override {
        test::LateralModel::SetUp();
        CONTRL.IANTYP = 2;
        auto& k = CURCAS;
        k.ICUR = 1;
        k.DTFAC = 1.0;
        k.DTFACMIN = 0.01;
        k.TOLCAP = 1e-4;
        k.MAXITF = 100;
        k.IPRINT = 0;
        LCASES.NLCASE = 1;
        ANLPTS.NPOINT = 1;
        ANLPTS.IPOINT = 1;
        ENVFLG.IENVIN = 1;
        UNITLB(1, 0);
        for (const int ch : {kChCompact, kChSummary, kChStatus, kChIter, kChCase})
            open_memory(ch);
        // The scratch files that the solution opens by name: the warnings of each evaluation,
        // the pile-top file of the output pass.
        for (const int ch : {kChWarn, kChPileTop})
            FILES.FNAMES(run_file_index(ch)) = "run" + std::to_string(ch);
        report_hooks().envewr2d = [this](int series, int which) {
            ++reports;
            EXPECT_EQ(series + which, 0);
            EXPECT_EQ(CONTRL.KFLAG, 1);
        };
    }

    // Row p: head at depth x and horizontal position y, batter angle b, like piles n.
    static void row(int p, double x, double y, double b, double n = 1.0) {
        auto& t = PILES;
        if (t.NPILE < p) t.NPILE = p;
        t.IPPROP(p) = 1;
        t.PCORX(p) = t.PTOPX(p) = x;
        t.PCORY(p) = t.PTOPY(p) = y;
        t.PGRND(p) = 0.0;
        t.PALPHA(p) = b;
        t.PBATT(p) = b;
        t.PNUM(p) = n;
        t.PAXF(p) = 1.0;
        t.ICONZ(p) = 2;
        t.ILSCRV(p) = 1;
        PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
    }
    // The user load-settlement curve 1 of every row.
    static void head_curve(const std::vector<double>& d, const std::vector<double>& f) {
        LSUSR.NLSUPT(1) = static_cast<int>(d.size());
        for (std::size_t k = 0; k < d.size(); ++k) {
            LSUSR.LSUDSP(1, static_cast<int>(k) + 1) = d[k];
            LSUSR.LSULOD(1, static_cast<int>(k) + 1) = f[k];
        }
    }
    // Elastic subgrade, an elastic pile ten characteristic lengths long, straight head curves.
    void linear_soil() {
        const double k = 1000.0, ei = 4e10;
        length_ = 10.0 / std::pow(k / (4.0 * ei), 0.25);
        subgrade(0.0, 3.0 * length_, k, k);
        section(length_, 60, 1.0, ei, ei);
        head_curve({-0.05, 0.05}, {-5e4, 5e4});
    }
    // Soft clay over sand (kN, m), a 0.6 m pile of 20 m, a nonlinear head curve.
    void clay_over_sand() {
        CONTRL.IUNITS = 2;
        layers({{1, 0.0, 4.0, 25.0, 8.0, 0.01}, {4, 4.0, 30.0, 0.0, 10.0, 0.0, 0.0, 2e4, 35.0}});
        const double ei = 3e7 * 3.14159265358979 * std::pow(0.6, 4.0) / 64.0;
        section(20.0, 40, 0.6, ei, ei);
        head_curve({-0.05, 0.0, 0.02, 0.1}, {-800.0, 0.0, 1500.0, 2500.0});
    }

    // One solution of the load (FX, FY, MZ); U from the cap's envelope, which the ordinary end
    // sets from the accepted state.
    struct Solved {
        int status = 0;
        Vec3 U{}, P{};
        Vec6 load{};
    };
    Solved solve(const Vec3& P) {
        Solved r;
        for (int i = 1; i <= 3; ++i)
            r.load(i) = P(i);
        r.load(6) = P(3);
        Vec6 pres{}, ures{}, spl{}, spd{};
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        int series = 0, work_word = 0;
        ENVFLG.IENVIN = 1;
        CAPSOLV2D(series, work_word, r.status, pres, ures, r.load, spl, spd, loc, fl);
        for (int i = 1; i <= 3; ++i) {
            r.P(i) = ENVMIN.ENVCAPMN(i);
            r.U(i) = ENVMIN.ENVCAPMN(6 + i);
        }
        EXPECT_EQ(CONTRL.KFLAG, 0);
        return r;
    }
    // The foundation's tangent at U by central differences of the force sum.
    static Mat3 tangent_at(const Vec3& U, double h) {
        Mat3 K;
        for (int j = 1; j <= 3; ++j) {
            Vec3 up = U, um = U, fp, fm;
            up(j) += h;
            um(j) -= h;
            int status = 0;
            FVEC2D(fp, up, status);
            FVEC2D(fm, um, status);
            EXPECT_EQ(status, 0);
            for (int i = 1; i <= 3; ++i)
                K(i, j) = (fp(i) - fm(i)) / (2.0 * h);
        }
        return K;
    }

    int reports = 0;
    double length_ = 0.0;
};

// A linear foundation: the solution is K^-1 P, found by the first Newton step and accepted at
// the second iteration; the load vector is left as it came. The loads are kept small enough for
// the axial forces' effect on bending (the one nonlinearity left) to stay near 1e-5.
TEST_F(PlaneCap, LinearGroupGivesTheInverseStiffnessTimesTheLoadAtTheSecondIteration) {
    linear_soil();
    row(1, 1e-3, -40.0, 0.25);
    row(2, 1e-3, 0.0, 0.0);
    row(3, 1e-3, 45.0, -0.1);
    for (int p = 1; p <= 3; ++p)
        PILES.PGRND(p) = -1e-3;
    set_pile_segments();
    const Vec3 P = vec3(900.0, 300.0, 3e4);
    Mat3 K = tangent_at(vec3(0.0, 0.0, 0.0), 1e-4);
    int singular = 0;
    MATINV(K.data(), 3, 3, singular);
    ASSERT_EQ(singular, 0);
    Vec3 want;
    TRANS3(want.data(), K.data(), P.data(), 1);

    const Solved r = solve(P);
    ASSERT_EQ(r.status, 0);
    ASSERT_GT(std::fabs(want(2)), 1e-5);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(r.U(i), want(i), 1e-4 * std::fabs(want(i))) << i;
    // The load at the origin is the full load, and the piles carry it.
    Vec3 f;
    int status = 0;
    FVEC2D(f, r.U, status);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(r.P(i), P(i));
        EXPECT_NEAR(f(i), P(i), 1e-5 * norm3(P)) << i;
    }
    // PLOAD as it came, bit for bit.
    EXPECT_EQ(std::memcmp(
                  r.load.data(),
                  [&] {
                      Vec6 v{};
                      for (int i = 1; i <= 3; ++i)
                          v(i) = P(i);
                      v(6) = P(3);
                      return v;
                  }()
                      .data(),
                  sizeof(double) * 6),
              0);
    EXPECT_EQ(lines_with(kChLog, "ITERATION    2").size(), 1u);
    EXPECT_TRUE(lines_with(kChLog, "ITERATION    3").empty());
    EXPECT_EQ(lines_with(kChResults, "NUMBER OF ITERATIONS =   2").size(), 1u);
    EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(ENVFLG.IENVIN, 2);
}

// A battered pair mirrored about the vertical through the origin under a vertical load: the cap
// settles without moving sideways or turning.
TEST_F(PlaneCap, BatteredPairUnderVerticalLoadNeitherMovesSidewaysNorTurns) {
    clay_over_sand();
    for (const double b : {0.15, 0.3}) {
        SCOPED_TRACE(b);
        row(1, 0.0, -1.2, b);
        row(2, 0.0, 1.2, -b);
        set_pile_segments();
        const Solved r = solve(vec3(1200.0, 0.0, 0.0));
        ASSERT_EQ(r.status, 0);
        ASSERT_GT(r.U(1), 1e-4);
        EXPECT_LE(std::fabs(r.U(2)), 1e-9 * r.U(1));
        EXPECT_LE(std::fabs(r.U(3)), 1e-9 * r.U(1));
        // The two rows carry the same axial force.
        EXPECT_NEAR(PILERES.PTRES(1, 4), PILERES.PTRES(2, 4),
                    1e-9 * std::fabs(PILERES.PTRES(1, 4)));
    }
}

// A row standing for three like piles under three times the load moves as one pile under the
// load, and each of its piles carries that pile's forces.
TEST_F(PlaneCap, RowOfThreeLikePilesCarriesThreeTimesOnePilesLoadAtTheSameDisplacement) {
    clay_over_sand();
    const Vec3 P = vec3(500.0, 60.0, -40.0);
    row(1, 0.0, 0.5, 0.1);
    set_pile_segments();
    const Solved one = solve(P);
    ASSERT_EQ(one.status, 0);
    std::array<double, 6> top{};
    for (int c = 1; c <= 6; ++c)
        top[static_cast<std::size_t>(c - 1)] = PILERES.PTRES(1, c);
    PILES.PNUM(1) = 3.0;
    const Solved three = solve(vec3(3.0 * P(1), 3.0 * P(2), 3.0 * P(3)));
    ASSERT_EQ(three.status, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(three.U(i), one.U(i), 1e-9 * norm3(one.U)) << i;
        EXPECT_NEAR(three.P(i), 3.0 * one.P(i), 1e-12 * norm3(P)) << i;
    }
    for (int c = 1; c <= 6; ++c)
        EXPECT_NEAR(PILERES.PTRES(1, c), top[static_cast<std::size_t>(c - 1)],
                    1e-8 * std::fabs(top[static_cast<std::size_t>(c - 1)]) + 1e-12)
            << c;
    Vec3 f;
    int status = 0;
    FVEC2D(f, three.U, status);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(f(i), 3.0 * P(i), 1e-4 * norm3(P)) << i;
}

// One vertical pile whose head curve turns soft past a knee: with one iteration allowed a step
// that crosses the knee fails and is halved; below the smallest step the solution reports the
// fraction reached. The retry after a step cut down to land on the full load stays above the
// accepted fraction (0.95 after 0.9, where halving back from 1.0 would give 0.85).
TEST_F(PlaneCap, FailedStepsAreHalvedAndThePartialLoadIsReported) {
    struct Case {
        double dtfac, dtfacmin, knee; // knee: the fraction of the load where the curve turns
        std::vector<std::string> fractions;
        const char* percent;
    };
    const std::vector<Case> cases{
        {0.2, 0.15, 0.7, {"0.2000", "0.4000", "0.6000", "0.8000"}, "   60.00"},
        {0.3,
         0.05,
         0.97,
         {"0.3000", "0.6000", "0.9000", "1.0000", "0.9500", "1.0000", "0.9750"},
         "   95.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        for (const int ch : {kChLog, kChResults, kChSummary, kChStatus, kChCompact})
            open_memory(ch);
        linear_soil();
        head_curve({-1.0, 0.0, 0.01, 2.0}, {-1e6, 0.0, 1e4, 1e4 + 1.99e4});
        row(1, 0.0, 0.0, 0.0);
        set_pile_segments();
        CURCAS.DTFAC = c.dtfac;
        CURCAS.DTFACMIN = c.dtfacmin;
        CURCAS.MAXITF = 1;
        const double P = 1e4 / c.knee;
        const Solved r = solve(vec3(P, 0.0, 0.0));
        ASSERT_EQ(r.status, 0);
        std::vector<std::string> steps;
        for (const auto& l : lines_with(kChLog, "STEP "))
            steps.push_back(l.substr(l.find("TCUR ") + 9, 6));
        EXPECT_EQ(steps, c.fractions);
        EXPECT_EQ(
            lines_with(kChLog, "PILE CAP DISPL DOES NOT CONVERGE AFTER,    1  ITERATIONS").size(),
            1u);
        const std::string pct = c.percent;
        EXPECT_EQ(memory_contents(kChStatus),
                  "    2 SOLUTION AT " + pct + " % OF THE TOTAL LOAD\n");
        for (const int ch : {kChResults, kChSummary}) {
            const auto w = lines_with(ch, "COULD NOT GET SOLUTION");
            ASSERT_EQ(w.size(), 1u) << ch;
            EXPECT_EQ(w[0],
                      "     ** WARNING **    VARNO COULD NOT GET SOLUTION FOR 100% OF THE LOAD");
            const auto f = lines_with(ch, "RESULTS ARE FOR");
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(f[0],
                      std::string(20, ' ') + "  RESULTS ARE FOR " + pct + "% OF THE TOTAL LOAD");
        }
        // The results are those of the accepted fraction, its load with its displacement.
        const double t = std::atof(c.percent) / 100.0;
        EXPECT_NEAR(r.P(1), t * P, 1e-9 * P);
        EXPECT_NEAR(r.U(1), t * P / 1e6, 1e-6 * t * P / 1e6);
        EXPECT_EQ(reports, 1);
        reports = 0;
    }
}

// The plane solution against the space model's force sum: the same rows as space piles in the
// plane Z = 0, displaced as the plane cap (UX, UY, RZ), push back on the cap with the load
// (space: the force on the cap, P + FVEC = 0) and nothing out of the plane. A sign error in
// either twin shows here.
TEST_F(PlaneCap, PlaneEquilibriumIsAnEquilibriumOfTheSpaceModel) {
    constexpr double kHalfPi = 1.57079632679489661923;
    clay_over_sand();
    const std::array<std::array<double, 3>, 3> at{
        {{0.0, -1.5, 0.2}, {0.0, 0.0, 0.0}, {0.3, 1.8, -0.1}}};
    for (int p = 1; p <= 3; ++p) {
        const auto& a = at[static_cast<std::size_t>(p - 1)];
        row(p, a[0], a[1], a[2]);
    }
    set_pile_segments();
    const Vec3 P = vec3(1500.0, 120.0, -90.0);
    const Solved r = solve(P);
    ASSERT_EQ(r.status, 0);
    ASSERT_GT(std::fabs(r.U(2)), 1e-4);

    // The space model's view of the same rows: no twist, head fixed about both axes.
    TRUSR.NTRUPT(1) = 2;
    TRUSR.TRUROT(1, 1) = -0.01;
    TRUSR.TRUROT(1, 2) = 0.01;
    TRUSR.TRUTOR(1, 1) = -50.0;
    TRUSR.TRUTOR(1, 2) = 50.0;
    for (int p = 1; p <= 3; ++p) {
        auto& t = PILES;
        t.PCORZ(p) = 0.0;
        t.PALPHA(p) = 0.0;
        t.PBETA(p) = kHalfPi - t.PBATT(p);
        t.PTHETA(p) = 0.0;
        t.ICONY(p) = 2;
        t.ITRCRV(p) = 1;
    }
    CONTRL.IANTYP = 3;
    Vec6 u{}, f{};
    u(1) = r.U(1);
    u(2) = r.U(2);
    u(6) = r.U(3);
    int status = 0;
    FVEC(f, u, status);
    ASSERT_EQ(status, 0);
    // The two lateral solutions close on their own paths: agreement to the closure.
    const double scale = norm3(P);
    EXPECT_NEAR(f(1), -P(1), 1e-6 * scale);
    EXPECT_NEAR(f(2), -P(2), 1e-6 * scale);
    EXPECT_NEAR(f(6), -P(3), 1e-6 * scale);
    for (const int i : {3, 4, 5})
        EXPECT_NEAR(f(i), 0.0, 1e-6 * scale) << i;

    // The plane piles' head values of the plane solution's output pass.
    std::array<std::array<double, 6>, 3> plane_top{};
    for (int p = 1; p <= 3; ++p)
        for (int c = 1; c <= 6; ++c)
            plane_top[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(c - 1)] =
                PILERES.PTRES(p, c);
    // Both twins solve the same foundation: the space solution of (FX, FY, MZ) reaches the plane
    // solution's displacement and the same pile-top displacements and forces, and moves nothing
    // out of the plane.
    Vec6 load{}, pres{}, ures{}, spl{}, spd{};
    FArray1<double, 3> loc{};
    FArray1<int, 6> fl{};
    load(1) = P(1);
    load(2) = P(2);
    load(6) = P(3);
    int series = 0, work_word = 0;
    status = 0;
    ENVFLG.IENVIN = 1;
    CAPSOLV(series, work_word, status, pres, ures, load, spl, spd, loc, fl);
    ASSERT_EQ(status, 0);
    Vec6 us{};
    for (int i = 1; i <= 6; ++i)
        us(i) = ENVMIN.ENVCAPMN(6 + i);
    const double ulen = std::fabs(r.U(1)) + std::fabs(r.U(2));
    EXPECT_NEAR(us(1), r.U(1), 1e-4 * ulen);
    EXPECT_NEAR(us(2), r.U(2), 1e-4 * ulen);
    EXPECT_NEAR(us(6), r.U(3), 1e-4 * std::fabs(r.U(3)));
    for (const int i : {3, 4, 5})
        EXPECT_NEAR(us(i), 0.0, 1e-6 * ulen) << i;
    // Pile tops: plane columns (UX, UY, RZ, FX, FY, MZ) against space (1, 2, 6, 7, 8, 12).
    const int space_col[6] = {1, 2, 6, 7, 8, 12};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const auto& t = plane_top[static_cast<std::size_t>(p - 1)];
        ASSERT_GT(std::fabs(t[3]), 0.1 * P(1) / 3.0); // every row carries its share
        ASSERT_GT(std::fabs(t[4]), 0.0);
        for (int c = 0; c < 6; ++c) {
            const double size = c < 3 ? ulen : scale;
            EXPECT_NEAR(PILERES.PTRES(p, space_col[c]), t[static_cast<std::size_t>(c)],
                        (c == 2 ? 1e-3 : 1e-4) * (c == 2 ? std::fabs(t[2]) + 1e-12 : size))
                << "column " << c + 1;
        }
    }
}

// ---- The ends of a solution, on a foundation of the test's own: F = K U with K diagonal, a
// condition or a status where the case asks for one.

class PlaneEnds : public PlaneCap {
  protected:
    void SetUp() override {
        PlaneCap::SetUp();
        PILES.NPILE = 1;
        solver_hooks().fvec2d = [this](Vec3& F, const Vec3& U, int& ISTAT) {
            ++evaluations;
            for (int i = 1; i <= 3; ++i)
                F(i) = k[i - 1] * U(i);
            if (CONTRL.KFLAG == 1) {
                ++output_passes;
                if (output_status != 0) ISTAT = output_status;
            }
            if (condition != 0) SOLFLG.ICOND = condition;
        };
    }
    std::array<double, 3> k{2e6, 5e4, 3e8};
    int condition = 0;
    int output_status = 0;
    int evaluations = 0;
    int output_passes = 0;
};

TEST_F(PlaneEnds, EachEndWritesItsStatusLineAndOnlyAnAcceptedStateHasAnOutputPass) {
    struct Case {
        const char* name;
        std::array<double, 3> k;
        int condition;
        int output_status;
        double dtfac;
        const char* status_line; // the status file
        int passes;              // output passes
        int reports;             // calls of the case report
        int status;
    };
    const std::vector<Case> cases{
        {"linear", {2e6, 5e4, 3e8}, 0, 0, 1.0, "    1 ANALYSIS COMPLETED", 1, 1, 0},
        {"no lateral stiffness",
         {2e6, 0.0, 0.0},
         0,
         0,
         1.0,
         "    7 SINGULAR STIFFNESS MATRIX ",
         0,
         0,
         0},
        {"no closure", {2e6, 5e4, 3e8}, 1, 0, 1.0, "    6 NO CONVERGENCE ON PILES   ", 0, 0, 0},
        {"no step",
         {2e6, 5e4, 3e8},
         0,
         0,
         1.5,
         "    2 SOLUTION AT     0.00 % OF THE TOTAL LOAD",
         1,
         1,
         0},
        {"status in the output pass",
         {2e6, 5e4, 3e8},
         0,
         kStatusPileBelowLayers2D,
         1.0,
         "    1 ANALYSIS COMPLETED",
         1,
         0,
         kStatusPileBelowLayers2D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int ch : {kChLog, kChResults, kChSummary, kChStatus, kChCompact, kChCase})
            open_memory(ch);
        k = c.k;
        condition = c.condition;
        output_status = c.output_status;
        output_passes = 0;
        reports = 0;
        CURCAS.DTFAC = c.dtfac;
        const Solved r = solve(vec3(1e4, 500.0, 2e3));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(memory_contents(kChStatus), std::string(c.status_line) + "\n");
        EXPECT_EQ(output_passes, c.passes);
        EXPECT_EQ(reports, c.reports);
        // TABLE L only with an output pass; the envelope only with a report.
        EXPECT_EQ(lines_with(kChResults, "* TABLE L *").size(), static_cast<std::size_t>(c.passes));
        EXPECT_EQ(ENVFLG.IENVIN, c.reports == 1 ? 2 : 1);
    }
}

// A linear foundation that the full load turns by a third of a radian: each step that converges
// beyond the small rotations of the analysis (0.1 rad) is not accepted, with a warning, and is
// halved as a failing step; the solution ends at the largest fraction that the halvings reach
// within the bound (0.296875 after 0.25 and 0.28125; the next halving below the smallest factor),
// with the load and the displacement of that fraction. So in a load case, and in a trial of the
// search toward a target, whose point it ends without its factor.
TEST_F(PlaneEnds, ACapTurnedBeyondTheSmallRotationsEndsAtTheLastStateWithinThem) {
    const Vec3 full = vec3(0.002, 0.01, 1.0 / 3.0);
    for (const bool trial : {false, true}) {
        SCOPED_TRACE(trial ? "a trial of the search toward a target" : "a load case");
        for (const int ch : {kChLog, kChResults, kChStatus})
            open_memory(ch);
        test::target_trial(trial);
        const Solved r = solve(vec3(k[0] * full(1), k[1] * full(2), k[2] * full(3)));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(lines_with(kChLog, "TCUR ").size(), 10u);
        EXPECT_EQ(lines_with(kChLog, "THE STEP IS NOT ACCEPTED").size(), 7u);
        EXPECT_EQ(lines_with(kChLog,
                             std::string(trial ? "LOAD CASE 1, ESTIMATION POINT 1, TRIAL 2, "
                                               : "LOAD CASE 1, ") +
                                 "LOAD STEP 1 AT 100.00 % OF THE LOAD: THE CAP TURNS 0.33333 RAD, "
                                 "ABOVE 0.10000 RAD")
                      .size(),
                  1u);
        EXPECT_EQ(memory_contents(kChStatus), "    2 SOLUTION AT    29.69 % OF THE TOTAL LOAD\n");
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(r.U(i), 0.296875 * full(i), 1e-7) << i;
        EXPECT_EQ(TGTSRC.KTGST, trial ? -1 : 0);
    }
}

// A singular tangent warns on the results report and the runtime log, halves the step down to
// the smallest and gives up without a further message.
TEST_F(PlaneEnds, SingularTangentWarnsAndHalvesTheStep) {
    k = {2e6, 0.0, 0.0};
    CURCAS.DTFACMIN = 0.2;
    solve(vec3(1e4, 500.0, 2e3));
    const std::string warning = "     ** WARNING **  DETERMINANT OF STIFFNESS MATRIX IS ZERO";
    // Fractions 1, 0.5, 0.25: three steps tried, three warnings each way.
    EXPECT_EQ(lines_with(kChResults, warning).size(), 3u);
    EXPECT_EQ(lines_with(kChLog, warning).size(), 3u);
    EXPECT_EQ(lines_with(kChLog, "STEP ").size(), 3u);
    EXPECT_TRUE(lines_with(kChLog, "DOES NOT CONVERGE").empty());
}

// A force of the piles that is not a finite number ends the run at that iteration as a result
// that is not a number, with a warning naming the case, the step and the iteration.
TEST_F(PlaneEnds, AForceThatIsNotFiniteEndsTheRunAsNotANumber) {
    k = {std::nan(""), 5e4, 3e8};
    EXPECT_EQ(solve(vec3(1e4, 500.0, 2e3)).status, kStatusNotFinite);
    EXPECT_EQ(output_passes, 0);
    for (const int u : {kChLog, kChResults}) {
        EXPECT_EQ(
            lines_with(u, "LOAD CASE 1, LOAD STEP 1, ITERATION 1 OF THE CAP SOLUTION:").size(), 1u);
        EXPECT_EQ(
            lines_with(u, "THE OUT-OF-BALANCE FORCE ON THE CAP IS NOT A FINITE NUMBER").size(), 1u);
    }
}

// An increment that overflows (cofactors beyond the doubles over a determinant that is not
// small) fails the step as a singular tangent does; no value that is not a number reaches the
// iteration log or the reports.
TEST_F(PlaneEnds, AnIncrementThatIsNotFiniteFailsTheStepAsSingular) {
    k = {1e200, 1e200, 1e-300};
    CURCAS.DTFACMIN = 0.2;
    EXPECT_EQ(solve(vec3(0.0, 0.0, 1.0)).status, 0);
    const std::string warning = "     ** WARNING **  DETERMINANT OF STIFFNESS MATRIX IS ZERO";
    EXPECT_EQ(lines_with(kChResults, warning).size(), 3u);
    EXPECT_EQ(output_passes, 0);
    for (const int u : {kChLog, kChResults}) {
        EXPECT_TRUE(lines_with(u, "NaN").empty()) << u;
        EXPECT_TRUE(lines_with(u, "Infinity").empty()) << u;
    }
}

// The progress file holds the record of the last iteration: the case or combination and the
// threads, then the step, the fraction and the iteration in the form of the point analysed.
TEST_F(PlaneEnds, ProgressRecordOfTheLastIteration) {
    FILES.FNAMES(run_file_index(kChProgress)) = "run.progress";
    THREAD.NTHRCAS = 3;
    THREAD.NTHRMAX = 8;
    LCOMBS.NLCOMB = 4;
    struct Case {
        int series, npoint, ipoint, estim;
        const char* second;
    };
    const std::vector<Case> cases{
        {0, 1, 1, 0, " STEP:    1 TCUR:    1.0000 ITERATION:    2"},
        {1, 1, 1, 0, " STEP:    1 TCUR:    1.0000 ITERATION:    2"},
        {0, 3, 2, 0, " DOF:  2/  5 STEP:    1 TCUR:    1.0000 ITERATION:    2"},
        {0, 3, 3, 0, " STEP:    1 TCUR:    1.0000 ITERATION:    2"},
        {0, 3, 1, 1, " POINT:  1/  5 STEP:    1 TCUR:    1.000 ITERATION:    2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        ANLPTS.NPOINT = c.npoint;
        ANLPTS.IPOINT = c.ipoint;
        ANLPTS.ITERC = 5;
        TGTSRC.KESTIM = c.estim;
        Vec6 load{}, pres{}, ures{}, spl{}, spd{};
        load(1) = 1e4;
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        int series = c.series, work_word = 0, status = 0;
        CAPSOLV2D(series, work_word, status, pres, ures, load, spl, spd, loc, fl);
        const std::string first = c.series == 1 ? "- ANALYSIS FOR LOAD COMB   1/  4 ( 3/ 8 proc.)"
                                                : "- ANALYSIS FOR LOAD CASE   1/  1 ( 3/ 8 proc.)";
        EXPECT_EQ(file("run.progress"), first + "\n" + c.second + "\n\n");
    }
}

// A stop request ends the solution with status 4 before the next force evaluation.
TEST_F(PlaneEnds, StopRequestEndsBeforeTheNextEvaluation) {
    FILES.FNAMES(run_file_index(kChStop)) = "run.stop";
    test::write_file(dir() / "run.stop", "1\n");
    const Solved r = solve(vec3(1e4, 500.0, 2e3));
    EXPECT_EQ(r.status, kStatusStop);
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(memory_contents(kChStatus), "");
}

// The iteration's tangent comes from central differences of the force sum at the steps of the
// unit system, about UCAP, one component at a time and in a fixed order.
TEST_F(PlaneEnds, TangentIsTheCentralDifferenceOfTheForceSum) {
    std::vector<Vec3> at;
    solver_hooks().fvec2d = [&at](Vec3& F, const Vec3& U, int&) {
        at.push_back(U);
        F(1) = 1e6 * U(1);
        F(2) = 1e5 * U(2) + 2e5 * U(3);
        F(3) = 2e5 * U(2) + 4e8 * U(3);
    };
    for (const int units : {1, 2}) {
        SCOPED_TRACE(units);
        at.clear();
        open_memory(kChLog);
        CONTRL.IUNITS = units;
        CURCAS.MAXITF = 1;
        solve(vec3(1e3, 20.0, 0.0));
        // Seven evaluations per iteration: the main one, then -h e1, -h e2, -h e3, +h e1, +h e2,
        // +h e3 about it.
        ASSERT_GE(at.size(), 7u);
        const double h = units == 2 ? static_cast<double>(2.54e-7f) : static_cast<double>(1e-5f);
        const double hr = static_cast<double>(1e-8f);
        const std::array<std::array<double, 3>, 6> steps{
            {{-h, 0, 0}, {0, -h, 0}, {0, 0, -hr}, {h, 0, 0}, {0, h, 0}, {0, 0, hr}}};
        for (std::size_t e = 0; e < 6; ++e)
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(at[e + 1](i), at[0](i) + steps[e][static_cast<std::size_t>(i - 1)])
                    << e << " " << i;
        EXPECT_EQ(lines_with(kChLog, "ITERATION    2").size(), 1u);
    }
}

// A step that fails at once on a pile condition (after the first step was accepted, the p-y
// curves of a pile stop short of its tip: ICOND 5) counts as one that ran out of iterations, as
// in the space solution: the reports give the limit plus one, not the iteration that failed.
TEST_F(PlaneEnds, AStepThatFailsAtOnceCountsTheIterationLimitPlusOne) {
    for (const int ch : {kChLog, kChResults})
        open_memory(ch);
    CURCAS.DTFAC = 0.5;
    CURCAS.DTFACMIN = 0.2;
    CURCAS.MAXITF = 7;
    solver_hooks().fvec2d = [this](Vec3& F, const Vec3& U, int&) {
        for (int i = 1; i <= 3; ++i)
            F(i) = k[i - 1] * U(i);
        if (U(1) > 3e-3) SOLFLG.ICOND = 5; // beyond 60 % of the load's settlement
    };
    const Solved r = solve(vec3(1e4, 500.0, 2e3));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_with(kChLog, "P-Y CURVES DO NOT EXTEND LENGTH OF PILE(S)").size(), 1u);
    EXPECT_EQ(lines_with(kChResults, "NUMBER OF ITERATIONS =   8").size(), 1u);
    EXPECT_EQ(lines_with(kChLog, "NUMBER OF GLOBAL ITERATIONS =    8").size(), 1u);
}

// Load-increment factors that cannot step the load to its end are refused before any step, as
// the space solution refuses them (a smallest factor of 0 would halve a failing step about 1075
// times): status 39 and a warning naming the case, no status line, no report, no evaluation.
TEST_F(PlaneEnds, AnIncrementFactorThatCannotAdvanceIsRefused) {
    for (const auto& [f, fmin] :
         {std::pair{0.0, 0.01}, std::pair{-0.5, 0.01}, std::pair{0.5, 0.0}, std::pair{0.5, -1.0}}) {
        SCOPED_TRACE(std::to_string(f) + " " + std::to_string(fmin));
        for (const int ch : {kChLog, kChResults, kChStatus})
            open_memory(ch);
        LCASES.LCKIND(1) = 0;
        CONTRL.ICAPOP = 0;
        ANLPTS.IPTMOD = ANLPTS.IPUSH = 0;
        TGTSRC.KESTIM = 0;
        CURCAS.DTFAC = f;
        CURCAS.DTFACMIN = fmin;
        evaluations = output_passes = reports = 0;
        const Solved r = solve(vec3(1e4, 500.0, 2e3));
        EXPECT_EQ(r.status, kStatusInputInconsistent);
        EXPECT_EQ(memory_contents(kChStatus), "");
        EXPECT_EQ(reports, 0);
        EXPECT_EQ(output_passes, 0);
        EXPECT_EQ(evaluations, 0);
        const auto l = test::lines_of(memory_contents(kChLog));
        ASSERT_EQ(l.size(), 4u);
        EXPECT_EQ(l[1], std::string(29, ' ') + "**** WARNING ****");
        EXPECT_EQ(l[2].substr(0, 40), "     LOAD CASE 1: LOAD INCREMENT FACTOR ");
        EXPECT_EQ(l[3], "     EXPECTED BOTH ABOVE 0");
    }
}

// Bearing and pull-out warnings counted in the last evaluation: their blocks, ICOND 3, and the
// three lines of each warning copied from the warnings scratch to the results report and the
// runtime log, each 256 characters long; the case still reports its results.
TEST_F(PlaneEnds, PileWarningsOfTheLastEvaluationAreCopiedToTheReports) {
    FILES.FNAMES(run_file_index(kChWarn)) = "run.warn";
    solver_hooks().fvec2d = [](Vec3& F, const Vec3& U, int&) {
        for (int i = 1; i <= 3; ++i)
            F(i) = 1e6 * U(i);
        if (SOLFLG.KWARN != 1) return;
        for (const char* what : {"BEARING", "BEARING", "PULL OUT"})
            for (int l = 1; l <= 3; ++l)
                write_record(kChWarn, std::string(what) + " LINE " + std::to_string(l));
        SOLFLG.NWBEAR += 2;
        SOLFLG.NWPULL += 1;
    };
    const Solved r = solve(vec3(1e4, 500.0, 2e3));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(SOLFLG.ICOND.load(), 3);
    EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
    const auto results = test::lines_of(memory_contents(kChResults));
    const std::vector<std::string> block = {
        "",
        "     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!",
        std::string(20, ' ') + "AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN",
        std::string(20, ' ') + "MAXIMUM DISPLACEMENT DEFINED IN LOAD-SETTLEMENT CURVE",
        "",
        "     ** WARNING **  SOME PILES, MAY FAIL IN PULL OUT!",
        std::string(20, ' ') + "AXIAL DISPLACEMENT ESTIMATED IS SMALLER THAN",
        std::string(20, ' ') + "MINIMUM DISPLACEMENT DEFINED IN LOAD-SETTLEMENT CURVE"};
    EXPECT_NE(std::search(results.begin(), results.end(), block.begin(), block.end()),
              results.end());
    for (const int ch : {kChResults, kChLog}) {
        const auto copied = lines_with(ch, " LINE ");
        ASSERT_EQ(copied.size(), 9u) << ch;
        EXPECT_EQ(copied[0].size(), 256u);
        EXPECT_EQ(copied[0].substr(0, 14), "BEARING LINE 1");
        EXPECT_EQ(copied[8].substr(0, 15), "PULL OUT LINE 3");
    }
    EXPECT_EQ(lines_with(kChLog, "MAY FAIL IN").size(), 2u);
    EXPECT_TRUE(lines_with(kChLog, "ESTIMATED IS").empty());
    EXPECT_EQ(reports, 1);
}

// The warnings scratch read back short of the records of the warnings counted leaves them out of
// the reports: a warning names the file, and the run ends with 40 (KFILER).
TEST_F(PlaneEnds, WarningsThatTheScratchDoesNotHoldEndTheRunWith40) {
    for (const int records : {3, 2, 0}) {
        SCOPED_TRACE(records);
        CONSTS.KFILER = 0;
        open_memory(kChResults);
        solver_hooks().fvec2d = [records](Vec3& F, const Vec3& U, int&) {
            for (int i = 1; i <= 3; ++i)
                F(i) = 1e6 * U(i);
            if (SOLFLG.KWARN != 1) return;
            for (int l = 1; l <= records; ++l)
                write_record(kChWarn, "PULL OUT LINE " + std::to_string(l));
            SOLFLG.NWPULL += 1;
        };
        ASSERT_EQ(solve(vec3(1e4, 500.0, 2e3)).status, 0);
        const int short_of = records < 3 ? 1 : 0;
        EXPECT_EQ(CONSTS.KFILER, short_of);
        EXPECT_EQ(lines_with(kChResults, " LINE ").size(), static_cast<std::size_t>(records));
        EXPECT_EQ(lines_with(kChResults, "A RUN FILE HOLDS FEWER RECORDS THAN THE RUN WROTE TO IT:")
                      .size(),
                  static_cast<std::size_t>(short_of));
    }
}

// With reduction factors for closely spaced piles the results and the summary report print the
// factors of every pile before TABLE L, the compact report its own rows.
TEST_F(PlaneEnds, ReductionFactorTableOfEveryPile) {
    PILES.NPILE = 2;
    PYMULT.PMULT(1) = 0.85;
    PYMULT.YMULT(1) = 1.0;
    PYMULT.PMULT(2) = 0.625;
    PYMULT.YMULT(2) = 1.25;
    for (const int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        for (const int ch : {kChResults, kChSummary, kChCompact})
            open_memory(ch);
        CONTRL.PYMODE = mode;
        solve(vec3(1e4, 500.0, 2e3));
        for (const int ch : {kChResults, kChSummary}) {
            const auto l = test::lines_of(memory_contents(ch));
            ASSERT_GE(l.size(), 8u);
            // Blanks that only position (nX) at the end of a line write nothing.
            const std::vector<std::string> want =
                mode == 3 ? std::vector<std::string>{"",
                                                     "       REDUCTION FACTORS FOR CLOSELY-SPACED "
                                                     "PILE VARNOS",
                                                     "       USING A PREDEFINED MOVEMENT"}
                          : std::vector<std::string>{"",
                                                     "       REDUCTION FACTORS FOR CLOSELY-SPACED "
                                                     "PILE VARNOS",
                                                     "       ESTIMATED USING MOVEMENT IN THE "
                                                     "DIRECTION OF PILE CAP DISPLACEMENTS",
                                                     ""};
            EXPECT_EQ(
                std::vector<std::string>(l.begin(), l.begin() + static_cast<long>(want.size())),
                want);
            const std::size_t at = want.size();
            EXPECT_EQ(l[at], "            VARNO NO     P-FACTOR     Y-FACTOR        ");
            EXPECT_EQ(l[at + 1], "");
            EXPECT_EQ(l[at + 2], std::string(12, ' ') + "    1" + std::string(5, ' ') +
                                     real_field(12, 4, 0.85, -3).text + " " +
                                     real_field(12, 4, 1.0, -3).text + " ");
            EXPECT_EQ(l[at + 3], std::string(12, ' ') + "    2" + std::string(5, ' ') +
                                     real_field(12, 4, 0.625, -3).text + " " +
                                     real_field(12, 4, 1.25, -3).text + " ");
        }
        const auto c = test::lines_of(memory_contents(kChCompact));
        ASSERT_GE(c.size(), 3u);
        EXPECT_EQ(c[0], "       *REDUCTION FACTORS FOR CLOSELY-SPACED PILE*");
        EXPECT_EQ(c[2], fmt_i(2, 10) + "    " + real_field(18, 8, 0.625, -7).text + "    " +
                            real_field(18, 8, 1.25, -7).text + " ");
    }
}

TEST(CapEnvelope, FirstSolutionOfASeriesSetsTheEnvelopeThenSignedExtremes) {
    reset_blocks();
    ENVMIN.ENVCAPMN.fill(-99.0);
    ENVMAX.ENVCAPMX.fill(99.0);
    ENVFLG.IENVIN = 1;
    ENVCAP2D(vec3(1.0, -2.0, 3.0), vec3(0.1, -0.2, 0.3));
    ENVFLG.IENVIN = 2;
    ENVCAP2D(vec3(-4.0, 1.0, 3.5), vec3(0.05, -0.4, 0.31));
    const std::array<double, 12> mn{-4.0, -2.0, 3.0, -99.0, -99.0, -99.0,
                                    0.05, -0.4, 0.3, -99.0, -99.0, -99.0};
    const std::array<double, 12> mx{1.0, 1.0,  3.5,  99.0, 99.0, 99.0,
                                    0.1, -0.2, 0.31, 99.0, 99.0, 99.0};
    for (int e = 1; e <= 12; ++e) {
        EXPECT_EQ(ENVMIN.ENVCAPMN(e), mn[static_cast<std::size_t>(e - 1)]) << e;
        EXPECT_EQ(ENVMAX.ENVCAPMX(e), mx[static_cast<std::size_t>(e - 1)]) << e;
    }
    reset_blocks();
}

// ---- The example deck through the front end

using test::command_output;

// Both load cases and the combination are solved to their cap results and reported; the run
// completes.
TEST(PlaneExample, RunsThroughTheFrontEndToTheCapResults) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "plane.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    int rc = 0;
    command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " >/dev/null 2>&1", rc);
    const fs::path run = tmp.path() / "plane.run";
    EXPECT_EQ(rc, kStatusOk);
    const auto status = test::lines_of(test::read_file(run / "plane.status"));
    int completed = 0;
    for (const auto& l : status)
        if (l == "    1 ANALYSIS COMPLETED") ++completed;
    EXPECT_EQ(completed, 3) << test::read_file(run / "plane.status");
    const std::string results = test::read_file(run / "plane.results");
    std::size_t tables = 0;
    for (std::size_t at = results.find("* TABLE L *"); at != std::string::npos;
         at = results.find("* TABLE L *", at + 1))
        ++tables;
    EXPECT_EQ(tables, 5u); // the two cases, the combination, the two envelopes of the cases
    EXPECT_NE(results.find("* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *"), std::string::npos);
    // The case reports take the case's print option: the piles have their blocks.
    EXPECT_NE(results.find("* PILE VARNO *"), std::string::npos);
    const std::string log = test::read_file(run / "plane.log");
    EXPECT_EQ(log.find("FOUNDATION EQUILIBRIUM SOLUTION"), std::string::npos);
    EXPECT_EQ(log.find(" IN THIS BUILD"), std::string::npos);
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    EXPECT_NE(log.find("ANALYSIS COMPLETED"), std::string::npos);
}

// The example with its cap embedded (the load model of its passive resistance, the ground 3 ft
// above the pile heads): the dead load only settles the symmetric group, so the cap does not
// move sideways, turns not and meets no passive resistance, and every analysis completes; the
// wind pushes the cap, which meets the soil in front of it.
TEST(PlaneExample, AnEmbeddedCapSettlesUnderTheDeadLoadWithoutPassiveResistance) {
    test::TempDir tmp;
    std::string text = test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat");
    ASSERT_EQ(test::replace_lines(text, {{"1 2 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0",
                                          "1 2 1 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0"},
                                         {"0.0 -4.5 -14.036 0.0", "0.0 -4.5 -14.036 -3.0"},
                                         {"0.0 0.0 0.0 0.0", "0.0 0.0 0.0 -3.0"},
                                         {"0.0 4.5 14.036 0.0", "0.0 4.5 14.036 -3.0"},
                                         {"0.0 15.0", "-3.0 15.0"}}),
              "");
    const fs::path deck = tmp.path() / "plane.dat";
    test::write_file(deck, text);
    int rc = 0;
    command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " >/dev/null 2>&1", rc);
    EXPECT_EQ(rc, kStatusOk);
    const fs::path run = tmp.path() / "plane.run";
    const auto status = test::lines_of(test::read_file(run / "plane.status"));
    EXPECT_EQ(std::count(status.begin(), status.end(), "    1 ANALYSIS COMPLETED"), 3);
    // The rows after the compact report's headings: the dead load case's, then the wind's.
    const auto compact = test::lines_of(test::read_file(run / "plane.compact"));
    const auto rows_after = [&compact](const std::string& heading) {
        std::vector<std::vector<double>> rows;
        for (std::size_t k = 0; k + 1 < compact.size(); ++k) {
            if (compact[k] != heading) continue;
            std::vector<double> v(3, -1.0);
            std::sscanf(compact[k + 1].c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]);
            rows.push_back(v);
        }
        return rows;
    };
    const auto disp = rows_after("     * DISPLACEMENT OF PILE CAP AT ORIGIN *");
    const auto passive = rows_after("     * PASSIVE RESISTANCE IN PILE CAP *");
    ASSERT_GE(disp.size(), 2u);
    ASSERT_GE(passive.size(), 2u);
    EXPECT_GT(disp[0][0], 0.0);
    EXPECT_EQ(disp[0][1], 0.0);
    EXPECT_EQ(disp[0][2], 0.0);
    EXPECT_EQ(passive[0][0], 0.0);
    EXPECT_GT(disp[1][1], 0.0);
    EXPECT_GT(passive[1][0], 0.0);
}

} // namespace
} // namespace pc
