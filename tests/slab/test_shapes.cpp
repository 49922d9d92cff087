// Shape functions, Gauss points and the Jacobian of the slab elements.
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

// Checks the slab element's mathematics from the bottom up: shape functions against their defining
// properties and worked values, the Gauss rule, then the Jacobian built on both. The routines pass
// results through the shared block SLABEL: SHAPEQ leaves values and local derivatives there, and
// JACOB2 combines them with the corner and side coordinates in XYELM, so both must be set before
// it is called. The last test drives the whole stiffness and load formation into an element of
// negative area and checks what is reported and what state is left.
constexpr double kNodeS[9] = {-1, 1, 1, -1, 0, 1, 0, -1, 0};
// Read with kNodeS: corners 1 to 4 run counter-clockwise from (-1, -1), mid-sides 5 to 8 from the
// lower side, and 9 is the centre. The first 4, 8 or 9 entries therefore serve each element type.
constexpr double kNodeT[9] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};
// The centre, three general interior points and one point on each of two sides, (1, 0.3) and
// (-0.25, 1).
constexpr std::array<Point, 6> kPoints = {
    {{0.0, 0.0}, {0.37, -0.61}, {-0.9, 0.2}, {0.5773503, -0.5773503}, {1.0, 0.3}, {-0.25, 1.0}}};

