// Load resultants of cases and combinations, and the specified degrees of freedom.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "loads/loads.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;

class Loads : public test::RunFixture {
  protected:
    // Load l of case c: FX, FY, MZ, FZ, MY, MX at (X, Y, Z).
    static void load(int c, int l, std::initializer_list<double> v) {
        int k = 1;
        for (const double x : v)
            LCASES.CLOAD(c, l, k++) = x;
        if (LCASES.NCLOAD(c) < l) LCASES.NCLOAD(c) = l;
    }
    static std::vector<double> vec(const Vec6& r) { return {r(1), r(2), r(3), r(4), r(5), r(6)}; }
};

TEST_F(Loads, CaseResultantMovesEachLoadToTheOrigin) {
    LCASES.NLCASE = 2;
    LCASES.LCSCAL(1) = 1.0;
    load(1, 1, {0, 10, 0, 0, 0, 0, 1, 0, 2}); // FY = 10 at (1, 0, 2)
    Vec6 r{};

    CONTRL.IANTYP = 3;
    CASRES(1, r);
    EXPECT_EQ(vec(r), (std::vector<double>{0, 10, 0, -20, 0, 10}));

    // Every component, scaled: M + r x F summed over two loads.
    load(1, 2, {-100, 0, 5, 3, 7, 11, 0.5, 2, -1});
    LCASES.LCSCAL(1) = 2.0;
    CASRES(1, r);
    const double fx = -100, mz = 5, fz = 3, my = 7, mx = 11, x = 0.5, y = 2, z = -1;
    EXPECT_EQ(vec(r), (std::vector<double>{2 * fx, 2 * 10.0, 2 * fz, 2 * (-20 + mx + fz * y),
                                           2 * (my + fx * z - fz * x), 2 * (10 + mz - fx * y)}));

    // The plane model keeps FX, FY and MZ and leaves the other three 0.
    CONTRL.IANTYP = 2;
    CASRES(1, r);
    EXPECT_EQ(vec(r), (std::vector<double>{2 * fx, 20, 0, 0, 0, 2 * (10 + mz - fx * y)}));

    // No loads, or a specified case: zero.
    CASRES(2, r);
    EXPECT_EQ(vec(r), std::vector<double>(6, 0.0));
    LCASES.LCKIND(1) = 1;
    CASRES(1, r);
    EXPECT_EQ(vec(r), std::vector<double>(6, 0.0));
}

TEST_F(Loads, CombinationSumsScaledMembersAndSkipsSpecifiedCases) {
    CONTRL.IANTYP = 3;
    LCASES.NLCASE = 3;
    load(1, 1, {-100, 0, 0, 0, 0, 0, 0, 1, 0});
    LCASES.LCSCAL(1) = 2.0;
    load(2, 1, {0, 0, 0, 50, 0, 0, 1, 0, 0});
    LCASES.LCSCAL(2) = 0.5;
    load(3, 1, {1e6, 1e6, 1e6, 0, 0, 0, 0, 0, 0});
    LCASES.LCSCAL(3) = 1.0;
    LCASES.LCKIND(3) = 1;
    auto& b = LCOMBS;
    b.NLCOMB = 2;
    b.NCBCAS(1) = 4;
    b.ICBCAS(1, 1) = 1;
    b.CBFAC(1, 1) = 1.5;
    b.ICBCAS(1, 2) = 2;
    b.CBFAC(1, 2) = 4.0;
    b.ICBCAS(1, 3) = 3;
    b.CBFAC(1, 3) = 9.0;
    b.ICBCAS(1, 4) = 1; // the same case twice adds twice
    b.CBFAC(1, 4) = 1.0;
    Vec6 r{};
    CMBRES(1, r);
    // Case 1: FX -100 at Y 1 gives MZ +100; case 2: FZ 50 at X 1 gives MY -50.
    const double f1 = 1.5 * 2.0 + 1.0 * 2.0;
    const double f2 = 4.0 * 0.5;
    EXPECT_EQ(vec(r), (std::vector<double>{-100 * f1, 0, 50 * f2, 0, -50 * f2, 100 * f1}));

    b.NCBCAS(2) = 1;
    b.ICBCAS(2, 1) = 3;
    b.CBFAC(2, 1) = 1.0;
    CMBRES(2, r);
    EXPECT_EQ(vec(r), std::vector<double>(6, 0.0));
}

