// Material matrices, the in-plane rotation stiffness, rigid-body modes and the stress-matrix
// records of the flat-shell element.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "slab/slab.hpp"
#include "tests/slab/slab_fixture.hpp"

namespace pc {
namespace {

using test::Point;

class SlabElement : public test::SlabFixture {};

TEST_F(SlabElement, MaterialMatricesOfMembraneAndPlate) {
    RArr2 prmat;
    prmat.allocate(3, 2);
    prmat(1, 2) = 3.0e6;
    prmat(2, 2) = 0.2;
    prmat(3, 2) = 2.0;
    SLABMT.DMEMB.fill(-1.0);
    SLABMT.DPLAT.fill(-1.0);
    DMATM(2, prmat);
    DMATP(2, prmat);
    const double bend = 3.0e6 * 8.0 / (12.0 * 0.96);
    const double shear = 3.0e6 * 2.0 / (2.4 * 1.2);
    // clang-format off
    const double memb[3][3] = {{3125000, 625000, 0}, {625000, 3125000, 0}, {0, 0, 1250000}};
    const double plate[5][5] = {{bend, 0.2 * bend, 0, 0, 0}, {0.2 * bend, bend, 0, 0, 0},
                                {0, 0, 0.4 * bend, 0, 0}, {0, 0, 0, shear, 0},
                                {0, 0, 0, 0, shear}};
    // clang-format on
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(SLABMT.DMEMB(i, j), memb[i - 1][j - 1], 1e-6) << i << "," << j;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            EXPECT_NEAR(SLABMT.DPLAT(i, j), plate[i - 1][j - 1], 0.1) << i << "," << j;
    EXPECT_NEAR(SLABMT.DPLAT(1, 1), 2083333.33, 0.01);
    EXPECT_NEAR(SLABMT.DPLAT(1, 2), 416666.67, 0.01);
    EXPECT_NEAR(SLABMT.DPLAT(3, 3), 833333.33, 0.01);
    // The shear factor 2.4 is single precision: E h / (2.4f (1 + v)).
    EXPECT_DOUBLE_EQ(SLABMT.DPLAT(4, 4), 6.0e6 / (static_cast<double>(2.4f) * 1.2));

    // No thickness: no plate rigidity, the membrane unchanged.
    prmat(3, 2) = 0.0;
    DMATP(2, prmat);
    DMATM(2, prmat);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            EXPECT_EQ(SLABMT.DPLAT(i, j), 0.0);
    EXPECT_DOUBLE_EQ(SLABMT.DMEMB(1, 1), 3125000.0);
}

// The 2 x 1 element: P = (2^3 x 1 + 2 x 1^3)/12, G = E/(2(1 + v)), R = G P / h, and the ROTZ
// diagonal of node a is R times N_a at the last Gauss point s = t = 0.5773503.
TEST_F(SlabElement, InPlaneRotationStiffnessOfTheTwoByOneElement) {
    build_element(4, 2, {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}});
    ASSERT_EQ(stiffness(), 0);
    const double r = 520833.3;
    const double weights[4] = {0.044658, 0.166667, 0.622008, 0.166667};
    const auto& K = SLABWK.ELSTIF;
    for (int a = 1; a <= 4; ++a) {
        EXPECT_NEAR(K(6 * a, 6 * a, 1), r * weights[a - 1], 0.5) << "node " << a;
        for (int c = 1; c <= 24; ++c)
            if (c != 6 * a) {
                EXPECT_EQ(K(6 * a, c, 1), 0.0);
                EXPECT_EQ(K(c, 6 * a, 1), 0.0);
            }
    }
    double sum = 0.0;
    for (int a = 1; a <= 4; ++a)
        sum += K(6 * a, 6 * a, 1);
    EXPECT_NEAR(sum, 1250000.0 * (8.0 + 2.0) / 12.0 / 2.0, 0.1);
}

struct RigidMode {
    const char* name;
    std::array<double, 6> (*field)(double, double);
};

const RigidMode kRigidModes[] = {
    {"UX", [](double, double) { return std::array<double, 6>{1e-3, 0, 0, 0, 0, 0}; }},
    {"UY", [](double, double) { return std::array<double, 6>{0, -2e-3, 0, 0, 0, 0}; }},
    {"UZ", [](double, double) { return std::array<double, 6>{0, 0, 3e-3, 0, 0, 0}; }},
    {"in-plane rotation",
     [](double x, double y) { return std::array<double, 6>{-1e-3 * y, 1e-3 * x, 0, 0, 0, 0}; }},
    {"slope in x",
     [](double x, double) { return std::array<double, 6>{0, 0, 2e-3 * x, 2e-3, 0, 0}; }},
    {"slope in y",
     [](double, double y) { return std::array<double, 6>{0, 0, -1e-3 * y, 0, -1e-3, 0}; }},
};

// Every rigid-body mode of the shell (the drilling rotation, tied to the ground by its own
// stiffness, is not one) leaves every element vector at zero, for every element type and rule,
// and forming the elements twice gives the same matrices bit for bit.
TEST_F(SlabElement, RigidModesGiveNoElementForces) {
    const auto corner = [](int i, int j) {
        const double x = 1.5 * i + (i == 1 && j == 1 ? 0.2 : 0.0) + 0.1 * j;
        const double y = 1.0 * j + (i == 1 && j == 1 ? -0.15 : 0.0) + 0.05 * i;
        return Point{x, y};
    };
    for (const int n : {4, 8, 9})
        for (const int g : {2, 3}) {
            reset_slab_blocks();
            build_mesh(n, g, 2, 2, corner);
            ASSERT_EQ(stiffness(), 0);
            const std::vector<double> first(SLABWK.ELSTIF.data(),
                                            SLABWK.ELSTIF.data() +
                                                SLABCTL.NEVAB * SLABCTL.NEVAB * SLABCTL.NELEM);
            double kmax = 0.0;
            for (double v : first)
                kmax = std::max(kmax, std::fabs(v));
            for (const auto& mode : kRigidModes) {
                set_displacement(mode.field);
                SLABWK.ELRHS.fill(0.0);
                ASSERT_EQ(stiffness(), 0);
                for (int e = 1; e <= SLABCTL.NELEM; ++e)
                    for (int r = 1; r <= SLABCTL.NEVAB; ++r)
                        EXPECT_NEAR(SLABWK.ELRHS(r, e), 0.0, 1e-12 * kmax)
                            << mode.name << ", " << n << " nodes, " << g << " points, element " << e
                            << " row " << r;
                EXPECT_TRUE(std::equal(first.begin(), first.end(), SLABWK.ELSTIF.data()));
            }
            // A ROTZ of the whole slab is resisted: the forces are -R N_a theta.
            set_displacement(
                [](double, double) { return std::array<double, 6>{0, 0, 0, 0, 0, 1}; });
            SLABWK.ELRHS.fill(0.0);
            ASSERT_EQ(stiffness(), 0);
            EXPECT_DOUBLE_EQ(SLABWK.ELRHS(6, 1), -SLABWK.ELSTIF(6, 6, 1));
        }
}

// The element's internal forces are its matrix times its total displacement ASDIS + TSDIS,
// subtracted from what the right-hand side held.
TEST_F(SlabElement, InternalForcesUseTheTotalDisplacement) {
    build_element(9, 3, {{{0, 0}, {2, 0.2}, {2.2, 1.5}, {-0.1, 1.2}}});
    auto& W = SLABWK;
    for (int n = 1; n <= SLABCTL.NPOIN; ++n)
        for (int d = 1; d <= 6; ++d) {
            W.ASDIS(d, n) = 1e-3 * std::sin(1.0 * n + 2.0 * d);
            W.TSDIS(d, n) = 1e-4 * std::cos(3.0 * n - d);
        }
    W.ELRHS.fill(7.0);
    ASSERT_EQ(stiffness(), 0);
    const auto u = element_displacement(1);
    for (int r = 1; r <= SLABCTL.NEVAB; ++r) {
        double ku = 0.0, scale = 0.0;
        for (int c = 1; c <= SLABCTL.NEVAB; ++c) {
            ku += W.ELSTIF(r, c, 1) * u[static_cast<std::size_t>(c - 1)];
            scale += std::fabs(W.ELSTIF(r, c, 1) * u[static_cast<std::size_t>(c - 1)]);
        }
        EXPECT_NEAR(W.ELRHS(r, 1), 7.0 - ku, 1e-12 * scale + 1e-12) << r;
    }
}

// One record per element in element order, 1719 reals: the plate and membrane stress matrices of
// each Gauss point and the points themselves; a second call writes them again.
TEST_F(SlabElement, StressMatrixRecords) {
    build_mesh(8, 2, 2, 1, [](int i, int j) { return Point{2.0 * i + 0.3 * j, 1.0 * j}; });
    ASSERT_EQ(stiffness(), 0);
    ASSERT_EQ(stiffness(), 0);
    const auto recs = stress_records();
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0], recs[2]);
    EXPECT_EQ(recs[1], recs[3]);
    for (std::size_t e = 0; e < 2; ++e) {
        const auto& rec = recs[e];
        ASSERT_EQ(rec.size(), 1719u);
        const auto splatg = [&](int r, int c, int g) {
            return rec[static_cast<std::size_t>(r - 1 + 5 * (c - 1) + 135 * (g - 1))];
        };
        const auto smembg = [&](int r, int c, int g) {
            return rec[static_cast<std::size_t>(1215 + r - 1 + 3 * (c - 1) + 54 * (g - 1))];
        };
        const auto xygau = [&](int d, int g) {
            return rec[static_cast<std::size_t>(1701 + d - 1 + 2 * (g - 1))];
        };
        // The points are those of the element, s outer, t inner.
        const double a = 0.5773502588272095;
        const double st[4][2] = {{-a, -a}, {-a, a}, {a, -a}, {a, a}};
        for (int g = 1; g <= 4; ++g) {
            const double s = st[g - 1][0];
            const double t = st[g - 1][1];
            // Element e + 1 spans x from 2e + 0.3 y to 2e + 2 + 0.3 y, y from 0 to 1.
            const double y = (1.0 + t) / 2.0;
            const double x = 2.0 * static_cast<double>(e) + (1.0 + s) + 0.3 * y;
            EXPECT_NEAR(xygau(1, g), x, 1e-14);
            EXPECT_NEAR(xygau(2, g), y, 1e-14);
            // A unit UZ at every node gives no plate stress; a unit UX at every node no membrane
            // stress.
            for (int r = 1; r <= 5; ++r) {
                double sum = 0.0;
                for (int k = 1; k <= 8; ++k)
                    sum += splatg(r, 3 * k - 2, g);
                EXPECT_NEAR(sum, 0.0, 1e-6);
            }
            for (int r = 1; r <= 3; ++r) {
                double sum = 0.0;
                for (int k = 1; k <= 8; ++k)
                    sum += smembg(r, 2 * k - 1, g);
                EXPECT_NEAR(sum, 0.0, 1e-6);
            }
            // A unit ROTX at every node: shear SH_XZ = -S, no moment.
            double shx = 0.0;
            for (int k = 1; k <= 8; ++k)
                shx += splatg(4, 3 * k - 1, g);
            EXPECT_NEAR(shx, -SLABMT.DPLAT(4, 4), 1e-6);
        }
        // Columns of nodes 9 and points 5 to 9 are not used by this element type and rule.
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(splatg(r, 25, 1), 0.0);
        EXPECT_EQ(xygau(1, 5), 0.0);
    }
}

} // namespace
} // namespace pc
