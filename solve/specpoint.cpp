// Degrees of freedom controlled at a point of the rigid cap away from the origin: each
// degree of freedom of the point carries either a given load or a given displacement. A given
// displacement adds a constraint on the rigid-body displacement of the point and its reaction
// as an unknown, so the Newton system is bordered: 6 displacement increments at the origin and
// 6 reactions at the point in space (3 and 3 in the plane). Also the transfer of the results to
// the point for the report, with the markers of the prescribed quantities.
//
// Rigid-body kinematics, r = (x, y, z) the point from the origin: u_p = u_o + theta x r, i.e.
// ux = UX + z RY - y RZ, uy = UY - z RX + x RZ, uz = UZ + y RX - x RY, rotations unchanged;
// moments at the point M_p = M_o - r x F. The plane keeps x (vertical), y and the rotation RZ.
#include <cmath>

#include "common/blocks.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

constexpr char kStar = '*';
constexpr char kBlank = ' ';

// The displacement of the point r of the cap from the displacement U at the origin.
FArray1<double, 6> point_displacement(const FArray1<double, 6>& U, const FArray1<double, 3>& r) {
    const double x = r(1), y = r(2), z = r(3);
    FArray1<double, 6> up;
    up(1) = U(1) + z * U(5) - y * U(6);
    up(2) = U(2) - z * U(4) + x * U(6);
    up(3) = U(3) + y * U(4) - x * U(5);
    up(4) = U(4);
    up(5) = U(5);
    up(6) = U(6);
    return up;
}

// Plane model: (UX, UY, RZ) of the point (x, y) from those at the origin.
FArray1<double, 3> point_displacement_2d(const FArray1<double, 3>& U, const FArray1<double, 3>& r) {
    const double x = r(1), y = r(2);
    FArray1<double, 3> up;
    up(1) = U(1) - y * U(3);
    up(2) = U(2) + x * U(3);
    up(3) = U(3);
    return up;
}

// The clip of an n x n tangent: row by row (on the matrix as already clipped), an off-diagonal
// term larger in magnitude than half its row's diagonal term is cut to that half, its sign kept,
// at (i, j) and (j, i).
template <int N> void clip_rows(FArray2<double, N, N>& S) {
    for (int i = 1; i <= N; ++i) {
        const double c = 0.5 * std::fabs(S(i, i));
        for (int j = 1; j <= N; ++j) {
            if (j == i || !(std::fabs(S(i, j)) > c)) continue;
            S(i, j) = S(j, i) = std::copysign(c, S(i, j));
        }
    }
}

// X Y, or X^T Y when transposed.
template <int N>
FArray2<double, N, N>
product(const FArray2<double, N, N>& X, const FArray2<double, N, N>& Y, bool transposed) {
    FArray2<double, N, N> out;
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) {
            double v = 0.0;
            for (int k = 1; k <= N; ++k)
                v += (transposed ? X(k, i) : X(i, k)) * Y(k, j);
            out(i, j) = v;
        }
    return out;
}

// The clip of the tangent S at the origin, made on the tangent about the centre c: with the
// displacement of c u_c = A u_o (A of the rigid-body kinematics, T its inverse), the tangent about
// c is T^T S T; what the clip cuts there, D, comes back to the origin as A^T D A. A centre at the
// origin clips S itself; a tangent that the clip leaves alone is left as it was, to the bit.
template <int N>
void clip_about(FArray2<double, N, N>& S,
                const FArray2<double, N, N>& A,
                const FArray2<double, N, N>& T,
                bool at_origin) {
    if (at_origin) {
        clip_rows(S);
        return;
    }
    const FArray2<double, N, N> P = product(T, product(S, T, false), true);
    FArray2<double, N, N> D = P;
    clip_rows(D);
    bool cut = false;
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) {
            D(i, j) -= P(i, j);
            cut = cut || D(i, j) != 0.0;
        }
    if (!cut) return;
    const FArray2<double, N, N> back = product(A, product(D, A, false), true);
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i)
            S(i, j) += back(i, j);
}

template <int N> FArray2<double, N, N> identity() {
    FArray2<double, N, N> I;
    I.fill(0.0);
    for (int i = 1; i <= N; ++i)
        I(i, i) = 1.0;
    return I;
}

} // namespace

void clip_point_tangent(FArray2<double, 6, 6>& SCAP) { clip_rows(SCAP); }

