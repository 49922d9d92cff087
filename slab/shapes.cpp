// Gauss points, shape functions and the Jacobian of the slab elements.
#include <cmath>
#include <string>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

const Format kJacobHalt("(/,/,' PROGRAM HALTED IN SUBROUTINE JACOB2',/,11X,' ZERO OR NEGATIVE "
                        "AREA',/,10X,' ELEMENT NUMBER ',I5)");

// Local coordinates of the local nodes 1..9.
constexpr double kNodeS[9] = {-1.0, 1.0, 1.0, -1.0, 0.0, 1.0, 0.0, -1.0, 0.0};
constexpr double kNodeT[9] = {-1.0, -1.0, 1.0, 1.0, -1.0, 0.0, 1.0, 0.0, 0.0};

void shape4(double s, double t) {
    auto& E = SLABEL;
    for (int k = 1; k <= 4; ++k) {
        const double sk = kNodeS[k - 1];
        const double tk = kNodeT[k - 1];
        E.SHPFN(k) = 0.25 * (1.0 + s * sk) * (1.0 + t * tk);
        E.SHPDL(1, k) = 0.25 * sk * (1.0 + t * tk);
        E.SHPDL(2, k) = 0.25 * tk * (1.0 + s * sk);
    }
}

// Serendipity: the corners (1 + s sk)(1 + t tk)(s sk + t tk - 1)/4, the mid-sides of the sides
// t = -1, s = 1, t = 1, s = -1 as nodes 5 to 8.
void shape8(double s, double t) {
    auto& E = SLABEL;
    for (int k = 1; k <= 4; ++k) {
        const double sk = kNodeS[k - 1];
        const double tk = kNodeT[k - 1];
        const double a = 1.0 + s * sk;
        const double b = 1.0 + t * tk;
        E.SHPFN(k) = 0.25 * a * b * (s * sk + t * tk - 1.0);
        E.SHPDL(1, k) = 0.25 * b * sk * (2.0 * s * sk + t * tk);
        E.SHPDL(2, k) = 0.25 * a * tk * (2.0 * t * tk + s * sk);
    }
    const double s2 = 1.0 - s * s;
    const double t2 = 1.0 - t * t;
    E.SHPFN(5) = 0.5 * s2 * (1.0 - t);
    E.SHPDL(1, 5) = -s * (1.0 - t);
    E.SHPDL(2, 5) = -0.5 * s2;
    E.SHPFN(6) = 0.5 * (1.0 + s) * t2;
    E.SHPDL(1, 6) = 0.5 * t2;
    E.SHPDL(2, 6) = -(1.0 + s) * t;
    E.SHPFN(7) = 0.5 * s2 * (1.0 + t);
    E.SHPDL(1, 7) = -s * (1.0 + t);
    E.SHPDL(2, 7) = 0.5 * s2;
    E.SHPFN(8) = 0.5 * (1.0 - s) * t2;
    E.SHPDL(1, 8) = -0.5 * t2;
    E.SHPDL(2, 8) = -(1.0 - s) * t;
}

// Lagrange: products of the one-dimensional quadratics L1(u) = u(u - 1)/2, L2 = 1 - u^2,
// L3 = u(u + 1)/2; entry i of the tables picks the function of s and of t for node i.
void shape9(double s, double t) {
    constexpr int kFs[9] = {1, 3, 3, 1, 2, 3, 2, 1, 2};
    constexpr int kFt[9] = {1, 1, 3, 3, 1, 2, 3, 2, 2};
    const double ls[3] = {0.5 * s * (s - 1.0), 1.0 - s * s, 0.5 * s * (s + 1.0)};
    const double dls[3] = {s - 0.5, -2.0 * s, s + 0.5};
    const double lt[3] = {0.5 * t * (t - 1.0), 1.0 - t * t, 0.5 * t * (t + 1.0)};
    const double dlt[3] = {t - 0.5, -2.0 * t, t + 0.5};
    auto& E = SLABEL;
    for (int k = 1; k <= 9; ++k) {
        const int i = kFs[k - 1] - 1;
        const int j = kFt[k - 1] - 1;
        E.SHPFN(k) = ls[i] * lt[j];
        E.SHPDL(1, k) = dls[i] * lt[j];
        E.SHPDL(2, k) = ls[i] * dlt[j];
    }
}

} // namespace

void GAUSPT() {
    auto& G = SLABGP;
    const int n = SLABCTL.NGAUS;
    // The rule's constants are its values rounded to single precision, and kept so.
    if (n == 1) {
        G.GPOS(1) = 0.0;
        G.GWGT(1) = 2.0;
    } else if (n == 2) {
        G.GPOS(1) = -static_cast<double>(0.577350269189626f);
        G.GWGT(1) = 1.0;
    } else if (n == 3) {
        G.GPOS(1) = -static_cast<double>(0.774596669241483f);
        G.GPOS(2) = 0.0;
        G.GWGT(1) = static_cast<double>(0.555555555555556f);
        G.GWGT(2) = static_cast<double>(0.888888888888889f);
    }
    for (int i = 1; i <= n / 2; ++i) {
        G.GPOS(n + 1 - i) = -G.GPOS(i);
        G.GWGT(n + 1 - i) = G.GWGT(i);
    }
}

