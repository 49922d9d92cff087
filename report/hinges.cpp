// Plastic hinges of an incremental point: the marks of each pile recorded from its node profile,
// neighbouring hinge nodes joined into one hinge, and the table of all hinges of the foundation.
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/units.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

// These must match the columns where PACKNOD and PACKNOD2D put the hinge flags.
constexpr int kHingeColZ = 28;
constexpr int kHingeColY = 29;

using HingeMarks = FArray2<double, kMaxPileEntries, kNodeSlots>;
using HingeCounts = FArray1<int, kMaxPileEntries>;

// count goes up by one for a pile with any hinge, whereas counts(pile) receives the number of
// separate hinges in that pile.
void record(int pile,
            int& count,
            int nlast,
            const double* P,
            int col,
            HingeMarks& marks,
            HingeCounts& counts) {
    // The old marks stay in place here; the zero count is what makes rows() pass over them.
    if (nlast < 4) {
        counts(pile) = 0;
        return;
    }
    // The profile is stored slot fastest, so a column starts after col - 1 full columns and slot s
    // is c[s - 1].
    const double* c = P + static_cast<std::size_t>(kNodeSlots) * static_cast<std::size_t>(col - 1);
    bool any = false;
    for (int s = 4; s <= nlast; ++s) {
        marks(pile, s) = c[s - 1];
        if (c[s - 1] > 0.0) any = true;
    }
    if (!any) {
        counts(pile) = 0;
        return;
    }
    ++count;
    int n = 0;
    int last = -1; // no marked slot yet
    for (int s = 4; s <= nlast; ++s) {
        if (!(marks(pile, s) > 0.0)) continue;
        // Only the first slot of a run keeps its mark: marks at 6, 7, 8 and 12 leave 6 and 12, so
        // n = 2. last must advance on cleared slots too, or slot 8 would count as a new hinge.
        if (last == s - 1)
            marks(pile, s) = 0.0; // same hinge as the node above
        else
            ++n;
        last = s;
    }
    counts(pile) = n;
}

void row(int u, int pile, std::string_view dir, double depth) {
    WRBLNK(u, 5);
    WRINT(u, 6, pile);
    WRBLNK(u, 5);
    if (dir.empty())
        WRBLNK(u, 5);
    else
        WRTRIM(u, dir);
    WRBLNK(u, 5);
    WRREAL(u, 13, 4, depth);
    WREOL(u);
}

void rows(std::string_view dir, const HingeMarks& marks, const HingeCounts& counts) {
    const bool results = CURCAS.IPRINT > 1;
    for (int p = 1; p <= PILES.NPILE; ++p) {
        if (counts(p) <= 0) continue;
        const int prop = PILES.IPPROP(p);
        // NSEGP + 1 nodes starting at slot 4 end at slot NSEGP + 4. The marks must have been
        // recorded as far as this slot, or older ones would be printed.
        const int nlast = PPROPS.NSEGP(prop) + 4;
        const double h = PPROPS.HSEG(prop);
        for (int s = 4; s <= nlast; ++s) {
            if (!(marks(p, s) > 0.0)) continue;
            // Slot 4 lies at depth 0: with segments of length 2, slot 9 is at 10 before TOFT
            // converts it.
            const double depth = TOFT((s - 4) * h);
            row(kChSummary, p, dir, depth);
            if (results) row(kChResults, p, dir, depth);
        }
    }
}

} // namespace

void HNGRCZ(int pile, int& count, int nlast, const double* P) {
    record(pile, count, nlast, P, kHingeColZ, HINGES.HNGZ, HINGES.NHNGZ);
}

void HNGRCY(int pile, int& count, int nlast, const double* P) {
    record(pile, count, nlast, P, kHingeColY, HINGES.HNGY, HINGES.NHNGY);
}

void HNGWRZ() { rows({}, HINGES.HNGZ, HINGES.NHNGZ); }

void HNGWRY() { rows("Y-DIR", HINGES.HNGY, HINGES.NHNGY); }

void write_hinge_table(int model, int count_z, int count_y) {
    const bool plane = model == 2;
    // Both counts are numbers of piles, and a sum above zero is enough to print the table. The
    // plane model ignores count_y.
    if ((plane ? count_z : count_z + count_y) <= 0) return;
    const bool feet = CONTRL.IUNITS == 1;
    std::string_view heading;
    if (plane)
        heading = feet ? "(/,7X,' PILE                  DEPTH  (FT)         ')"
                       : "(/,7X,' PILE                  DEPTH  (M)          ')";
    else
        heading = feet ? "(/,7X,' PILE     DIR          DEPTH  (FT)         ')"
                       : "(/,7X,' PILE     DIR          DEPTH  (M)          ')";
    constexpr std::string_view kTitle = "(/,7X,'* FORMATION OF PLASTIC HINGES IN PILES *   ')";
    write_fmt(kChSummary, kTitle, {});
    write_fmt(kChSummary, heading, {});
    if (CURCAS.IPRINT > 1) {
        write_fmt(kChResults, kTitle, {});
        write_fmt(kChResults, heading, {});
    }
    // HNGWRZ leaves the direction blank, which suits the plane heading without a DIR column.
    if (plane) {
        HNGWRZ();
        return;
    }
    // The space table needs the direction named, so rows() is called directly instead of through
    // HNGWRZ.
    rows("Z-DIR", HINGES.HNGZ, HINGES.NHNGZ);
    HNGWRY();
}

} // namespace pc
