#pragma once
// A small soil and pile model for the p-y tests: English units, uniform layers written straight
// into the layer table and the soil profiles, one pile property of one uniform section, piles
// discretised by PILESEG. Lengths in inches, forces in pounds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "input/input.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"
#include "tests/support.hpp"

namespace pc::test {

struct LayerSpec {
    int code;
    double top, bottom;
    double c = 0.0;   // psi
    double gam = 0.0; // pci
    double e50 = 0.0;
    double j = 0.0;   // J of codes 13 and 14, RQD of code 9 (the RQD column)
    double k = 0.0;   // pci
    double phi = 0.0; // friction angle, degrees
    double er = 0.0;  // rock modulus, psi
};

// A layer of each criterion with ordinary values (English units): code, top, bottom, c (qu,
// ST), unit weight, e50 (krm), RQD or J, k (Es), phi, Er.
inline LayerSpec soil_of(int code, double top, double bottom) {
    switch (code) {
    case 2:
        return {2, top, bottom, 10.0, 0.04, 0.005, 0.0, 500.0};
    case 3:
        return {3, top, bottom, 12.0, 0.04, 0.007};
    case 4:
        return {4, top, bottom, 0.0, 0.036, 0.0, 0.0, 90.0, 35.0};
    case 6:
        return {6, top, bottom, 2000.0, 0.08};
    case 7:
        return {7, top, bottom, 2.0, 0.04, 0.0, 0.0, 100.0, 30.0};
    case 8:
        return {8, top, bottom, 0.0, 0.036, 0.0, 0.0, 60.0, 33.0};
    case 9:
        return {9, top, bottom, 1000.0, 0.08, 0.0005, 50.0, 0.0, 0.0, 1e5};
    case 10:
        return {10, top, bottom, 12.0, 0.04, 0.007, 0.0, 300.0};
    case 11:
        return {11, top, bottom, 0.0, 0.03};
    case 12:
        return {12, top, bottom, 50.0, 0.08, 0.0, 0.0, 100.0};
    case 13:
        return {13, top, bottom, 9.0, 0.04, 0.01, 0.4};
    case 14:
        return {14, top, bottom, 9.0, 0.04, 0.01, 0.4, 200.0};
    default:
        return {1, top, bottom, 8.0, 0.04, 0.01};
    }
}

class PyModel : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        CONTRL.IUNITS = 1;
        CONTRL.IANTYP = 3;
        CONSTS.EPS14 = kEps14;
        CONSTS.EPS6 = kEps6;
        CONSTS.EPS5 = kEps5;
        CONSTS.PI = std::numbers::pi;
        CURCAS.ISTATC = 1;
        CURCAS.CYCLES = 1.0;
        ULABEL.ULEN3 = "IN";
        TABLEE.NPPROP = 1;
    }

    // Layers in order from the surface; the profiles hold each layer's values at its top and
    // bottom.
    void layers(const std::vector<LayerSpec>& specs) {
        auto& l = LAYERS;
        auto& s = SOILPR;
        l.NLAYER = static_cast<int>(specs.size());
        s.NSPPT = s.NSPPTG = 2 * l.NLAYER;
        for (int i = 1; i <= l.NLAYER; ++i) {
            const auto& v = specs[static_cast<std::size_t>(i - 1)];
            l.ISOIL(i) = v.code;
            l.LAYTOP(i) = v.top;
            l.LAYBOT(i) = v.bottom;
            for (int e = 0; e < 2; ++e) {
                const int n = 2 * i - 1 + e;
                s.SPDEP(n) = s.SPDEPG(n) = e == 0 ? v.top : v.bottom;
                s.SPCOH(n) = v.c;
                s.SPGAM(n) = v.gam;
                s.SPE50(n) = v.e50;
                s.SPRQD(n) = v.j;
                s.SPK(n) = v.k;
                s.SPPHI(n) = v.phi * CONSTS.PI / 180.0;
                s.SPER(n) = v.er;
            }
        }
    }

    // Property 1: length, segments, one uniform section of width b.
    void property(double length, int segments, double b) {
        auto& pp = PPROPS;
        pp.PLENG(1) = length;
        pp.NSEGP(1) = segments;
        pp.NPSEC(1) = 1;
        PSECT.SECTOP(1, 1) = 0.0;
        PSECT.SECBOT(1, 1) = length;
        PSECT.DIAMT(1, 1) = PSECT.DIAMB(1, 1) = b;
        pp.NSEGP(2) = 1; // the cap's row
        pp.PLENG(2) = 1.0;
        pp.NPSEC(2) = 1;
        set_section_sentinels(2);
    }

    // Pile p of property 1 with its head at depth head and the ground `ground` below the head.
    void pile(int p, double head, double ground = 0.0) {
        auto& t = PILES;
        if (t.NPILE < p) t.NPILE = p;
        t.IPPROP(p) = 1;
        t.PCORX(p) = t.PTOPX(p) = head;
        t.PGRND(p) = ground;
        PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
    }

    // Pile p (1 unless told) of property 1, length `length` in 20 segments of width b, its head
    // at the surface of the layers `specs`, discretised.
    void pile_in(const std::vector<LayerSpec>& specs, double length, double b, int p = 1) {
        layers(specs);
        property(length, 20, b);
        pile(p, 0.0);
        discretise(p);
    }

    // The soil reaction at node `node` of pile p (1 unless told) when every node deflects by y.
    double p_at(int node, double y, int p = 1) {
        EXPECT_EQ(run_pysoil(p, y), 0);
        return -psoil(node);
    }

    // The unit labels of English units (feet, inches, pounds) as the printed curves show them.
    static void english_labels() { UNITLB(1, 0); }

    // Discretise pile p after the model is complete.
    void discretise(int p) {
        set_pile_segments();
        int status = 0;
        PILESEG(p, status);
        ASSERT_EQ(status, 0);
    }

    // Moves node 1 of pile p to depth x with a single-node range in the layer holding it, as the
    // printed curves and the export do before each curve.
    void move_node_one(int p, double x) {
        auto& n = PILENODE;
        n.ZNODE(p, 2) = n.ZNODE(p, 2) - n.ZNODE(p, 1) + x;
        n.ZNODE(p, 1) = x;
        int lx = 0;
        for (int l = 1; l <= LAYERS.NLAYER && lx == 0; ++l)
            if (LAYERS.LAYBOT(l) > x) lx = l;
        n.NLAY2(p, LAYERS.NLAYER) = 1;
        for (int l = 1; l <= LAYERS.NLAYER; ++l) {
            n.NLAY1(p, l) = l == lx ? 1 : 0;
            n.KLAYND(p, l) = l == lx ? 1 : 0;
            if (lx != 0 && l >= lx) n.NLAY2(p, l) = 1;
        }
    }

    // One PYSOIL call of pile p with the deflection y at every node.
    int run_pysoil(int p, double y) {
        ydef.fill(y);
        int status = 0;
        PYSOIL(PILES.IPPROP(p), status, p, p, ydef, esec, ysm1, ysm2, esys, psoil);
        return status;
    }

    PyArray ydef{}, esec{}, ysm1{}, ysm2{}, esys{}, psoil{};
};

