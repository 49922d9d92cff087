// Passive soil resistance on the side face of an embedded cap, added to the piles' force sum and
// tangent by the cap solutions. Two models: a load model, one trapezoidal resultant over the
// embedded height taken from the piles' own soil resistance at the cap level and pointed
// against the horizontal movement; and a spring model, p-y springs along the face, which is the
// pseudo-pile NPILE + 1 running down the cap thickness in NCAPIN increments. Displacements and
// forces at the origin in the order UX (vertical, down), UY, UZ, RX, RY, RZ. Main thread only:
// the pile sums called here run their own parallel loops.
#include <cmath>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

// Single-precision constants, widened as the comparisons use them.
const double kGroundAbove = static_cast<double>(-1e-6f); // mean ground above X = 0 below this
const double kNoMove = static_cast<double>(1e-14f);      // horizontal movement at or below: none

// Means over the piles 1..NPILE of the ground depth XGRND and of the soil resistance at the cap
// level PCAP that their last evaluation left (0 without piles).
void pile_means(double& G, double& Pc) {
    G = 0.0;
    Pc = 0.0;
    const int n = PILES.NPILE;
    if (n < 1) return;
    for (int p = 1; p <= n; ++p) {
        G += PYPILE.XGRND(p);
        Pc += PYPILE.PCAP(p);
    }
    G /= n;
    Pc /= n;
}

// Column j of K from the cap forces at U + hj ej (plus) and U - hj ej (minus).
void difference_columns(
    Mat6& K, const Vec6 (&plus)[6], const Vec6 (&minus)[6], double h, double hr) {
    for (int j = 1; j <= 6; ++j) {
        const double hj = j <= 3 ? h : hr;
        for (int i = 1; i <= 6; ++i)
            K(i, j) = (plus[j - 1](i) - minus[j - 1](i)) * 0.5 / hj;
    }
}

// Tributary length w and its middle z below the top of node j = 1..n+1 of a face of n
// segments of length h: half segments at the ends.
void tributary(int j, int n, double h, double& w, double& z) {
    if (j == 1) {
        w = 0.5 * h;
        z = 0.25 * h;
    } else if (j == n + 1) {
        w = 0.5 * h;
        z = (n - 0.25) * h;
    } else {
        w = h;
        z = (j - 1) * h;
    }
}

// The secant moduli Es of the face's nodes 1..NCAPIN+1 at the deflections y, from the soil
// criteria of the layers with the cap's width (KCAPPY 1 around the call), also where piles take
// their p-y curves from input sets; a face of no width gets no springs. False when the status
// word is set.
bool face_moduli(const PyArray& y, PyArray& es, int& ISTAT) {
    const int c = PILES.NPILE + 1;
    PyArray ysm1{}, ysm2{}, esys{}, psoil{};
    es.fill(0.0);
    if (!(CAPDAT.CAPWID > 0.0)) return true;
    SOLFLG.KCAPPY = 1;
    PYSOIL(TABLEE.NPPROP + 1, ISTAT, c, c, y, es, ysm1, ysm2, esys, psoil);
    SOLFLG.KCAPPY = 0;
    return ISTAT == 0;
}

} // namespace

void CAPPAS(FArray1<double, 6>& FCPAS, FArray1<double, 6>& UCAP, int& ISTAT) {
    FCPAS.fill(0.0);
    if (ISTAT != 0) return;
    // The piles at U leave their ground depth and their resistance at the cap level.
    Vec6 scratch;
    solver_hooks().fvec(scratch, UCAP, ISTAT);
    if (ISTAT != 0) return;
    double G = 0.0, Pc = 0.0;
    pile_means(G, Pc);

    // The trapezoid over the embedded height E: Pc at X = 0, growing linearly from zero at the
    // ground; C its resultant, B its moment term about the head depth of the last pile.
    double B = 0.0, C = 0.0;
    if (G < kGroundAbove) {
        double E = std::fabs(G);
        const double T = CAPDAT.CAPTHK;
        double f = 0.0;
        if (E > T) {
            f = Pc * (E - T) / E;
            E = T;
        }
        const double g = PILES.PCORX(PILES.NPILE);
        C = (Pc + f) * E / 2.0;
        B = ((E / 2.0 - g) * f + (Pc - f) * (E / 3.0 - g) / 2.0) * E;
    }

    const double uy = UCAP(2), uz = UCAP(3);
    SOLFLG.UCAPHOR = std::sqrt(uy * uy + uz * uz);
    if (SOLFLG.UCAPHOR <= kNoMove) return;
    // Shares of the two horizontal directions linear in the components, against the movement.
    const double r = std::fabs(uy) / (std::fabs(uy) + std::fabs(uz));
    const double sy = uy >= 0.0 ? -1.0 : 1.0;
    const double sz = uz >= 0.0 ? -1.0 : 1.0;
    FCPAS(2) = C * r * sy;
    FCPAS(6) = -B * r * sy;
    FCPAS(3) = C * (1.0 - r) * sz;
    FCPAS(5) = B * (1.0 - r) * sz;
}

