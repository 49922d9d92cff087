// Small dense algebra of the cap solutions: the in-place inverse by Gauss-Jordan elimination
// with full pivoting, and the norms of the translation and rotation parts of a displacement.
#include <algorithm>
#include <cmath>
#include <utility>

#include "common/farray.hpp"
#include "solve/solve.hpp"

namespace pc {

void MATINV(double* A, int N, int NP, int& ISING) {
    ISING = 0;
    if (N <= 0) return;
    PC_ASSERT(N <= kMaxInvertOrder && NP >= N);
    auto a = [A, NP](int i, int j) -> double& { return A[(i - 1) + (j - 1) * NP]; };
    int ipiv[kMaxInvertOrder + 1] = {};  // per column: times it was the pivot column
    int indxr[kMaxInvertOrder + 1] = {}; // per step: the pivot's row before the exchange
    int indxc[kMaxInvertOrder + 1] = {}; // per step: the pivot's column

    for (int i = 1; i <= N; ++i) {
        // The entry of largest magnitude among unused rows and columns; on a tie the last one
        // met (rows ascending, columns ascending), so a block of zeros still yields a position.
        // NaN entries never compare: when nothing else is left there is no pivot at all.
        double big = 0.0;
        int irow = 0, icol = 0;
        for (int j = 1; j <= N; ++j) {
            if (ipiv[j] == 1) continue;
            for (int k = 1; k <= N; ++k) {
                if (ipiv[k] == 0) {
                    if (std::abs(a(j, k)) >= big) {
                        big = std::abs(a(j, k));
                        irow = j;
                        icol = k;
                    }
                } else if (ipiv[k] > 1) {
                    ISING = 1;
                    return;
                }
            }
        }
        if (icol == 0) {
            ISING = 1;
            return;
        }
        ++ipiv[icol];
        if (irow != icol)
            for (int l = 1; l <= N; ++l)
                std::swap(a(irow, l), a(icol, l));
        indxr[i] = irow;
        indxc[i] = icol;
        if (a(icol, icol) == 0.0) {
            ISING = 1;
            return;
        }
        const double pivinv = 1.0 / a(icol, icol);
        a(icol, icol) = 1.0;
        for (int l = 1; l <= N; ++l)
            a(icol, l) *= pivinv;
        for (int ll = 1; ll <= N; ++ll) {
            if (ll == icol) continue;
            const double dum = a(ll, icol);
            a(ll, icol) = 0.0;
            for (int l = 1; l <= N; ++l)
                a(ll, l) -= a(icol, l) * dum;
        }
    }
    // Undo the column interchanges in reverse order.
    for (int l = N; l >= 1; --l)
        if (indxr[l] != indxc[l])
            for (int k = 1; k <= N; ++k)
                std::swap(a(k, indxr[l]), a(k, indxc[l]));
}

void VNORM6(const double* V, double& DNORM, double& RNORM) {
    DNORM = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
    RNORM = std::sqrt(V[3] * V[3] + V[4] * V[4] + V[5] * V[5]);
}

void MAXABS6(const double* V, double& DMAXA, double& RMAXA) {
    DMAXA = std::max({std::abs(V[0]), std::abs(V[1]), std::abs(V[2])});
    RMAXA = std::max({std::abs(V[3]), std::abs(V[4]), std::abs(V[5])});
}

void VNORM3(const double* V, double& DNORM, double& RNORM) {
    DNORM = std::sqrt(V[0] * V[0] + V[1] * V[1]);
    RNORM = std::sqrt(V[2] * V[2]);
}

void MAXABS3(const double* V, double& DMAXA, double& RMAXA) {
    DMAXA = std::max(std::abs(V[0]), std::abs(V[1]));
    RMAXA = std::abs(V[2]);
}

} // namespace pc