// The lateral response of piles 1..n at the deflections y(i) = step * p * i, evaluated once on
// the main thread and once on four worker threads (the per-pile integrals, equivalent depths and
// ground positions cleared between): moduli, reactions, integrals, equivalent depths and ground
// positions must agree bit for bit. The piles are discretised afresh in both passes. Returns the
// serial results, index 1..n.
struct PyResult {
    PyArray esec, esys, psoil;
    int status;
};

inline std::vector<PyResult> expect_parallel_equals_serial(int n, double step, int nlayers) {
    const auto evaluate = [step](int p, PyResult& r) {
        PyArray y{}, s1{}, s2{};
        for (int i = 1; i <= 21; ++i)
            y(i) = step * p * i;
        r.status = 0;
        PILESEG(p, r.status);
        PYSOIL(1, r.status, p, p, y, r.esec, s1, s2, r.esys, r.psoil);
    };
    std::vector<PyResult> serial(n + 1), parallel(n + 1);
    for (int p = 1; p <= n; ++p)
        evaluate(p, serial[p]);
    const PyPileBlk kept = PYPILE;
    PYPILE.EQDEPTH.fill(0.0);
    PYPILE.PUINT.fill(0.0);
    PYPILE.XGRND.fill(0.0);

#pragma omp parallel for schedule(static) num_threads(4) default(none) shared(parallel, evaluate)  \
    firstprivate(n)
    for (int p = 1; p <= n; ++p)
        evaluate(p, parallel[p]);

    const auto same = [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    };
    for (int p = 1; p <= n; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(serial[p].status, 0);
        EXPECT_EQ(parallel[p].status, 0);
        EXPECT_TRUE(same(serial[p].esec, parallel[p].esec));
        EXPECT_TRUE(same(serial[p].esys, parallel[p].esys));
        EXPECT_TRUE(same(serial[p].psoil, parallel[p].psoil));
        for (int l = 1; l <= nlayers; ++l) {
            EXPECT_TRUE(same(kept.PUINT(p, l), PYPILE.PUINT(p, l))) << l;
            EXPECT_TRUE(same(kept.EQDEPTH(p, l), PYPILE.EQDEPTH(p, l))) << l;
        }
        EXPECT_TRUE(same(kept.XGRND(p), PYPILE.XGRND(p)));
    }
    return serial;
}

