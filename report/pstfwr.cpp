// The per-pile blocks of the pile equivalent-stiffness file (channel 23): the head values and
// the secant soil stiffness at every node, from the equivalent-stiffness store of the solution's
// extra pass. The lines ahead of the blocks (the case line, the cap's matrix at the origin) are
// the driver's and the solution's.
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

const Format kPileLine("('* PILE VARNO *',I6)");
const Format kTopTitle("(7X,'* PILE TOP EQUIVALENT STIFFNESSES')");
const Format kAlongTitle("(7X,'* EQUIVALENT STIFFNESSES ALONG PILE')");

// heads: head values on the head line (3 space, 2 plane); length: the EQKTOP column of the
// segment length; lateral: stiffnesses per node line (2 space, 1 plane).
void write_blocks(int heads, int length, int lateral) {
    constexpr int u = kChPileStf;
    if (CONSTS.IREADK != 0) return;
    const auto& E = EQKPILE;
    for (int p = 1; p <= PILES.NPILE; ++p) {
        const int ns = PPROPS.NSEGP(PILES.IPPROP(p));
        write_fmt(u, kPileLine, {p});
        write_fmt(u, kTopTitle, {});
        for (int k = 1; k <= heads; ++k)
            WRREAL(u, 17, 8, E.EQKTOP(p, k));
        WREOL(u);
        write_fmt(u, kAlongTitle, {});
        WRBLNK(u, 6);
        WRREAL(u, 16, 8, E.EQKTOP(p, length));
        WREOL(u);
        for (int s = 4; s <= 4 + ns; ++s) {
            WRBLNK(u, 6);
            WRREAL(u, 16, 8, E.EQKNOD(p, s, 1));
            for (int k = 1; k <= lateral; ++k)
                WRREAL(u, 17, 8, E.EQKNOD(p, s, 1 + k));
            WREOL(u);
        }
    }
}

} // namespace

void PSTFWR() { write_blocks(3, 4, 2); }
void PSTFWR2D() { write_blocks(2, 3, 1); }

} // namespace pc
