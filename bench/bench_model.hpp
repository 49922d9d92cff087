#pragma once
// The pile model the pile benchmarks share, in SI units (kN, m) and the space model: the run's
// controls for static loading, soil layers of soft clay (c = 25 kPa) and sand (35 degrees), a
// 0.6 m pile property of 20 m in one elastic section, and five-point pile-head curves.
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc::bench {

inline constexpr double kDiameter = 0.6;

// Fresh blocks and the controls of a static analysis in SI units, space model.
inline void controls() {
    reset_blocks();
    auto& k = CONTRL;
    k.IUNITS = 2;
    k.IANTYP = 3;
    CONSTS.EPS14 = kEps14;
    CONSTS.EPS6 = kEps6;
    CONSTS.EPS5 = kEps5;
    CONSTS.PI = std::numbers::pi;
    auto& c = CURCAS;
    c.ISTATC = 1;
    c.CYCLES = 1.0;
    c.TOLPIL = 1e-5;
    c.MAXITP = 100;
    ULABEL.ULEN3 = "M";
}

// Layers from the ground down, each soft clay or sand, the last ending at 30 m: the layer tops
// are given (the first at 0).
struct Layer {
    bool sand;
    double top;
};
inline void layers(std::initializer_list<Layer> ls) {
    auto& l = LAYERS;
    auto& s = SOILPR;
    const Layer* v = ls.begin();
    l.NLAYER = static_cast<int>(ls.size());
    s.NSPPT = s.NSPPTG = 2 * l.NLAYER;
    for (int i = 1; i <= l.NLAYER; ++i) {
        const Layer& here = v[i - 1];
        l.ISOIL(i) = here.sand ? 4 : 1;
        l.LAYTOP(i) = here.top;
        l.LAYBOT(i) = 30.0;
        if (i > 1) l.LAYBOT(i - 1) = here.top;
    }
    for (int i = 1; i <= l.NLAYER; ++i) {
        const bool sand = l.ISOIL(i) == 4;
        for (int n = 2 * i - 1; n <= 2 * i; ++n) {
            s.SPDEP(n) = s.SPDEPG(n) = n == 2 * i - 1 ? l.LAYTOP(i) : l.LAYBOT(i);
            s.SPGAM(n) = sand ? 10.0 : 8.0;
            s.SPCOH(n) = sand ? 0.0 : 25.0;
            s.SPE50(n) = sand ? 0.0 : 0.01;
            s.SPPHI(n) = sand ? 35.0 * CONSTS.PI / 180.0 : 0.0;
            s.SPK(n) = sand ? 16000.0 : 0.0;
        }
    }
}

// Property 1: the 0.6 m pile of 20 m in `segments` segments, one elastic section (E = 3e7 kPa);
// property 2 the cap's. Returns the section's EI.
inline double pile_property(int segments) {
    TABLEE.NPPROP = 1;
    auto& pp = PPROPS;
    pp.PLENG(1) = 20.0;
    pp.NSEGP(1) = segments;
    pp.NPSEC(1) = 1;
    pp.NSEGP(2) = 1;
    pp.PLENG(2) = 1.0;
    pp.NPSEC(2) = 1;
    auto& sec = PSECT;
    sec.SECTOP(1, 1) = 0.0;
    sec.SECBOT(1, 1) = 20.0;
    sec.DIAMT(1, 1) = sec.DIAMB(1, 1) = kDiameter;
    const double ei = 3e7 * CONSTS.PI * std::pow(kDiameter, 4.0) / 64.0;
    sec.EIZT(1, 1) = sec.EIZB(1, 1) = sec.EIYT(1, 1) = sec.EIYB(1, 1) = ei;
    set_section_sentinels(2);
    return ei;
}

// User load-settlement and torque-rotation curve 1 of five points (m, kN; rad, kN m).
inline void head_curves() {
    const double disp[5] = {-0.05, -0.01, 0.0, 0.01, 0.05};
    const double load[5] = {-1200.0, -700.0, 0.0, 1500.0, 2500.0};
    const double rot[5] = {-0.02, -0.005, 0.0, 0.005, 0.02};
    const double torque[5] = {-80.0, -50.0, 0.0, 50.0, 80.0};
    LSUSR.NLSUPT(1) = TRUSR.NTRUPT(1) = 5;
    for (int q = 1; q <= 5; ++q) {
        LSUSR.LSUDSP(1, q) = disp[q - 1];
        LSUSR.LSULOD(1, q) = load[q - 1];
        TRUSR.TRUROT(1, q) = rot[q - 1];
        TRUSR.TRUTOR(1, q) = torque[q - 1];
    }
}

// The benchmark foundation of npile piles of property 1: soft clay (c = 25 kPa) to 6 m over sand
// (35 degrees), vertical piles of 100 segments with fixed heads at the origin level on a square
// grid at three diameters centred on the origin, with the head curves, segmented.
inline void square_group(int npile) {
    controls();
    CONTRL.IEXTLS = 1;
    layers({{false, 0.0}, {true, 6.0}});
    pile_property(100);
    head_curves();
    auto& t = PILES;
    t.NPILE = npile;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(npile))));
    const double spacing = 3.0 * kDiameter;
    for (int p = 1; p <= npile; ++p) {
        t.IPPROP(p) = 1;
        t.PCORX(p) = t.PTOPX(p) = 0.0;
        t.PCORY(p) = t.PTOPY(p) = spacing * ((p - 1) % side - 0.5 * (side - 1));
        t.PCORZ(p) = spacing * ((p - 1) / side - 0.5 * (side - 1));
        t.PGRND(p) = 0.0;
        t.PALPHA(p) = 0.0;
        t.PBETA(p) = 0.5 * CONSTS.PI;
        t.PTHETA(p) = 0.0;
        t.PBATT(p) = 0.0;
        t.PNUM(p) = 1.0;
        t.PAXF(p) = 1.0;
        t.ILSCRV(p) = t.ITRCRV(p) = 1;
        t.ICONZ(p) = t.ICONY(p) = 2;
        PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
    }
    set_pile_segments();
}

} // namespace pc::bench
