// The side t-z curves of a pile: one per node from the head, their TMAX from the soil rules or
// the profile, the near-zero transfer at the head, nothing above the ground, the shape by layer,
// the batter term, the beta factor counted from the head, a node below the profile and a pile
// without a diameter.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "tests/axial/axial_fixture.hpp"
#include "tests/support.hpp"

namespace pc::test {
namespace {

class TzSide : public AxialModel {
  protected:
    Curves c;
    static void expect_rel(double got, double want) {
        EXPECT_NEAR(got, want, 1e-9 * std::fabs(want) + 1e-15);
    }
};

// Soft clay (c 5 psi, 0.04 pci) to 240 in over sand (32 degrees, 0.035 pci); a driven pile of
// 360 in in 6 segments with its head at the ground. Nodes 1-2 carry 1e-6; node 3 at 120 in has
// psi = 5 / 4.8 > 1 and alpha 0.49492 (kept: c is above 3.47 psi); node 4 psi 0.694, alpha 0.6;
// node 5 on the boundary belongs to the clay (c from the clay, as the sand has none); nodes 6
// and 7 take the sand friction with g' averaged from the top.
TEST_F(TzSide, ClayOverSandHeadAtTheGround) {
    layers({{1, 0, 240, 0.04, 5.0}, {4, 240, 600, 0.035, 0, radians(32)}});
    pile(0.0, 0.0, 1, 360.0, 6, 24.0);
    int status = 0;
    side(c, status);
    ASSERT_EQ(status, 0);
    const std::vector<double> tmax = {1e-6,        1e-6,       2.474616002, 3.0,
                                      3.464101615, 4.77230023, 5.628866938};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(c.dep(k), 60.0 * (k - 1));
        EXPECT_EQ(c.npt(k), 10);
        expect_rel(c.tmax(k), tmax[static_cast<std::size_t>(k - 1)]);
        // Clay nodes take the driven clay curve (t2 = 0.18 TMAX at 0.01 in), sand nodes the
        // hyperbola.
        if (k <= 5) {
            EXPECT_EQ(c.tzz(2, k), 0.01);
            expect_rel(c.tzt(2, k), 0.18 * c.tmax(k));
        } else {
            EXPECT_EQ(c.tzz(10, k), 2.5);
            EXPECT_NE(c.tzt(2, k), 0.18 * c.tmax(k));
        }
    }
    // The friction angle of the profile below each node: 0 in the clay, the sand's from the
    // boundary on.
    EXPECT_EQ(c.phi(4), 0.0);
    expect_rel(c.phi(5), radians(32) * 180.0 / 3.1416);
    expect_rel(c.phi(7), radians(32) * 180.0 / 3.1416);
    // Section tables: one section from 0 to 360.
    EXPECT_EQ(c.pos(1), 0.0);
    EXPECT_EQ(c.pos(2), 360.0);
    expect_rel(c.ea(1), 4.0e6 * 3.141592653589793 * 144.0);
    expect_rel(c.per(2), 3.141592653589793 * 24.0);
    EXPECT_EQ(c.dia(1), 24.0);
}

// The same clay over sand 60 in below a pile head with free length: node 1 above the ground
// gets 0, node 2 at the ground 1e-6; the rules take z below the ground (node 3: psi =
// 5 / (60 x 0.04), alpha c = 2.08090) and g' averaged from the top of the soil; node 6 on the
// boundary is clay, node 7 sand (g' = 0.039, z = 300).
TEST_F(TzSide, ClayOverSandWithFreeLength) {
    layers({{1, 60, 300, 0.04, 5.0}, {4, 300, 660, 0.035, 0, radians(32)}});
    pile(0.0, 60.0, 1, 360.0, 6, 24.0);
    int status = 0;
    side(c, status);
    ASSERT_EQ(status, 0);
    const std::vector<double> tmax = {0.0, 1e-6,        2.080895725, 2.474616002,
                                      3.0, 3.464101615, 4.77230023};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        expect_rel(c.tmax(k), tmax[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(c.tzz(2, k), 0.01);
        EXPECT_EQ(c.tzt(2, k) == 0.18 * c.tmax(k), k <= 6);
    }
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(c.tzt(i, 1), 0.0);
}

// The node curves as the load-settlement generation lays them keep the rule's TMAX at the head:
// node 1 at the ground has z raised to 1 in the driven rule (psi = 5 / 0.04 = 125, alpha c =
// 0.74767), node 2 psi = 5 / 2.4; one near-zero curve leaves only node 1 at 1e-6.
TEST_F(TzSide, NodeCurvesWithoutOrWithOneNearZeroCurve) {
    layers({{1, 0, 240, 0.04, 5.0}, {4, 240, 600, 0.035, 0, radians(32)}});
    pile(0.0, 0.0, 1, 360.0, 6, 24.0);
    int status = 0;
    tz_node_curves(1, 1, 0, status, c.tzt, c.tzz, c.tmax, c.phi, c.npt, c.dep);
    ASSERT_EQ(status, 0);
    expect_rel(c.tmax(1), 0.7476743906);
    expect_rel(c.tmax(2), 2.080895725);
    expect_rel(c.tmax(3), 2.474616002);
    tz_node_curves(1, 1, 1, status, c.tzt, c.tzz, c.tmax, c.phi, c.npt, c.dep);
    EXPECT_EQ(c.tmax(1), 1e-6);
    expect_rel(c.tmax(2), 2.080895725);
}

// A drilled shaft with 100 in of free length in sand (35 degrees, 0.04 pci) from 100 in down:
// node 1 above the ground gets 0 (not the near-zero value) and a flat curve; node 2 at the
// ground 1e-6; below, beta counts from the pile head while beta g' z takes z below the ground
// (node 3: beta(200 in) = 0.94886, 0.94886 x 0.04 x 100).
TEST_F(TzSide, DrilledShaftWithFreeLength) {
    layers({{4, 100, 700, 0.04, 0, radians(35)}});
    pile(0.0, 100.0, 2, 600.0, 6, 36.0);
    c.phi(1) = -5.0; // a node above the ground keeps the friction angle it had
    int status = 0;
    side(c, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(c.tmax(1), 0.0);
    EXPECT_EQ(c.phi(1), -5.0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(c.tzt(i, 1), 0.0);
    EXPECT_EQ(c.tmax(2), 1e-6);
    expect_rel(c.tmax(3), 3.795459231);
    expect_rel(c.tmax(4), 6.6);
    expect_rel(c.tmax(7), 10.90811691);
    // The sand shape of drilled shafts: 0.335 TMAX at 0.001 D.
    expect_rel(c.tzz(2, 4), 0.036);
    expect_rel(c.tzt(2, 4), 0.335 * 6.6);
}

// Driven piles in sand with the batter adjustment: nodes 98.0 in apart on the vertical
// (600 cos 0.2 / 6) and TMAX (0.8 cos b + sin b) g' z tan(phi - 0.087); a silt keeps 0.8 (and
// adds alpha c, alpha held at 1 where psi = 2 / (294 x 0.04) is below 0.25).
TEST_F(TzSide, BatterTermOfDrivenPilesInSand) {
    CONTRL.IBATTR = 1;
    PILES.PBATT(1) = 0.2;
    struct Case {
        int code;
        double c;
        int k;
        double tmax;
    };
    const std::vector<Case> cases = {{4, 0.0, 3, 4.451261306},
                                     {8, 0.0, 4, 6.676891959},
                                     {4, 0.0, 7, 13.35378392},
                                     {7, 2.0, 4, 7.435423593}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.code);
        layers({{cs.code, 0, 700, 0.04, cs.c, radians(35)}});
        pile(0.0, 0.0, 1, 600.0, 6, 24.0);
        PILES.PBATT(1) = 0.2;
        int status = 0;
        side(c, status);
        ASSERT_EQ(status, 0);
        expect_rel(c.dep(7), 600.0 * std::cos(0.2));
        expect_rel(c.tmax(cs.k), cs.tmax);
    }
}

// The profile's own side value wins over the rule where it is 1e-10 or more (linear between the
// layer's two points), but not at the first two nodes.
TEST_F(TzSide, UserSideValueTakesPrecedence) {
    SoilLayer clay{1, 0, 400, 0.04, 5.0};
    clay.fs = 2.0;
    layers({clay});
    pile(0.0, 0.0, 1, 300.0, 3, 24.0);
    int status = 0;
    side(c, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(c.tmax(2), 1e-6);
    EXPECT_EQ(c.tmax(3), 2.0);
    EXPECT_EQ(c.tmax(4), 2.0);
}

// A profile that ends at the pile's tip holds every node curve: the depths are the node depths,
// the tip on the length exactly (summed node by node, 100 segments of 7.2 in reach
// 720.0000000000007 and 0.21 m 21.00000000000005, below the profile), with or without the
// batter projection.
TEST_F(TzSide, AProfileEndingAtTheTipHoldsEveryCurve) {
    struct Case {
        double length, batter;
    };
    for (const Case& k : {Case{720.0, 0.0}, Case{21.0, 0.0}, Case{720.0, 0.25}}) {
        SCOPED_TRACE(k.length);
        CONTRL.IBATTR = k.batter != 0.0 ? 1 : 0;
        const double lv = k.length * std::cos(k.batter);
        layers({{1, 0, lv, 0.04, 5.0}});
        pile(0.0, 0.0, 1, k.length, 100, 24.0);
        PILES.PBATT(1) = k.batter;
        int status = 0;
        side(c, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(c.dep(101), lv);
        EXPECT_EQ(c.dep(51), 50 * (lv / 100));
        EXPECT_EQ(c.npt(101), 10);
        EXPECT_GT(c.tmax(101), 0.0);
    }
}

// A node below the soil profile: the side-transfer lookup fails with status 25 and its warning,
// and the curves below stay as they were.
TEST_F(TzSide, NodeBelowTheProfileStopsAtOnce) {
    layers({{1, 0, 250, 0.04, 5.0}});
    pile(0.0, 0.0, 1, 300.0, 6, 24.0);
    c.npt(7) = -1;
    c.tmax(7) = -1.0;
    int status = 0;
    side(c, status);
    EXPECT_EQ(status, 25);
    EXPECT_EQ(c.tmax(7), -1.0);
    EXPECT_EQ(c.npt(7), -1);
    EXPECT_EQ(c.npt(6), 10); // node 6 at the last depth of the profile
    const std::string log = memory_contents(kChLog);
    EXPECT_NE(log.find("**** WARNING ****"), std::string::npos);
    EXPECT_NE(log.find("THE INPUT MAX. LOAD TRANSFER"), std::string::npos);

    int set = 9;
    side(c, set);
    EXPECT_EQ(set, 9);
}

// Shapes that scale their movements by the diameter cannot be built on a zero diameter: the
// pile is refused with status 39 and a warning naming the property and the section. A driven
// pile in clay, whose shape has fixed movements, is built.
TEST_F(TzSide, ZeroDiameterRefusedWhereItScalesTheCurves) {
    struct Case {
        int type, code;
        int status;
    };
    const std::vector<Case> cases = {{2, 1, 39}, {2, 4, 39}, {1, 12, 39}, {1, 1, 0}, {1, 4, 0}};
    for (const Case& cs : cases) {
        SCOPED_TRACE("type " + std::to_string(cs.type) + ", code " + std::to_string(cs.code));
        reset_blocks();
        CONSTS.EPS6 = 1e-6;
        open_memory(kChLog);
        open_memory(kChResults);
        layers({{cs.code, 0, 400, 0.04, 5.0, cs.code == 4 ? radians(30) : 0.0}});
        pile(0.0, 0.0, cs.type, 300.0, 3, 0.0);
        int status = 0;
        side(c, status);
        EXPECT_EQ(status, cs.status);
        if (cs.status == 0) continue;
        const std::string log = memory_contents(kChLog);
        EXPECT_NE(
            log.find("     SECTION : 8, PILE PROPERTIES\n"
                     "     ITEM    : PILE PROPERTY 1, SECTION 1 (CROSS SECTION 1), DIAMETER\n"),
            std::string::npos);
        EXPECT_NE(memory_contents(kChResults).find("THE SIDE T-Z CURVES"), std::string::npos);
    }
}

// The curves of many piles built on worker threads, each into its own tables, equal those built
// one after the other: the routines only read the global tables.
TEST_F(TzSide, SamePilesOnWorkerThreadsGiveTheSameCurves) {
    layers({{1, 0, 240, 0.04, 5.0, 0, 0.01}, {4, 240, 900, 0.035, 0, radians(33)}});
    constexpr int kPiles = 16;
    pile(0.0, 0.0, 1, 360.0, 20, 24.0);
    PILES.NPILE = kPiles;
    for (int p = 1; p <= kPiles; ++p) {
        PILES.IPPROP(p) = 1;
        PILES.PTOPX(p) = 7.5 * p;
        PILES.PGRND(p) = 30.0 - 3.0 * p;
    }
    const auto build = [](int p, Curves& out, int& status) {
        TZSIDE(p, 1, 0.0, status, out.tzt, out.tzz, out.tmax, out.phi, out.ea, out.pos, out.per,
               out.dia, out.npt, out.dep);
        QWTIP(p, 1, 1.0, status, out.tzt, out.tzz, out.tmax, out.phi, out.ea, out.pos, out.per,
              out.dia, out.dep, out.q, out.w);
    };
    std::vector<Curves> serial(kPiles), parallel(kPiles);
    std::vector<int> st_serial(kPiles, 0), st_parallel(kPiles, 0);
    for (int p = 1; p <= kPiles; ++p)
        build(p, serial[static_cast<std::size_t>(p - 1)],
              st_serial[static_cast<std::size_t>(p - 1)]);
#pragma omp parallel for schedule(static, 1) num_threads(4) default(none)                          \
    shared(parallel, st_parallel, build, kPiles)
    for (int p = 1; p <= kPiles; ++p)
        build(p, parallel[static_cast<std::size_t>(p - 1)],
              st_parallel[static_cast<std::size_t>(p - 1)]);
    for (int p = 1; p <= kPiles; ++p) {
        SCOPED_TRACE(p);
        const auto i = static_cast<std::size_t>(p - 1);
        ASSERT_EQ(st_serial[i], 0);
        ASSERT_EQ(st_parallel[i], 0);
        const Curves& a = serial[i];
        const Curves& b = parallel[i];
        EXPECT_EQ(std::memcmp(a.tzt.data(), b.tzt.data(), sizeof(double) * kTzRows * 21), 0);
        EXPECT_EQ(std::memcmp(a.tzz.data(), b.tzz.data(), sizeof(double) * kTzRows * 21), 0);
        EXPECT_EQ(std::memcmp(a.tmax.data(), b.tmax.data(), sizeof(double) * 21), 0);
        EXPECT_EQ(std::memcmp(a.q.data(), b.q.data(), sizeof(double) * kTzPoints), 0);
        EXPECT_EQ(std::memcmp(a.w.data(), b.w.data(), sizeof(double) * kTzPoints), 0);
    }
}

} // namespace
} // namespace pc::test
