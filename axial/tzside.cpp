// The side t-z curves of a pile, one per node from the head down, and the section tables of its
// property that the axial integration reads.
#include <cmath>

#include "axial/axial.hpp"
#include "axial/curve_check.hpp"
#include "common/blocks.hpp"
#include "soil/soil.hpp"

namespace pc {

// Each section runs from the previous section's bottom (0 for the first) to its own, with its
// top modulus at both ends.
void axial_section_tables(
    int pp, SecTable& SECEA, SecTable& SECPOS, SecTable& SECPER, SecTable& SECDIA) {
    const auto& s = PSECT;
    const int n = PPROPS.NPSEC(pp);
    PC_ASSERT(2 * n <= kSecEntries);
    SECPOS(1) = 0.0;
    for (int j = 1; j <= n; ++j) {
        SECEA(2 * j - 1) = s.EMODT(pp, j) * s.AREAT(pp, j);
        SECEA(2 * j) = s.EMODT(pp, j) * s.AREAB(pp, j);
        SECPER(2 * j - 1) = s.PERIT(pp, j);
        SECPER(2 * j) = s.PERIB(pp, j);
        SECDIA(2 * j - 1) = s.DIAMT(pp, j);
        SECDIA(2 * j) = s.DIAMB(pp, j);
        SECPOS(2 * j) = s.SECBOT(pp, j);
        if (j < n) SECPOS(2 * j + 1) = s.SECBOT(pp, j);
    }
}

// The head carries no side transfer: the analysis gives its first two curves in the soil 1e-6.
void TZSIDE(int p,
            int pp,
            double /*disp*/,
            int& status,
            TzTable& TZT,
            TzTable& TZZ,
            TzValues& TZTMAX,
            TzValues& TZPHI,
            SecTable& SECEA,
            SecTable& SECPOS,
            SecTable& SECPER,
            SecTable& SECDIA,
            TzCounts& NTZPT,
            TzValues& TZDEP) {
    if (status != 0) return;
    axial_section_tables(pp, SECEA, SECPOS, SECPER, SECDIA);
    tz_node_curves(p, pp, 2, status, TZT, TZZ, TZTMAX, TZPHI, NTZPT, TZDEP);
}

void tz_node_curves(int p,
                    int pp,
                    int near_zero,
                    int& status,
                    TzTable& TZT,
                    TzTable& TZZ,
                    TzValues& TZTMAX,
                    TzValues& TZPHI,
                    TzCounts& NTZPT,
                    TzValues& TZDEP) {
    if (status != 0) return;
    const auto& pl = PILES;
    const int type = PPROPS.IPTYPE(pp);
    const int nseg = PPROPS.NSEGP(pp);
    PC_ASSERT(nseg >= 1 && nseg + 1 <= kTzCurves);
    const double lv =
        CONTRL.IBATTR == 1 ? PPROPS.PLENG(pp) * std::cos(pl.PBATT(p)) : PPROPS.PLENG(pp);
    const double ground = pl.PTOPX(p) + pl.PGRND(p);
    const double d1 = PSECT.DIAMT(pp, 1);

    // The node depths of the pile's discretisation: the tip at the head plus the vertical length.
    for (int k = 1; k <= nseg + 1; ++k)
        TZDEP(k) = pl.PTOPX(p) + node_offset(lv, nseg, k);

    for (int k = 1; k <= nseg + 1; ++k) {
        const double x = TZDEP(k);
        const double z = x - ground;
        int code = KSOIL(x);
        const double fmx = SOILFMX(x, status);
        if (status != 0) return;
        if (z < 0.0) code = 0;
        if (code == 0) {
            TZTMAX(k) = 0.0;
        } else {
            double tmax = fmx;
            if (fmx < 1e-10) {
                SoilAtDepth v;
                v.side = fmx;
                v.gam = GAMAVG(x, status);
                if (status != 0) return;
                v.c = SOILC(x, status);
                if (status != 0) return;
                v.phi = SOILPHI(x, status);
                if (status != 0) return;
                ResistanceSite site;
                site.code = code;
                site.z = z;
                site.zbeta = x - TZDEP(1);
                site.batter = pl.PBATT(p);
                UnitResistance r;
                unit_resistance_rules(ResistanceForm::PileCurves, site, v, true, false, r);
                tmax = type == 2 ? r.side_drilled : r.side_driven;
            }
            if (k <= near_zero) tmax = 1e-6;
            TZTMAX(k) = tmax;
            TZPHI(k) = SOILBPHI(x, status) * 180.0 / 3.1416;
            if (status != 0) return;
        }
        NTZPT(k) = kTzPoints;
        tz_shape(type, code, k, d1, TZT, TZZ, TZTMAX, TZPHI);
        if ((type == 1 || type == 2) && !has_two_movements(&TZZ(1, k), kTzPoints)) {
            refuse_flat_curve(pp, 1, "THE SIDE T-Z CURVES", status);
            return;
        }
    }
}

} // namespace pc
