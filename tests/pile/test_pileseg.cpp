// Discretisation of a pile and its node-to-layer map.
#include <cmath>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 2;

class PileSeg : public test::PyModel {
  protected:
    // Layers of soft clay with the given tops, the last bottom at `bottom`.
    void strata(const std::vector<double>& tops, double bottom) {
        std::vector<test::LayerSpec> s;
        for (std::size_t k = 0; k < tops.size(); ++k)
            s.push_back(
                {1, tops[k], k + 1 < tops.size() ? tops[k + 1] : bottom, 10.0, 0.04, 0.005});
        layers(s);
    }
    // Pile of 30 segments of 10 in with its head at `head`.
    int seg(double head, bool plane = false, double length = 300.0, int segments = 30) {
        property(length, segments, 24.0);
        pile(kPile, head);
        set_pile_segments();
        int status = 0;
        if (plane)
            PILESEG2D(kPile, status);
        else
            PILESEG(kPile, status);
        return status;
    }
    struct Range {
        int first, last, holds;
    };
    void expect_ranges(const std::vector<Range>& want) {
        for (std::size_t k = 0; k < want.size(); ++k) {
            const int l = static_cast<int>(k) + 1;
            SCOPED_TRACE(l);
            EXPECT_EQ(PILENODE.NLAY1(kPile, l), want[k].first);
            EXPECT_EQ(PILENODE.NLAY2(kPile, l), want[k].last);
            EXPECT_EQ(PILENODE.KLAYND(kPile, l), want[k].holds);
        }
    }
};

TEST_F(PileSeg, VerticalPileFromTheTopOfTheSoil) {
    strata({0.0, 100.0, 250.0, 400.0, 500.0}, 900.0);
    ASSERT_EQ(seg(0.0), 0);
    // Tip (node 31, 300 in) in layer 3; layer 4 cleared, layer 5 with no node.
    expect_ranges({{1, 10, 1}, {11, 25, 1}, {26, 31, 1}, {0, 0, 0}, {0, 31, 0}});
    EXPECT_EQ(PPROPS.HSEG(1), 10.0);
    EXPECT_EQ(LAYERS.LAYTOP(6), 900.0);
    for (int j = 1; j <= 31; ++j) {
        EXPECT_DOUBLE_EQ(PILENODE.ZNODE(kPile, j), 10.0 * (j - 1));
        EXPECT_DOUBLE_EQ(PILENODE.SNODE(kPile, j), 10.0 * (j - 1));
    }
}

TEST_F(PileSeg, BatterPileDepthsFollowTheBatterAngle) {
    strata({0.0}, 900.0);
    PILES.PBATT(kPile) = 0.3;
    for (const int ibattr : {1, 0}) {
        SCOPED_TRACE(ibattr);
        CONTRL.IBATTR = ibattr;
        property(300.0, 30, 24.0);
        pile(kPile, 20.0);
        PILES.PBATT(kPile) = 0.3;
        int status = 0;
        PILESEG(kPile, status);
        ASSERT_EQ(status, 0);
        const double hv = ibattr == 1 ? 10.0 * std::cos(0.3) : 10.0;
        for (int j = 1; j <= 31; ++j) {
            EXPECT_NEAR(PILENODE.ZNODE(kPile, j), 20.0 + hv * (j - 1), 1e-9);
            EXPECT_NEAR(PILENODE.SNODE(kPile, j), 20.0 + 10.0 * (j - 1), 1e-9);
        }
    }
}

// A head 25 in below the top of layer 2 (two and a half segments): points 0 and -1 lie in
// layer 2, points -3 .. -11 in layer 1 (point -2 on the boundary is recorded nowhere).
TEST_F(PileSeg, BuriedHeadGetsPointsAbove) {
    strata({0.0, 100.0}, 900.0);
    ASSERT_EQ(seg(125.0), 0);
    expect_ranges({{-11, -2, 1}, {-1, 31, 1}});
    EXPECT_DOUBLE_EQ(ZNODEX(kPile, 0), 115.0);
    EXPECT_DOUBLE_EQ(ZNODEX(kPile, -1), 105.0);
    EXPECT_DOUBLE_EQ(ZNODEX(kPile, -11), 5.0);
}