void clip_point_tangent(FArray2<double, 6, 6>& SCAP, const FArray1<double, 3>& centre) {
    const double x = centre(1), y = centre(2), z = centre(3);
    // u_c = u_o + B theta: rows ux (0, z, -y), uy (-z, 0, x), uz (y, -x, 0); T has -B.
    const double B[3][3] = {{0.0, z, -y}, {-z, 0.0, x}, {y, -x, 0.0}};
    auto A = identity<6>();
    auto T = identity<6>();
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            A(i, j + 3) = B[i - 1][j - 1];
            T(i, j + 3) = -B[i - 1][j - 1];
        }
    clip_about(SCAP, A, T, x == 0.0 && y == 0.0 && z == 0.0);
}

void clip_point_tangent_2d(FArray2<double, 3, 3>& SCAP, const FArray1<double, 3>& centre) {
    const double x = centre(1), y = centre(2);
    // ux_c = UX - y RZ, uy_c = UY + x RZ.
    auto A = identity<3>();
    auto T = identity<3>();
    A(1, 3) = -y;
    A(2, 3) = x;
    T(1, 3) = y;
    T(2, 3) = -x;
    clip_about(SCAP, A, T, x == 0.0 && y == 0.0);
}

FArray1<double, 3> pile_head_centroid() {
    const auto& P = PILES;
    FArray1<double, 3> c;
    c.fill(0.0);
    double n = 0.0;
    for (int p = 1; p <= P.NPILE; ++p) {
        c(1) += P.PNUM(p) * P.PCORX(p);
        c(2) += P.PNUM(p) * P.PCORY(p);
        c(3) += P.PNUM(p) * P.PCORZ(p);
        n += P.PNUM(p);
    }
    if (!(n > 0.0)) {
        c.fill(0.0);
        return c;
    }
    for (int i = 1; i <= 3; ++i)
        c(i) /= n;
    return c;
}

void SPECSYS(FArray2<double, 12, 12>& SSPEC,
             const FArray2<double, 6, 6>& SCAP,
             const FArray1<double, 3>& SPCOOR,
             const FArray1<int, 6>& KSPEC) {
    SSPEC.fill(0.0);
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i)
            SSPEC(i, j) = SCAP(i, j);
    const double x = SPCOOR(1), y = SPCOOR(2), z = SPCOOR(3);
    // The lever terms of each translation constraint: (rotation, coefficient) pairs.
    const auto couple = [&SSPEC](int rot, int m, double c) { SSPEC(rot, m) = SSPEC(m, rot) = c; };
    for (int k = 1; k <= 6; ++k) {
        const int m = k + 6;
        if (KSPEC(k) != 0) {
            // A given load: the reaction decouples and comes out 0.
            SSPEC(m, m) = 1.0;
            continue;
        }
        SSPEC(k, m) = SSPEC(m, k) = 1.0;
        if (k == 1) {
            couple(5, m, z);
            couple(6, m, -y);
        } else if (k == 2) {
            couple(4, m, -z);
            couple(6, m, x);
        } else if (k == 3) {
            couple(4, m, y);
            couple(5, m, -x);
        }
    }
}

void SPECRES(FArray1<double, 12>& RSPEC,
             FArray1<double, 12>& BSPEC,
             const FArray1<double, 6>& RCAP,
             const FArray1<double, 6>& FCAP,
             const FArray1<double, 6>& SPDISP,
             const FArray1<double, 6>& UCAP,
             const FArray1<double, 3>& SPCOOR,
             const FArray1<int, 6>& KSPEC) {
    const FArray1<double, 6> up = point_displacement(UCAP, SPCOOR);
    for (int k = 1; k <= 6; ++k) {
        RSPEC(k) = RCAP(k);
        BSPEC(k) = FCAP(k);
        RSPEC(k + 6) = 0.0;
        BSPEC(k + 6) = 0.0;
        if (KSPEC(k) == 0) {
            BSPEC(k + 6) = SPDISP(k);
            RSPEC(k + 6) = SPDISP(k) - up(k);
        }
    }
}

void MULT12(double* Y, const double* A, const double* X, int N) {
    for (int v = 0; v < N; ++v) {
        double y[12];
        const double* x = X + 12 * v;
        for (int i = 0; i < 12; ++i) {
            double sum = 0.0;
            for (int j = 0; j < 12; ++j)
                sum += A[i + 12 * j] * x[j];
            y[i] = sum;
        }
        for (int i = 0; i < 12; ++i)
            Y[12 * v + i] = y[i];
    }
}

