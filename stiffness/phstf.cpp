// Linear head stiffness of one pile, in the pile's own axes, from a chain of beam-column
// elements between its nodes on the equivalent springs read back into EQSPR, condensed element
// by element from the tip up; then the head connection about each lateral axis. Runs in the
// parallel loop over the piles: reads only tables nothing writes during the loop, keeps its work
// arrays on the stack and writes only its own matrix (the trace records go through the
// channel layer, which captures them per pile).
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "soil/soil.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

constexpr int kChainNodes = 108; // nodes of a chain (a pile has at most 101)

const Format kTracePile("(5X,'PILE=',I5,5X,'NNODES=',I5)");

// The head connection of degree of freedom r: code 1, or code 3 without a spring, frees the
// rotation (it is condensed out, row and column r become zero); code 3 with a spring s puts s in
// series with the rotation; any other code keeps the head fixed. A free rotation that nothing
// below the head resists (khead(r,r) exactly 0) has nothing to condense: the row and column are
// set to zero and the rest is kept as it is.
template <int N> void head_connection(FArray2<double, N, N>& k, int r, int code, double s) {
    if (code == 1 || (code == 3 && s == 0.0)) {
        const double d = k(r, r);
        if (d != 0.0) {
            for (int j = 1; j <= N; ++j)
                for (int i = 1; i <= N; ++i)
                    if (i != r && j != r) k(i, j) -= k(i, r) * k(r, j) / d;
        }
        for (int i = 1; i <= N; ++i) {
            k(i, r) = 0.0;
            k(r, i) = 0.0;
        }
    } else if (code == 3) {
        const double d = k(r, r) + s;
        for (int j = 1; j <= N; ++j)
            for (int i = 1; i <= N; ++i)
                if (i != r && j != r) k(i, j) -= k(i, r) * k(r, j) / d;
        for (int i = 1; i <= N; ++i) {
            if (i == r) continue;
            k(i, r) *= s / d;
            k(r, i) *= s / d;
        }
        k(r, r) = k(r, r) * s / d;
    }
}

int chain_nodes(int p) {
    const int nn = PPROPS.NSEGP(PILES.IPPROP(p)) + 1;
    PC_ASSERT(2 <= nn && nn <= kNodeSlots && nn <= kChainNodes);
    return nn;
}

} // namespace

void PHSTF(int pile, int igeom, int& /*status*/, FArray2<double, 6, 6>& khead) {
    const int p = pile;
    const int b = PILES.IPPROP(p);
    const int nn = chain_nodes(p);
    const int nseg = nn - 1;
    const double h = PPROPS.HSEG(b);
    const double axial = EQSPR.SEQ1(p);
    khead.fill(0.0);

    double eiz[kChainNodes + 1];
    double eiy[kChainNodes + 1];
    double ks[kChainNodes + 1];
    // Node j takes the rigidity at the position of node j - 1 (nodes 1 and 2 that of node 1).
    for (int j = 1; j <= nn; ++j) {
        const int k = j - 1 < 1 ? 1 : j - 1;
        eiz[j] = SECEIZ(p, b, PILENODE.SNODE(p, k));
        eiy[j] = SECEIY(p, b, PILENODE.SNODE(p, k));
        ks[j] = EQSPR.SEQNOD(p, j);
    }

    write_fmt(kChTrace, kTracePile, {p, nn});
    write_list(kChTrace, {EQSPR.SEQAX(p), EQSPR.SEQTR(p)});
    for (int j = 1; j <= nn; ++j)
        write_list(kChTrace, {ks[j]});

    FArray2<double, 6, 6> c{};
    FArray2<double, 12, 12> ke{};
    for (int i = 1; i <= nseg; ++i) {
        const int u = nn - i; // upper node: the element's second node
        const int l = u + 1;  // lower node: its first
        BEAMK(0.5 * (eiz[u] + eiz[l]), 0.5 * (eiy[u] + eiy[l]), 1.0, 1.0, h, axial, igeom, ke);
        for (int col = 1; col <= 6; ++col)
            for (int row = 1; row <= 6; ++row)
                ke(row, col) += c(row, col);
        if (i == 1) {
            ke(2, 2) += ks[nn];
            ke(3, 3) += ks[nn];
        }
        ke(8, 8) += ks[u];
        ke(9, 9) += ks[u];
        bool dropped = false;
        for (int k = 1; k <= 6; ++k) {
            const double piv = ke(k, k);
            if (piv == 0.0) {
                dropped = true; // the element and all below it carry nothing
                break;
            }
            // Row by row, as CONDNS does, so that the plane twin gives the same numbers.
            for (int row = k + 1; row <= 12; ++row) {
                const double f = ke(row, k) / piv;
                if (f == 0.0) continue; // the other bending plane, the axial and torsion rows
                for (int col = k + 1; col <= 12; ++col)
                    ke(row, col) -= f * ke(k, col);
            }
        }
        if (dropped) {
            c.fill(0.0);
            continue;
        }
        for (int col = 1; col <= 6; ++col)
            for (int row = 1; row <= 6; ++row)
                c(row, col) = ke(row + 6, col + 6);
    }
    khead = c;
    head_connection(khead, 6, PILES.ICONZ(p), PILES.PSPRZ(p));
    head_connection(khead, 5, PILES.ICONY(p), PILES.PSPRY(p));
    khead(1, 1) = EQSPR.SEQAX(p);
    khead(4, 4) = EQSPR.SEQTR(p);
}

void PHSTF2D(int pile, int igeom, int& /*status*/, FArray2<double, 3, 3>& khead) {
    const int p = pile;
    const int b = PILES.IPPROP(p);
    const int nn = chain_nodes(p);
    const int nseg = nn - 1;
    const double h = PPROPS.HSEG(b);
    const double axial = EQSPR.SEQ1(p);
    khead.fill(0.0);

    double ei[kChainNodes + 1];
    double ks[kChainNodes + 1];
    // The plane model looks the rigidity up at the node's depth.
    for (int j = 1; j <= nn; ++j) {
        const int k = j - 1 < 1 ? 1 : j - 1;
        ei[j] = SECEIZ(p, b, PILENODE.ZNODE(p, k));
        ks[j] = EQSPR.SEQNOD(p, j);
    }

    write_fmt(kChTrace, kTracePile, {p, nn});
    write_list(kChTrace, {EQSPR.SEQAX(p)});
    for (int j = 1; j <= nn; ++j)
        write_list(kChTrace, {ks[j]});

    FArray2<double, 3, 3> c{};
    FArray2<double, 6, 6> ke{};
    for (int i = 1; i <= nseg; ++i) {
        const int u = nn - i;
        const int l = u + 1;
        BEAMK2D(0.5 * (ei[u] + ei[l]), 1.0, h, axial, igeom, ke);
        for (int col = 1; col <= 3; ++col)
            for (int row = 1; row <= 3; ++row)
                ke(row, col) += c(row, col);
        if (i == 1) ke(2, 2) += ks[nn];
        ke(5, 5) += ks[u];
        // After a zero pivot c comes back all zero: the chain restarts at the next element.
        int iflag = 0;
        CONDNS(ke.data(), c.data(), 6, 3, iflag);
    }
    khead = c;
    head_connection(khead, 3, PILES.ICONZ(p), PILES.PSPRZ(p));
    khead(1, 1) = EQSPR.SEQAX(p);
}

} // namespace pc