void CAPPASK(FArray2<double, 6, 6>& SCPAS,
             FArray1<double, 6>& UCAP,
             FArray1<double, 6>& DUINC,
             int& ITCAP,
             int& KPLAIN,
             int& ISTAT) {
    SCPAS.fill(0.0);
    if (ISTAT != 0) return;
    double h = 0.0, hr = 0.0;
    difference_steps(DUINC.data(), KPLAIN, ITCAP, h, hr);
    Vec6 plus[6], minus[6];
    for (const double sign : {1.0, -1.0}) {
        for (int j = 1; j <= 6; ++j) {
            Vec6 u = UCAP;
            const double hj = j <= 3 ? h : hr;
            u(j) = sign > 0.0 ? UCAP(j) + hj : UCAP(j) - hj;
            CAPPAS(sign > 0.0 ? plus[j - 1] : minus[j - 1], u, ISTAT);
            if (ISTAT != 0) return;
        }
    }
    difference_columns(SCPAS, plus, minus, h, hr);
}

void CAPSPR(FArray1<double, 6>& FCPAS, FArray1<double, 6>& UCAP, int& ISTAT) {
    FCPAS.fill(0.0);
    if (ISTAT != 0) return;
    Mat6 TFORIG, TDHEAD, TLOCGL, TGLLOC;
    PILETRAN(PILES.NPILE + 1, TFORIG, TDHEAD, TLOCGL, TGLLOC);
    Vec6 u, R;
    TRANS6(u.data(), TDHEAD.data(), UCAP.data(), 1);
    CAPSPRD(R, u, ISTAT);
    if (ISTAT != 0) return;
    TRANS6(FCPAS.data(), TFORIG.data(), R.data(), 1);
}

void CAPSPRK(FArray2<double, 6, 6>& SCPAS,
             FArray1<double, 6>& UCAP,
             FArray1<double, 6>& DUINC,
             int& ITCAP,
             int& KPLAIN,
             int& ISTAT) {
    SCPAS.fill(0.0);
    if (ISTAT != 0) return;
    double h = 0.0, hr = 0.0;
    difference_steps(DUINC.data(), KPLAIN, ITCAP, h, hr);
    const Vec6 entry = UCAP;
    Vec6 plus[6], minus[6], scratch;
    for (const double sign : {1.0, -1.0}) {
        for (int j = 1; j <= 6; ++j) {
            const double hj = j <= 3 ? h : hr;
            UCAP(j) = sign > 0.0 ? entry(j) + hj : entry(j) - hj;
            // The piles at the perturbed state first: they may raise the condition word.
            solver_hooks().fvec(scratch, UCAP, ISTAT);
            CAPSPR(sign > 0.0 ? plus[j - 1] : minus[j - 1], UCAP, ISTAT);
            UCAP(j) = entry(j);
            if (ISTAT != 0) {
                UCAP = entry;
                return;
            }
        }
    }
    UCAP = entry;
    difference_columns(SCPAS, plus, minus, h, hr);
}