// The head 15 in below the top of layer 2: point 0 is that layer's first node. The layer still
// holds the head and every node below, and gets its soil springs; layer 1 holds only points
// above the head, which count in its integral.
TEST_F(PileSeg, HeadBetweenOneAndTwoSegmentsBelowALayerTop) {
    strata({0.0, 100.0}, 900.0);
    ASSERT_EQ(seg(115.0), 0);
    expect_ranges({{-10, -1, 1}, {0, 31, 1}});
    PILES.PGRND(kPile) = -115.0; // the ground line at the soil top
    esec.fill(0.0);
    ASSERT_EQ(run_pysoil(kPile, 0.5), 0);
    for (int j = 1; j <= 31; ++j) {
        EXPECT_GT(esec(j), 0.0) << j;
        EXPECT_LT(psoil(j), 0.0) << j;
    }
    EXPECT_GT(PYPILE.PUINT(kPile, 1), 0.0);
    EXPECT_GT(PYPILE.PUINT(kPile, 2), 0.0);
}

TEST_F(PileSeg, TipOnTheDeepestBottomPassesDeeperIsFatal) {
    strata({0.0, 100.0}, 300.0);
    EXPECT_EQ(seg(0.0), 0);
    expect_ranges({{1, 10, 1}, {11, 31, 1}});

    // The lines and values as the file gives them, which the warning names.
    ULABEL.UDEP2 = "FT";
    INPLIN.PILLIN(kPile) = 31;
    INPLIN.PILXF(kPile) = 1.0 / 24.0;
    INPLIN.PPLIN(1) = 44;
    INPLIN.PPLENF(1) = 25.0;
    INPLIN.LAYLIN(2) = 52;
    INPLIN.LAYBTF(2) = 25.0;
    open_memory(kChResults);
    open_memory(kChLog);
    for (const bool plane : {false, true}) {
        SCOPED_TRACE(plane);
        CONTRL.IANTYP = plane ? 2 : 3;
        EXPECT_EQ(seg(0.5, plane), plane ? 13 : 3);
    }
    close_channel(kChResults);
    close_channel(kChLog);
    const std::vector<std::string> fatal = {
        "",
        "",
        "",
        "     **** FATAL ERROR ****",
        "     THE PILE LENGTH,   0.30E+03(IN ), EXTENDS BELOW THE",
        "     BOTTOM OF THE DEEPEST LAYER."};
    const auto named = [](const char* pile) {
        return std::vector<std::string>{
            "",
            std::string(29, ' ') + "**** WARNING ****",
            "     FILE    : ",
            "     LINE    : 44",
            "     SECTION : 8, PILE PROPERTIES",
            "     ITEM    : PILE PROPERTY 1, TELEN (LENGTH) = 25",
            "     THE TIP OF " + std::string(pile) +
                " 2 (LINE 31), OF PILE PROPERTY 1, LIES AT X = 25.041666666666668 FT, BELOW THE "
                "BOTTOM OF THE DEEPEST SOIL LAYER, LAYER 2 (LINE 52), AT X = 25 FT"};
    };
    std::vector<std::string> want;
    for (const char* pile : {"PILE", "PILE ROW"}) {
        want.insert(want.end(), fatal.begin(), fatal.end());
        const auto w = named(pile);
        want.insert(want.end(), w.begin(), w.end());
    }
    for (const int u : {kChResults, kChLog}) {
        const auto lines = test::lines_of(memory_contents(u));
        ASSERT_EQ(lines.size(), want.size()) << u;
        for (std::size_t k = 0; k < lines.size(); ++k)
            EXPECT_EQ(lines[k], want[k]) << u << " " << k;
    }
    // The status is only ever raised.
    int status = 7;
    PILESEG(kPile, status);
    EXPECT_EQ(status, 3);
    status = 0;
    PILES.PCORX(kPile) = 0.0; // PILESEG2D places node 1 at PTOPX, which stays 0.5
    PILESEG2D(kPile, status);
    EXPECT_EQ(status, 13);
}

