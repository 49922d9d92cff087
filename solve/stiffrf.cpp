// The foundation's stiffness at the origin by central differences of the force sum, the
// multipliers of closely spaced piles set anew for every perturbed displacement: the matrix holds
// the pile-head stiffnesses and the change of the multipliers with the direction of movement.
#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "solve/solve.hpp"

namespace pc {

// Twelve evaluations, plus steps of UX..RZ then minus steps, none at UCAP itself; the matrix is
// not symmetrised. The status word goes to every evaluation and is not tested here: the cap
// solution tests it after the call. The last perturbation (RZ) leaves UY and UZ as they are, so
// the multipliers end at their values for UCAP.
void STIFFRF(FArray2<double, 6, 6>& SCAP,
             FArray1<double, 6>& UCAP,
             FArray1<double, 6>& DUINC,
             FArray1<double, 6>& PLOAD,
             int& ITCAP,
             int& KPLAIN,
             int& KTORS,
             int& ISTAT) {
    FArray1<double, 6> w = UCAP;
    double h = 0.0;
    double r = 0.0;
    difference_steps(DUINC.data(), KPLAIN, ITCAP, h, r);

    FArray2<double, 6, 6> plus;
    FArray2<double, 6, 6> minus;
    FArray1<double, 6> f;
    for (const double side : {1.0, -1.0}) {
        auto& sums = side > 0.0 ? plus : minus;
        for (int j = 1; j <= 6; ++j) {
            const double step = j <= 3 ? h : r;
            if (side > 0.0)
                w(j) += step;
            else
                w(j) -= step;
            REDFACDIR(w, PLOAD, ITCAP, KTORS);
            FVEC(f, w, ISTAT);
            for (int i = 1; i <= 6; ++i)
                sums(i, j) = f(i);
            w(j) = UCAP(j);
        }
    }
    for (int j = 1; j <= 6; ++j) {
        const double step = j <= 3 ? h : r;
        for (int i = 1; i <= 6; ++i)
            SCAP(i, j) = (plus(i, j) - minus(i, j)) / step * 0.5;
    }
}

} // namespace pc