TEST_F(Loads, PlaneSpecifiedCasePlacesAndScalesItsValues) {
    CONTRL.IANTYP = 2;
    auto& L = LCASES;
    L.NLCASE = 1;
    L.LCKIND(1) = 1;
    L.LCSCAL(1) = 2.0;
    // dX, FX, dY, FY, rRZ, MZ (then the space values, unused here) and the location.
    const double v[15] = {0.1, -500, 0.2, 40, 0.003, 70, 9, 9, 9, 9, 9, 9, 3, 4, 5};
    for (int k = 1; k <= 15; ++k)
        L.SPCVAL(1, k) = v[k - 1];
    // X: load given; Y: displacement given; RZ: load given.
    L.SPCFLG(1, 1) = 1;
    L.SPCFLG(1, 2) = 0;
    L.SPCFLG(1, 3) = 1;
    Vec6 ro{}, lg{}, ds{};
    FArray1<double, 3> loc{};
    FArray1<int, 6> fl{};
    fl.fill(7);
    CASDOF(1, ro, lg, ds, loc, fl);
    EXPECT_EQ(vec(ds), (std::vector<double>{0, 2 * 0.2, 0, 0, 0, 0}));
    EXPECT_EQ(vec(lg), (std::vector<double>{2 * -500.0, 0, 2 * 70.0, 0, 0, 0}));
    // MZ + X FY - Y FX with FY cleared: 70 + 4 * 500.
    EXPECT_EQ(vec(ro), (std::vector<double>{2 * -500.0, 0, 0, 0, 0, 2 * (70 + 4 * 500.0)}));
    EXPECT_EQ(loc(1), 3.0);
    EXPECT_EQ(loc(2), 4.0);
    EXPECT_EQ(loc(3), 0.0);
    EXPECT_EQ(fl(1), 1);
    EXPECT_EQ(fl(2), 0);
    EXPECT_EQ(fl(6), 1);
    EXPECT_EQ(fl(3), 7); // left as passed
    EXPECT_EQ(fl(5), 7);

    // Displacement given for X and RZ: the rotation goes to the sixth entry of DS.
    L.SPCFLG(1, 1) = 0;
    L.SPCFLG(1, 3) = 0;
    CASDOF(1, ro, lg, ds, loc, fl);
    EXPECT_EQ(vec(ds), (std::vector<double>{2 * 0.1, 2 * 0.2, 0, 0, 0, 2 * 0.003}));
    EXPECT_EQ(vec(lg), std::vector<double>(6, 0.0));
    EXPECT_EQ(vec(ro), std::vector<double>(6, 0.0));

    // A case of loads: everything cleared, the flags as passed.
    L.LCKIND(1) = 0;
    fl.fill(7);
    CASDOF(1, ro, lg, ds, loc, fl);
    EXPECT_EQ(vec(ds), std::vector<double>(6, 0.0));
    EXPECT_EQ(loc(1), 0.0);
    EXPECT_EQ(fl(1), 7);
}

