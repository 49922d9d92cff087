// Conversion of the input to the internal units, in place: lengths of the foundation geometry
// from feet to inches whenever the unit system is not SI (generic lengths too, and printing
// divides them again); in SI they stay in metres. Everything not named here is used as read.
#include "common/blocks.hpp"
#include "common/units.hpp"
#include "input/input.hpp"

namespace pc {

void CONVIN() {
    auto& cap = CAPDAT;
    cap.CAPLEN = FROMFT(cap.CAPLEN);
    cap.CAPWID = FROMFT(cap.CAPWID);
    cap.CAPTHK = FROMFT(cap.CAPTHK);
    cap.CAPDIA = FROMFT(cap.CAPDIA);

    const bool space = CONTRL.IANTYP == 3;
    auto& L = LCASES;
    for (int c = 1; c <= L.NLCASE; ++c) {
        for (int l = 1; l <= L.NCLOAD(c); ++l) {
            L.CLOAD(c, l, 7) = FROMFT(L.CLOAD(c, l, 7));
            L.CLOAD(c, l, 8) = FROMFT(L.CLOAD(c, l, 8));
            if (space) L.CLOAD(c, l, 9) = FROMFT(L.CLOAD(c, l, 9));
        }
        if (L.LCKIND(c) > 0) {
            L.SPCVAL(c, 13) = FROMFT(L.SPCVAL(c, 13));
            L.SPCVAL(c, 14) = FROMFT(L.SPCVAL(c, 14));
            if (space) L.SPCVAL(c, 15) = FROMFT(L.SPCVAL(c, 15));
        }
    }

    for (int s = 1; s <= DLSETS.NDLSET; ++s)
        for (int k = 1; k <= DLSETS.NDLSPT(s); ++k)
            DLSETS.DLSDEP(s, k) = FROMFT(DLSETS.DLSDEP(s, k));
    for (int s = 1; s <= SMSETS.NSMSET; ++s)
        for (int k = 1; k <= SMSETS.NSMSPT(s); ++k)
            SMSETS.SMSDEP(s, k) = FROMFT(SMSETS.SMSDEP(s, k));

    // The pile count and the piles, properties, cross sections, soil and curves.
    convert_piles_and_soil();
}

} // namespace pc
