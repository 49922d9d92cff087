// Point location whatever the point's coordinates: near the centre lines of an element, on its
// sides and at its nodes, where a global or local coordinate is 0 or close to it, in a mesh far
// from the origin and on sides whose coordinates carry the round-off of decimal fractions.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "slab/slab.hpp"
#include "tests/slab/slab_fixture.hpp"

namespace pc {
namespace {

using test::Point;

class SlabLocateAnywhere : public test::SlabFixture {
  protected:
    // A 2 x 2 mesh of square elements of side h whose element 1 has its lower left corner at
    // (x0, y0): the point of local (s, t) in element 1 (sides straight, so the map is affine).
    void mesh(int nnode, double x0, double y0, double h) {
        x0_ = x0;
        y0_ = y0;
        h_ = h;
        build_mesh(nnode, 2, 2, 2, [=](int i, int j) { return Point{x0 + h * i, y0 + h * j}; });
    }
    Point at(double s, double t) const {
        return {x0_ + 0.5 * h_ * (1.0 + s), y0_ + 0.5 * h_ * (1.0 + t)};
    }
    // The element and local coordinates found for one point (element 0: none).
    int locate(Point p, double& s, double& t) {
        RArr2 xy;
        xy.allocate(2, 1);
        IArr1 iel;
        iel.allocate(1);
        xy(1, 1) = p.first;
        xy(2, 1) = p.second;
        int status = 0;
        LOCPT(1, xy, iel, SLABWK.NODEL, SLABWK.XYNOD, SlabPoints::ConcentratedLoads, status);
        s = xy(1, 1);
        t = xy(2, 1);
        return iel(1);
    }

  private:
    double x0_ = 0.0, y0_ = 0.0, h_ = 1.0;
};

// Local points of element 1 at and near its centre lines, its sides and its nodes, each offset by
// amounts from 1E-20 to 1E-6 of the local coordinate, in meshes placed so that those lines fall
// on global coordinates of 0 (the element centred at the origin, or its upper right corner there),
// near 1E5 (where a coordinate's last digit is 1.5E-11) and at 0.1 steps. Each point is found in
// element 1 (the lowest element holding it) with its local coordinates.
TEST_F(SlabLocateAnywhere, PointsNearCentreLinesSidesAndNodesAreFoundInTheirElement) {
    struct Placement {
        const char* what;
        double x0, y0, h;
    };
    const Placement placements[] = {
        {"element 1 centred at the origin", -0.5, -0.5, 1.0},
        {"element 1 with its upper right corner at the origin", -2.5, -2.5, 2.5},
        {"a small element far from the origin", 1.0e5, -2.0e5, 0.1},
        {"elements of 0.1 from the origin", 0.0, 0.0, 0.1},
    };
    const double offsets[] = {0.0, 1e-20, 1e-15, 1e-12, 1e-9, 1e-7, 1e-6};
    // Local positions of element 1 on which the offsets are laid: its centre, the middle of
    // its right side (shared with element 2), its upper right node (shared by all four), a point
    // on its lower side and one inside.
    const Point bases[] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.3, -1.0}, {-0.7, 0.4}};
    for (const int nnode : {4, 8, 9})
        for (const auto& pl : placements) {
            TearDown();
            SetUp();
            mesh(nnode, pl.x0, pl.y0, pl.h);
            // The local blur of the mesh's coordinates: their last digits over half a side.
            const double scale = std::max(std::fabs(pl.x0), std::fabs(pl.y0)) + 2.0 * pl.h;
            const double tol = 1e-9 + 100.0 * 2.2e-16 * scale / (0.5 * pl.h);
            for (const auto& b : bases)
                for (const double d : offsets)
                    for (const Point& dir : {Point{0, 1}, Point{1, 0}, Point{-1, -1}}) {
                        // Move inward from a side: the point stays in element 1.
                        double s = b.first + d * dir.first;
                        double t = b.second + d * dir.second;
                        if (b.first == 1.0) s = 1.0 - d;
                        if (b.second == 1.0) t = 1.0 - d;
                        if (b.second == -1.0) t = -1.0 + d;
                        const Point p = at(s, t);
                        SCOPED_TRACE(testing::Message()
                                     << nnode << "-node, " << pl.what << ", local (" << s << ", "
                                     << t << "), X = " << p.first << ", Y = " << p.second);
                        double fs = 0.0, ft = 0.0;
                        ASSERT_EQ(locate(p, fs, ft), 1);
                        EXPECT_NEAR(fs, s, tol);
                        EXPECT_NEAR(ft, t, tol);
                    }
        }
}

// Points on the mesh's outer sides whose coordinates are those sides' or off by the round-off of
// their digits (0.1 + 0.2 against a side at 0.3, -1E-300 against a side at 0, the last digit of a
// coordinate near 1E5) are found; points off the mesh by more than that are not.
TEST_F(SlabLocateAnywhere, PointsOnTheOuterSidesAreFoundAndPointsOffTheMeshAreNot) {
    struct Case {
        const char* what;
        double x0, y0, h;
        Point p;
        int element; // 0: none
    };
    const Case cases[] = {
        {"0.1 + 0.2 on a side at 0.3", 0.0, 0.0, 0.15, {0.1 + 0.2, 0.05}, 2},
        {"a corner at the origin", 0.0, 0.0, 1.0, {0.0, 0.0}, 1},
        {"-1E-300 below a side at 0", 0.0, 0.0, 1.0, {0.5, -1e-300}, 1},
        {"a side near 1E5 off by a digit",
         1.0e5,
         1.0e5,
         0.1,
         {1.0e5 + 0.2 + 1.5e-11, 1.0e5 + 0.05},
         2},
        {"1E-7 of a side off the mesh", 0.0, 0.0, 1.0, {-1e-7, 0.5}, 0},
        {"1E-8 off a side near 1E5", 1.0e5, 1.0e5, 0.1, {1.0e5 + 0.15, 1.0e5 - 1e-8}, 0},
    };
    for (const int nnode : {4, 8, 9})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << nnode << "-node, " << c.what);
            TearDown();
            SetUp();
            mesh(nnode, c.x0, c.y0, c.h);
            double s = 0.0, t = 0.0;
            EXPECT_EQ(locate(c.p, s, t), c.element);
            if (c.element == 0) {
                EXPECT_EQ(s, c.p.first);
            }
        }
}

} // namespace
} // namespace pc
