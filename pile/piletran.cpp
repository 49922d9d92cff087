// The transformations of a pile of the space model between the cap origin and the pile head and
// between global and pile axes, and the routines that apply a square matrix to a set of vectors.
#include <cmath>

#include "common/blocks.hpp"
#include "pile/pile.hpp"

namespace pc {
namespace {

// OUT(k) = T IN(k), k = 1..N, vectors of order n. The vector is copied before its result is
// written (OUT may be IN), and each component is summed from column 1 up.
template <int n> void apply(double* out, const double* t, const double* in, int N) {
    for (int k = 0; k < N; ++k) {
        double v[n];
        for (int j = 0; j < n; ++j)
            v[j] = in[k * n + j];
        for (int i = 0; i < n; ++i) {
            double s = t[i] * v[0];
            for (int j = 1; j < n; ++j)
                s += t[i + j * n] * v[j];
            out[k * n + i] = s;
        }
    }
}

} // namespace

void PILETRAN(int p,
              FArray2<double, 6, 6>& TFORIG,
              FArray2<double, 6, 6>& TDHEAD,
              FArray2<double, 6, 6>& TLOCGL,
              FArray2<double, 6, 6>& TGLLOC) {
    TFORIG.fill(0.0);
    TDHEAD.fill(0.0);
    TLOCGL.fill(0.0);
    TGLLOC.fill(0.0);
    const double x = PILES.PCORX(p), y = PILES.PCORY(p), z = PILES.PCORZ(p);
    const double sa = std::sin(PILES.PALPHA(p)), ca = std::cos(PILES.PALPHA(p));
    const double sb = std::sin(PILES.PBETA(p)), cb = std::cos(PILES.PBETA(p));
    const double st = std::sin(PILES.PTHETA(p)), ct = std::cos(PILES.PTHETA(p));

    for (int i = 1; i <= 6; ++i) {
        TFORIG(i, i) = 1.0;
        TDHEAD(i, i) = 1.0;
    }
    // Moment at the origin: m + r x f, r = (X, Y, Z) the head from the origin.
    TFORIG(5, 1) = z;
    TFORIG(6, 1) = -y;
    TFORIG(4, 2) = -z;
    TFORIG(6, 2) = x;
    TFORIG(4, 3) = y;
    TFORIG(5, 3) = -x;
    // Head translation: u + w x r.
    TDHEAD(2, 4) = -z;
    TDHEAD(3, 4) = y;
    TDHEAD(1, 5) = z;
    TDHEAD(3, 5) = -x;
    TDHEAD(1, 6) = -y;
    TDHEAD(2, 6) = x;

    // R = Rx(alpha) Rz(90 deg - beta) Rx(theta); column 1 is the pile axis: beta its inclination
    // from the horizontal plane, alpha the direction of its plan from +Y toward +Z, theta the
    // turn of the lateral axes about it.
    // clang-format off
    const double r[3][3] = {
        {sb,      -cb * ct,                 cb * st},
        {ca * cb,  ca * sb * ct - sa * st, -(ca * sb * st + sa * ct)},
        {sa * cb,  sa * sb * ct + ca * st,  ca * ct - sa * sb * st},
    };
    // clang-format on
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (const int o : {0, 3}) {
                TLOCGL(o + i + 1, o + j + 1) = r[i][j];
                TGLLOC(o + j + 1, o + i + 1) = r[i][j];
            }
}

void TRANS6(double* OUT, const double* T, const double* IN, int N) { apply<6>(OUT, T, IN, N); }

void MULT6(double* OUT, const double* T, const double* IN, int N) { apply<6>(OUT, T, IN, N); }

void TRANS3(double* OUT, const double* T, const double* IN, int N) { apply<3>(OUT, T, IN, N); }

void TRANS3B(double* OUT, const double* T, const double* IN, int N) { apply<3>(OUT, T, IN, N); }

} // namespace pc
