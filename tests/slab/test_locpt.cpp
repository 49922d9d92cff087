// Point location in the slab mesh: the element found and the local coordinates recovered on
// distorted elements of each type, the lower element on a shared side or node, elements turned
// so that their local s axis runs along y, and points outside the mesh.
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"
#include "tests/slab/slab_fixture.hpp"

namespace pc {
namespace {

using test::Point;

class SlabLocate : public test::SlabFixture {
  protected:
    // The global point of local (s, t) in element e.
    static Point global(int e, double s, double t) {
        const auto& W = SLABWK;
        SHAPEQ(s, t, SLABCTL.NNODE);
        double x = 0.0, y = 0.0;
        for (int k = 1; k <= SLABCTL.NNODE; ++k) {
            x += SLABEL.SHPFN(k) * W.XYNOD(1, W.NODEL(k, e));
            y += SLABEL.SHPFN(k) * W.XYNOD(2, W.NODEL(k, e));
        }
        return {x, y};
    }

    struct Found {
        int element;
        double s, t;
    };
    // Locates the points as the block kind; the status it leaves.
    int locate(const std::vector<Point>& pts,
               std::vector<Found>& out,
               SlabPoints kind = SlabPoints::ConcentratedLoads) {
        const int n = static_cast<int>(pts.size());
        RArr2 xy;
        xy.allocate(2, n);
        IArr1 iel;
        iel.allocate(n);
        for (int k = 1; k <= n; ++k) {
            xy(1, k) = pts[static_cast<std::size_t>(k - 1)].first;
            xy(2, k) = pts[static_cast<std::size_t>(k - 1)].second;
            iel(k) = -7;
        }
        int status = 0;
        LOCPT(n, xy, iel, SLABWK.NODEL, SLABWK.XYNOD, kind, status);
        out.clear();
        for (int k = 1; k <= n; ++k)
            out.push_back({iel(k), xy(1, k), xy(2, k)});
        return status;
    }
};

// Distorted elements of each type, curved sides for 8 and 9 nodes: (s, t) comes back to 1e-9
// inside, on a side and at a node.
TEST_F(SlabLocate, LocalCoordinatesRecoveredOnDistortedElements) {
    const std::array<Point, 4> corners = {Point{0.0, 0.0}, Point{2.3, 0.4}, Point{2.0, 1.9},
                                          Point{-0.3, 1.5}};
    const std::array<Point, 7> local = {Point{0.0, 0.0},  Point{0.3, -0.6},  Point{-0.9, 0.85},
                                        Point{1.0, 0.2},  Point{-0.4, -1.0}, Point{1.0, 1.0},
                                        Point{-1.0, -1.0}};
    for (const int nnode : {4, 8, 9}) {
        SCOPED_TRACE(testing::Message() << nnode << "-node element");
        TearDown();
        SetUp();
        build_element(nnode, 2, corners);
        if (nnode > 4) { // bow the lower side and shift the centre
            SLABWK.XYNOD(2, SLABWK.NODEL(5, 1)) -= 0.2;
            if (nnode == 9) SLABWK.XYNOD(1, SLABWK.NODEL(9, 1)) += 0.1;
        }
        std::vector<Point> pts;
        for (const auto& st : local)
            pts.push_back(global(1, st.first, st.second));
        std::vector<Found> got;
        EXPECT_EQ(locate(pts, got), 0);
        for (std::size_t k = 0; k < local.size(); ++k) {
            EXPECT_EQ(got[k].element, 1) << "point " << k + 1;
            EXPECT_NEAR(got[k].s, local[k].first, 1e-9) << "point " << k + 1;
            EXPECT_NEAR(got[k].t, local[k].second, 1e-9) << "point " << k + 1;
        }
        EXPECT_EQ(report(), "");
    }
}

// A 2 x 2 grid of unit squares: the centre of an element, a side and a node shared by several
// elements go to the lowest-numbered one.
TEST_F(SlabLocate, SharedSidesAndNodesGoToTheLowerElement) {
    for (const int nnode : {4, 8, 9}) {
        SCOPED_TRACE(testing::Message() << nnode << "-node elements");
        TearDown();
        SetUp();
        build_mesh(nnode, 2, 2, 2, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
        std::vector<Found> got;
        ASSERT_EQ(locate({{1.5, 0.5}, {1.0, 1.5}, {1.0, 1.0}, {1.5, 1.0}, {0.25, 1.75}}, got), 0);
        const Found expect[] = {
            {2, 0.0, 0.0}, {3, 1.0, 0.0}, {1, 1.0, 1.0}, {2, 0.0, 1.0}, {3, -0.5, 0.5}};
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(got[k].element, expect[k].element) << "point " << k + 1;
            EXPECT_NEAR(got[k].s, expect[k].s, 1e-12) << "point " << k + 1;
            EXPECT_NEAR(got[k].t, expect[k].t, 1e-12) << "point " << k + 1;
        }
    }
}

// Local s along global y (and t along -x): the Jacobian has no xs or yt term at the start.
TEST_F(SlabLocate, ElementTurnedAQuarter) {
    build_element(4, 2, {Point{1.0, 0.0}, Point{1.0, 1.0}, Point{0.0, 1.0}, Point{0.0, 0.0}});
    std::vector<Found> got;
    ASSERT_EQ(locate({{0.5, 0.5}, {0.9, 0.2}, {0.0, 1.0}}, got), 0);
    const Found expect[] = {{1, 0.0, 0.0}, {1, -0.6, -0.8}, {1, 1.0, 1.0}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(got[k].element, 1) << "point " << k + 1;
        EXPECT_NEAR(got[k].s, expect[k].s, 1e-12) << "point " << k + 1;
        EXPECT_NEAR(got[k].t, expect[k].t, 1e-12) << "point " << k + 1;
    }
}

// Outside the mesh: the point keeps element 0 and its X, Y, and whatever it carries would be
// lost: a load, a spring and a coupled pile point alike are a numbered diagnosis and a fault of
// the deck, whose first one names the point's record and coordinates.
TEST_F(SlabLocate, PointsOutsideTheMesh) {
    build_mesh(8, 2, 2, 1, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
    const std::vector<Point> pts = {{0.5, 0.5}, {2.5, 0.5}, {1.0, -0.001}};
    struct Case {
        SlabPoints kind;
        const char* what;
        const char* section;
        const char* item;
        const char* lost;
    };
    const Case cases[] = {
        {SlabPoints::ConcentratedLoads, "CONCENTRATED LOAD", "CONCENTRATED LOADS",
         "CONCENTRATED LOAD 2", "ITS LOAD WOULD BE LOST"},
        {SlabPoints::ConcentratedStiffnesses, "CONCENTRATED STIFFNESS", "CONCENTRATED STIFFNESSES",
         "CONCENTRATED STIFFNESS 2", "ITS SPRING WOULD BE LOST"},
        {SlabPoints::CoupledPiles, "PILE", "COUPLED PILE POINTS", "PILE POINT 2",
         "PILE 2 WOULD CARRY NOTHING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_memory(kChSlabReport);
        SLABWK.FAULTS = SlabFaults{};
        SLABWK.LINES.point[static_cast<int>(c.kind)] = {0, 20, 21, 22};
        std::vector<Found> got;
        EXPECT_EQ(locate(pts, got, c.kind), kStatusInputInconsistent);
        const std::string w = c.what;
        EXPECT_EQ(report(), "\n\n *** DIAGNOSIS BY LOCPT, ERROR 25       " + w +
                                "    2 AT X =    2.5000  Y =    0.5000 LIES IN NO ELEMENT\n\n\n"
                                " *** DIAGNOSIS BY LOCPT, ERROR 25       " +
                                w + "    3 AT X =    1.0000  Y =   -0.0010 LIES IN NO ELEMENT\n");
        EXPECT_EQ(got[0].element, 1);
        for (std::size_t k = 1; k < 3; ++k) {
            EXPECT_EQ(got[k].element, 0);
            EXPECT_EQ(got[k].s, pts[k].first);
            EXPECT_EQ(got[k].t, pts[k].second);
        }
        const auto& f = SLABWK.FAULTS;
        EXPECT_EQ(f.count, 2);
        EXPECT_EQ(f.first.line, 21);
        EXPECT_EQ(f.first.section, c.section);
        EXPECT_EQ(f.first.item, c.item);
        EXPECT_EQ(f.first.problem,
                  std::string("X = 2.5, Y = 0.5 LIES IN NO ELEMENT OF THE SLAB MESH: ") + c.lost);
    }
}

} // namespace
} // namespace pc