// Without soil layers every pile lies below the soil: the warning says the file gives none.
TEST_F(PileSeg, WithoutLayersTheWarningSaysTheFileGivesNone) {
    layers({});
    INPLIN.PILLIN(kPile) = 31;
    INPLIN.PPLIN(1) = 44;
    INPLIN.PPLENF(1) = 25.0;
    open_memory(kChLog);
    EXPECT_EQ(seg(0.0), 3);
    close_channel(kChLog);
    const auto lines = test::lines_of(memory_contents(kChLog));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "     THE TIP OF PILE 2 (LINE 31), OF PILE PROPERTY 1, LIES AT X = 25, AND "
              "THE FILE GIVES NO SOIL LAYERS");
}

// The tip lands on the pile's length exactly, whatever the segment: a profile ending at the tip
// holds the whole pile, and a node whose depth is a layer top starts that layer. Summed segment
// by segment the depths drift (100 x 7.2 in gives 720.0000000000007, 25 x 7.2 in
// 179.99999999999994), and a tip on the bottom of the profile would fall below it; a depth
// formed as (j - 1) x (length / n) drifts too, for other segment counts.
TEST_F(PileSeg, TheTipLandsOnThePileLengthExactly) {
    struct Case {
        const char* what;
        double head, length;
        int segments;
        double batter; // with the depths projected on the vertical (IBATTR 1)
        double boundary;
        int boundary_node; // the node at the layer top `boundary`, first of the lower layer
    };
    const std::vector<Case> cases = {
        {"60 ft in 100 segments", 0.0, 720.0, 100, 0.0, 180.0, 26},
        {"21 m in 100 segments", 0.0, 21.0, 100, 0.0, 10.5, 51},
        {"a head below the soil top", 6.0, 21.0, 100, 0.0, 16.5, 51},
        {"a batter pile", 0.0, 720.0, 100, 0.25, 100.0, 0},
        // Segment counts where 11 x (720 / 33) is 239.99999999999997: the node at the top of a
        // layer must not fall just above it.
        {"60 ft in 33 segments", 0.0, 720.0, 33, 0.0, 240.0, 12},
        {"60 ft in 35 segments", 0.0, 720.0, 35, 0.0, 432.0, 22},
        {"50 ft in 28 segments", 0.0, 600.0, 28, 0.0, 450.0, 22},
        {"21 m in 77 segments", 0.0, 21.0, 77, 0.0, 15.0, 56},
        {"30 m in 22 segments", 0.0, 30.0, 22, 0.0, 15.0, 12},
        {"a head below the soil top, 75 segments", 6.0, 21.0, 75, 0.0, 13.0, 26},
    };
    for (const Case& c : cases) {
        const double lv = c.length * std::cos(c.batter);
        for (const bool plane : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (plane ? ", plane" : ", space"));
            CONTRL.IBATTR = c.batter != 0.0 ? 1 : 0;
            strata({0.0, c.boundary}, c.head + lv);
            PILES.PBATT(kPile) = c.batter;
            ASSERT_EQ(seg(c.head, plane, c.length, c.segments), 0);
            const int tip = c.segments + 1;
            EXPECT_EQ(PILENODE.ZNODE(kPile, tip), c.head + lv);
            EXPECT_EQ(PILENODE.SNODE(kPile, tip), c.head + c.length);
            EXPECT_EQ(PILENODE.NLAY2(kPile, 2), tip);
            if (c.boundary_node > 0) {
                EXPECT_EQ(PILENODE.ZNODE(kPile, c.boundary_node), c.boundary);
                EXPECT_EQ(PILENODE.NLAY1(kPile, 2), c.boundary_node);
            }
            for (int j = 2; j <= tip; ++j)
                EXPECT_GT(PILENODE.ZNODE(kPile, j), PILENODE.ZNODE(kPile, j - 1)) << j;
        }
    }
}

