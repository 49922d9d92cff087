// Gauss points, shape functions and the Jacobian of the slab elements.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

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

std::vector<std::string> with_slab_rule_modes(std::vector<std::string> lines) {
    if (SLABCTL.NNODE == 9 && SLABCTL.NGAUS == 2) {
        lines.emplace_back("THE SLAB'S 9-NODE ELEMENTS ON NGAUS 2 (2 X 2 GAUSS POINTS) HAVE MODES "
                           "OF DEFORMATION WITHOUT STRAIN ENERGY, IN ANY MESH:");
        lines.emplace_back("A LOAD ON ONE THAT NO RESTRAINT, SPRING OR PILE HOLDS HAS NO "
                           "EQUILIBRIUM; NGAUS 3 GIVES THEM STIFFNESS");
    }
    return lines;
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

// At the point last evaluated by SHAPEQ, from XYELM: the Jacobian J(a, d) = d x_d / d s_a and
// its determinant.
double jacobian_matrix(double j[2][2]) {
    const auto& E = SLABEL;
    const int nnode = SLABCTL.NNODE;
    for (int a = 0; a < 2; ++a)
        for (int d = 0; d < 2; ++d) {
            double sum = 0.0;
            for (int k = 1; k <= nnode; ++k)
                sum += E.SHPDL(a + 1, k) * E.XYELM(d + 1, k);
            j[a][d] = sum;
        }
    return j[0][0] * j[1][1] - j[0][1] * j[1][0];
}

// The same with the point's global coordinates in XYGAU(1..2, KGAUS).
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
    return jacobian_matrix(j);
}

// The determinant of the Jacobian at local (s, t) of the element in XYELM.
double determinant_at(double s, double t) {
    SHAPEQ(s, t, SLABCTL.NNODE);
    double j[2][2];
    return jacobian_matrix(j);
}

// The determinant over the element is a polynomial of degree 3 at most in s and in t (1 for the
// 4-node element). In Bernstein form over a part of the local square, B(i, k) its coefficients
// (i along s), the polynomial lies between the least and the greatest of them, and the corner
// coefficients are its values at the part's corners; halving a part gives the coefficients of
// each half exactly (de Casteljau).
using Bernstein = std::array<std::array<double, 4>, 4>;

// The coefficients of the cubic through v0..v3 at 0, 1/3, 2/3, 1.
void cubic_to_bernstein(double v[4]) {
    const double b1 = (-5.0 * v[0] + 18.0 * v[1] - 9.0 * v[2] + 2.0 * v[3]) / 6.0;
    const double b2 = (2.0 * v[0] - 9.0 * v[1] + 18.0 * v[2] - 5.0 * v[3]) / 6.0;
    v[1] = b1;
    v[2] = b2;
}

// The halves [0, 1/2] and [1/2, 1] of the cubic b.
void halve(const double b[4], double lo[4], double hi[4]) {
    const double b01 = 0.5 * (b[0] + b[1]);
    const double b12 = 0.5 * (b[1] + b[2]);
    const double b23 = 0.5 * (b[2] + b[3]);
    const double b012 = 0.5 * (b01 + b12);
    const double b123 = 0.5 * (b12 + b23);
    const double mid = 0.5 * (b012 + b123);
    lo[0] = b[0], lo[1] = b01, lo[2] = b012, lo[3] = mid;
    hi[0] = mid, hi[1] = b123, hi[2] = b23, hi[3] = b[3];
}

// Parts are halved down to 2^-kFoldDepth of the square: a fold narrower than that, between the
// corners of the finest parts, is a fold of no width that the stiffness cannot see.
constexpr int kFoldDepth = 8;

