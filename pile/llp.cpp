// The laterally loaded pile of the space model: the two lateral directions of one pile, each a
// finite-difference beam-column, coupled through one secant soil modulus taken at the resultant
// of their deflections.
#include "common/blocks.hpp"
#include "loads/loads.hpp"
#include "pile/lateral.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc {

LateralResult lateral::space_pile(lateral::LateralWork& wk,
                                  int p,
                                  double yt1,
                                  double t1,
                                  double yt2,
                                  double t2,
                                  double P,
                                  double T,
                                  double& V1,
                                  double& V2,
                                  double& M1,
                                  double& M2,
                                  int& status,
                                  const FArray1<double, 6>& d,
                                  const FArray2<double, 6, 6>& TLOCGL,
                                  const SlotArray& AXDISP,
                                  const SlotArray& AXFORC) {
    lateral::start_work(wk, p, P, false);
    const int n = wk.n;
    auto& d1 = wk.dir[0];
    auto& d2 = wk.dir[1];
    d1.code = PILES.ICONZ(p);
    d1.spring = PILES.PSPRZ(p);
    d1.yt = yt1;
    d1.t = t1;
    d2.code = PILES.ICONY(p);
    d2.spring = PILES.PSPRY(p);
    d2.yt = yt2;
    d2.t = t2;

    if (SOILMOV.NSMOV > 0) {
        SMPILE(p);
        ZERNOD1(p, wk.psoil);
        ZERNOD3(p, d1.ys);
        ZERNOD2(p, d2.ys);
        SMPROF1(p, d1.ys);
        SMPROF2(p, d2.ys);
    }
    if (DLNOD.NSMNOD(p) > 0) {
        ZERNOD1(p, wk.psoil);
        ZERNOD3(p, d1.ys);
        ZERNOD2(p, d2.ys);
        SMOVE1(p, d1.ys);
        SMOVE2(p, d2.ys);
    }
    if (DLNOD.NDLNOD(p) != 0) {
        DLOAD1(p, d1.w);
        DLOAD2(p, d2.w);
        for (int j = 1; j <= n + 1; ++j) {
            d1.W(j + 3) = d1.w(j);
            d2.W(j + 3) = d2.w(j);
        }
    }

    // The first solve's soil modulus: the input p-y curves at zero deflection, or the subgrade
    // modulus times the depth below the ground line.
    if (wk.user_py) {
        // PYUSER reads all its per-station arrays by slot, the soil movement too.
        for (int j = 1; j <= n + 1; ++j) {
            wk.ysl1(j + 3) = d1.ys(j);
            wk.ysl2(j + 3) = d2.ys(j);
        }
        PYUSER(p, wk.yr, wk.Es, wk.ysl1, wk.ysl2, wk.esys, wk.psoil);
    } else {
        lateral::first_subgrade_modulus(wk);
    }

    lateral::HeadValues head[2];
    const LateralResult r = lateral::solve_pile(wk, AXFORC, status, head);
    if (!r.closed()) return r;
    V1 = head[0].V;
    M1 = head[0].M;
    V2 = head[1].V;
    M2 = head[1].M;
    if (CONTRL.KFLAG != 0) {
        lateral::OutputPassArgs args;
        args.T = T;
        args.d6 = &d;
        args.tlocgl = &TLOCGL;
        args.axdisp = &AXDISP;
        args.axforc = &AXFORC;
        lateral::output_pass(wk, head, args, status);
    }
    return r;
}

LateralResult LLP(int p,
                  double yt1,
                  double t1,
                  double yt2,
                  double t2,
                  double P,
                  double T,
                  double& V1,
                  double& V2,
                  double& M1,
                  double& M2,
                  int& status,
                  const FArray1<double, 6>& d,
                  const FArray2<double, 6, 6>& TLOCGL,
                  const SlotArray& AXDISP,
                  const SlotArray& AXFORC) {
    lateral::LateralWork wk;
    return lateral::space_pile(wk, p, yt1, t1, yt2, t2, P, T, V1, V2, M1, M2, status, d, TLOCGL,
                               AXDISP, AXFORC);
}

} // namespace pc
