// The p-y dispatcher: every soil layer that holds nodes of the pile goes to the criterion of its
// soil code; and the p- and y-multipliers along depth of a pile's reduction-factor set.
#include "common/blocks.hpp"
#include "soil/pykeep.hpp"
#include "soil/soil.hpp"

namespace pc {

void PYSOIL(int iset,
            int& ierr,
            int p,
            int row,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil) {
    const double ground = PILES.PGRND(p) + PILES.PTOPX(p);
    const int mode = CONTRL.IPYPRT;
    if (mode == 0 || mode == 1) PYPILE.XGRND(p) = ground;
    const KeptCall kept(p, iset); // the criteria keep their depth-only terms

    // A failed lookup does not stop the loop: every layer is visited, each criterion returning
    // at its first lookup once the status is set.
    for (int lay = 1; lay <= LAYERS.NLAYER; ++lay) {
        if (PILENODE.KLAYND(p, lay) != 1) continue;
        switch (LAYERS.ISOIL(lay)) {
        case 2:
            PYSTWET(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 3:
            PYSTDRY(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 4:
            PYSAND(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 5:
            PYINTP(iset, lay, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 6:
            PYVUGGY(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 7:
            PYSILT(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 8:
            PYAPISND(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 9:
            PYWROCK(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 10:
            PYSTDRYK(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 11:
            PYLIQSND(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 12:
            PYELAST(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 13:
            PYSOFTJ(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        case 14:
            PYMSOFTK(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        default:
            PYSOFT(iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
            break;
        }
    }
    if (ierr != 0) return;

    // No soil springs strictly above the ground line.
    const int nodes = PPROPS.NSEGP(PILES.IPPROP(p)) + 1;
    PC_ASSERT(nodes >= 1 && nodes <= kNodeSlots);
    for (int j = 1; j <= nodes; ++j)
        if (PILENODE.ZNODE(p, j) < ground) esec(j) = 0.0;
    PYPILE.XGRND(p) = ground - PILENODE.ZNODE(p, 1);
}

void RFDINT(int p, int& set, double x, double& pm, double& ym) {
    const auto& r = RFDEPTH;
    const int s = PILES.IRFSET(p);
    set = s;
    pm = 1.0;
    ym = 1.0;
    if (s < 1) return;
    PC_ASSERT(s <= kMaxRfSets);
    const int n = r.KRFSET(s, 2);
    PC_ASSERT(n >= 1 && n <= kMaxRfPoints);
    if (n < 1 || x < r.RFDEP(s, 1) || x > r.RFDEP(s, n)) return;
    if (x == r.RFDEP(s, 1)) {
        pm = r.RFP(s, 1);
        ym = r.RFY(s, 1);
        return;
    }
    if (x == r.RFDEP(s, n)) {
        pm = r.RFP(s, n);
        ym = r.RFY(s, n);
        return;
    }
    int k = 2;
    while (k < n && r.RFDEP(s, k) < x)
        ++k;
    const double t = (x - r.RFDEP(s, k - 1)) / (r.RFDEP(s, k) - r.RFDEP(s, k - 1));
    pm = r.RFP(s, k - 1) + t * (r.RFP(s, k) - r.RFP(s, k - 1));
    ym = r.RFY(s, k - 1) + t * (r.RFY(s, k) - r.RFY(s, k - 1));
}

} // namespace pc
