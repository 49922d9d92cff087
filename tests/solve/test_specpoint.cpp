// Degrees of freedom controlled at a point of the cap: the bordered system (its constraint rows
// against the rigid-body kinematics u_p = u_o + theta x r, its symmetry, load-controlled rows
// that reproduce the 6 x 6 solve), the transfer to the point (M_p = M_o - r x F) with its
// markers, the tangent's clip, and whole solutions on a linear foundation of springs: a
// rigid-body displacement of the solution U prescribed at the point gives back U, the load P
// and P moved to the point; after a give-up the load at the origin is that of the accepted state.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec3 = FArray1<double, 3>;
using Vec6 = FArray1<double, 6>;
using Vec12 = FArray1<double, 12>;
using Mat6 = FArray2<double, 6, 6>;
using Mat12 = FArray2<double, 12, 12>;
using test::spring_matrix;
using test::times;
using test::vec;
using test::vec3;

FArray1<int, 6> flags(std::array<int, 6> f) {
    FArray1<int, 6> out;
    for (int i = 1; i <= 6; ++i)
        out(i) = f[static_cast<std::size_t>(i - 1)];
    return out;
}

// The displacement of the point r of a rigid cap: u + theta x r, rotations unchanged.
Vec6 at_point(const Vec6& u, const Vec3& r) {
    Vec6 p = u;
    const double t[3] = {u(4), u(5), u(6)};
    p(1) += t[1] * r(3) - t[2] * r(2);
    p(2) += t[2] * r(1) - t[0] * r(3);
    p(3) += t[0] * r(2) - t[1] * r(1);
    return p;
}

// The load P at the origin as an equal system at the point r: F, M - r x F.
Vec6 moved_to(const Vec6& P, const Vec3& r) {
    Vec6 q = P;
    q(4) -= r(2) * P(3) - r(3) * P(2);
    q(5) -= r(3) * P(1) - r(1) * P(3);
    q(6) -= r(1) * P(2) - r(2) * P(1);
    return q;
}

std::vector<std::string> lines_with(int unit, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : test::lines_of(memory_contents(unit)))
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

// The values of a printed row of fields of width w (after lead blanks), each followed by a
// marker character when marked.
std::vector<double> row_values(const std::string& line, int lead, int w, bool marked) {
    std::vector<double> v;
    const std::size_t step = static_cast<std::size_t>(w) + (marked ? 1 : 0);
    for (std::size_t at = static_cast<std::size_t>(lead); at + w <= line.size(); at += step)
        v.push_back(std::stod(line.substr(at, static_cast<std::size_t>(w))));
    return v;
}

// ---- The routines

TEST(SpecifiedPointSystem, AllLoadControlledGivesZeroReactionsAndTheIncrementOfThe6x6Solve) {
    Mat6 S = spring_matrix();
    S(2, 6) = -3e4; // no symmetry needed, no clip here
    const Vec6 R = vec({120.0, -40.0, 75.0, 9.0, -300.0, 150.0});
    const Vec6 F = vec({-5.0, 6.0, 7.0, -8.0, 9.0, 10.0});
    const Vec3 r = vec3(1.5, -2.0, 3.0);
    const FArray1<int, 6> k = flags({1, 1, 1, 1, 1, 1});
    Mat12 SS;
    SPECSYS(SS, S, r, k);
    int ising = 0;
    INVGJ12(SS.data(), 12, 12, ising);
    ASSERT_EQ(ising, 0);
    Vec12 RS, BS, DS;
    SPECRES(RS, BS, R, F, vec({1, 2, 3, 4, 5, 6}), vec({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}), r, k);
    MULT12(DS.data(), SS.data(), RS.data(), 1);

    Mat6 inv = S;
    INVGJ(inv.data(), 6, 6, ising);
    ASSERT_EQ(ising, 0);
    Vec6 d;
    MULT6(d.data(), inv.data(), R.data(), 1);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(DS(i), d(i), 1e-14 * std::fabs(d(i)) + 1e-20) << i;
        EXPECT_EQ(DS(i + 6), 0.0) << i;
        EXPECT_EQ(RS(i), R(i));
        EXPECT_EQ(BS(i), F(i));
        EXPECT_EQ(RS(i + 6), 0.0);
        EXPECT_EQ(BS(i + 6), 0.0);
    }
}

