// Per-pile results of an output pass: the pile-top values, the node record of the profile
// quantities, and the envelopes of the current series that each store widens. Every routine
// writes only the entries of its own pile.
#include <algorithm>
#include <cmath>

#include "common/blocks.hpp"
#include "common/lines.hpp"
#include "pile/pile.hpp"

namespace pc {
namespace {

// The envelope pair (mn, mx) takes v: set from it at the start of a series, then widened.
inline void widen(double& mn, double& mx, double v, bool start) {
    // At a start both ends are overwritten, whatever they held. After that each end moves only
    // outward: (2, 5) becomes (2, 7) with 7 and stays as it is with 3.
    if (start) mn = mx = v;
    if (v > mx) mx = v;
    if (v < mn) mn = v;
}

// PTRES keeps just the last value stored, while the envelope pair covers the whole series.
void store_top(int p, int c, double v, bool start) {
    widen(ENVMIN.ENVPTMN(p, c), ENVMAX.ENVPTMX(p, c), v, start);
    PILERES.PTRES(p, c) = v;
}

// Quantity q of the record from a slot array, all slots.
inline void put(NodeRecord& r, int q, const SlotArray& a) {
    std::copy_n(a.data(), kNodeSlots, r.column(q));
}

// The flags become doubles so that they can share the record; the hinge routines test them there
// with > 0.0.
inline void put(NodeRecord& r, int q, const SlotFlags& f) {
    double* c = r.column(q);
    for (int s = 0; s < kNodeSlots; ++s)
        c[s] = static_cast<double>(f.data()[s]);
}

} // namespace

void SAVPTOP(int IPILE,
             double STRHD,
             const FArray1<double, 6>& DGLOB,
             const FArray1<double, 6>& DLOC,
             const FArray1<double, 6>& FGLOB,
             const FArray1<double, 6>& FLOC) {
    // The flag is only read here. It has to be 1 for the first store of a series and something
    // else for later ones, or the envelope would restart and lose the earlier values.
    const bool start = ENVFLG.IENVIN == 1;
    // Columns 1-13 are the global half and 14-26 the local half, displacements before forces: k =
    // 6 goes to columns 6 and 12, then to 19 and 25.
    for (int k = 1; k <= 6; ++k) {
        store_top(IPILE, k, DGLOB(k), start);
        store_top(IPILE, k + 6, FGLOB(k), start);
        store_top(IPILE, k + 13, DLOC(k), start);
        store_top(IPILE, k + 19, FLOC(k), start);
    }
    store_top(IPILE, 13, STRHD, start);
    store_top(IPILE, 26, STRHD, start);
}

void SAVPTOP2D(int IPILE,
               double DX,
               double DY,
               double ROT,
               double DAX,
               double DLAT,
               double ROTL,
               double FX,
               double FY,
               double FM,
               double FAX,
               double FLAT,
               double FML,
               double STRHD) {
    // The two arrays are matched by position. STRHD stands twice because it closes both halves,
    // here in columns 7 and 20. ENVRST2D clears just these columns, so a change of the set has to
    // be made there too.
    const double v[14] = {DX, DY, ROT, FX, FY, FM, STRHD, DAX, DLAT, ROTL, FAX, FLAT, FML, STRHD};
    const int col[14] = {1, 2, 3, 4, 5, 6, 7, 14, 15, 16, 17, 18, 19, 20};
    const bool start = ENVFLG.IENVIN == 1;
    for (int k = 0; k < 14; ++k) {
        const int c = col[k];
        double& mn = ENVMIN.ENVPTMN(IPILE, c);
        double& mx = ENVMAX.ENVPTMX(IPILE, c);
        if (start) mn = mx = v[k];
        UPDMAX(mx, v[k]);
        UPDMIN(mn, v[k]);
        PILERES.PTRES(IPILE, c) = v[k];
    }
}

void PACKNOD(NodeRecord& RNODE,
             const SlotArray& y1,
             const SlotArray& y2,
             const SlotArray& M1,
             const SlotArray& M2,
             const SlotArray& V1,
             const SlotArray& V2,
             const SlotArray& p1,
             const SlotArray& p2,
             const SlotArray& stress,
             const SlotArray& R1,
             const SlotArray& R2,
             const SlotArray& yres,
             const SlotArray& Mres,
             const SlotArray& pres,
             const SlotArray& Vres,
             const SlotArray& mratio,
             const SlotArray& vratio,
             const SlotArray& axdisp,
             const SlotArray& axforce,
             const SlotArray& X,
             const SlotArray& Y,
             const SlotArray& Z,
             const SlotArray& horizontal,
             const SlotArray& W1,
             const SlotArray& W2,
             const SlotArray& S1,
             const SlotArray& S2,
             const SlotFlags& hinge1,
             const SlotFlags& hinge2) {
    // The arguments are not in column order, and the slot arrays share one type, so the compiler
    // cannot catch a swap. Columns 1-29 are each written here, which is why this routine needs no
    // fill first.
    put(RNODE, 1, axdisp);
    put(RNODE, 2, y1);
    put(RNODE, 3, y2);
    put(RNODE, 4, yres);
    put(RNODE, 5, X);
    put(RNODE, 6, Y);
    put(RNODE, 7, Z);
    put(RNODE, 8, horizontal);
    put(RNODE, 9, M1);
    put(RNODE, 10, M2);
    put(RNODE, 11, Mres);
    put(RNODE, 12, V1);
    put(RNODE, 13, V2);
    put(RNODE, 14, Vres);
    put(RNODE, 15, p1);
    put(RNODE, 16, p2);
    put(RNODE, 17, pres);
    put(RNODE, 18, axforce);
    put(RNODE, 19, stress);
    put(RNODE, 20, R1);
    put(RNODE, 21, R2);
    put(RNODE, 22, W1);
    put(RNODE, 23, W2);
    put(RNODE, 24, mratio);
    put(RNODE, 25, vratio);
    put(RNODE, 26, S1);
    put(RNODE, 27, S2);
    put(RNODE, 28, hinge1);
    put(RNODE, 29, hinge2);
}

void PACKNOD2D(NodeRecord& RNODE,
               const SlotArray& y,
               const SlotArray& M,
               const SlotArray& V,
               const SlotArray& p,
               const SlotArray& stress,
               const SlotArray& R,
               const SlotArray& mratio,
               const SlotArray& vratio,
               const SlotArray& axdisp,
               const SlotArray& axforce,
               const SlotArray& X,
               const SlotArray& Y,
               const SlotArray& W,
               const SlotArray& S,
               const SlotFlags& hinge) {
    // Only 15 columns are set below, but SAVNODE stores the columns without regard to the model.
    // Without the fill, columns such as 3 or 29 would pass on whatever the record held before.
    RNODE.fill(0.0);
    put(RNODE, 2, y);
    put(RNODE, 9, M);
    put(RNODE, 12, V);
    put(RNODE, 15, p);
    put(RNODE, 19, stress);
    put(RNODE, 20, R);
    put(RNODE, 24, mratio);
    put(RNODE, 25, vratio);
    put(RNODE, 1, axdisp);
    put(RNODE, 18, axforce);
    put(RNODE, 5, X);
    put(RNODE, 6, Y);
    put(RNODE, 22, W);
    put(RNODE, 26, S);
    put(RNODE, 28, hinge);
}

// One pass per quantity over the pile's slots 4..NTIP: the record and the pile's block of each
// table are laid out alike, slot fastest.
void SAVNODE(int IPILE, int NTIP, const NodeRecord& RNODE) {
    // The profile starts at slot 4, so a smaller NTIP has nothing to store and leaves the pile's
    // results and envelopes as they were.
    if (NTIP < 4) return;
    PC_ASSERT(NTIP <= kNodeSlots);
    const bool start = ENVFLG.IENVIN == 1;
    double* res = PILERES.PRRES.block(IPILE);
    double* mn = ENVMIN.ENVPRMN.block(IPILE);
    double* mx = ENVMAX.ENVPRMX.block(IPILE);
    const double* rec = RNODE.data();
    for (int q = 0; q < kNumResultCols; ++q) {
        const int base = q * kNodeSlots;
        // Indices are zero-based: base + 3 is slot 4 and base + NTIP - 1 is slot NTIP. Slots
        // outside this range keep their old contents in all three tables.
        for (int i = base + 3; i < base + NTIP; ++i) {
            const double v = rec[i];
            widen(mn[i], mx[i], v, start);
            res[i] = v;
        }
    }
}

// Three plane rotations in a fixed order: by t in the y-z plane, by b between x and the turned y,
// then by a about the X axis. Angles are in radians. With b = pi/2 and a = t = 0 the result is (x,
// y, z); with all three 0 it is (-y, x, z). The inputs are copies, so the outputs may overwrite
// the caller's own variables.
void ROTPILE(int IPILE, double x, double y, double z, double& X, double& Y, double& Z) {
    const double a = PILES.PALPHA(IPILE);
    const double b = PILES.PBETA(IPILE);
    const double t = PILES.PTHETA(IPILE);
    const double t1 = y * std::cos(t) - z * std::sin(t);
    const double t2 = y * std::sin(t) + z * std::cos(t);
    X = x * std::sin(b) - t1 * std::cos(b);
    const double u = x * std::cos(b) + t1 * std::sin(b);
    Y = u * std::cos(a) - t2 * std::sin(a);
    Z = u * std::sin(a) + t2 * std::cos(a);
}

void NODEQK(int IPILE, NodeArray& ESNODE) {
    // A pile of 10 segments has 11 nodes. They are numbered from 1 here, not from slot 4 as in the
    // profiles, and entries of ESNODE after the last node are left alone.
    const int m = PPROPS.NSEGP(PILES.IPPROP(IPILE)) + 1;
    for (int j = 1; j <= m; ++j)
        ESNODE(j) = EQSPR.SEQNOD(IPILE, j);
}

} // namespace pc
