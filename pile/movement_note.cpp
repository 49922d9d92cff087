// The note of a cap solution that ended short of its load while the soil's movement was its only
// load. Where the soil moves on a p-y curve that rises from zero deflection with an infinite slope
// (soft clay, codes 1 and 13: a cube root; stiff clay without free water, code 3: a fourth root), a
// pile that follows the moving soil stands near zero deflection relative to it, where the curve is
// stiffer without bound: the cap's force then grows as a root of its distance from equilibrium, no
// finite tangent exists there, and every Newton increment overshoots by as much as it corrects, or
// more. A smaller load step scales the movement and the overshoot alike, so no step of the stepping
// settles. On a curve of finite initial slope a step that moves the soil little enough settles, and
// the note says that smaller steps may carry the movement.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "common/units.hpp"
#include "loads/loads.hpp"
#include "pile/pile.hpp"

namespace pc {
namespace {

namespace lt = log_text;

// A note: its heading, the pile, the node with its depth, soil code and movement, and two lines
// of what follows from the curve there.
std::string note_layout(const char* heading, const char* advice) {
    return layout_of("(/,/,5X,", quoted(lt::kLineMark), ",2X,", quoted(heading), ",2X,",
                     quoted(lt::kPile),
                     ",I5,/,20X,'NODE',I4,' AT X',F9.2,1X,A2,', SOIL CODE',I3,"
                     "', SOIL MOVEMENT',1P,E12.4,1X,A2,/,20X,",
                     advice, ")");
}

const Format kNote(note_layout(
    "SOIL MOVEMENT ON A P-Y CURVE OF INFINITE INITIAL SLOPE",
    "'WHERE THE PILE FOLLOWS THE SOIL THE CAP ITERATIONS OVERSHOOT, AT ANY LOAD STEP;',/,20X,"
    "'AN INITIAL K (SOIL CODE 14 FOR SOFT CLAY, 10 FOR STIFF CLAY) LETS THEM SETTLE'"));

const Format kFiniteNote(note_layout(
    "SOIL MOVEMENT NOT CARRIED AT THE SMALLEST LOAD STEP",
    "'THE P-Y CURVE RISES FROM ZERO DEFLECTION WITH A FINITE SLOPE: A STEP THAT MOVES',/,20X,"
    "'THE SOIL LESS MAY SETTLE (A SMALLER LOAD-INCREMENT FACTOR AND SMALLEST FACTOR)'"));

constexpr double kBelowGround = 1e-6; // a node has soil from this depth below the ground line

bool infinite_initial_slope(int code) { return code == 1 || code == 3 || code == 13; }

// The soil movement of the case at its full size at the nodes of pile p, in the pile's two
// lateral directions, as its lateral analysis takes it (the profile resolved for the pile, or
// the pile's own table in its place). The profile's current fraction is put back.
void full_movement(int p, NodeArray& ys1, NodeArray& ys2) {
    auto& m = SOILMOV;
    const int n = std::min(m.NSMOV, kMaxSoilMovePts);
    ys1.fill(0.0);
    ys2.fill(0.0);
    if (n > 0) {
        FArray1<double, kMaxSoilMovePts> y = m.SMOVY, z = m.SMOVZ;
        for (int k = 1; k <= n; ++k) {
            m.SMOVY(k) = m.SMOVY0(k);
            m.SMOVZ(k) = m.SMOVZ0(k);
        }
        SMPILE(p);
        SMPROF1(p, ys1);
        SMPROF2(p, ys2);
        m.SMOVY = y;
        m.SMOVZ = z;
    }
    if (DLNOD.NSMNOD(p) > 0) {
        ys1.fill(0.0);
        ys2.fill(0.0);
        SMOVE1(p, ys1);
        SMOVE2(p, ys2);
    }
}

// The soil code of the layer that holds node j of pile p (0: none).
int code_at(int p, int j) {
    for (int L = 1; L <= LAYERS.NLAYER; ++L)
        if (PILENODE.KLAYND(p, L) == 1 && PILENODE.NLAY1(p, L) <= j && j <= PILENODE.NLAY2(p, L))
            return LAYERS.ISOIL(L);
    return 0;
}

// Whether a distributed load of the case acts on a pile, across it or along it.
bool piles_loaded() {
    const auto& d = DLNOD;
    if (d.KDLAX != 0) return true;
    for (int p = 1; p <= PILES.NPILE; ++p) {
        if (d.PHAXL(p) != 0.0) return true;
        for (int j = 1; j <= d.NDLNOD(p); ++j)
            if (d.DLNODY(p, j) != 0.0 || d.DLNODZ(p, j) != 0.0) return true;
    }
    return false;
}

} // namespace

void note_soil_movement_stop(bool to_results, bool cap_loaded) {
    if (cap_loaded || piles_loaded()) return;
    const auto& P = PILES;
    bool moves = SOILMOV.NSMOV > 0;
    for (int p = 1; p <= P.NPILE && !moves; ++p)
        moves = DLNOD.NSMNOD(p) > 0;
    if (!moves) return;
    // The first moving node on a curve of infinite initial slope, else the first moving node on
    // one of finite slope; liquefied sand (code 11), whose curve starts flat, is named by neither.
    struct Named {
        int p = 0, j = 0, code = 0;
        double x = 0.0, ys = 0.0;
    } infinite, finite;
    for (int p = 1; p <= P.NPILE && infinite.p == 0; ++p) {
        if (CONTRL.IPYUSR == 1 && P.IPYCRV(p) > 0) continue; // the pile's own p-y curves
        NodeArray ys1, ys2;
        full_movement(p, ys1, ys2);
        const double ground = P.PTOPX(p) + P.PGRND(p);
        const int nodes = PPROPS.NSEGP(P.IPPROP(p)) + 1;
        for (int j = 1; j <= nodes; ++j) {
            const double x = PILENODE.ZNODE(p, j);
            if (x - ground < kBelowGround || (ys1(j) == 0.0 && ys2(j) == 0.0)) continue;
            const int code = code_at(p, j);
            if (code == 0 || code == 11) continue;
            const double ys =
                CONTRL.IANTYP == 2 ? ys1(j) : std::sqrt(ys1(j) * ys1(j) + ys2(j) * ys2(j));
            Named& n = infinite_initial_slope(code) ? infinite : finite;
            if (n.p == 0) n = Named{p, j, code, x, ys};
            if (infinite.p != 0) break;
        }
    }
    const Named& n = infinite.p != 0 ? infinite : finite;
    if (n.p == 0) return;
    const Format& f = infinite.p != 0 ? kNote : kFiniteNote;
    const auto& u = ULABEL;
    const std::initializer_list<FItem> items{n.p, n.j, TOFT(n.x), u.UDEP2, n.code, n.ys, u.ULEN2};
    write_fmt(kChLog, f, items);
    if (to_results) write_fmt(kChResults, f, items);
}

} // namespace pc
