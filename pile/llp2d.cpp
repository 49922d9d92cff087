// The laterally loaded pile of the plane model: one lateral direction, a finite-difference
// beam-column on nonlinear p-y springs.
#include <atomic>

#include "common/blocks.hpp"
#include "loads/loads.hpp"
#include "pile/lateral.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc {

LateralResult lateral::plane_pile(lateral::LateralWork& wk,
                                  int p,
                                  double yt,
                                  double t,
                                  double P,
                                  double& V,
                                  double& M,
                                  int& status,
                                  const FArray1<double, 3>& d,
                                  const FArray2<double, 3, 3>& G,
                                  const SlotArray& AXDISP,
                                  const SlotArray& AXFORC) {
    lateral::start_work(wk, p, P, true);
    const int n = wk.n;
    auto& d1 = wk.dir[0];
    auto& d2 = wk.dir[1]; // its soil movement stays 0
    d1.code = PILES.ICONZ(p);
    d1.spring = PILES.PSPRZ(p);
    d1.yt = yt;
    d1.t = t;

    if (SOILMOV.NSMOV > 0) {
        SMPILE(p);
        ZERNOD1(p, wk.psoil);
        ZERNOD3(p, d1.ys);
        ZERNOD2(p, d2.ys);
        SMPROF1(p, d1.ys);
    }
    if (DLNOD.NSMNOD(p) > 0) {
        ZERNOD1(p, wk.psoil);
        ZERNOD3(p, d1.ys);
        ZERNOD2(p, d2.ys);
        SMOVE1(p, d1.ys);
    }
    if (DLNOD.NDLNOD(p) != 0) {
        DLOAD1(p, d1.w);
        for (int j = 1; j <= n + 1; ++j)
            d1.W(j + 3) = d1.w(j);
    }

    // The first solve's soil modulus: with input p-y curves a modulus growing with the distance
    // below the head, without any p-y evaluation; otherwise the p-y curves at a deflection
    // falling linearly from the head's to 0 at the tip.
    if (wk.user_py) {
        // PYUSER reads all its per-station arrays by slot, the soil movement too.
        for (int j = 1; j <= n + 1; ++j) {
            wk.ysl1(j + 3) = d1.ys(j);
            wk.Es(j + 3) = (j - 1) * wk.h;
        }
    } else {
        // With soil movement, relative to the moving soil (as every later evaluation).
        for (int j = 1; j <= n + 1; ++j) {
            const float ratio = static_cast<float>(j - 1) / static_cast<float>(n);
            wk.yr(j) = yt * (1.0 - static_cast<double>(ratio));
            if (wk.movement) wk.yr(j) = wk.yr(j) - d1.ys(j);
        }
        int ierr = 0;
        PYSOIL(wk.ip, ierr, p, p, wk.yr, wk.esn, lateral::no_movement(), lateral::no_movement(),
               wk.esys, wk.psoil);
        if (ierr != 0) {
            std::atomic_ref<int>(status).store(ierr);
            return LateralResult{LateralCond::SoilStatus, 0};
        }
        for (int j = 1; j <= n + 1; ++j)
            wk.Es(j + 3) = wk.esn(j);
    }

    lateral::HeadValues head[1];
    const LateralResult r = lateral::solve_pile(wk, AXFORC, status, head);
    if (!r.closed()) return r;
    V = head[0].V;
    M = head[0].M;
    if (CONTRL.KFLAG != 0) {
        lateral::OutputPassArgs args;
        args.d3 = &d;
        args.g = &G;
        args.axdisp = &AXDISP;
        args.axforc = &AXFORC;
        lateral::output_pass(wk, head, args, status);
    }
    return r;
}

LateralResult LLP2D(int p,
                    double yt,
                    double t,
                    double P,
                    double& V,
                    double& M,
                    int& status,
                    const FArray1<double, 3>& d,
                    const FArray2<double, 3, 3>& G,
                    const SlotArray& AXDISP,
                    const SlotArray& AXFORC) {
    lateral::LateralWork wk;
    return lateral::plane_pile(wk, p, yt, t, P, V, M, status, d, G, AXDISP, AXFORC);
}

} // namespace pc
