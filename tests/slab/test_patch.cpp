// Patch tests of the flat-shell element: the boundary nodes of a patch held at a field the
// element can represent, the interior nodes solved with no load, must reproduce the field exactly
// and give the constant stresses of that field at every Gauss point.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "slab/slab.hpp"
#include "tests/slab/dense_solver.hpp"
#include "tests/slab/slab_fixture.hpp"

namespace pc {
namespace {

using test::Point;

// u, v linear: e_x = 2e-3, e_y = 1.5e-3, g_xy = -0.5e-3.
std::array<double, 6> membrane_field(double x, double y) {
    return {1e-3 * (1.0 + 2.0 * x - y), 1e-3 * (-0.5 + 0.5 * x + 1.5 * y), 0, 0, 0, 0};
}
constexpr double kEps[3] = {2e-3, 1.5e-3, -0.5e-3};

// w = a x^2/2 + b y^2/2 + c x y with ROTX = dw/dx and ROTY = dw/dy: curvatures k_x = -a,
// k_y = -b, k_xy = -2c, no transverse shear.
constexpr double kA = 1e-3, kB = -2e-3, kC = 0.5e-3;
std::array<double, 6> plate_field(double x, double y) {
    return {
        0, 0, kA * x * x / 2 + kB * y * y / 2 + kC * x * y + 1e-3, kA * x + kC * y, kB * y + kC * x,
        0};
}
constexpr double kCurv[3] = {-kA, -kB, -2.0 * kC};

// A 3 x 3 patch: interior corners moved off the grid, boundary corners moved along their side.
Point distorted(int i, int j) {
    double x = 1.3 * i;
    double y = 1.0 * j;
    const bool in_x = i > 0 && i < 3;
    const bool in_y = j > 0 && j < 3;
    if (in_x) x += 0.25 * std::sin(3.0 * i + 5.0 * j + 1.0);
    if (in_y) y += 0.2 * std::cos(2.0 * i + 7.0 * j);
    return {x, y};
}

// Parallelograms of unequal sizes.
Point parallelograms(int i, int j) {
    constexpr double kX[4] = {0.0, 1.1, 2.6, 3.4};
    constexpr double kY[4] = {0.0, 0.8, 2.0, 2.7};
    return {kX[i] + 0.4 * kY[j], kY[j]};
}

struct PatchCase {
    int nnode;
    int ngaus;
    bool plate;
    Point (*corner)(int, int);
    const char* mesh;
};

std::string patch_name(const ::testing::TestParamInfo<PatchCase>& info) {
    const auto& p = info.param;
    return std::string(p.plate ? "Plate" : "Membrane") + std::to_string(p.nnode) + "Nodes" +
           std::to_string(p.ngaus) + "Points" + (p.corner == distorted ? "Distorted" : "Skew");
}

class SlabPatch : public test::SlabFixture, public ::testing::WithParamInterface<PatchCase> {
  protected:
    // Solves the patch with its boundary held at the field; the largest error of the interior
    // displacements.
    double solve_patch(const test::Field& field) {
        const auto mesh = build_mesh(GetParam().nnode, GetParam().ngaus, 3, 3, GetParam().corner);
        EXPECT_EQ(stiffness(), 0);
        auto& W = SLABWK;
        const auto sys = test::assemble_dense(W.ELSTIF, W.ELRHS, W.NODEL);
        std::vector<char> fixed(static_cast<std::size_t>(sys.n), 0);
        std::vector<double> value(static_cast<std::size_t>(sys.n), 0.0);
        for (int n = 1; n <= SLABCTL.NPOIN; ++n) {
            if (!mesh.boundary[static_cast<std::size_t>(n - 1)]) continue;
            const auto f = field(W.XYNOD(1, n), W.XYNOD(2, n));
            for (int d = 1; d <= 6; ++d) {
                const auto i = static_cast<std::size_t>(test::global_dof(n, d) - 1);
                fixed[i] = 1;
                value[i] = f[static_cast<std::size_t>(d - 1)];
            }
        }
        std::vector<double> u, reaction;
        EXPECT_TRUE(test::solve_dense(sys, fixed, value, u, reaction));
        double err = 0.0;
        for (int n = 1; n <= SLABCTL.NPOIN; ++n) {
            const auto f = field(W.XYNOD(1, n), W.XYNOD(2, n));
            for (int d = 1; d <= 6; ++d) {
                const double un = u[static_cast<std::size_t>(test::global_dof(n, d) - 1)];
                W.ASDIS(d, n) = un;
                err = std::max(err, std::fabs(un - f[static_cast<std::size_t>(d - 1)]));
            }
        }
        return err;
    }
};

TEST_P(SlabPatch, ConstantStrainIsReproduced) {
    const auto& p = GetParam();
    const auto field = p.plate ? plate_field : membrane_field;
    // The Gauss points are single-precision values: the quadratic elements integrate the
    // gradients of their shape functions to about 1e-8 relative, so the fields (about 1e-2) are
    // met to 1e-9.
    EXPECT_LT(solve_patch(field), 1e-9)
        << p.nnode << " nodes, " << p.ngaus << " points, " << p.mesh;

    // The stresses of the solved patch from the stress-matrix records.
    open_memory(kChSlabStress);
    SLABWK.ELRHS.fill(0.0);
    ASSERT_EQ(stiffness(), 0);
    const auto recs = stress_records();
    ASSERT_EQ(static_cast<int>(recs.size()), SLABCTL.NELEM);
    const auto& M = SLABMT;
    for (int e = 1; e <= SLABCTL.NELEM; ++e) {
        const auto u = element_displacement(e);
        const auto& rec = recs[static_cast<std::size_t>(e - 1)];
        for (int g = 1; g <= p.ngaus * p.ngaus; ++g) {
            for (int r = 1; r <= 5; ++r) {
                double m = 0.0;
                for (int k = 1; k <= p.nnode; ++k)
                    for (int j = 1; j <= 3; ++j)
                        m += rec[static_cast<std::size_t>(r - 1 + 5 * (3 * k - 3 + j - 1) +
                                                          135 * (g - 1))] *
                             u[static_cast<std::size_t>(6 * (k - 1) + 2 + j - 1)];
                double expect = 0.0;
                if (p.plate && r <= 3)
                    for (int q = 1; q <= 3; ++q)
                        expect += M.DPLAT(r, q) * kCurv[q - 1];
                EXPECT_NEAR(m, expect, 1e-7 * M.DPLAT(1, 1) * 2e-3)
                    << "plate row " << r << ", element " << e << ", point " << g;
            }
            for (int r = 1; r <= 3; ++r) {
                double s = 0.0;
                for (int k = 1; k <= p.nnode; ++k)
                    for (int j = 1; j <= 2; ++j)
                        s += rec[static_cast<std::size_t>(1215 + r - 1 + 3 * (2 * k - 2 + j - 1) +
                                                          54 * (g - 1))] *
                             u[static_cast<std::size_t>(6 * (k - 1) + j - 1)];
                double expect = 0.0;
                if (!p.plate)
                    for (int q = 1; q <= 3; ++q)
                        expect += M.DMEMB(r, q) * kEps[q - 1];
                EXPECT_NEAR(s, expect, 1e-7 * M.DMEMB(1, 1) * 2e-3)
                    << "membrane row " << r << ", element " << e << ", point " << g;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Patches,
                         SlabPatch,
                         ::testing::Values(PatchCase{4, 2, false, distorted, "distorted"},
                                           PatchCase{4, 3, false, distorted, "distorted"},
                                           PatchCase{8, 2, false, distorted, "distorted"},
                                           PatchCase{8, 3, false, distorted, "distorted"},
                                           PatchCase{9, 3, false, distorted, "distorted"},
                                           PatchCase{8, 3, true, parallelograms, "parallelograms"},
                                           PatchCase{8, 2, true, parallelograms, "parallelograms"},
                                           PatchCase{9, 3, true, distorted, "distorted"},
                                           PatchCase{9, 3, true, parallelograms, "parallelograms"}),
                         patch_name);

// The serendipity element cannot hold a general quadratic on a general quadrilateral: on the
// distorted patch the interior is not exact, which shows the plate patch test can fail.
class SlabPatchLimit : public SlabPatch {};
TEST_P(SlabPatchLimit, SerendipityPlateOnDistortedPatchIsNotExact) {
    EXPECT_GT(solve_patch(plate_field), 1e-8);
}
INSTANTIATE_TEST_SUITE_P(Patches,
                         SlabPatchLimit,
                         ::testing::Values(PatchCase{8, 3, true, distorted, "distorted"}),
                         patch_name);

} // namespace
} // namespace pc