// The coefficients A and B of the published sand tables (static and cyclic) at z / b = 0, 0.5,
// 1, 1.5, 2, 2.5, 3, 4, 5 and 6, and their linear interpolation at z / b = r (the last value
// beyond 6).
inline constexpr double kSandAStatic[10] = {2.83, 2.48, 2.11, 1.76, 1.48,
                                            1.23, 1.06, 0.90, 0.88, 0.88};
inline constexpr double kSandBStatic[10] = {2.14, 1.83, 1.54, 1.27, 1.05,
                                            0.86, 0.71, 0.53, 0.50, 0.50};
inline constexpr double kSandACyclic[10] = {0.75, 0.93, 1.07, 1.11, 1.03,
                                            0.98, 0.94, 0.90, 0.88, 0.88};
inline constexpr double kSandBCyclic[10] = {0.53, 0.72, 0.83, 0.86, 0.82,
                                            0.77, 0.70, 0.55, 0.55, 0.55};
inline double sand_coefficient(const double (&v)[10], double r) {
    const double at[10] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
    if (r >= 6.0) return v[9];
    int e = 1;
    while (at[e] <= r)
        ++e;
    return v[e - 1] + (v[e] - v[e - 1]) * (r - at[e - 1]) / (at[e] - at[e - 1]);
}

// The published soft-clay curve (static and cyclic), from its formulas.
struct SoftClayCurve {
    double c, gam, b, z, e50, j = 0.5;
    double pu() const { return c * b * std::min(3.0 + gam * z / c + j * z / b, 9.0); }
    double y50() const { return 2.5 * e50 * b; }
    double xr() const { return 6.0 * c * b / (gam * b + j * c); }
    double stat(double y) const {
        const double r = y / y50();
        return r <= 8.0 ? 0.5 * pu() * std::cbrt(r) : pu();
    }
    double cyclic(double y) const {
        const double y50v = y50();
        if (y <= 3.0 * y50v) return 0.5 * pu() * std::cbrt(y / y50v);
        const double pc = 0.72 * pu();
        if (z >= xr()) return pc;
        const double pr = pc * z / xr();
        if (y <= 15.0 * y50v) return pc + (pr - pc) * (y - 3.0 * y50v) / (12.0 * y50v);
        return pr;
    }
};

} // namespace pc::test