// Each displacement-controlled degree of freedom k: row and column k + 6 hold the rigid-body
// map of the origin's displacement to the point's, so row (k + 6) . u = u_p(k); the system is
// symmetric for a symmetric tangent, and load-controlled rows decouple.
TEST(SpecifiedPointSystem, ConstraintRowsAreThePointKinematicsAndTheSystemIsSymmetric) {
    // UX controlled at (0, 2, 0): 1 at UX, -2 at RZ in row 7, nothing else.
    {
        Mat12 SS;
        SPECSYS(SS, spring_matrix(), vec3(0.0, 2.0, 0.0), flags({0, 1, 1, 1, 1, 1}));
        for (int j = 1; j <= 12; ++j) {
            const double want = j == 1 ? 1.0 : j == 6 ? -2.0 : 0.0;
            EXPECT_EQ(SS(7, j), want) << j;
            EXPECT_EQ(SS(j, 7), want) << j;
        }
        for (int m = 8; m <= 12; ++m)
            EXPECT_EQ(SS(m, m), 1.0);
    }
    const Vec3 r = vec3(1.5, -2.0, 3.0);
    const Vec6 u = vec({0.3, -0.7, 1.1, 0.05, -0.02, 0.09});
    const Vec6 up = at_point(u, r);
    const Mat6 S = spring_matrix();
    for (const auto& f :
         {std::array<int, 6>{0, 0, 0, 0, 0, 0}, std::array<int, 6>{0, 1, 0, 1, 0, 1},
          std::array<int, 6>{1, 0, 1, 0, 1, 0}}) {
        Mat12 SS;
        SPECSYS(SS, S, r, flags(f));
        for (int i = 1; i <= 12; ++i)
            for (int j = 1; j <= 12; ++j) {
                EXPECT_EQ(SS(i, j), SS(j, i)) << i << " " << j;
                if (i <= 6 && j <= 6) {
                    EXPECT_EQ(SS(i, j), S(i, j));
                }
            }
        for (int k = 1; k <= 6; ++k) {
            const int m = k + 6;
            double dot = 0.0;
            for (int j = 1; j <= 6; ++j)
                dot += SS(m, j) * u(j);
            for (int j = 7; j <= 12; ++j)
                EXPECT_EQ(SS(m, j), f[static_cast<std::size_t>(k - 1)] != 0 && j == m ? 1.0 : 0.0);
            if (f[static_cast<std::size_t>(k - 1)] == 0) {
                EXPECT_NEAR(dot, up(k), 1e-15) << k;
            } else {
                EXPECT_EQ(dot, 0.0) << k;
            }
        }
        // The right-hand side: the point's prescribed displacement less its current one.
        Vec12 RS, BS;
        const Vec6 d = vec({1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
        SPECRES(RS, BS, vec({1, 1, 1, 1, 1, 1}), vec({2, 2, 2, 2, 2, 2}), d, u, r, flags(f));
        for (int k = 1; k <= 6; ++k) {
            const bool given = f[static_cast<std::size_t>(k - 1)] == 0;
            EXPECT_NEAR(RS(k + 6), given ? d(k) - up(k) : 0.0, 1e-15) << k;
            EXPECT_EQ(BS(k + 6), given ? d(k) : 0.0) << k;
        }
    }
}

TEST(SpecifiedPointSystem, ClipCutsCouplingsRowByRowOnTheClippedMatrix) {
    Mat6 S;
    S.fill(0.0);
    for (int i = 1; i <= 6; ++i)
        S(i, i) = -10.0 * i;
    S(1, 2) = S(2, 1) = 8.0;   // row 1 cuts it to 5, row 2 to 10: 5 stays
    S(2, 6) = S(6, 2) = -30.0; // row 2 cuts it to -10
    S(3, 4) = S(4, 3) = 14.0;  // row 3 leaves 14 (< 15), row 4 leaves it (< 20)
    S(5, 6) = S(6, 5) = 26.0;  // row 5 leaves 26 (< 25? no: cut to 25), row 6 keeps 25
    clip_point_tangent(S);
    EXPECT_EQ(S(1, 2), 5.0);
    EXPECT_EQ(S(2, 1), 5.0);
    EXPECT_EQ(S(2, 6), -10.0);
    EXPECT_EQ(S(6, 2), -10.0);
    EXPECT_EQ(S(3, 4), 14.0);
    EXPECT_EQ(S(5, 6), 25.0);
    EXPECT_EQ(S(6, 5), 25.0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(S(i, i), -10.0 * i);
}

TEST(SpecifiedPointTransfer, LoadsAndDisplacementsMoveToThePointWithTheirMarkers) {
    const Vec6 U = vec({0.3, -0.7, 1.1, 0.05, -0.02, 0.09});
    const Vec6 P = vec({800.0, -120.0, 75.0, 40.0, -300.0, 150.0});
    const Vec6 PPT = vec({11.0, 12.0, 13.0, 14.0, 15.0, 16.0});
    const Vec3 r = vec3(1.5, -2.0, 3.0);
    const std::array<int, 6> f{0, 1, 0, 1, 0, 1};
    Vec6 PO = P, USPT{}, PSPT{};
    int away = -1;
    SPECORIG(U, PO, r, USPT, PSPT, PPT, flags(f), away);
    EXPECT_EQ(away, 1);
    const Vec6 up = at_point(U, r), pp = moved_to(P, r);
    for (int k = 1; k <= 6; ++k) {
        const bool load = f[static_cast<std::size_t>(k - 1)] != 0;
        EXPECT_NEAR(USPT(k), up(k), 1e-15) << k;
        EXPECT_NEAR(PSPT(k), load ? PPT(k) : pp(k), 1e-12) << k;
        // The given point forces replace those at the origin; moments stay.
        EXPECT_EQ(PO(k), load && k <= 3 ? PPT(k) : P(k)) << k;
    }
    FArray1<char, 6> ml, md;
    SPECMARK(flags(f), ml, md);
    for (int k = 1; k <= 6; ++k) {
        const bool load = f[static_cast<std::size_t>(k - 1)] != 0;
        EXPECT_EQ(ml(k), load ? '*' : ' ');
        EXPECT_EQ(md(k), load ? ' ' : '*');
    }
    // A point at the origin: nothing to move.
    Vec6 P2 = P, U2 = vec({9, 9, 9, 9, 9, 9}), Q2 = U2;
    SPECORIG(U, P2, vec3(0.0, 0.0, 0.0), U2, Q2, PPT, flags(f), away);
    EXPECT_EQ(away, 0);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(P2(k), P(k));
        EXPECT_EQ(U2(k), 9.0);
    }
}

// ---- The plane twins: X vertical, Y horizontal, RZ; u_p = (UX - y RZ, UY + x RZ, RZ).

TEST(SpecifiedPointPlaneRoutines, BorderedSystemRightHandSideAndTransfer) {
    FArray2<double, 3, 3> S;
    const double k[3][3] = {{2e6, 1e4, -3e4}, {1e4, 5e4, 2e5}, {-3e4, 2e5, 3e8}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            S(i, j) = k[i - 1][j - 1];
    FArray2<double, 6, 6> SS;
    // UX at (0, 2): 1 at UX and -2 at RZ in row 4; UY at (3, 0): 1 at UY and 3 at RZ in row 5.
    SPECSYS2D(SS, S, FArray1<int, 3>{{0, 1, 1}}, vec3(0.0, 2.0, 0.0));
    const double row4[6] = {1, 0, -2, 0, 0, 0};
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(SS(4, j), row4[j - 1]);
        EXPECT_EQ(SS(j, 4), row4[j - 1]);
    }
    SPECSYS2D(SS, S, FArray1<int, 3>{{1, 0, 0}}, vec3(3.0, 0.0, 0.0));
    const double row5[6] = {0, 1, 3, 0, 0, 0};
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(SS(5, j), row5[j - 1]);
        EXPECT_EQ(SS(j, 5), row5[j - 1]);
    }
    EXPECT_EQ(SS(4, 4), 1.0);
    EXPECT_EQ(SS(6, 3), 1.0);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            EXPECT_EQ(SS(i, j), SS(j, i));

    // All load-controlled: the 3 x 3 increment, reactions 0.
    SPECSYS2D(SS, S, FArray1<int, 3>{{1, 1, 1}}, vec3(3.0, -4.0, 0.0));
    int ising = 0;
    MATINV(SS.data(), 6, 6, ising);
    ASSERT_EQ(ising, 0);
    FArray1<double, 6> RS, BS, DS;
    const Vec3 R = vec3(100.0, -20.0, 3e3), U = vec3(0.01, 0.02, 0.003);
    SPECVEC2D(RS, BS, R, vec3(1, 2, 3), vec3(7, 8, 9), U, vec3(3.0, -4.0, 0.0),
              FArray1<int, 3>{{1, 1, 1}});
    TRANS6(DS.data(), SS.data(), RS.data(), 1);
    FArray2<double, 3, 3> inv = S;
    MATINV(inv.data(), 3, 3, ising);
    Vec3 d;
    TRANS3(d.data(), inv.data(), R.data(), 1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(DS(i), d(i), 1e-14 * std::fabs(d(i))) << i;
        EXPECT_EQ(DS(i + 3), 0.0);
    }
    // Displacement-controlled: the prescribed value less the point's displacement.
    SPECVEC2D(RS, BS, R, vec3(1, 2, 3), vec3(7, 8, 9), U, vec3(3.0, -4.0, 0.0),
              FArray1<int, 3>{{0, 0, 0}});
    const double x = 3.0, y = -4.0;
    EXPECT_NEAR(RS(4), 7.0 - (U(1) - y * U(3)), 1e-15);
    EXPECT_NEAR(RS(5), 8.0 - (U(2) + x * U(3)), 1e-15);
    EXPECT_NEAR(RS(6), 9.0 - U(3), 1e-15);
    EXPECT_EQ(BS(1), 1.0);
    EXPECT_EQ(BS(6), 9.0);

    // The transfer: M - x FY + y FX at the point for a displacement-controlled rotation.
    Vec3 PO = vec3(500.0, -60.0, 2e3), US, PS;
    int away = 0;
    SPECPT2D(U, PO, vec3(x, y, 0.0), US, PS, vec3(11, 12, 13), FArray1<int, 3>{{1, 0, 0}}, away);
    EXPECT_EQ(away, 1);
    EXPECT_EQ(PO(1), 11.0);
    EXPECT_EQ(PO(2), -60.0);
    EXPECT_EQ(PS(1), 11.0);
    EXPECT_EQ(PS(2), -60.0);
    EXPECT_NEAR(PS(3), 2e3 - x * -60.0 + y * 500.0, 1e-12);
    EXPECT_NEAR(US(1), U(1) - y * U(3), 1e-15);
    EXPECT_NEAR(US(2), U(2) + x * U(3), 1e-15);
    FArray1<FString<1>, 3> ml, md;
    SPECMARK2D(FArray1<int, 3>{{1, 0, 0}}, ml, md);
    EXPECT_EQ(ml(1).c[0], '*');
    EXPECT_EQ(md(1).c[0], ' ');
    EXPECT_EQ(ml(3).c[0], ' ');
    EXPECT_EQ(md(3).c[0], '*');
    SPECPT2D(U, PO, vec3(0.0, 0.0, 5.0), US, PS, vec3(11, 12, 13), FArray1<int, 3>{{1, 0, 0}},
             away);
    EXPECT_EQ(away, 0);
}

// ---- Whole solutions on a foundation of springs: the force on the cap is -K u, except that
// the vertical spring may soften past a peak.

class SpecifiedPointSolution : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        CONTRL.IUNITS = 2;
        CONTRL.IANTYP = 3;
        CONSTS.EPS14 = static_cast<double>(1e-14f);
        test::si_unit_labels();
        test::one_cap_case(1e-9, 20);
        LCASES.LCKIND(1) = 1;
        PILES.NPILE = 1;
        ENVFLG.IENVIN = 1;
        open_memory(kChLog);
        open_memory(kChResults);
        K = spring_matrix();
        solver_hooks().fvec = [this](Vec6& F, const Vec6& U, int&) {
            if (CONTRL.KFLAG == 1) got = U;
            test::spring_forces(F, K, U, peak);
        };
        solver_hooks().stiff = [this](Mat6& S, const Vec6& U, const Vec6&, int, int, int&) {
            test::spring_tangent(S, K, U, peak);
        };
        report_hooks().envewr = [](int, int) {};
    }

    // The case as the driver hands it over: the given point loads (for the load-controlled
    // degrees of freedom) moved to the origin, the given point displacements.
    int run(const Vec6& point_load, const Vec6& point_disp, const std::array<int, 6>& f) {
        Vec6 spl, spd, pres{}, ures{};
        for (int k = 1; k <= 6; ++k) {
            const bool given_load = f[static_cast<std::size_t>(k - 1)] != 0;
            spl(k) = given_load ? point_load(k) : 0.0;
            spd(k) = given_load ? 0.0 : point_disp(k);
        }
        // The origin's equivalent of the given point loads: F, M + r x F.
        load = spl;
        load(4) += r(2) * spl(3) - r(3) * spl(2);
        load(5) += r(3) * spl(1) - r(1) * spl(3);
        load(6) += r(1) * spl(2) - r(2) * spl(1);
        FArray1<double, 3> loc = r;
        FArray1<int, 6> fl = flags(f);
        int series = 0, work = 0, status = 0;
        CAPSOLV(series, work, status, pres, ures, load, spl, spd, loc, fl);
        EXPECT_EQ(CONTRL.KFLAG, 0);
        return status;
    }

    // The six values of a point table of the results report (after its label row).
    std::vector<double> point_rows(const std::string& label) {
        const auto l = test::lines_of(memory_contents(kChResults));
        std::vector<double> v;
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            if (l[i].find(label) != std::string::npos) {
                for (const double x : row_values(l[i + 1], 5, 19, true))
                    v.push_back(x);
                break; // the point's table comes before the origin's
            }
        return v;
    }

    Mat6 K{};
    double peak = 0.0;
    Vec6 got{};  // the cap displacement of the output pass
    Vec6 load{}; // the load vector as the solution leaves it
    Vec3 r = vec3(1.5, -2.0, 3.0);
};