TEST_F(PileSeg, PileWithInputCurvesHasNoRanges) {
    strata({0.0, 100.0}, 200.0); // shallower than the pile: never compared
    CONTRL.IPYUSR = 1;
    property(300.0, 30, 24.0);
    pile(kPile, 0.0);
    PILES.IPYCRV(kPile) = 4;
    int status = 0;
    PILESEG(kPile, status);
    EXPECT_EQ(status, 0);
    expect_ranges({{0, 0, 0}, {0, 0, 0}});
    EXPECT_DOUBLE_EQ(PILENODE.ZNODE(kPile, 31), 300.0);
}

// A head at or just below the top of layer 2 (a soft clay with J = 0.5 under a soft clay with J =
// 2, the strength and unit weight alike, 12 in segments, the ground at the top of the soil):
// node 1 takes layer 2's curve, whose equivalent depth comes from layer 1's resistance over the
// points above the head; layer 1 holds only those points, each covering the segment above it and
// the last one the rest of the layer down to its bottom.
TEST_F(PileSeg, HeadNodeTakesTheLayerThatHoldsIt) {
    constexpr double c = 10.0, gam = 0.04, e50 = 0.01, b = 24.0, y = 0.5;
    layers({{13, 0.0, 24.0, c, gam, e50, 2.0}, {1, 24.0, 600.0, c, gam, e50}});
    CONTRL.ILAYEQ = 1;
    const auto pu1 = [&](double z) {
        return c * b * std::min(3.0 + gam * z / c + 2.0 * z / b, 9.0);
    };
    struct Rect {
        double depth, length;
    };
    struct Case {
        const char* what;
        double head;
        Range l1, l2;
        std::vector<Rect> above; // layer 1's integral: pu at each depth times its length
    };
    const std::vector<Case> cases = {
        {"on the layer top", 24.0, {0, 0, 1}, {1, 21, 1}, {{12.0, 24.0}}},
        {"a hair below it", 24.25, {-1, 0, 1}, {1, 21, 1}, {{0.25, 0.25}, {12.25, 23.75}}},
        {"half a segment below", 30.0, {-1, 0, 1}, {1, 21, 1}, {{6.0, 6.0}, {18.0, 18.0}}},
        {"a segment and a half below", 42.0, {-2, -1, 1}, {0, 21, 1}, {{6.0, 6.0}, {18.0, 18.0}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PYPILE.EQDEPTH.fill(0.0);
        property(240.0, 20, b);
        pile(kPile, k.head, -k.head);
        discretise(kPile);
        expect_ranges({k.l1, k.l2});
        ASSERT_EQ(run_pysoil(kPile, y), 0);

        double pu = 0.0;
        for (const auto& r : k.above)
            pu += pu1(r.depth) * r.length;
        EXPECT_NEAR(PYPILE.PUINT(kPile, 1), pu, 1e-10 * pu);
        // The soft clay's integral from the layer top, A z^2 + B z, reaches PUINT(1) at z_e.
        const double a = 0.25 * c + 0.5 * gam * b, bb = 3.0 * c * b;
        const double ze = (std::sqrt(bb * bb + 4.0 * a * pu) - bb) / (2.0 * a);
        EXPECT_NEAR(PYPILE.EQDEPTH(kPile, 2), ze, 1e-9 * ze);
        const double p = test::SoftClayCurve{c, gam, b, ze - 24.0 + k.head, e50}.stat(y);
        EXPECT_NEAR(-psoil(1), p, 1e-9 * p);
    }
}

} // namespace
} // namespace pc
