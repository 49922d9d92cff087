// The conversion of sections 7 to 22 to the internal units, the last steps of CONVIN: lengths
// of the geometry from feet whenever the unit system is not SI; in SI the dimensions of cross
// sections from millimetres (areas from mm^2, second moments from mm^4); in the English system
// unit weights per cubic foot and cohesion, side friction and tip resistance per square foot.
#include "common/blocks.hpp"
#include "common/units.hpp"
#include "input/input.hpp"

namespace pc {
namespace {

void convert_piles() {
    auto& t = TABLED;
    if (CONTRL.IANTYP == 2) {
        PILES.NPILE = t.NPILE2D;
        for (int i = 1; i <= PILES.NPILE; ++i) {
            t.TDR2D(i, 2) = FROMFT(t.TDR2D(i, 2));
            for (const int k : {1, 2, 4})
                t.TDX2D(i, k) = FROMFT(t.TDX2D(i, k));
        }
    } else {
        PILES.NPILE = t.NPILE3D;
        for (int i = 1; i <= PILES.NPILE; ++i)
            for (const int k : {1, 2, 3, 7})
                t.TDX3D(i, k) = FROMFT(t.TDX3D(i, k));
    }
    auto& e = TABLEE;
    for (int p = 1; p <= e.NPPROP; ++p) {
        e.TELEN(p) = FROMFT(e.TELEN(p));
        for (int j = 1; j <= e.TENSEC(p); ++j) {
            e.TEFROM(p, j) = FROMFT(e.TEFROM(p, j));
            e.TETO(p, j) = FROMFT(e.TETO(p, j));
        }
    }
}

void convert_cross_sections() {
    auto& s = XSECT;
    const bool space = CONTRL.IANTYP == 3;
    for (int x = 1; x <= s.NSECT; ++x) {
        for (const int k : {1, 2, 3, 4, 5, 6, 7, 8, 19, 20, 21, 22, 23, 24, 25, 26, 38, 39})
            s.XSPROP(x, k) = FROMMM(s.XSPROP(x, k));
        s.XSPROP(x, 10) = FROMMM2(s.XSPROP(x, 10));
        s.XSPROP(x, 28) = FROMMM2(s.XSPROP(x, 28));
        s.XSPROP(x, 11) = FROMMM4(s.XSPROP(x, 11));
        s.XSPROP(x, 29) = FROMMM4(s.XSPROP(x, 29));
        if (space) {
            s.XSPROP(x, 12) = FROMMM4(s.XSPROP(x, 12));
            s.XSPROP(x, 30) = FROMMM4(s.XSPROP(x, 30));
        }
        for (const int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 23, 24, 27, 28})
            s.XSNLD(x, k) = FROMMM(s.XSNLD(x, k));
        for (const int k : {17, 22, 26})
            s.XSNLD(x, k) = FROMMM2(s.XSNLD(x, k));
        // Every entry of the manual layouts, given or not.
        for (int k = 1; k <= kMaxBars; ++k) {
            s.RBAREA(x, k) = FROMMM2(s.RBAREA(x, k));
            s.STAREA(x, k) = FROMMM2(s.STAREA(x, k));
            s.RBDIAM(x, k) = FROMMM(s.RBDIAM(x, k));
            s.STDIAM(x, k) = FROMMM(s.STDIAM(x, k));
            for (const int d : {1, 2}) {
                s.RBCOOR(x, d, k) = FROMMM(s.RBCOOR(x, d, k));
                s.STCOOR(x, d, k) = FROMMM(s.STCOOR(x, d, k));
            }
        }
    }
}

void convert_curves() {
    const auto& k = CONTRL;
    if (k.IPYPRT == 1)
        for (int i = 1; i <= PYPRNT.NPYPRT; ++i)
            PYPRNT.PYPDEP(i) = FROMFT(PYPRNT.PYPDEP(i));
    if (k.IPYUSR == 1) {
        auto& g = TABLEG;
        g.NPYUW = g.NPYSET;
        for (int s = 1; s <= g.NPYSET; ++s)
            for (int c = 1; c <= g.PYINNC(s, 0); ++c)
                g.PYINP(s, c, 0) = FROMFT(g.PYINP(s, c, 0));
    }
    if (k.IRFDEP == 1) {
        auto& r = RFDEPTH;
        for (int s = 1; s <= r.NRFSET; ++s)
            for (int j = 1; j <= r.KRFSET(s, 2); ++j)
                r.RFDEP(s, j) = FROMFT(r.RFDEP(s, j));
    }
    if (k.ISMOVE == 1)
        for (int j = 1; j <= SOILMOV.NSMOV; ++j)
            SOILMOV.SMDEP(j) = FROMFT(SOILMOV.SMDEP(j));
}

} // namespace

// Both ends of every layer; the second value of the rock codes 6 and 9 is a compressive
// strength in internal units, not a cohesion per square foot.
void convert_soil_layers(SoilLayerBlk& f) {
    for (int i = 1; i <= f.NLAYIN; ++i) {
        f.LYTOP(i) = FROMFT(f.LYTOP(i));
        f.LYBOT(i) = FROMFT(f.LYBOT(i));
        const bool rock = f.LYISOL(i) == 6 || f.LYISOL(i) == 9;
        for (const int e : {1, 2}) {
            f.LYPROP(i, e, 1) = FROMPCF(f.LYPROP(i, e, 1));
            if (!rock) f.LYPROP(i, e, 2) = FROMPSF(f.LYPROP(i, e, 2));
            f.LYPROP(i, e, 8) = FROMPSF(f.LYPROP(i, e, 8));
            f.LYPROP(i, e, 9) = FROMPSF(f.LYPROP(i, e, 9));
        }
    }
}

void convert_piles_and_soil() {
    convert_piles();
    convert_cross_sections();
    convert_soil_layers(TABLEF);
    convert_curves();
}

} // namespace pc