// U = K^-1 P; prescribing at the point, per set of flags, the rigid-body displacement of U in
// the displacement-controlled and P moved to the point in the load-controlled degrees of
// freedom gives back U, the load P at the origin (the piles' force), P moved to the point and
// the point's displacement, with the stars on the given quantities.
TEST_F(SpecifiedPointSolution, APrescribedRigidBodyDisplacementGivesBackTheLinearSolution) {
    const Vec6 U = vec({0.012, -0.034, 0.021, 0.0009, -0.0004, 0.0011});
    const Vec6 P = times(K, U);
    const Vec6 Pp = moved_to(P, r), Up = at_point(U, r);
    for (const auto& f :
         {std::array<int, 6>{0, 0, 0, 0, 0, 0}, std::array<int, 6>{0, 1, 1, 1, 0, 1},
          std::array<int, 6>{1, 1, 1, 1, 1, 1}}) {
        SCOPED_TRACE(f[0] * 100000 + f[1] * 10000 + f[4] * 10);
        for (const int u : {kChResults, kChIter})
            open_memory(u);
        got.fill(0.0);
        ASSERT_EQ(run(Pp, Up, f), 0);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_NEAR(got(i), U(i), 1e-12 * std::fabs(U(i))) << i;
            EXPECT_NEAR(load(i), P(i), 1e-10 * std::fabs(P(i))) << i;
            EXPECT_NEAR(ENVMIN.ENVCAPMN(i), P(i), 1e-10 * std::fabs(P(i))) << i;
        }
        const Vec6 up = at_point(got, r);
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(up(i), Up(i), 1e-14) << i;
        // The point tables: loads, then displacements, each value with its marker.
        const auto loads = point_rows("VERT. LOAD,");
        const auto moments = point_rows("MOMENT X ,");
        const auto disps = point_rows("  VERTICAL ,");
        const auto rots = point_rows("ANGLE ROT. X,");
        ASSERT_EQ(loads.size(), 3u);
        ASSERT_EQ(moments.size(), 3u);
        ASSERT_EQ(disps.size(), 3u);
        ASSERT_EQ(rots.size(), 3u);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(loads[static_cast<std::size_t>(i - 1)], Pp(i), 1e-5) << i;
            EXPECT_NEAR(moments[static_cast<std::size_t>(i - 1)], Pp(i + 3), 1e-5) << i;
            EXPECT_NEAR(disps[static_cast<std::size_t>(i - 1)], Up(i), 1e-5) << i;
            EXPECT_NEAR(rots[static_cast<std::size_t>(i - 1)], Up(i + 3), 1e-5) << i;
        }
        const auto res = test::lines_of(memory_contents(kChResults));
        std::string lmarks, dmarks;
        for (std::size_t i = 0; i + 1 < res.size(); ++i) {
            const std::string& n = res[i + 1];
            if (res[i].find("VERT. LOAD,") != std::string::npos ||
                res[i].find("MOMENT X ,") != std::string::npos) {
                if (lmarks.size() < 6)
                    for (const std::size_t at : {24u, 44u, 64u})
                        lmarks += n.size() > at ? n[at] : ' ';
            }
            if (res[i].find("  VERTICAL ,") != std::string::npos ||
                res[i].find("ANGLE ROT. X,") != std::string::npos) {
                if (dmarks.size() < 6)
                    for (const std::size_t at : {24u, 44u, 64u})
                        dmarks += n.size() > at ? n[at] : ' ';
            }
        }
        std::string wl, wd;
        for (const int x : f) {
            wl += x != 0 ? '*' : ' ';
            wd += x != 0 ? ' ' : '*';
        }
        EXPECT_EQ(lmarks, wl);
        EXPECT_EQ(dmarks, wd);
        // All load-controlled: the reactions at the point (the trace's last six unknowns) are 0.
        if (f[0] == 1) {
            for (const auto& l : lines_with(kChIter, "DDUV "))
                for (std::size_t j = 6; j < 12; ++j)
                    EXPECT_EQ(std::stod(l.substr(5 + 13 * j, 13)), 0.0) << l;
        }
    }
}

