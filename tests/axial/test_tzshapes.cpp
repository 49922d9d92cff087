// The five t-z shapes point by point, the initial stiffness of the sand hyperbola by friction
// angle, the floor on its TMAX, the metric movements of SI runs, and the choice of shape by pile
// type and soil code.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "tests/axial/axial_fixture.hpp"

namespace pc::test {
namespace {

using Points = std::vector<double>;

class TzShapes : public AxialModel {
  protected:
    TzTable t{}, z{};
    TzValues tmax{}, phi{};

    void expect_curve(int k, const Points& zs, const Points& ts, double tol = 1e-12) {
        for (int i = 1; i <= kTzPoints; ++i) {
            EXPECT_NEAR(z(i, k), zs[static_cast<std::size_t>(i - 1)], tol) << "z of point " << i;
            EXPECT_NEAR(t(i, k), ts[static_cast<std::size_t>(i - 1)], tol) << "t of point " << i;
        }
    }
};

// D = 20, TMAX = 10 on curve 3: movements as fractions of D, transfers as fractions of TMAX.
TEST_F(TzShapes, NormalisedShapesPointByPoint) {
    tmax(3) = 10.0;
    TZDSCL(3, 20.0, t, z, tmax);
    expect_curve(3, {0, 0.02, 0.04, 0.06, 0.1, 0.12, 0.16, 0.24, 0.32, 2.0},
                 {0, 5.1, 7.2, 9.0, 9.25, 9.45, 9.55, 9.25, 9.0, 8.35});
    TZDSSA(3, 20.0, t, z, tmax);
    expect_curve(3, {0, 0.02, 0.04, 0.06, 0.1, 0.12, 0.16, 0.24, 0.32, 2.0},
                 {0, 3.35, 5.8, 7.2, 8.6, 9.1, 9.5, 9.65, 9.6, 9.5});
    // The clay curve of driven piles: TMAX at 0.01 D, 0.8 TMAX from 0.02 D on.
    TZAPICL(3, 20.0, t, z, tmax);
    expect_curve(3, {0, 0.032, 0.062, 0.114, 0.16, 0.2, 0.4, 0.6, 1.0, 2.0},
                 {0, 3.0, 5.0, 7.5, 9.0, 10.0, 8.0, 8.0, 8.0, 8.0});
    TZDPCL(3, t, z, tmax);
    expect_curve(3, {0, 0.01, 0.02, 0.04, 0.06, 0.08, 0.12, 0.16, 0.5, 10.0},
                 {0, 1.8, 3.8, 7.9, 9.7, 10.0, 9.7, 9.3, 9.3, 9.3});
    EXPECT_EQ(tmax(3), 10.0);
}

// SI and generic runs: the driven clay curve in metres (0.254 m at the end), the sand hyperbola
// with TMAX converted to psf (144 / 6.894757 = 20.885 psf per kPa) and its movements in metres
// (0.0635 m at the end).
TEST_F(TzShapes, MetricMovementsOfDrivenPiles) {
    for (const int units : {2, 3}) {
        SCOPED_TRACE(units);
        CONTRL.IUNITS = units;
        tmax(1) = 50.0;
        TZDPCL(1, t, z, tmax);
        expect_curve(1,
                     {0, 0.000254, 0.000508, 0.001016, 0.001524, 0.002032, 0.003048, 0.004064,
                      0.0127, 0.254},
                     {0, 9.0, 19.0, 39.5, 48.5, 50.0, 48.5, 46.5, 46.5, 46.5}, 1e-12);
        phi(1) = 30.0; // ks = 6000 + 1333.3 x 2 = 8666.6
        TZDPSA(1, t, z, tmax, phi);
        EXPECT_NEAR(z(10, 1), 0.0635, 1e-15);
        EXPECT_NEAR(z(2, 1), 0.000254, 1e-15);
        const double ks = 8666.6;
        const double psf = 144.0 / 6.894757293168;
        for (const int i : {2, 6, 10}) {
            const double zin = z(i, 1) / 0.0254;
            EXPECT_NEAR(t(i, 1), zin / (zin / (psf * 50.0) + 1.0 / ks) / psf, 1e-9);
        }
        // Point 10 at 2.5 in: 2.5 / (2.5 / 1044.27 + 1 / 8666.6) / 20.885 = 47.7009
        EXPECT_NEAR(t(10, 1), 47.7009, 1e-4);
    }
}

// English sand hyperbola t = z / (z / TMAX + 144 / ks): the stiffness read back from point 2 at
// each friction angle, and the movements in inches to 2.5.
TEST_F(TzShapes, SandStiffnessByFrictionAngle) {
    struct Case {
        double phi, ks;
    };
    const std::vector<Case> cases = {{25, 6000},    {28, 6000},    {31, 9999.9},  {31.5, 10000},
                                     {32, 10000},   {34, 12666.6}, {34.5, 14000}, {35, 14000},
                                     {38, 17999.9}, {38.5, 18000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phi);
        tmax(2) = 4.0;
        phi(2) = c.phi;
        TZDPSA(2, t, z, tmax, phi);
        const double ks = 144.0 / (z(2, 2) / t(2, 2) - z(2, 2) / 4.0);
        EXPECT_NEAR(ks, c.ks, 1e-6 * c.ks);
    }
    EXPECT_EQ(z(1, 2), 0.0);
    EXPECT_EQ(t(1, 2), 0.0);
    EXPECT_EQ(z(10, 2), 2.5);
    EXPECT_EQ(z(9, 2), 0.5);
    EXPECT_NEAR(t(10, 2), 2.5 / (2.5 / 4.0 + 144.0 / 18000.0), 1e-12);
}

// A TMAX of 0 (or any at most 1e-15) becomes 0.001 in the table itself: a non-zero hyperbola.
TEST_F(TzShapes, SandCurveWithoutTransferGetsAFloor) {
    for (const double v : {0.0, 1e-15, -1.0}) {
        tmax(4) = v;
        phi(4) = 30.0;
        TZDPSA(4, t, z, tmax, phi);
        EXPECT_EQ(tmax(4), 0.001);
        EXPECT_GT(t(10, 4), 0.0);
        EXPECT_LT(t(10, 4), 0.001);
    }
    tmax(4) = 2e-15;
    TZDPSA(4, t, z, tmax, phi);
    EXPECT_EQ(tmax(4), 2e-15);
}

// The shape each pile type and soil code takes, told apart by point 2 (D = 100, TMAX = 1):
// z 0.1 and t 0.51 cohesive drilled, t 0.335 sand drilled; z 0.16 the offshore clay curve; z 0.01
// and t 0.18 cohesive driven; z 0.01 and a hyperbola for sand driven.
TEST_F(TzShapes, SelectionByPileTypeAndSoilCode) {
    enum Shape { DSCL, DSSA, APICL, DPCL, DPSA, NONE };
    const auto shape_of = [&](int k) {
        if (z(2, k) == -7.0) return NONE;
        if (std::fabs(z(2, k) - 0.1) < 1e-12) return t(2, k) == 0.51 ? DSCL : DSSA;
        if (std::fabs(z(2, k) - 0.16) < 1e-12) return APICL;
        return t(2, k) == 0.18 ? DPCL : DPSA;
    };
    struct Case {
        int type, code;
        double phi;
        Shape want;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, DPCL},   {1, 1, 0, DPCL},   {1, 2, 0, DPCL},   {1, 3, 0, DPCL},  {1, 4, 30, DPSA},
        {1, 5, 30, APICL}, {1, 6, 0, DPCL},   {1, 7, 30, DPSA},  {1, 8, 30, DPSA}, {1, 9, 0, DPCL},
        {1, 10, 0, DPCL},  {1, 11, 0, DPCL},  {1, 12, 0, APICL}, {1, 13, 0, DPCL}, {1, 14, 0, DPCL},
        {2, 0, 0, DSCL},   {2, 1, 0, DSCL},   {2, 2, 0, DSCL},   {2, 3, 0, DSCL},  {2, 4, 30, DSSA},
        {2, 5, 1.5, DSSA}, {2, 5, 0.5, DSCL}, {2, 5, 1.0, DSCL}, {2, 6, 0, DSCL},  {2, 7, 30, DSSA},
        {2, 8, 30, DSSA},  {2, 9, 0, DSCL},   {2, 10, 0, DSCL},  {2, 11, 0, DSCL}, {2, 12, 0, DSCL},
        {2, 13, 0, DSCL},  {2, 14, 0, DSCL},  {0, 1, 0, NONE},   {3, 4, 30, NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", code " + std::to_string(c.code) +
                     ", phi " + std::to_string(c.phi));
        z(2, 5) = -7.0;
        tmax(5) = 1.0;
        phi(5) = c.phi;
        tz_shape(c.type, c.code, 5, 100.0, t, z, tmax, phi);
        EXPECT_EQ(shape_of(5), c.want);
    }
}

} // namespace
} // namespace pc::test
