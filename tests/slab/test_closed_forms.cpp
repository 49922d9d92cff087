// Whole slab analyses against closed forms: the simply supported square plate under a uniform
// load (thin-plate series solution), the clamped strip under a tip line load (beam with shear
// deformation) and the plate in uniform in-plane tension.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/slab/slab_run.hpp"

namespace pc {
namespace {

std::string deck_of(const std::string& name) {
    return (test::data_case(name) / "deck.dat").string();
}

class SlabClosedForm : public test::SlabRunTest {};

// Square plate a x a, hard simple supports on all four sides, uniform load q: centre deflection
// 0.00406 q a^4 / D and centre moments 0.0479 q a^2 (Poisson's ratio 0.3), a / h = 100.
struct PlateCase {
    const char* name;
    double w_tol;
    double m_tol;
};

class SlabPlate : public SlabClosedForm, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(SlabPlate, CentreDeflectionAndMomentsOfTheSimplySupportedSquare) {
    const auto& c = GetParam();
    ASSERT_EQ(run(deck_of(c.name)), 0) << runtime_log();
    EXPECT_EQ(outcome, SlabOutcome::Completed);
    constexpr double a = 10.0, h = 0.1, E = 2.0e8, nu = 0.3, q = -10.0;
    const double D = E * h * h * h / (12.0 * (1.0 - nu * nu));
    const auto disp = last_displacements();
    const auto xy = node_coordinates();
    ASSERT_EQ(disp.size(), xy.size());
    std::size_t centre = xy.size();
    for (std::size_t n = 0; n < xy.size(); ++n)
        if (std::fabs(xy[n][0] - a / 2) < 1e-9 && std::fabs(xy[n][1] - a / 2) < 1e-9) centre = n;
    ASSERT_LT(centre, xy.size());
    const double w = 0.00406 * q * a * a * a * a / D;
    EXPECT_NEAR(disp[centre][2], w, c.w_tol * std::fabs(w));
    // The slopes vanish at the centre.
    EXPECT_NEAR(disp[centre][3], 0.0, 1e-9);
    EXPECT_NEAR(disp[centre][4], 0.0, 1e-9);

    const auto blocks = step_blocks();
    ASSERT_EQ(blocks.size(), 1u);
    const auto& nodes = blocks.begin()->second;
    ASSERT_EQ(nodes.size(), xy.size());
    const double m = 0.0479 * q * a * a;
    EXPECT_NEAR(nodes[centre].v[6 + 3], m, c.m_tol * std::fabs(m)); // MOM_X
    EXPECT_NEAR(nodes[centre].v[6 + 4], m, c.m_tol * std::fabs(m)); // MOM_Y
}

INSTANTIATE_TEST_SUITE_P(Elements,
                         SlabPlate,
                         ::testing::Values(PlateCase{"slab-plate-ss-8", 0.01, 0.03},
                                           PlateCase{"slab-plate-ss-9", 0.02, 0.03}),
                         [](const auto& tc) {
                             return std::string(tc.param.name[14] == '8' ? "Serendipity8"
                                                                         : "Lagrange9");
                         });

// Strip L x b clamped at x = 0, Poisson's ratio 0, line load P (in UZ, total) along x = L.
TEST_F(SlabClosedForm, CantileverStripTipDeflectionAndMomentAtEveryGaussPoint) {
    ASSERT_EQ(run(deck_of("slab-cantilever")), 0) << runtime_log();
    constexpr double L = 8.0, b = 1.0, h = 0.4, E = 1.0e6, P = -2.0;
    const double D = E * h * h * h / 12.0;
    const double G = E / 2.0;
    const double w_tip = P * L * L * L / (3.0 * D * b) + P * L / ((5.0 / 6.0) * G * h * b);
    const auto disp = last_displacements();
    const auto xy = node_coordinates();
    ASSERT_EQ(disp.size(), xy.size());
    int tips = 0;
    for (std::size_t n = 0; n < xy.size(); ++n) {
        if (std::fabs(xy[n][0] - L) > 1e-9) continue;
        ++tips;
        EXPECT_NEAR(disp[n][2], w_tip, 0.01 * std::fabs(w_tip)) << "tip node " << n + 1;
    }
    EXPECT_EQ(tips, 3);

    const auto points = last_gauss_points();
    ASSERT_EQ(points.size(), 16u); // 4 elements of 2 x 2 points
    for (const auto& g : points) {
        // A downward load sags the strip: the moment is positive (tension at the top face
        // under the convention of the slab, k_x = -dROTX/dx).
        const double m = -P * (L - g.x) / b;
        EXPECT_NEAR(g.s[3], m, 1e-4 * std::fabs(P) * L / b)
            << "element " << g.element << " point " << g.point << " at x = " << g.x;
        EXPECT_NEAR(g.s[4], 0.0, 1e-4 * std::fabs(P) * L / b); // no anticlastic moment
    }
}

// A plate L x B in tension by an edge load q (force per unit length) along x = L, held at
// x = 0 in UX and at one corner in UY: UX = q x / (E h), UY = -nu q y / (E h), SXX = q / h.
TEST_F(SlabClosedForm, UniformInPlaneTensionByAnEdgeLoad) {
    ASSERT_EQ(run(deck_of("slab-tension")), 0) << runtime_log();
    constexpr double h = 0.5, E = 1.0e6, nu = 0.25, q = 3.0;
    const auto disp = last_displacements();
    const auto xy = node_coordinates();
    ASSERT_EQ(disp.size(), xy.size());
    ASSERT_EQ(xy.size(), 21u);
    for (std::size_t n = 0; n < xy.size(); ++n) {
        const double ux = q * xy[n][0] / (E * h);
        const double uy = -nu * q * xy[n][1] / (E * h);
        EXPECT_NEAR(disp[n][0], ux, 1e-6 * 4.0 * q / (E * h)) << "node " << n + 1;
        EXPECT_NEAR(disp[n][1], uy, 1e-6 * 4.0 * q / (E * h)) << "node " << n + 1;
    }
    const auto points = last_gauss_points();
    ASSERT_EQ(points.size(), 16u);
    for (const auto& g : points) {
        EXPECT_NEAR(g.s[0], q / h, 1e-5 * q / h) << "element " << g.element << " point " << g.point;
        EXPECT_NEAR(g.s[1], 0.0, 1e-5 * q / h);
        EXPECT_NEAR(g.s[2], 0.0, 1e-5 * q / h);
    }
    // The nodal averages of a uniform stress are that stress.
    const auto blocks = step_blocks();
    ASSERT_EQ(blocks.size(), 1u);
    for (const auto& node : blocks.begin()->second)
        EXPECT_NEAR(node.v[6], q / h, 1e-3 * q / h) << "node " << node.label;
}

} // namespace
} // namespace pc