void SPECORIG(const FArray1<double, 6>& UO,
              FArray1<double, 6>& PO,
              const FArray1<double, 3>& SPCOOR,
              FArray1<double, 6>& USPT,
              FArray1<double, 6>& PSPT,
              const FArray1<double, 6>& PPT,
              const FArray1<int, 6>& KSPEC,
              int& IAWAY) {
    const double x = SPCOOR(1), y = SPCOOR(2), z = SPCOOR(3);
    if (x == 0.0 && y == 0.0 && z == 0.0) {
        IAWAY = 0;
        return;
    }
    IAWAY = 1;
    USPT = point_displacement(UO, SPCOOR);
    const FArray1<double, 6> P = PO; // the load at the origin as it came
    for (int k = 1; k <= 3; ++k) {
        if (KSPEC(k) != 0) {
            PSPT(k) = PPT(k);
            PO(k) = PPT(k);
        } else {
            PSPT(k) = P(k);
        }
    }
    // The moments at the point of the load at the origin: M - r x F.
    const double moved[3] = {P(4) - y * P(3) + z * P(2), P(5) - z * P(1) + x * P(3),
                             P(6) - x * P(2) + y * P(1)};
    for (int k = 4; k <= 6; ++k)
        PSPT(k) = KSPEC(k) != 0 ? PPT(k) : moved[k - 4];
}

void SPECMARK(const FArray1<int, 6>& KSPEC, FArray1<char, 6>& MLOAD, FArray1<char, 6>& MDISP) {
    for (int k = 1; k <= 6; ++k) {
        MLOAD(k) = KSPEC(k) != 0 ? kStar : kBlank;
        MDISP(k) = KSPEC(k) != 0 ? kBlank : kStar;
    }
}

void SPECSYS2D(FArray2<double, 6, 6>& SSPEC,
               const FArray2<double, 3, 3>& SCAP,
               const FArray1<int, 3>& KSPEC,
               const FArray1<double, 3>& SPCOOR) {
    SSPEC.fill(0.0);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
            SSPEC(i, j) = SCAP(i, j);
    const double x = SPCOOR(1), y = SPCOOR(2);
    for (int k = 1; k <= 3; ++k) {
        const int m = k + 3;
        if (KSPEC(k) != 0) {
            SSPEC(m, m) = 1.0;
            continue;
        }
        SSPEC(k, m) = SSPEC(m, k) = 1.0;
        if (k == 1) SSPEC(3, m) = SSPEC(m, 3) = -y;
        if (k == 2) SSPEC(3, m) = SSPEC(m, 3) = x;
    }
}

void SPECVEC2D(FArray1<double, 6>& RSPEC,
               FArray1<double, 6>& BSPEC,
               const FArray1<double, 3>& RCAP,
               const FArray1<double, 3>& FCAP,
               const FArray1<double, 3>& SPDISP,
               const FArray1<double, 3>& UCAP,
               const FArray1<double, 3>& SPCOOR,
               const FArray1<int, 3>& KSPEC) {
    const FArray1<double, 3> up = point_displacement_2d(UCAP, SPCOOR);
    for (int k = 1; k <= 3; ++k) {
        RSPEC(k) = RCAP(k);
        BSPEC(k) = FCAP(k);
        RSPEC(k + 3) = 0.0;
        BSPEC(k + 3) = 0.0;
        if (KSPEC(k) == 0) {
            BSPEC(k + 3) = SPDISP(k);
            RSPEC(k + 3) = SPDISP(k) - up(k);
        }
    }
}

void SPECPT2D(const FArray1<double, 3>& UO,
              FArray1<double, 3>& PO,
              const FArray1<double, 3>& SPCOOR,
              FArray1<double, 3>& USPT,
              FArray1<double, 3>& PSPT,
              const FArray1<double, 3>& PPT,
              const FArray1<int, 3>& KSPEC,
              int& IAWAY) {
    const double x = SPCOOR(1), y = SPCOOR(2);
    if (x == 0.0 && y == 0.0) {
        IAWAY = 0;
        return;
    }
    IAWAY = 1;
    USPT = point_displacement_2d(UO, SPCOOR);
    const FArray1<double, 3> P = PO;
    for (int k = 1; k <= 2; ++k) {
        if (KSPEC(k) != 0) {
            PSPT(k) = PPT(k);
            PO(k) = PPT(k);
        } else {
            PSPT(k) = P(k);
        }
    }
    PSPT(3) = KSPEC(3) != 0 ? PPT(3) : P(3) - x * P(2) + y * P(1);
}

void SPECMARK2D(const FArray1<int, 3>& KSPEC,
                FArray1<FString<1>, 3>& MLOAD,
                FArray1<FString<1>, 3>& MDISP) {
    for (int k = 1; k <= 3; ++k) {
        MLOAD(k) = KSPEC(k) != 0 ? "*" : " ";
        MDISP(k) = KSPEC(k) != 0 ? " " : "*";
    }
}

} // namespace pc