TEST_F(Loads, SpaceSpecifiedCaseInDegreeOfFreedomOrder) {
    CONTRL.IANTYP = 3;
    auto& L = LCASES;
    L.NLCASE = 1;
    L.LCKIND(1) = 1;
    L.LCSCAL(1) = 3.0;
    // dX FX dY FY rRZ MZ dZ FZ rRY MY rRX MX, location.
    const double v[15] = {1, 10, 2, 20, 3, 30, 4, 40, 5, 50, 6, 60, 0.5, -1, 2};
    for (int k = 1; k <= 15; ++k)
        L.SPCVAL(1, k) = v[k - 1];
    // Flags in the order X, Y, RZ, Z, RY, RX.
    const int flags[6] = {1, 1, 0, 1, 0, 1};
    for (int k = 1; k <= 6; ++k)
        L.SPCFLG(1, k) = flags[k - 1];

    Vec6 ro{}, lg{}, ds{};
    FArray1<double, 3> loc{};
    FArray1<int, 6> fl{};
    SPCDOF(1, ro, lg, ds, loc, fl);
    // X, Y, Z, RX loads given; RY, RZ rotations given.
    EXPECT_EQ((std::vector<int>{fl(1), fl(2), fl(3), fl(4), fl(5), fl(6)}),
              (std::vector<int>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(vec(ds), (std::vector<double>{0, 0, 0, 0, 5, 3}));
    EXPECT_EQ(vec(lg), (std::vector<double>{10, 20, 40, 60, 0, 0}));
    const double xl = 0.5, yl = -1, zl = 2;
    EXPECT_EQ(vec(ro), (std::vector<double>{10, 20, 40, 60 - zl * 20 + yl * 40,
                                            0 + zl * 10 - xl * 40, 0 - yl * 10 + xl * 20}));
    EXPECT_EQ(loc(3), 2.0);

    // CASDOF gives the same values scaled by the case factor; the location is not scaled.
    Vec6 ro2{}, lg2{}, ds2{};
    FArray1<double, 3> loc2{};
    CASDOF(1, ro2, lg2, ds2, loc2, fl);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(ro2(k), 3.0 * ro(k)) << k;
        EXPECT_EQ(lg2(k), 3.0 * lg(k)) << k;
        EXPECT_EQ(ds2(k), 3.0 * ds(k)) << k;
    }
    EXPECT_EQ(loc2(1), 0.5);
}

// The pile-head axial loads of global distributed loads act along each pile's axis at its head.
TEST_F(Loads, PileHeadAxialLoadsJoinTheResultant) {
    constexpr double kPi = std::numbers::pi;
    PILES.NPILE = 2;
    PILES.PCORX(1) = 0.0;
    PILES.PCORY(1) = 2.0;
    PILES.PCORZ(1) = 3.0;
    PILES.PBETA(1) = kPi / 2; // vertical in space
    DLNOD.PHAXL(1) = 10.0;
    DLNOD.PHAXL(3) = 1e9; // the cap pseudo-pile's slot is not a pile
    const Vec6 start = [] {
        Vec6 r{};
        for (int k = 1; k <= 6; ++k)
            r(k) = k;
        return r;
    }();

    // Nothing without the flag.
    CONTRL.IANTYP = 3;
    Vec6 r = start;
    ADDHAX(r);
    EXPECT_EQ(vec(r), vec(start));

    DLNOD.KDLAX = 1;
    ADDHAX(r);
    const std::vector<double> space_added = {10, 0, 0, 0, 30, -20};
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(r(k) - start(k), space_added[k - 1], 1e-12) << k;

    // Plane model: a vertical pile (batter 0) at Y = 2 the same in FX and MZ; a pile battered
    // 30 degrees at (X, Y) = (1, -1) pushes along (cos 30, sin 30).
    CONTRL.IANTYP = 2;
    DLNOD.PHAXL(2) = 4.0;
    PILES.PCORX(2) = 1.0;
    PILES.PCORY(2) = -1.0;
    PILES.PBATT(2) = kPi / 6;
    r = start;
    ADDHAX(r);
    const double fx = 4.0 * std::cos(kPi / 6), fy = 4.0 * std::sin(kPi / 6);
    const std::vector<double> plane_added = {10 + fx, fy, 0, 0, 0, -20 + (1.0 * fy + 1.0 * fx)};
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(r(k) - start(k), plane_added[k - 1], 1e-12) << k;
}

} // namespace
} // namespace pc