// A strong coupling of the tangent is cut at the first iteration of each step only, in the
// trace of the bordered rows; the solution still lands on the linear one.
TEST_F(SpecifiedPointSolution, TheTangentIsClippedAtTheFirstIterationOfEachStepOnly) {
    K(2, 6) = K(6, 2) = 1e5; // above half of K(2, 2) = 4e4
    CURCAS.DTFAC = 0.5;
    const Vec6 U = vec({0.012, -0.034, 0.021, 0.0009, -0.0004, 0.0011});
    ASSERT_EQ(run(moved_to(times(K, U), r), at_point(U, r), {0, 1, 0, 1, 1, 0}), 0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(got(i), U(i), 1e-10 * std::fabs(U(i))) << i;
    // Row 2 of every bordered system, in iteration order; iteration 1 of each step follows an
    // iteration record "1".
    const auto trace = test::lines_of(memory_contents(kChIter));
    std::vector<std::pair<int, double>> row2; // (iteration, SSPEC(2, 6))
    int iteration = 0;
    for (const auto& l : trace) {
        if (l.rfind("SE  2", 0) == 0) row2.emplace_back(iteration, std::stod(l.substr(5 + 65, 13)));
        if (l.rfind("SE ", 0) != 0 && l.find_first_not_of(' ') != std::string::npos &&
            l.find_first_not_of(" 0123456789") == std::string::npos)
            iteration = std::stoi(l);
    }
    ASSERT_GE(row2.size(), 4u);
    int firsts = 0;
    for (const auto& [it, v] : row2) {
        if (it == 1) {
            ++firsts;
            EXPECT_EQ(v, -2e4);
        } else {
            EXPECT_EQ(v, -1e5) << it;
        }
    }
    EXPECT_EQ(firsts, 2); // two steps
}

// A point at the origin prints no point tables and no markers; the constraints are then on the
// origin's own displacements.
TEST_F(SpecifiedPointSolution, APointAtTheOriginPrintsNoPointTables) {
    r = vec3(0.0, 0.0, 0.0);
    const Vec6 U = vec({0.012, -0.034, 0.021, 0.0009, -0.0004, 0.0011});
    ASSERT_EQ(run(times(K, U), U, {0, 1, 1, 0, 1, 1}), 0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(got(i), U(i), 1e-12 * std::fabs(U(i))) << i;
    for (const int u : {kChResults, kChSummary}) {
        const std::string t = memory_contents(u);
        EXPECT_EQ(t.find("POINT OF DEFINITION"), std::string::npos);
        EXPECT_EQ(t.find("SPECIFIED POINT"), std::string::npos);
        EXPECT_NE(t.find("EQUIVALENT CONCENTRATED LOAD AT ORIGIN"), std::string::npos);
    }
}

// A vertical load beyond the springs' peak is given up after the first steps: the load at the
// origin is then the force of the accepted state, not that of the last trial evaluation.
TEST_F(SpecifiedPointSolution, AfterAGiveUpTheLoadAtTheOriginIsThatOfTheAcceptedState) {
    peak = 1000.0;
    CURCAS.DTFAC = 0.5;
    CURCAS.DTFACMIN = 0.05;
    const Vec6 d = vec({0.0, -0.02, 0.01, 0.0, 0.0004, -0.0003});
    const Vec6 pl = vec({1500.0, 0, 0, 0, 0, 0});
    ASSERT_EQ(run(pl, d, {1, 0, 0, 0, 0, 0}), 0);
    ASSERT_EQ(lines_with(kChLog, "PILE CAP DISPL DOES NOT CONVERGE").size(), 1u);
    ASSERT_EQ(lines_with(kChStatus, "SOLUTION AT").size(), 1u);
    ASSERT_LT(got(1), peak / K(1, 1));
    const Vec6 f = times(K, got);
    // The vertical load is the given point load of the accepted fraction; the rest is what the
    // piles carry at the accepted displacement.
    for (int i = 2; i <= 6; ++i)
        EXPECT_NEAR(load(i), f(i), 1e-9 * (std::fabs(f(i)) + 1.0)) << i;
    EXPECT_NEAR(f(1), load(1), 1e-9 * std::fabs(f(1)));
}

// ---- The plane solution: the force on the piles is K u (a full symmetric matrix).

class SpecifiedPointPlane : public SpecifiedPointSolution {
  protected:
    void SetUp() override {
        SpecifiedPointSolution::SetUp();
        CONTRL.IANTYP = 2;
        ULABEL.UDEP2 = " M";
        solver_hooks().fvec2d = [this](Vec3& F, const Vec3& U, int&) {
            if (CONTRL.KFLAG == 1) got2 = U;
            for (int i = 1; i <= 3; ++i) {
                F(i) = 0.0;
                for (int j = 1; j <= 3; ++j)
                    F(i) += k2[i - 1][j - 1] * U(j);
            }
        };
        report_hooks().envewr2d = [](int, int) {};
    }
    double k2[3][3] = {{2e6, 1e4, -3e4}, {1e4, 5e4, 2e5}, {-3e4, 2e5, 3e8}};
    Vec3 got2{};
};

// A rigid-body displacement of U prescribed at (x, y) gives back U and the load P = K U at the
// origin, the point's loads (F, M - x FY + y FX) and displacement starred as given; the
// displacement is imposed at its full value from the first of several load steps.
TEST_F(SpecifiedPointPlane, APrescribedRigidBodyDisplacementGivesBackTheLinearSolution) {
    const double x = 1.5, y = -4.0;
    const Vec3 U = vec3(0.004, -0.012, 0.0007);
    Vec3 P;
    for (int i = 1; i <= 3; ++i) {
        P(i) = 0.0;
        for (int j = 1; j <= 3; ++j)
            P(i) += k2[i - 1][j - 1] * U(j);
    }
    const Vec3 Up = vec3(U(1) - y * U(3), U(2) + x * U(3), U(3));
    // UX and RZ prescribed, the horizontal load given at the point (and moved to the origin).
    Vec6 spl{}, spd{}, ld{}, pres{}, ures{};
    spl(2) = P(2);
    spd(1) = Up(1);
    spd(3) = Up(3);
    ld(2) = P(2);
    ld(3) = x * P(2);
    FArray1<double, 3> loc = vec3(x, y, 0.0);
    FArray1<int, 6> fl{};
    fl(2) = 1;
    CURCAS.DTFAC = 0.5;
    int series = 0, work = 0, status = 0;
    CAPSOLV2D(series, work, status, pres, ures, ld, spl, spd, loc, fl);
    ASSERT_EQ(status, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(got2(i), U(i), 1e-10 * std::fabs(U(i))) << i;
        // The load at the origin: the force the piles carry.
        EXPECT_NEAR(ENVMIN.ENVCAPMN(i), P(i), 1e-9 * std::fabs(P(i))) << i;
    }
    // The first step (TCUR 0.5) already holds the point at its full prescribed displacement:
    // the running total of its second iteration ("DUV  ", the first of the step's accepted
    // displacement).
    const auto duv = lines_with(kChIter, "DUV  ");
    ASSERT_GE(duv.size(), 2u);
    Vec3 u1;
    for (std::size_t j = 0; j < 3; ++j)
        u1(static_cast<int>(j) + 1) = std::stod(duv[1].substr(5 + 18 * j, 18));
    EXPECT_NEAR(u1(1) - y * u1(3), Up(1), 1e-9);
    EXPECT_NEAR(u1(3), Up(3), 1e-12);
    // The point tables with their markers: the horizontal load and the vertical and rotation
    // displacements are the given ones.
    const auto res = test::lines_of(memory_contents(kChResults));
    std::size_t at = 0;
    while (at < res.size() && res[at].find("AT SPECIFIED POINT *") == std::string::npos)
        ++at;
    ASSERT_LT(at + 3, res.size());
    EXPECT_EQ(res[at + 2], "             VERT. LOAD,  KN    HORI. LOAD,  KN*   MOMENT, KN- M ");
    const auto pl = row_values(res[at + 3], 10, 18, false);
    ASSERT_EQ(pl.size(), 3u);
    EXPECT_NEAR(pl[0], P(1), 1e-5);
    EXPECT_NEAR(pl[1], P(2), 1e-5);
    EXPECT_NEAR(pl[2], P(3) - x * P(2) + y * P(1), 1e-5);
    while (at < res.size() && res[at].find("FOUNDATION AT SPECIFIED POINT") == std::string::npos)
        ++at;
    ASSERT_LT(at + 3, res.size());
    EXPECT_EQ(res[at + 2], "                VERTICAL, M*     HORIZONTAL, M     ROTATION,RAD*");
    const auto dl = row_values(res[at + 3], 10, 18, false);
    ASSERT_EQ(dl.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(dl[i], Up(static_cast<int>(i) + 1), 1e-5) << i;
}

} // namespace
} // namespace pc
