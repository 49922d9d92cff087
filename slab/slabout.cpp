// The step report of the slab: displacements and reactions of every node.
#include <vector>

#include "common/channels.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

const Format kHeading("('   STEP =',I5,'   TIME =',F10.4)");
const Format kDispTitle("(/,' ',5X,'DISPLACEMENTS')");
const Format kDispHead("(/,' ',5X,'NODE',5X,'X-DISP',8X,'Y-DISP',7X,'Z-DISP',8X,'XZ-ROT.',7X,"
                       "'YZ-ROT.',7X,'Z-ROT')");
const Format kReactTitle("(/,' ',5X,'REACTIONS')");
const Format kReactHead("(/,' ',5X,'NODE',4X,'X-FORCE',7X,'Y-FORCE',7X,'Z-FORCE',6X,"
                        "'XZ-MOMENT',6X,'YZ-MOMENT',5X,'Z-MOMENT')");
const Format kNodeLine("(I10,6E14.6)");

} // namespace

void SLABOUT(const RArr2& ASDIS,
             const RArr2& REACT,
             const IArr1& NODFIX,
             const IArr2& KODFIX,
             const RArr2& VALFIX) {
    const auto& C = SLABCTL;
    write_fmt(kChSlabReport, kHeading, {C.ISTEP, C.TCUR});
    write_fmt(kChSlabReport, kDispTitle, {});
    write_fmt(kChSlabReport, kDispHead, {});
    for (int n = 1; n <= C.NPOIN; ++n)
        write_fmt(
            kChSlabReport, kNodeLine,
            {n, ASDIS(1, n), ASDIS(2, n), ASDIS(3, n), ASDIS(4, n), ASDIS(5, n), ASDIS(6, n)});

    // The reaction of a code-2 degree of freedom is the record's value times the total
    // displacement (the solver leaves value times the last correction); the last record of a
    // node holds, as in the solver.
    const int nvar = C.NDOFN * C.NPOIN;
    std::vector<double> react(REACT.data(), REACT.data() + nvar);
    for (int r = 1; r <= NODFIX.size(); ++r) {
        const int n = NODFIX(r);
        if (n < 1 || n > C.NPOIN) continue;
        for (int d = 1; d <= C.NDOFN; ++d)
            if (KODFIX(d, r) == 2)
                react[static_cast<std::size_t>((n - 1) * C.NDOFN + d - 1)] =
                    VALFIX(d, r) * ASDIS(d, n);
    }
    write_fmt(kChSlabReport, kReactTitle, {});
    write_fmt(kChSlabReport, kReactHead, {});
    for (int n = 1; n <= C.NPOIN; ++n) {
        const double* v = &react[static_cast<std::size_t>((n - 1) * C.NDOFN)];
        write_fmt(kChSlabReport, kNodeLine, {n, v[0], v[1], v[2], v[3], v[4], v[5]});
    }
}

} // namespace pc
