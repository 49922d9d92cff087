/*
 * Holds the slab's global blocks and takes them through a run: emptied, given their sizes, then
 * given their arrays. The order matters: set_slab_sizes derives the element sizes from NNODE, and
 * allocate_slab_arrays takes its extents from those sizes and from the counts in SLABCTL, so both
 * must be in place before it runs.
 */
#include <algorithm>
#include <climits>
#include <memory>

#include "common/kept.hpp"
#include "slab/slab.hpp"

namespace pc {

// Made once and never destroyed, like the library's other blocks (common/kept.hpp).
namespace {
Kept<SlabCtlBlk> kept_slabctl;
Kept<SlabGaussBlk> kept_slabgp;
Kept<SlabElemBlk> kept_slabel;
Kept<SlabMatBlk> kept_slabmt;
Kept<SlabArrays> kept_slabwk;
} // namespace

SlabCtlBlk& SLABCTL = *kept_slabctl;
SlabGaussBlk& SLABGP = *kept_slabgp;
SlabElemBlk& SLABEL = *kept_slabel;
SlabMatBlk& SLABMT = *kept_slabmt;
SlabArrays& SLABWK = *kept_slabwk;

namespace {

// Destroys the block and makes a new one at the same address, so the global references above stay
// bound to a live object.
template <class B> void rebuild(B& b) {
    std::destroy_at(&b);
    std::construct_at(&b);
}

// a x b within an int: NNODE as read may be any int, and its products are formed (for the echo)
// before the control check refuses it.
int times(int a, int b) {
    // The product is formed in long long before it is clamped, as an int product could overflow: 6
    // x 400000000 gives 2147483647, not a wrapped value.
    return static_cast<int>(std::clamp(static_cast<long long>(a) * b,
                                       static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

} // namespace

void reset_slab_blocks() {
    rebuild(SLABCTL);
    rebuild(SLABGP);
    rebuild(SLABEL);
    rebuild(SLABMT);
    rebuild(SLABWK);
}

// The sizes and counts in SLABCTL outlast the arrays.
void free_slab_arrays() { rebuild(SLABWK); }

void set_slab_sizes() {
    auto& C = SLABCTL;
    C.NDOFN = 6;
    C.NDIME = 2;
    C.NSTRE = 8;
    C.NTYPE = 0;
    C.NPROP = 3;
    C.NCASE = 1;
    // With NNODE = 8 this gives 48, which NEVABM (16) and NEVABP (24) below share with 8 for
    // NDOFR.
    C.NEVAB = times(C.NDOFN, C.NNODE);
    C.NSTRM = 3;
    C.NSTRP = 5;
    C.NEVABM = times(2, C.NNODE);
    C.NEVABP = times(3, C.NNODE);
    C.NDOFM = 2;
    C.NDOFP = 3;
    C.NDOFR = 1;
}

void allocate_slab_arrays() {
    const auto& C = SLABCTL;
    auto& W = SLABWK;
    const int ndofn = C.NDOFN;
    W.XYNOD.allocate(C.NDIME, C.NPOIN);
    W.PRMAT.allocate(C.NPROP, C.NMATS);
    W.VALFIX.allocate(ndofn, C.NVFIX);
    W.VALNLD.allocate(ndofn, C.NNLOD);
    W.VALNST.allocate(ndofn, C.NNSTI);
    W.VALDLD.allocate(ndofn, C.NDLOD);
    W.VALDST.allocate(ndofn, C.NDSTI);
    W.VALCLD.allocate(ndofn, C.NCLOD);
    W.VALCST.allocate(ndofn, C.NCSTI);
    W.VALELD.allocate(3, C.NELOD);
    W.VALEST.allocate(3, C.NESTI);
    W.XYCLD.allocate(C.NDIME, C.NCLOD);
    W.XYCST.allocate(C.NDIME, C.NCSTI);
    W.XYCTS.allocate(C.NDIME, C.NCTSTI);
    W.ASDIS.allocate(ndofn, C.NPOIN);
    W.TSDIS.allocate(ndofn, C.NPOIN);
    W.DSDIS.allocate(ndofn, C.NPOIN);
    W.ELRHS.allocate(C.NEVAB, C.NELEM);
    W.REACT.allocate(ndofn, C.NPOIN);
    // One square matrix per element, so the storage grows with the square of NNODE: 48 x 48 = 2304
    // entries for each eight-node element.
    W.ELSTIF.allocate(C.NEVAB, C.NEVAB, C.NELEM);
    W.SUMNOD.allocate(C.NSTRE, C.NPOIN);
    W.WGTNOD.allocate(C.NPOIN);
    W.NODFIX.allocate(C.NVFIX);
    W.KODFIX.allocate(ndofn, C.NVFIX);
    W.LOCNLD.allocate(C.NNLOD);
    W.LOCNST.allocate(C.NNSTI);
    W.LOCDLD.allocate(C.NDLOD);
    W.LOCDST.allocate(C.NDSTI);
    W.LOCCLD.allocate(C.NCLOD);
    W.LOCCST.allocate(C.NCSTI);
    W.LOCCTS.allocate(C.NCTSTI);
    W.LOCELD.allocate(3, C.NELOD);
    W.LOCEST.allocate(3, C.NESTI);
    W.NODEL.allocate(C.NNODE, C.NELEM);
    W.MATEL.allocate(C.NELEM);
    W.LABELN.allocate(C.NPOIN);
    W.LABELE.allocate(C.NELEM);
    auto lines = [](std::vector<int>& v, int n) {
        // Indexes 0 to n are valid, all zero at first: n = 5 gives 6 entries. A negative count is
        // raised to 0 before the cast, which would otherwise turn it into a huge size.
        v.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
    };
    lines(W.LINES.element, C.NELEM);
    lines(W.LINES.node, C.NPOIN);
    lines(W.LINES.restraint, C.NVFIX);
    lines(W.LINES.material, C.NMATS);
    lines(W.LINES.point[static_cast<int>(SlabPoints::ConcentratedLoads)], C.NCLOD);
    lines(W.LINES.point[static_cast<int>(SlabPoints::ConcentratedStiffnesses)], C.NCSTI);
    lines(W.LINES.point[static_cast<int>(SlabPoints::CoupledPiles)], C.NCTSTI);
}

} // namespace pc