void SHAPEQ(double S, double T, int N) {
    switch (N) {
    case 4:
        shape4(S, T);
        break;
    case 8:
        shape8(S, T);
        break;
    case 9:
        shape9(S, T);
        break;
    default:
        PC_ASSERT(false && "element type without shape functions");
        break;
    }
}

namespace {

// At the point last evaluated by SHAPEQ: XYGAU(1..2, KGAUS), the Jacobian J(a, d) = d x_d / d s_a
// and its determinant.
double jacobian(int KGAUS, double j[2][2]) {
    auto& E = SLABEL;
    const int nnode = SLABCTL.NNODE;
    const int ndime = SLABCTL.NDIME;
    for (int d = 1; d <= ndime; ++d) {
        double x = 0.0;
        for (int k = 1; k <= nnode; ++k)
            x += E.XYELM(d, k) * E.SHPFN(k);
        E.XYGAU(d, KGAUS) = x;
    }
    for (int a = 0; a < 2; ++a)
        for (int d = 0; d < 2; ++d) {
            double sum = 0.0;
            for (int k = 1; k <= nnode; ++k)
                sum += E.SHPDL(a + 1, k) * E.XYELM(d + 1, k);
            j[a][d] = sum;
        }
    return j[0][0] * j[1][1] - j[0][1] * j[1][0];
}

} // namespace

double slab_jacobian(int KGAUS) {
    double j[2][2];
    return jacobian(KGAUS, j);
}

std::string slab_area_problem(int KGAUS) {
    const auto& E = SLABEL;
    return "ZERO OR NEGATIVE AREA AT GAUSS POINT " + fmt_i(KGAUS, 0) +
           " (X = " + slab_real(E.XYGAU(1, KGAUS)) + ", Y = " + slab_real(E.XYGAU(2, KGAUS)) +
           "): ITS CORNERS MUST RUN COUNTER-CLOCKWISE AROUND A CONVEX SHAPE, ITS MID-SIDE NODES "
           "NEAR THE MIDDLE OF THEIR SIDES";
}

void JACOB2(int IELEM, double& DETJ, int KGAUS, int& status) {
    auto& E = SLABEL;
    const int nnode = SLABCTL.NNODE;
    double j[2][2];
    DETJ = jacobian(KGAUS, j);
    if (!(DETJ > 0.0)) {
        write_fmt(kChSlabReport, kJacobHalt, {IELEM});
        name_slab_fault({slab_deck_line(SLABWK.LINES.element, IELEM), "ELEMENTS",
                         slab_element_name(IELEM), slab_area_problem(KGAUS)});
        report_slab_faults(kStatusSlabFailed, status);
        return;
    }
    const double i11 = j[1][1] / DETJ;
    const double i12 = -j[0][1] / DETJ;
    const double i21 = -j[1][0] / DETJ;
    const double i22 = j[0][0] / DETJ;
    for (int k = 1; k <= nnode; ++k) {
        const double ds = E.SHPDL(1, k);
        const double dt = E.SHPDL(2, k);
        E.SHPDX(1, k) = i11 * ds + i12 * dt;
        E.SHPDX(2, k) = i21 * ds + i22 * dt;
    }
}

SideGaussPoint side_gauss_point(int m, int g) {
    const auto& G = SLABGP;
    const auto& E = SLABEL;
    const bool quadratic = SLABCTL.NNODE > 4;
    SideGaussPoint p;
    p.ns = m;
    p.ne = m == 4 ? 1 : m + 1;
    p.nm = m + 4;
    SHAPEQ(G.GPOS(g), -1.0, quadratic ? 8 : 4);
    p.ws = E.SHPFN(1);
    p.we = E.SHPFN(2);
    p.wm = quadratic ? E.SHPFN(5) : 0.0;
    const double dws = E.SHPDL(1, 1);
    const double dwe = E.SHPDL(1, 2);
    const double dwm = quadratic ? E.SHPDL(1, 5) : 0.0;
    double xd = E.XYELM(1, p.ns) * dws + E.XYELM(1, p.ne) * dwe;
    double yd = E.XYELM(2, p.ns) * dws + E.XYELM(2, p.ne) * dwe;
    if (quadratic) {
        xd += E.XYELM(1, p.nm) * dwm;
        yd += E.XYELM(2, p.nm) * dwm;
    }
    p.weight = G.GWGT(g);
    p.length = std::sqrt(xd * xd + yd * yd);
    return p;
}

} // namespace pc