// Searches the part [s0, s0 + h] x [t0, t0 + h] for a corner where the determinant is below
// -tol; true with it in (s, t).
bool fold_in(const Bernstein& B,
             double s0,
             double t0,
             double h,
             int depth,
             double tol,
             double& s,
             double& t) {
    double least = B[0][0];
    for (const auto& row : B)
        for (const double b : row)
            least = std::min(least, b);
    if (least > tol) return false;
    for (const int i : {0, 3})
        for (const int k : {0, 3})
            if (B[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] < -tol) {
                s = i == 0 ? s0 : s0 + h;
                t = k == 0 ? t0 : t0 + h;
                return true;
            }
    if (depth == kFoldDepth) return false;
    // The halves along s, then each of them along t.
    Bernstein S[2];
    for (std::size_t k = 0; k < 4; ++k) {
        const double col[4] = {B[0][k], B[1][k], B[2][k], B[3][k]};
        double lo[4], hi[4];
        halve(col, lo, hi);
        for (std::size_t i = 0; i < 4; ++i) {
            S[0][i][k] = lo[i];
            S[1][i][k] = hi[i];
        }
    }
    const double h2 = 0.5 * h;
    for (int a = 0; a < 2; ++a) {
        Bernstein T[2];
        for (std::size_t i = 0; i < 4; ++i)
            halve(S[a][i].data(), T[0][i].data(), T[1][i].data());
        for (int b = 0; b < 2; ++b)
            if (fold_in(T[b], s0 + a * h2, t0 + b * h2, h2, depth + 1, tol, s, t)) return true;
    }
    return false;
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

std::string slab_map_problem(int e) {
    const auto& C = SLABCTL;
    const auto& G = SLABGP;
    const auto& E = SLABEL;
    const int nnode = C.NNODE;
    int kgaus = 0;
    for (int i = 1; i <= C.NGAUS; ++i)
        for (int j = 1; j <= C.NGAUS; ++j) {
            ++kgaus;
            SHAPEQ(G.GPOS(i), G.GPOS(j), nnode);
            if (!(slab_jacobian(kgaus) > 0.0)) return slab_area_problem(kgaus);
        }

    // The determinant on the 4 x 4 grid of local points -1, -1/3, 1/3, 1, in Bernstein form.
    constexpr double kGrid[4] = {-1.0, -1.0 / 3.0, 1.0 / 3.0, 1.0};
    Bernstein B{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < 4; ++k)
            B[i][k] = determinant_at(kGrid[i], kGrid[k]);
    for (auto& row : B)
        cubic_to_bernstein(row.data());
    for (std::size_t k = 0; k < 4; ++k) {
        double col[4] = {B[0][k], B[1][k], B[2][k], B[3][k]};
        cubic_to_bernstein(col);
        for (std::size_t i = 0; i < 4; ++i)
            B[i][k] = col[i];
    }
    // A determinant that only touches 0 (three corners in line, a mid-side node at the quarter
    // point) is not a fold: what lies below 0 by less than its round-off is 0.
    double largest = 0.0;
    for (const auto& row : B)
        for (const double b : row)
            largest = std::max(largest, std::fabs(b));
    double extent = 0.0;
    for (int k = 1; k <= nnode; ++k)
        extent = std::max({extent, std::fabs(E.XYELM(1, k)), std::fabs(E.XYELM(2, k))});
    const double tol = 1e-9 * largest +
                       64.0 * std::numeric_limits<double>::epsilon() * extent * std::sqrt(largest);

    const auto problem = [&](const std::string& where, double s, double t) {
        SHAPEQ(s, t, nnode);
        double x = 0.0, y = 0.0;
        for (int k = 1; k <= nnode; ++k) {
            x += E.SHPFN(k) * E.XYELM(1, k);
            y += E.SHPFN(k) * E.XYELM(2, k);
        }
        return "NEGATIVE AREA AT " + where + " (X = " + slab_real(x) + ", Y = " + slab_real(y) +
               "): ITS SIDES CROSS OR ITS MAP FOLDS; ITS CORNERS MUST RUN COUNTER-CLOCKWISE "
               "AROUND A CONVEX SHAPE, ITS MID-SIDE NODES NEAR THE MIDDLE OF THEIR SIDES";
    };
    for (int k = 1; k <= nnode; ++k)
        if (determinant_at(kNodeS[k - 1], kNodeT[k - 1]) < -tol)
            return problem("ITS NODE " + fmt_i(k, 0) + " OF " + fmt_i(nnode, 0) + ", " +
                               slab_node_name(SLABWK.NODEL(k, e)),
                           kNodeS[k - 1], kNodeT[k - 1]);
    double s = 0.0, t = 0.0;
    if (fold_in(B, 0.0, 0.0, 1.0, 0, tol, s, t)) {
        // From the unit square of the Bernstein form to the local one.
        s = 2.0 * s - 1.0;
        t = 2.0 * t - 1.0;
        return problem("LOCAL S = " + slab_real(s) + ", T = " + slab_real(t), s, t);
    }
    return {};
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
