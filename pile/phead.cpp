// The response of a pile of the space model to a displacement of its head: the head forces
// (PHEADF: the axial, torsional and lateral analyses assembled and turned to global axes) and
// the tangent head stiffness by central differences of them (PHEADK, thirteen evaluations).
#include <atomic>

#include "common/blocks.hpp"
#include "pile/lateral.hpp"
#include "pile/pile.hpp"

namespace pc {
namespace {

// Raises the caller's status word with the code of this evaluation (a loop only raises it).
void raise(int& status, int code) {
    if (code != 0) std::atomic_ref<int>(status).store(code, std::memory_order_relaxed);
}

// What the evaluations of one head share: the pile's transformations, and whether its nodes
// are in place (a discretisation of the same pile that succeeded leaves them as the next would).
struct HeadSetup {
    FArray2<double, 6, 6> TFORIG, TDHEAD, TLOCGL, TGLLOC;
    bool nodes = false;
};

void head_setup(int p, HeadSetup& s) { PILETRAN(p, s.TFORIG, s.TDHEAD, s.TLOCGL, s.TGLLOC); }

// The evaluation works on a status word of its own, so that the forces of this pile depend only
// on this pile; a code it raises goes to the caller's word at the end.
PileHeadResult evaluate(int p,
                        FArray1<double, 6>& FHEAD,
                        const FArray1<double, 6>& DHEAD,
                        int& ISTAT,
                        HeadSetup& setup) {
    PileHeadResult out;
    FHEAD.fill(0.0);
    const auto& TLOCGL = setup.TLOCGL;
    const auto& TGLLOC = setup.TGLLOC;
    FArray1<double, 6> d;
    TRANS6(d.data(), TGLLOC.data(), DHEAD.data(), 1);

    int status = 0;
    SlotArray AXDISP, AXFORC;
    double P = 0.0;
    out.axial = PAXIAL(p, P, d(1), AXDISP, AXFORC, status);
    P *= PILES.PAXF(p);

    double T = 0.0;
    out.torsion = PTORS(p, T, d);
    // A head pinned in either lateral direction carries no torque.
    if (PILES.ICONZ(p) == 1 || PILES.ICONY(p) == 1) T = 0.0;

    if (!setup.nodes) {
        PILESEG(p, status);
        if (status != 0) {
            // Without its nodes the pile has no lateral analysis.
            out.lateral.cond = LateralCond::SoilStatus;
            raise(ISTAT, status);
            return out;
        }
        setup.nodes = true;
    }
    double V1 = 0.0, M1 = 0.0, V2 = 0.0, M2 = 0.0;
    out.lateral =
        LLP(p, d(2), -d(6), d(3), d(5), P, T, V1, V2, M1, M2, status, d, TLOCGL, AXDISP, AXFORC);
    if (status != 0) {
        raise(ISTAT, status);
        return out;
    }
    // The force on the pile head in pile axes, turned to global axes and reversed: the force
    // on the cap.
    FArray1<double, 6> g;
    g(1) = P;
    g(2) = V1;
    g(3) = V2;
    g(4) = T;
    g(5) = -M2;
    g(6) = M1;
    TRANS6(FHEAD.data(), TLOCGL.data(), g.data(), 1);
    const double f = -PILES.PNUM(p);
    for (int i = 1; i <= 6; ++i)
        FHEAD(i) *= f;
    return out;
}

} // namespace

PileHeadResult
PHEADF(int IPILE, FArray1<double, 6>& FHEAD, const FArray1<double, 6>& DHEAD, int& ISTAT) {
    HeadSetup setup;
    head_setup(IPILE, setup);
    return evaluate(IPILE, FHEAD, DHEAD, ISTAT, setup);
}

PileHeadResult PHEADK(int IPILE,
                      FArray2<double, 6, 6>& SHEAD,
                      const FArray1<double, 6>& DHEAD,
                      const FArray1<double, 6>& DUINC,
                      int ITCAP,
                      int KPLAIN,
                      int& ISTAT) {
    // The thirteen evaluations differ only in the head displacement.
    const lateral::DepthTermsScope depth_terms(IPILE);
    HeadSetup setup;
    head_setup(IPILE, setup);
    double h = 0.0;
    double r = 0.0;
    difference_steps(DUINC.data(), KPLAIN, ITCAP, h, r);
    const double step[6] = {h, h, h, r, r, r};

    // The outcome of the call: the first evaluation whose lateral analysis did not close, all
    // solves counted; the axial and torsional ends of the base evaluation.
    PileHeadResult out;
    int solves = 0;
    const auto keep = [&](const PileHeadResult& e) {
        solves += e.lateral.solves;
        if (out.lateral.closed() && !e.lateral.closed()) out.lateral.cond = e.lateral.cond;
    };

    FArray1<double, 6> u = DHEAD;
    FArray1<double, 6> f0;
    const PileHeadResult base = evaluate(IPILE, f0, u, ISTAT, setup);
    keep(base);
    out.axial = base.axial;
    out.torsion = base.torsion;

    FArray1<double, 6> fp[6], fm[6];
    for (int j = 1; j <= 6; ++j) {
        const double uj = u(j);
        u(j) = uj + step[j - 1];
        keep(evaluate(IPILE, fp[j - 1], u, ISTAT, setup));
        u(j) = uj;
    }
    for (int j = 1; j <= 6; ++j) {
        const double uj = u(j);
        u(j) = uj - step[j - 1];
        keep(evaluate(IPILE, fm[j - 1], u, ISTAT, setup));
        u(j) = uj;
    }
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i)
            SHEAD(i, j) = (fp[j - 1](i) - fm[j - 1](i)) / step[j - 1] * 0.5;
    out.lateral.solves = solves;
    return out;
}

PileHeadResult
PHEADK(int IPILE, FArray2<double, 6, 6>& SHEAD, const FArray1<double, 6>& DHEAD, int& ISTAT) {
    FArray1<double, 6> duinc;
    duinc.fill(0.0);
    return PHEADK(IPILE, SHEAD, DHEAD, duinc, 0, 1, ISTAT);
}

} // namespace pc
