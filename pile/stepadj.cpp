// The step rule of the central-difference stiffnesses of the space model.
#include <cmath>

#include "common/blocks.hpp"
#include "pile/pile.hpp"

namespace pc {
namespace {

// The rule's factors are single-precision constants widened to double: the steps they give
// are those of the stiffnesses that apply the same rule inline.
constexpr double kSmallStep = static_cast<double>(1e-4f); // 9.999999747378752e-5
constexpr double kRotScale = static_cast<double>(0.01f);  // 0.009999999776482582
constexpr double kRatio = 100.0;

// The base steps: single-precision constants widened, their products formed in double precision.
constexpr double kStepInch = static_cast<double>(1e-7f); // 1.0000000116860974e-7
constexpr double kStepMetre =
    static_cast<double>(0.0254f) * static_cast<double>(1e-7f); // 2.539999998986295e-9
constexpr double kStepRot =
    static_cast<double>(1e-7f) * static_cast<double>(1e-4f); // 9.999999864239723e-12

} // namespace

// In the first two iterations the translation step shrinks by 1e-4; later each step shrinks
// (translation by 1e-4, rotation by 0.01) when it is more than a hundredth of the length of the
// last increment of its kind, both tests on the steps as given.
void STEPADJ(const double* DUINC, double& HSTEP, double& RSTEP, int KPLAIN, int ITCAP) {
    if (KPLAIN == 1) return;
    if (ITCAP <= 2) {
        HSTEP *= kSmallStep;
        return;
    }
    const double dlen = std::sqrt(DUINC[0] * DUINC[0] + DUINC[1] * DUINC[1] + DUINC[2] * DUINC[2]);
    const double rlen = std::sqrt(DUINC[3] * DUINC[3] + DUINC[4] * DUINC[4] + DUINC[5] * DUINC[5]);
    if (kRatio * HSTEP > dlen) HSTEP *= kSmallStep;
    if (kRatio * RSTEP > rlen) RSTEP *= kRotScale;
}

void difference_steps(const double* DUINC, int KPLAIN, int ITCAP, double& HSTEP, double& RSTEP) {
    HSTEP = CONTRL.IUNITS == 2 ? kStepMetre : kStepInch;
    RSTEP = kStepRot;
    STEPADJ(DUINC, HSTEP, RSTEP, KPLAIN, ITCAP);
}

} // namespace pc
