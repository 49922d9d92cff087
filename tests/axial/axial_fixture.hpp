#pragma once
// A soil profile and one pile for the axial-curve tests: uniform layers written straight into
// the layer table and the profiles (two points a layer), one pile property of uniform sections.
// Internal units of the run's system: in, lb, psi, pci (English) or m, kN, kPa, kN/m^3 (SI).
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "tests/support.hpp"

namespace pc::test {

struct SoilLayer {
    int code;
    double top, bottom;
    double gam = 0.0; // effective unit weight
    double c = 0.0;   // strength
    double phi = 0.0; // friction angle, radians
    double e50 = 0.0;
    double fs = 0.0; // the user's side and tip values
    double qt = 0.0;
};

// A friction angle whose degrees, as the bearing rules convert them (57.296 per radian), are d.
inline double bearing_degrees(double d) { return d / 57.296; }
inline double radians(double d) { return d * 3.141592653589793 / 180.0; }

class AxialModel : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        CONTRL.IUNITS = 1;
        CONSTS.EPS6 = 1e-6;
        CONSTS.PI = 3.141592653589793;
        open_memory(kChResults);
        open_memory(kChLog);
    }

    static void layers(const std::vector<SoilLayer>& ls) {
        auto& l = LAYERS;
        auto& s = SOILPR;
        l.NLAYER = static_cast<int>(ls.size());
        s.NSPPT = s.NSPPTG = 2 * l.NLAYER;
        for (int i = 1; i <= l.NLAYER; ++i) {
            const SoilLayer& v = ls[static_cast<std::size_t>(i - 1)];
            l.ISOIL(i) = v.code;
            l.LAYTOP(i) = v.top;
            l.LAYBOT(i) = v.bottom;
            for (int n = 2 * i - 1; n <= 2 * i; ++n) {
                s.SPDEP(n) = s.SPDEPG(n) = n == 2 * i - 1 ? v.top : v.bottom;
                s.SPGAM(n) = v.gam;
                s.SPCOH(n) = v.c;
                s.SPPHI(n) = v.phi;
                s.SPE50(n) = v.e50;
                s.SPFS(n) = v.fs;
                s.SPQT(n) = v.qt;
            }
        }
    }

    // Pile 1 of property 1: head depth, ground below the head, type, length, segments; one
    // section of diameter d (area and perimeter of a solid round section) and modulus e.
    static void pile(
        double head, double ground, int type, double length, int nseg, double d, double e = 4.0e6) {
        PILES.NPILE = 1;
        PILES.IPPROP(1) = 1;
        PILES.PTOPX(1) = head;
        PILES.PCORX(1) = head;
        PILES.PGRND(1) = ground;
        PPROPS.IPTYPE(1) = type;
        PPROPS.PLENG(1) = length;
        PPROPS.NSEGP(1) = nseg;
        PPROPS.NPSEC(1) = 1;
        section(1, length, d, d, e);
    }

    // Section j of property 1 down to bottom, top and bottom diameters dt and db.
    static void section(int j, double bottom, double dt, double db, double e = 4.0e6) {
        auto& s = PSECT;
        constexpr double kPi = 3.141592653589793;
        s.SECBOT(1, j) = bottom;
        s.DIAMT(1, j) = dt;
        s.DIAMB(1, j) = db;
        s.AREAT(1, j) = kPi * dt * dt / 4.0;
        s.AREAB(1, j) = kPi * db * db / 4.0;
        s.PERIT(1, j) = kPi * dt;
        s.PERIB(1, j) = kPi * db;
        s.EMODT(1, j) = e;
        s.EMODB(1, j) = e;
        s.ISECXS(1, j) = j;
    }

    // The caller-owned tables of one pile's curves.
    struct Curves {
        TzTable tzt{}, tzz{};
        TzValues tmax{}, phi{}, dep{};
        TzCounts npt{};
        SecTable ea{}, pos{}, per{}, dia{};
        TipTable q{}, w{};
    };

    static void side(Curves& c, int& status) {
        TZSIDE(1, 1, 0.0, status, c.tzt, c.tzz, c.tmax, c.phi, c.ea, c.pos, c.per, c.dia, c.npt,
               c.dep);
    }
    static void tip(Curves& c, double disp, int& status) {
        QWTIP(1, 1, disp, status, c.tzt, c.tzz, c.tmax, c.phi, c.ea, c.pos, c.per, c.dia, c.dep,
              c.q, c.w);
    }
};

} // namespace pc::test