void CAPSPRD(FArray1<double, 6>& R, FArray1<double, 6>& u, int& ISTAT) {
    R.fill(0.0);
    if (ISTAT != 0) return;
    const int c = PILES.NPILE + 1;
    Mat6 TFORIG, TDHEAD, TLOCGL, TGLLOC;
    PILETRAN(c, TFORIG, TDHEAD, TLOCGL, TGLLOC);
    Vec6 ul;
    TRANS6(ul.data(), TGLLOC.data(), u.data(), 1);
    // A face reaching below the deepest layer ends here: no p-y lookup past the profile.
    CAPGEO(ISTAT);
    if (ISTAT != 0) return;
    double Fa = 0.0, Fb = 0.0, Ma = 0.0, Mb = 0.0;
    CAPSPRPY(ul(2), ul(6), ul(3), ul(5), Fa, Fb, Ma, Mb, ISTAT);
    if (ISTAT != 0) return;
    const double m = PILES.PNUM(c);
    Vec6 fl;
    fl.fill(0.0);
    fl(2) = m * Fa;
    fl(3) = m * Fb;
    fl(5) = m * Mb;
    fl(6) = m * Ma;
    TRANS6(R.data(), TLOCGL.data(), fl.data(), 1);
}

void CAPSPRPY(double ua,
              double ta,
              double ub,
              double tb,
              double& Fa,
              double& Fb,
              double& Ma,
              double& Mb,
              int& ISTAT) {
    const int n = CAPDAT.NCAPIN;
    PC_ASSERT(1 <= n && n + 1 <= kNodeSlots);
    const double h = PILES.HCAPP / n;
    PyArray ya{}, yb{}, y{}, es{};
    for (int j = 1; j <= n + 1; ++j) {
        ya(j) = ua + (j - 1) * h * ta;
        yb(j) = ub - (j - 1) * h * tb;
        y(j) = std::sqrt(ya(j) * ya(j) + yb(j) * yb(j));
    }
    if (!face_moduli(y, es, ISTAT)) return;
    double fa = 0.0, fb = 0.0, ma = 0.0, mb = 0.0;
    for (int j = 1; j <= n + 1; ++j) {
        double w = 0.0, z = 0.0;
        tributary(j, n, h, w, z);
        const double qa = es(j) * ya(j), qb = es(j) * yb(j);
        fa += qa * w;
        fb += qb * w;
        ma += qa * w * z;
        mb += qb * w * z;
    }
    Fa = -fa;
    Fb = -fb;
    Ma = -ma;
    Mb = mb;
}

void CAPSPR2D(FArray1<double, 3>& F, FArray1<double, 3>& U, int& ISTAT) {
    F.fill(0.0);
    if (ISTAT != 0) return;
    const int c = PILES.NPILE + 1;
    const double s = std::sin(PILES.PBATT(c)), co = std::cos(PILES.PBATT(c));
    const double x = PILES.PTOPX(c), y = PILES.PTOPY(c);
    // The plane pile transformation T by columns (co, s, x s - y co), (-s, co, x co + y s),
    // (0, 0, 1); the head displacement in the face's axes is T^T U.
    const double t6 = x * co + y * s;
    const double ul2 = -s * U(1) + co * U(2) + t6 * U(3);
    const double ul3 = U(3);
    // A face reaching below the deepest layer ends here: no p-y lookup past the profile.
    CAPGEO2D(ISTAT);
    if (ISTAT != 0) return;
    double Fl = 0.0, Ml = 0.0;
    CAPSPRPY2D(ul2, ul3, Fl, Ml, ISTAT);
    if (ISTAT != 0) return;
    const double m = PILES.PNUM(c);
    F(1) = -s * m * Fl;
    F(2) = co * m * Fl;
    F(3) = t6 * m * Fl + m * Ml;
}

void CAPSPRPY2D(double u, double t, double& F, double& M, int& ISTAT) {
    const int n = CAPDAT.NCAPIN;
    PC_ASSERT(1 <= n && n + 1 <= kNodeSlots);
    const double h = PILES.HCAPP / n;
    PyArray y{}, es{};
    for (int j = 1; j <= n + 1; ++j)
        y(j) = u + (j - 1) * h * t;
    if (!face_moduli(y, es, ISTAT)) return;
    double f = 0.0, m = 0.0;
    for (int j = 1; j <= n + 1; ++j) {
        double w = 0.0, z = 0.0;
        tributary(j, n, h, w, z);
        const double q = es(j) * y(j);
        f += q * w;
        m += q * w * z;
    }
    F = -f;
    M = -m;
}

} // namespace pc
