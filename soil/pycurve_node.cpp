// Node 1 of a pile moved to the depth of a printed or exported p-y curve, and put back.
#include "soil/pycurve_node.hpp"

namespace pc {

CurveNode::CurveNode(int p) : p_(p) {
    PC_ASSERT(1 <= p && p <= kMaxPileEntries);
    const auto& n = PILENODE;
    z1_ = n.ZNODE(p, 1);
    z2_ = n.ZNODE(p, 2);
    s1_ = n.SNODE(p, 1);
    s2_ = n.SNODE(p, 2);
    // Saves all kMaxLayers entries rather than NLAYER of them, so putting them back does not
    // depend on the current layer count.
    for (int l = 1; l <= kMaxLayers; ++l) {
        nlay1_(l) = n.NLAY1(p, l);
        nlay2_(l) = n.NLAY2(p, l);
        klaynd_(l) = n.KLAYND(p, l);
    }
}

CurveNode::~CurveNode() {
    auto& n = PILENODE;
    n.ZNODE(p_, 1) = z1_;
    n.ZNODE(p_, 2) = z2_;
    n.SNODE(p_, 1) = s1_;
    n.SNODE(p_, 2) = s2_;
    for (int l = 1; l <= kMaxLayers; ++l) {
        n.NLAY1(p_, l) = nlay1_(l);
        n.NLAY2(p_, l) = nlay2_(l);
        n.KLAYND(p_, l) = klaynd_(l);
    }
}

int CurveNode::move_to(double x) {
    auto& n = PILENODE;
    const auto& lay = LAYERS;
    const int nl = lay.NLAYER;
    PC_ASSERT(0 <= nl && nl <= kMaxLayers);
    const int p = p_;
    // Node 2 goes first because its shift reads node 1's old depth: nodes at 0 and 2 with x = 5
    // become 5 and 7.
    n.ZNODE(p, 2) = n.ZNODE(p, 2) - n.ZNODE(p, 1) + x;
    n.ZNODE(p, 1) = x;
    n.SNODE(p, 2) = n.SNODE(p, 2) - n.SNODE(p, 1) + x;
    n.SNODE(p, 1) = x;

    // The strict test gives a boundary to the lower layer: with bottoms at 10 and 20, x = 10 picks
    // layer 2 and x = 20 none.
    int lx = 0;
    for (int l = 1; l <= nl && lx == 0; ++l)
        if (lay.LAYBOT(l) > x) lx = l;
    // Matters only when lx is 0; otherwise the loop sets this entry too.
    if (nl >= 1) n.NLAY2(p, nl) = 1;
    for (int l = 1; l <= nl; ++l) {
        n.NLAY1(p, l) = l == lx ? 1 : 0;
        n.KLAYND(p, l) = l == lx ? 1 : 0;
        if (lx != 0 && l >= lx) n.NLAY2(p, l) = 1;
    }
    return lx;
}

} // namespace pc
