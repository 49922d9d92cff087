// Load resultants of load cases and combinations at the cap origin, and the specified degrees
// of freedom of a specified case. Vectors are in the order FX, FY, FZ, MX, MY, MZ; the plane
// model uses FX, FY and MZ and leaves the other three 0. A load at (X, Y, Z) moves to the origin
// as M + r x F.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/blocks.hpp"
#include "loads/loads.hpp"

namespace pc {
namespace {

bool space_model() { return CONTRL.IANTYP == 3; }

// Resultant of the concentrated loads of case c, unscaled.
void unscaled_resultant(int c, FArray1<double, 6>& r) {
    r.fill(0.0);
    const auto& L = LCASES;
    const bool space = space_model();
    for (int l = 1; l <= L.NCLOAD(c); ++l) {
        const double fx = L.CLOAD(c, l, 1);
        const double fy = L.CLOAD(c, l, 2);
        const double mz = L.CLOAD(c, l, 3);
        const double fz = L.CLOAD(c, l, 4);
        const double my = L.CLOAD(c, l, 5);
        const double mx = L.CLOAD(c, l, 6);
        const double x = L.CLOAD(c, l, 7);
        const double y = L.CLOAD(c, l, 8);
        const double z = L.CLOAD(c, l, 9);
        r(1) += fx;
        r(2) += fy;
        if (space) {
            r(3) += fz;
            r(4) += mx + fz * y - fy * z;
            r(5) += my + fx * z - fz * x;
        }
        r(6) += mz + fy * x - fx * y;
    }
}

// Keeps the load or the displacement of one degree of freedom by its flag: 0 the displacement
// is given (the load is cleared), 1 the load is given (the displacement is cleared), any other
// value keeps both.
void select_given(int flag, double& disp, double& load) {
    if (flag == 0) load = 0.0;
    if (flag == 1) disp = 0.0;
}

} // namespace

// R := LCSCAL(c) times the resultant of the concentrated loads of case c; 0 for a case of
// specified displacements and loads.
void CASRES(int c, FArray1<double, 6>& R) {
    if (LCASES.LCKIND(c) == 1) {
        R.fill(0.0);
        return;
    }
    unscaled_resultant(c, R);
    const double s = LCASES.LCSCAL(c);
    for (int k = 1; k <= 6; ++k)
        R(k) = s * R(k);
}

// R := sum over the members of combination b of member factor times the member's scale factor
// times its resultant; members that are specified cases add nothing.
void CMBRES(int b, FArray1<double, 6>& R) {
    R.fill(0.0);
    FArray1<double, 6> u{};
    for (int m = 1; m <= LCOMBS.NCBCAS(b); ++m) {
        const int c = LCOMBS.ICBCAS(b, m);
        if (LCASES.LCKIND(c) == 1) continue;
        unscaled_resultant(c, u);
        const double f = LCOMBS.CBFAC(b, m) * LCASES.LCSCAL(c);
        for (int k = 1; k <= 6; ++k)
            R(k) += f * u(k);
    }
}

// A specified case: RO the given loads moved to the origin, LG the given loads, DS the given
// displacements (all three scaled by LCSCAL), LOC the point where the loads act, FL the flags.
// A case of loads returns everything 0 and FL as passed. Plane model: LG holds MZ in its third
// entry, RO and DS their RZ values in the sixth; FL(1), FL(2), FL(6) are X, Y, RZ.
void CASDOF(int c,
            FArray1<double, 6>& RO,
            FArray1<double, 6>& LG,
            FArray1<double, 6>& DS,
            FArray1<double, 3>& LOC,
            FArray1<int, 6>& FL) {
    RO.fill(0.0);
    LG.fill(0.0);
    DS.fill(0.0);
    LOC.fill(0.0);
    if (LCASES.LCKIND(c) == 0) return;
    if (space_model()) {
        SPCDOF(c, RO, LG, DS, LOC, FL);
    } else {
        const auto& L = LCASES;
        double dx = L.SPCVAL(c, 1), fx = L.SPCVAL(c, 2);
        double dy = L.SPCVAL(c, 3), fy = L.SPCVAL(c, 4);
        double rz = L.SPCVAL(c, 5), mz = L.SPCVAL(c, 6);
        select_given(L.SPCFLG(c, 1), dx, fx);
        select_given(L.SPCFLG(c, 2), dy, fy);
        select_given(L.SPCFLG(c, 3), rz, mz);
        FL(1) = L.SPCFLG(c, 1);
        FL(2) = L.SPCFLG(c, 2);
        FL(6) = L.SPCFLG(c, 3);
        const double xl = L.SPCVAL(c, 13);
        const double yl = L.SPCVAL(c, 14);
        LOC(1) = xl;
        LOC(2) = yl;
        DS(1) = dx;
        DS(2) = dy;
        DS(6) = rz;
        LG(1) = fx;
        LG(2) = fy;
        LG(3) = mz;
        RO(1) = fx;
        RO(2) = fy;
        RO(6) = mz + xl * fy - yl * fx;
    }
    const double s = LCASES.LCSCAL(c);
    for (int k = 1; k <= 6; ++k) {
        RO(k) = s * RO(k);
        LG(k) = s * LG(k);
        DS(k) = s * DS(k);
    }
}

// The space-model part of CASDOF, unscaled; every output in the order X, Y, Z, RX, RY, RZ.
void SPCDOF(int c,
            FArray1<double, 6>& RO,
            FArray1<double, 6>& LG,
            FArray1<double, 6>& DS,
            FArray1<double, 3>& LOC,
            FArray1<int, 6>& FL) {
    // Per degree of freedom X, Y, Z, RX, RY, RZ: its flag column, displacement and load columns.
    static constexpr int kFlagCol[6] = {1, 2, 4, 6, 5, 3};
    static constexpr int kDispCol[6] = {1, 3, 7, 11, 9, 5};
    static constexpr int kLoadCol[6] = {2, 4, 8, 12, 10, 6};
    const auto& L = LCASES;
    for (int k = 1; k <= 6; ++k) {
        const int flag = L.SPCFLG(c, kFlagCol[k - 1]);
        double d = L.SPCVAL(c, kDispCol[k - 1]);
        double f = L.SPCVAL(c, kLoadCol[k - 1]);
        select_given(flag, d, f);
        FL(k) = flag;
        DS(k) = d;
        LG(k) = f;
    }
    const double xl = L.SPCVAL(c, 13);
    const double yl = L.SPCVAL(c, 14);
    const double zl = L.SPCVAL(c, 15);
    LOC(1) = xl;
    LOC(2) = yl;
    LOC(3) = zl;
    RO(1) = LG(1);
    RO(2) = LG(2);
    RO(3) = LG(3);
    RO(4) = LG(4) - zl * LG(2) + yl * LG(3);
    RO(5) = LG(5) + zl * LG(1) - xl * LG(3);
    RO(6) = LG(6) - yl * LG(1) + xl * LG(2);
}

// Each pile's head axial load P acts along the pile axis at the head (X, Y, Z): plane model
// direction (cos PBATT, sin PBATT) in (X, Y); space model (sin b, cos a cos b, sin a cos b) for
// a = PALPHA, b = PBETA. The cap pseudo-pile carries none.
void ADDHAX(FArray1<double, 6>& R) {
    CONSTS.PI = std::numbers::pi;
    const auto& D = DLNOD;
    const auto& P = PILES;
    if (D.KDLAX <= 0 || P.NPILE <= 0) return;
    const int np = std::min(P.NPILE, kMaxPileEntries - 1);
    const bool space = space_model();
    for (int p = 1; p <= np; ++p) {
        const double axial = D.PHAXL(p);
        const double x = P.PCORX(p);
        const double y = P.PCORY(p);
        const double z = P.PCORZ(p);
        if (space) {
            const double a = P.PALPHA(p);
            const double b = P.PBETA(p);
            const double f1 = axial * std::sin(b);
            const double f2 = axial * (std::cos(a) * std::cos(b));
            const double f3 = axial * (std::sin(a) * std::cos(b));
            R(1) += f1;
            R(2) += f2;
            R(3) += f3;
            R(4) += y * f3 - z * f2;
            R(5) += z * f1 - x * f3;
            R(6) += x * f2 - y * f1;
        } else {
            const double f1 = axial * std::cos(P.PBATT(p));
            const double f2 = axial * std::sin(P.PBATT(p));
            R(1) += f1;
            R(2) += f2;
            R(6) += x * f2 - y * f1;
        }
    }
}

namespace {

// Multiplies the first NPILE rows of two nodal tables by f (all node slots).
void scale_rows(FArray2<double, kMaxPileEntries, kMaxNodes>& a,
                FArray2<double, kMaxPileEntries, kMaxNodes>& b,
                double f) {
    const int np = std::min(PILES.NPILE, kMaxPileEntries - 1);
    if (np < 1) return;
    for (int n = 1; n <= kMaxNodes; ++n) {
        for (int p = 1; p <= np; ++p) {
            a(p, n) = a(p, n) * f;
            b(p, n) = b(p, n) * f;
        }
    }
}

} // namespace

// PHAXL is not scaled: the pile-head axial loads were added to the cap load already.
void SCALDL(double f) { scale_rows(DLNOD.DLNODY, DLNOD.DLNODZ, f); }

void SCALSM(double f) { scale_rows(DLNOD.SMNODY, DLNOD.SMNODZ, f); }

} // namespace pc