class SlabShape : public test::SlabFixture {};
// The parameter is the number of nodes per element.
class Shapes : public test::SlabFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Shapes, PartitionOfUnityKroneckerAndExactDerivatives) {
    const int n = GetParam();
    const auto& E = SLABEL;
    for (const auto& [s, t] : kPoints) {
        SHAPEQ(s, t, n);
        double sum = 0.0, ds = 0.0, dt = 0.0;
        for (int k = 1; k <= n; ++k) {
            sum += E.SHPFN(k);
            // The functions sum to 1 everywhere, so their derivatives must sum to 0.
            ds += E.SHPDL(1, k);
            dt += E.SHPDL(2, k);
        }
        EXPECT_NEAR(sum, 1.0, 1e-14) << n << " nodes at " << s << ", " << t;
        EXPECT_NEAR(ds, 0.0, 1e-14);
        EXPECT_NEAR(dt, 0.0, 1e-14);
        // Each derivative against a central difference of the functions themselves.
        constexpr double h = 1e-6;
        // E refers to the shared block, which each SHAPEQ call below overwrites, so the
        // derivatives at (s, t) are copied out first.
        std::array<double, 9> fp{}, fm{}, gp{}, gm{}, d1{}, d2{};
        for (int k = 1; k <= n; ++k) {
            d1[k - 1] = E.SHPDL(1, k);
            d2[k - 1] = E.SHPDL(2, k);
        }
        // At s = 1 this steps just outside the element, which is harmless because the functions
        // are polynomials.
        SHAPEQ(s + h, t, n);
        for (int k = 1; k <= n; ++k)
            fp[k - 1] = E.SHPFN(k);
        SHAPEQ(s - h, t, n);
        for (int k = 1; k <= n; ++k)
            fm[k - 1] = E.SHPFN(k);
        SHAPEQ(s, t + h, n);
        for (int k = 1; k <= n; ++k)
            gp[k - 1] = E.SHPFN(k);
        SHAPEQ(s, t - h, n);
        for (int k = 1; k <= n; ++k)
            gm[k - 1] = E.SHPFN(k);
        for (int k = 0; k < n; ++k) {
            // Round-off of about 1e-16 divided by 2h = 2e-6 leaves an error near 1e-10, well
            // inside the 1e-8 allowed.
            EXPECT_NEAR(d1[k], (fp[k] - fm[k]) / (2 * h), 1e-8) << "dN" << k + 1 << "/ds";
            EXPECT_NEAR(d2[k], (gp[k] - gm[k]) / (2 * h), 1e-8) << "dN" << k + 1 << "/dt";
        }
    }
    for (int a = 1; a <= n; ++a) {
        SHAPEQ(kNodeS[a - 1], kNodeT[a - 1], n);
        // Exact equality is fair here: at nodes the coordinates are -1, 0 or 1, so the products
        // carry no round-off.
        for (int k = 1; k <= n; ++k)
            EXPECT_EQ(E.SHPFN(k), a == k ? 1.0 : 0.0) << "N" << k << " at node " << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, Shapes, ::testing::Values(4, 8, 9));

TEST_F(SlabShape, ShapeFunctionValuesAtKnownPoints) {
    SHAPEQ(0.37, -0.61, 8);
    // (1-s)(1-t)(-s-t-1)/4 = 0.63 x 1.61 x (-0.76)/4 = -0.192717.
    EXPECT_NEAR(SLABEL.SHPFN(1), -0.1927170, 5e-8);
    SHAPEQ(0.37, -0.61, 9);
    // With a centre node, s(s-1)t(t-1)/4 = (-0.2331)(0.9821)/4 = -0.0572319, so the two quadratic
    // types cannot be confused.
    EXPECT_NEAR(SLABEL.SHPFN(1), -0.0572319, 5e-8);
    SHAPEQ(0.0, 0.0, 8);
    // At the centre, four corners at -1/4 and four mid-sides at 1/2 still add up to 1.
    for (int k = 1; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(SLABEL.SHPFN(k), -0.25);
    for (int k = 5; k <= 8; ++k)
        EXPECT_DOUBLE_EQ(SLABEL.SHPFN(k), 0.5);
}

TEST_F(SlabShape, GaussPointsAreTheSinglePrecisionRule) {
    struct Case {
        int n;
        std::array<double, 3> pos, wgt;
    };
    // Single-precision values widened to double and compared exactly: 1/sqrt(3) in full double
    // precision differs from the 2-point entry by about 1e-8 and would fail.
    const Case cases[] = {
        {1, {0.0, 0, 0}, {2.0, 0, 0}},
        {2, {-0.5773502588272095, 0.5773502588272095, 0}, {1.0, 1.0, 0}},
        {3,
         {-0.7745966911315918, 0.0, 0.7745966911315918},
         {0.5555555820465088, 0.8888888955116272, 0.5555555820465088}},
    };
    for (const auto& c : cases) {
        reset_slab_blocks();
        // GAUSPT takes the number of points from here, so it is set after the reset and before the
        // call.
        SLABCTL.NGAUS = c.n;
        GAUSPT();
        for (int i = 1; i <= c.n; ++i) {
            EXPECT_EQ(SLABGP.GPOS(i), c.pos[static_cast<std::size_t>(i - 1)]) << c.n << " " << i;
            EXPECT_EQ(SLABGP.GWGT(i), c.wgt[static_cast<std::size_t>(i - 1)]) << c.n << " " << i;
        }
    }
}

// The Jacobian maps the element's own coordinates: on a unit square det J = 1/4 everywhere and
// dN1/dx = dN1/dy = -1/2 at the centre; on a distorted element the x-derivatives of x and y are
// 1 and 0, and the mapped point is the interpolated one.
TEST_F(SlabShape, JacobianOfSquareAndDistortedElements) {
    build_element(4, 2, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    auto& E = SLABEL;
    for (int k = 1; k <= 4; ++k) {
        E.XYELM(1, k) = SLABWK.XYNOD(1, SLABWK.NODEL(k, 1));
        E.XYELM(2, k) = SLABWK.XYNOD(2, SLABWK.NODEL(k, 1));
    }
    int status = 0;
    double detj = 0.0;
    for (const auto& [s, t] : kPoints) {
        SHAPEQ(s, t, 4);
        JACOB2(1, detj, 1, status);
        // Each side of length 1 spans a local length of 2, so det J = 0.5 x 0.5.
        EXPECT_NEAR(detj, 0.25, 1e-15);
    }
    SHAPEQ(0.0, 0.0, 4);
    JACOB2(1, detj, 3, status);
    // dN1/ds = -1/4 at the centre, times ds/dx = 2.
    EXPECT_DOUBLE_EQ(E.SHPDX(1, 1), -0.5);
    EXPECT_DOUBLE_EQ(E.SHPDX(2, 1), -0.5);
    // The third argument of JACOB2 picks the column of XYGAU that receives the mapped point, here
    // 3.
    EXPECT_DOUBLE_EQ(E.XYGAU(1, 3), 0.5);
    EXPECT_DOUBLE_EQ(E.XYGAU(2, 3), 0.5);
    EXPECT_EQ(status, 0);

    for (const int n : {4, 8, 9}) {
        reset_slab_blocks();
        build_element(n, 2, {{{0.1, -0.2}, {2.3, 0.1}, {1.9, 1.4}, {-0.3, 1.1}}});
        for (int k = 1; k <= n; ++k) {
            E.XYELM(1, k) = SLABWK.XYNOD(1, SLABWK.NODEL(k, 1));
            E.XYELM(2, k) = SLABWK.XYNOD(2, SLABWK.NODEL(k, 1));
        }
        for (const auto& [s, t] : kPoints) {
            SHAPEQ(s, t, n);
            JACOB2(1, detj, 2, status);
            ASSERT_EQ(status, 0);
            EXPECT_GT(detj, 0.0);
            double xx = 0, xy = 0, yx = 0, yy = 0;
            for (int k = 1; k <= n; ++k) {
                // Differentiating the interpolated x and y by global x and y must give the
                // identity matrix, whatever the element's shape.
                xx += E.SHPDX(1, k) * E.XYELM(1, k);
                xy += E.SHPDX(2, k) * E.XYELM(1, k);
                yx += E.SHPDX(1, k) * E.XYELM(2, k);
                yy += E.SHPDX(2, k) * E.XYELM(2, k);
            }
            EXPECT_NEAR(xx, 1.0, 1e-13) << n;
            EXPECT_NEAR(xy, 0.0, 1e-13) << n;
            EXPECT_NEAR(yx, 0.0, 1e-13) << n;
            EXPECT_NEAR(yy, 1.0, 1e-13) << n;
        }
    }
}

// Corners running clockwise: the element routines stop at the element with the diagnosis on the
// slab report, the element named there and on the runtime log by its number, label, deck line and
// the Gauss point, and the slab failure status; the elements before it are formed, the nodal
// spring marks are undone.
TEST_F(SlabShape, ClockwiseElementIsAGeometryError) {
    SLABCTL.NNSTI = 1;
    build_mesh(4, 2, 3, 1, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
    auto& W = SLABWK;
    // Element 2 turned clockwise.
    std::swap(W.NODEL(2, 2), W.NODEL(4, 2));
    // The spring sits on the first node of element 3, after the element where formation stops, so
    // its mark must be restored on the failure path too.
    W.LOCNST(1) = W.NODEL(1, 3);
    W.VALNST(3, 1) = 5.0;
    W.LINES.element = {0, 4, 5, 6};
    W.LINES.file = "slab.deck";
    // Gauss point 1 has s = t = -0.57735026, so X = 1 + 0.5(1 - 0.57735026) = 1.21132487; since s
    // = t, the exchange of corners does not move it.
    const std::string problem =
        "ZERO OR NEGATIVE AREA AT GAUSS POINT 1 (X = 1.2113248705863953, Y = 0.21132487058639526): "
        "ITS CORNERS MUST "
        "RUN COUNTER-CLOCKWISE AROUND A CONVEX SHAPE, ITS MID-SIDE NODES NEAR THE MIDDLE OF THEIR "
        "SIDES";
    EXPECT_EQ(stiffness(), kStatusSlabFailed);
    EXPECT_EQ(report(), "\n\n PROGRAM HALTED IN SUBROUTINE JACOB2\n"
                        "            ZERO OR NEGATIVE AREA\n"
                        "           ELEMENT NUMBER     2\n"
                        "     DECK LINE 5, ELEMENTS, ELEMENT 2 (LABEL 1002): " +
                            problem + "\n");
    EXPECT_EQ(memory_contents(10),
              "\n" + std::string(29, ' ') +
                  "**** WARNING ****\n     FILE    : slab.deck\n     LINE    : "
                  "5\n     SECTION : ELEMENTS\n     ITEM    : ELEMENT 2 (LABEL "
                  "1002)\n     " +
                  problem + "\n");
    EXPECT_EQ(W.LOCNST(1), W.NODEL(1, 3));
    // Elements are formed in order: element 1 has its matrix and its stress record, element 2 has
    // neither.
    EXPECT_GT(W.ELSTIF(1, 1, 1), 0.0);
    EXPECT_EQ(W.ELSTIF(1, 1, 2), 0.0);
    EXPECT_EQ(stress_records().size(), 1u);

    // A distributed load on the same element fails the same way.
    reset_slab_blocks();
    TearDown();
    SetUp();
    SLABCTL.NDLOD = 1;
    // These corners are given clockwise from the start, so integrating the load over the area
    // meets the same negative determinant, without stiffness() having run.
    build_element(8, 3, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
    W.LOCDLD(1) = 1;
    W.VALDLD(3, 1) = 1.0;
    EXPECT_EQ(loads(), kStatusSlabFailed);
    EXPECT_NE(report().find(" ELEMENT NUMBER     1"), std::string::npos);
}

} // namespace
} // namespace pc
