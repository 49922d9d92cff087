// Beam-column element matrices of the pile chains and the static condensation that reduces the
// chain from the tip up. No state, no allocation: these run inside the parallel loops over piles.
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

// Sets the symmetric pair (i, j) and (j, i).
template <class M> void put(M& k, int i, int j, double v) {
    k(i, j) = v;
    k(j, i) = v;
}
// Accumulates onto terms that put has already set. The diagonal test matters because (i, i) is its
// own mirror and would otherwise receive v twice.
template <class M> void add(M& k, int i, int j, double v) {
    k(i, j) += v;
    if (i != j) k(j, i) += v;
}

} // namespace

// Freedoms 1 to 6 belong to the first end, 7 to 12 to the second. Rotation 6 is the negative slope
// of v, rotation 5 the positive slope of w: end rotations of 1 with v(8) = -l leave row 2 at zero,
// since -12 eiz/l2 + 12 eiz/l2 cancel. length must not be zero, as terms divide by up to its cube.
void BEAMK(double eiz,
           double eiy,
           double ea,
           double gj,
           double length,
           double p,
           int igeom,
           FArray2<double, 12, 12>& ke) {
    ke.fill(0.0);
    const double l = length;
    const double l2 = l * l;
    const double l3 = l2 * l;
    // Axial and torsion.
    put(ke, 1, 1, ea / l);
    put(ke, 7, 7, ea / l);
    put(ke, 1, 7, -ea / l);
    put(ke, 4, 4, gj / l);
    put(ke, 10, 10, gj / l);
    put(ke, 4, 10, -gj / l);
    // Bending about local z: v (2, 8) with rotation 6 (6, 12).
    put(ke, 2, 2, 12.0 * eiz / l3);
    put(ke, 8, 8, 12.0 * eiz / l3);
    put(ke, 2, 8, -12.0 * eiz / l3);
    put(ke, 2, 6, -6.0 * eiz / l2);
    put(ke, 2, 12, -6.0 * eiz / l2);
    put(ke, 6, 8, 6.0 * eiz / l2);
    put(ke, 8, 12, 6.0 * eiz / l2);
    put(ke, 6, 6, 4.0 * eiz / l);
    put(ke, 12, 12, 4.0 * eiz / l);
    put(ke, 6, 12, 2.0 * eiz / l);
    // Bending about local y: w (3, 9) with rotation 5 (5, 11), the coupling of opposite sign.
    put(ke, 3, 3, 12.0 * eiy / l3);
    put(ke, 9, 9, 12.0 * eiy / l3);
    put(ke, 3, 9, -12.0 * eiy / l3);
    put(ke, 3, 5, 6.0 * eiy / l2);
    put(ke, 3, 11, 6.0 * eiy / l2);
    put(ke, 5, 9, -6.0 * eiy / l2);
    put(ke, 9, 11, -6.0 * eiy / l2);
    put(ke, 5, 5, 4.0 * eiy / l);
    put(ke, 11, 11, 4.0 * eiy / l);
    put(ke, 5, 11, 2.0 * eiy / l);
    // Any igeom but 1 leaves the elastic matrix and ignores p. Otherwise a positive p lowers the
    // diagonals, so compression counts positive and softens the element.
    if (igeom != 1) return;
    // Axial-force terms; P itself on the translations (no factor 6/5).
    for (int i : {2, 3, 8, 9})
        add(ke, i, i, -p / l);
    add(ke, 2, 8, p / l);
    add(ke, 3, 9, p / l);
    add(ke, 2, 6, p / 10.0);
    add(ke, 2, 12, p / 10.0);
    add(ke, 6, 8, -p / 10.0);
    add(ke, 8, 12, -p / 10.0);
    add(ke, 3, 5, -p / 10.0);
    add(ke, 3, 11, -p / 10.0);
    add(ke, 5, 9, p / 10.0);
    add(ke, 9, 11, p / 10.0);
    for (int i : {5, 6, 11, 12})
        add(ke, i, i, -2.0 * p * l / 15.0);
    add(ke, 5, 11, p * l / 30.0);
    add(ke, 6, 12, p * l / 30.0);
}

// Plane form with three freedoms per end: axial 1 and 4, lateral 2 and 5, rotation 3 and 6. Signs
// and axial-force terms follow the v bending of BEAMK.
void BEAMK2D(double ei, double ea, double length, double p, int igeom, FArray2<double, 6, 6>& ke) {
    ke.fill(0.0);
    const double l = length;
    const double l2 = l * l;
    const double l3 = l2 * l;
    put(ke, 1, 1, ea / l);
    put(ke, 4, 4, ea / l);
    put(ke, 1, 4, -ea / l);
    put(ke, 2, 2, 12.0 * ei / l3);
    put(ke, 5, 5, 12.0 * ei / l3);
    put(ke, 2, 5, -12.0 * ei / l3);
    put(ke, 2, 3, -6.0 * ei / l2);
    put(ke, 2, 6, -6.0 * ei / l2);
    put(ke, 3, 5, 6.0 * ei / l2);
    put(ke, 5, 6, 6.0 * ei / l2);
    put(ke, 3, 3, 4.0 * ei / l);
    put(ke, 6, 6, 4.0 * ei / l);
    put(ke, 3, 6, 2.0 * ei / l);
    if (igeom != 1) return;
    add(ke, 2, 2, -p / l);
    add(ke, 5, 5, -p / l);
    add(ke, 2, 5, p / l);
    add(ke, 2, 3, p / 10.0);
    add(ke, 2, 6, p / 10.0);
    add(ke, 3, 5, -p / 10.0);
    add(ke, 5, 6, -p / 10.0);
    add(ke, 3, 3, -2.0 * p * l / 15.0);
    add(ke, 6, 6, -2.0 * p * l / 15.0);
    add(ke, 3, 6, p * l / 30.0);
}

// Eliminates the first n - m freedoms of a, stored by columns, and returns the m x m remainder in
// c. a is overwritten. For n = 2, m = 1 and rows (4, 2), (2, 3), the factor is 0.5 and c is 3 -
// 0.5 * 2 = 2. With m = n nothing is eliminated and c is a copy.
void CONDNS(double* a, double* c, int n, int m, int& iflag) {
    PC_ASSERT(1 <= m && m <= n);
    const auto A = [a, n](int i, int j) -> double& {
        return a[(i - 1) + static_cast<std::size_t>(j - 1) * n];
    };
    iflag = 0;
    // Cleared first, so a zero pivot returns iflag 1 with c all zero.
    for (int k = 0; k < m * m; ++k)
        c[k] = 0.0;
    for (int i = 1; i <= n - m; ++i) {
        const double piv = A(i, i);
        if (piv == 0.0) {
            iflag = 1;
            return;
        }
        for (int r = i + 1; r <= n; ++r) {
            const double f = A(r, i) / piv;
            // Starting at col = i also clears the eliminated column; f is taken beforehand, so
            // overwriting A(r, i) does no harm.
            for (int col = i; col <= n; ++col)
                A(r, col) -= f * A(i, col);
        }
    }
    for (int l = 1; l <= m; ++l)
        for (int k = 1; k <= m; ++k)
            c[(k - 1) + static_cast<std::size_t>(l - 1) * m] = A(n - m + k, n - m + l);
}

} // namespace pc
