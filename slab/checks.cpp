// Checks of the slab deck: the control values before the mesh is read, then the mesh and the
// restraints, with the widest front of the element order that sizes the frontal solver. A failed
// check leaves its numbered diagnoses and the rest of the deck on the slab report and fails the
// slab analysis.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

const Format kCheck1Diag("(/,/,' *** DIAGNOSIS BY CHECK1, ERROR',I3)");
const Format kCheck2Diag("(/,/,' *** DIAGNOSIS BY CHECK2, ERROR',I3,6X,' ASSOCIATED NUMBER',I5)");
const Format kNeverAppears("(/,' CHECK WHY NODE',I4,' NEVER APPEARS')");
const Format kFrontWidth("(/,/,' MAXIMUM FRONTWIDTH ENCOUNTERED =',I5)");
const Format kPostDisaster("(/,/,' NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS',/)");

// The records of the deck not read yet, each as 80 columns after five blanks.
void list_rest_of_deck() {
    write_fmt(kChSlabReport, kPostDisaster, {});
    std::string line;
    while (read_line(kChSlabDeck, line)) {
        line.resize(80, ' ');
        write_record(kChSlabReport, "     " + line);
    }
}

} // namespace

void CHECK1(int& status) {
    const auto& C = SLABCTL;
    const std::array<bool, 12> failed = {
        C.NPOIN <= 0,
        C.NPOIN > C.NELEM * C.NNODE,
        C.NVFIX < 0 || C.NVFIX > C.NPOIN,
        C.NCASE <= 0,
        C.NTYPE < 0 || C.NTYPE > 2,
        !(C.NNODE == 4 || C.NNODE == 8 || C.NNODE == 9),
        C.NDOFN < 2 || C.NDOFN > 6,
        C.NMATS <= 0 || C.NMATS > C.NELEM,
        C.NPROP < 3 || C.NPROP > 5,
        C.NGAUS < 1 || C.NGAUS > 3,
        C.NDIME < 1 || C.NDIME > 3,
        C.NSTRE < 2 || C.NSTRE > 8,
    };
    bool any = false;
    for (int k = 0; k < 12; ++k) {
        if (!failed[static_cast<std::size_t>(k)]) continue;
        any = true;
        for (const int unit : {kChSlabLog, kChSlabReport, kChStdErr})
            write_fmt(unit, kCheck1Diag, {k + 1});
    }
    if (!any) return;
    list_rest_of_deck();
    status = kStatusSlabFailed;
}

void CHECK2(const RArr2& XYNOD,
            const IArr1& NODFIX,
            const IArr2& KODFIX,
            IArr2& NODEL,
            const IArr1& MATEL,
            int& status) {
    auto& C = SLABCTL;
    const int npoin = C.NPOIN;
    const int nelem = C.NELEM;
    const int nnode = C.NNODE;
    std::array<int, 25> nerr{}; // errors 13..24 at their numbers
    C.MFRON = kSlabMinFront;
    std::vector<int> nfrchg(static_cast<std::size_t>(nelem) + 2, 0);

    // Coincident nodes.
    for (int i = 2; i <= npoin; ++i)
        for (int j = 1; j < i; ++j) {
            bool same = true;
            for (int d = 1; d <= C.NDIME && same; ++d)
                same = XYNOD(d, i) == XYNOD(d, j);
            if (same) ++nerr[13];
        }
    for (int e = 1; e <= nelem; ++e)
        if (MATEL(e) <= 0 || MATEL(e) > C.NMATS) ++nerr[14];
    for (int e = 1; e <= nelem; ++e)
        for (int i = 1; i <= nnode; ++i) {
            const int n = NODEL(i, e);
            if (n == 0) ++nerr[15];
            if (n < 0 || n > npoin) ++nerr[16];
        }

    // One pass over the elements finds, for every node, its first element, its last appearance
    // and its repeats within one element.
    std::vector<int> first(static_cast<std::size_t>(npoin) + 1, 0);
    std::vector<int> seen_in(static_cast<std::size_t>(npoin) + 1, 0);
    std::vector<int> last(static_cast<std::size_t>(npoin) + 1, 0); // flat position + 1 in NODEL
    for (int e = 1; e <= nelem; ++e)
        for (int i = 1; i <= nnode; ++i) {
            const int n = NODEL(i, e);
            if (n < 1 || n > npoin) continue;
            const auto un = static_cast<std::size_t>(n);
            if (seen_in[un] == e) ++nerr[17];
            seen_in[un] = e;
            if (first[un] == 0) first[un] = e;
            last[un] = (e - 1) * nnode + i;
        }
    for (int n = 1; n <= npoin; ++n) {
        const auto un = static_cast<std::size_t>(n);
        if (first[un] == 0) {
            write_fmt(kChSlabReport, kNeverAppears, {n});
            ++nerr[18];
            if (std::fabs(XYNOD(1, n)) + std::fabs(XYNOD(2, n)) > 1e-30) ++nerr[19];
            for (int r = 1; r <= C.NVFIX; ++r)
                if (NODFIX(r) == n) ++nerr[20];
            continue;
        }
        nfrchg[static_cast<std::size_t>(first[un])] += C.NDOFN;
        const int e2 = (last[un] - 1) / nnode + 1;
        if (e2 < nelem) nfrchg[static_cast<std::size_t>(e2) + 1] -= C.NDOFN;
        NODEL.data()[last[un] - 1] = -n;
    }

    // Widest front: the running count of active variables while each element is assembled.
    int width = 0;
    int front = 0;
    for (int e = 1; e <= nelem; ++e) {
        front += nfrchg[static_cast<std::size_t>(e)];
        width = std::max(width, front);
    }
    write_fmt(kChSlabReport, kFrontWidth, {width});
    if (width > kSlabMinFront) C.MFRON = width + 1;
    if (width > C.MFRON) nerr[21] = 1;

    for (int r = 1; r <= C.NVFIX; ++r) {
        if (NODFIX(r) <= 0 || NODFIX(r) > npoin) ++nerr[22];
        bool restrained = false;
        for (int d = 1; d <= C.NDOFN; ++d)
            restrained = restrained || KODFIX(d, r) > 0;
        if (!restrained) ++nerr[23];
        for (int j = 1; j < r; ++j)
            if (NODFIX(j) == NODFIX(r)) ++nerr[24];
    }

    // The marks go before anything is reported: NODEL leaves the check as it came.
    int* nodes = NODEL.data();
    for (int k = 0; k < NODEL.size(); ++k)
        if (nodes[k] < 0 && -nodes[k] <= npoin &&
            last[static_cast<std::size_t>(-nodes[k])] == k + 1)
            nodes[k] = -nodes[k];
    bool any = false;
    for (int k = 13; k <= 24; ++k) {
        if (nerr[static_cast<std::size_t>(k)] == 0) continue;
        any = true;
        write_fmt(kChSlabReport, kCheck2Diag, {k, nerr[static_cast<std::size_t>(k)]});
    }
    if (!any) return;
    list_rest_of_deck();
    status = kStatusSlabFailed;
}

} // namespace pc
