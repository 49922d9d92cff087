// The load factor of the next trial of the search toward a target displacement.
#include <cmath>

#include "common/blocks.hpp"
#include "common/farray.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

// A displacement within this of zero gives no secant through the origin (single precision).
const double kTinyDisplacement = static_cast<double>(1.0e-4f);

} // namespace

// The pairs 1..n-1 stand in ascending order of factor when this is called (each call orders
// the newest). Two bracketing pairs of equal displacement give no secant: the factor of the
// upper pair is kept rather than a division by zero.
void FACTGT() {
    auto& T = TGTSRC;
    const int n = T.NFACH;
    PC_ASSERT(n >= 0 && n <= kMaxTargetPairs);
    auto& D = T.DSPHST;
    auto& F = T.FACHST;
    const double target = T.TGTDSP;
    if (n == 0) {
        T.FACNXT = 0.0;
        return;
    }
    if (n == 1) {
        T.FACNXT = std::abs(D(1)) > kTinyDisplacement ? target * F(1) / D(1) : 1.0;
        return;
    }

    // The newest pair goes in front of the first older pair with a larger factor; a pair whose
    // factor equals an older one goes after it.
    for (int i = 1; i < n; ++i) {
        if (F(i) > F(n)) {
            const double dn = D(n);
            const double fn = F(n);
            for (int k = n; k > i; --k) {
                D(k) = D(k - 1);
                F(k) = F(k - 1);
            }
            D(i) = dn;
            F(i) = fn;
            break;
        }
    }

    int hi = 2;
    if (D(1) >= target) {
        hi = 2;
    } else if (target >= D(n)) {
        hi = n;
    } else {
        for (int k = 2; k <= n; ++k) {
            if (D(k) >= target) {
                hi = k;
                break;
            }
        }
    }
    const int lo = hi - 1;
    const double dd = D(hi) - D(lo);
    if (dd == 0.0) {
        T.FACNXT = F(hi);
        return;
    }
    T.FACNXT = F(lo) + (target - D(lo)) * (F(hi) - F(lo)) / dd;
}

} // namespace pc
