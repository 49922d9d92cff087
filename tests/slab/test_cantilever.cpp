// A clamped strip of the slab under a line load at its free end, against the beam with shear
// deformation: bending P L^3 / (3 D b) plus shear P L / (S b), D = E h^3 / 12 and
// S = 5/6 G h with Poisson's ratio 0 (no anticlastic bending, so the strip is a beam).
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "slab/slab.hpp"
#include "tests/slab/dense_solver.hpp"
#include "tests/slab/slab_fixture.hpp"

namespace pc {
namespace {

using test::Point;

class SlabCantilever : public test::SlabFixture {
  protected:
    // Tip deflection of the strip L x b, clamped at x = 0, under a total load P in degree of
    // freedom dof spread along the end x = L.
    double tip(int nnode, int ngaus, int nx, int dof, double load) {
        SLABCTL.NELOD = 1;
        build_mesh(
            nnode, ngaus, nx, 1,
            [nx](int i, int j) {
                return Point{kL * i / nx, kB * j};
            },
            kE, 0.0, kH);
        EXPECT_EQ(stiffness(), 0);
        auto& W = SLABWK;
        W.LOCELD(1, 1) = nx; // the last element, its side from corner 2 to 3
        W.LOCELD(2, 1) = 2;
        W.LOCELD(3, 1) = dof;
        for (int v = 1; v <= 3; ++v)
            W.VALELD(v, 1) = load / kB;
        EXPECT_EQ(loads(), 0);
        const auto sys = test::assemble_dense(W.ELSTIF, W.ELRHS, W.NODEL);
        std::vector<char> fixed(static_cast<std::size_t>(sys.n), 0);
        std::vector<double> value(static_cast<std::size_t>(sys.n), 0.0);
        for (int n = 1; n <= SLABCTL.NPOIN; ++n)
            if (W.XYNOD(1, n) == 0.0)
                for (int d = 1; d <= 6; ++d)
                    fixed[static_cast<std::size_t>(test::global_dof(n, d) - 1)] = 1;
        std::vector<double> u, r;
        EXPECT_TRUE(test::solve_dense(sys, fixed, value, u, r));
        // The mean over the nodes of the free end.
        double sum = 0.0;
        int count = 0;
        for (int n = 1; n <= SLABCTL.NPOIN; ++n)
            if (std::fabs(W.XYNOD(1, n) - kL) < 1e-12) {
                sum += u[static_cast<std::size_t>(test::global_dof(n, dof) - 1)];
                ++count;
            }
        // The reactions at the clamp balance the load.
        double reaction = 0.0;
        for (int n = 1; n <= SLABCTL.NPOIN; ++n)
            if (W.XYNOD(1, n) == 0.0)
                reaction += r[static_cast<std::size_t>(test::global_dof(n, dof) - 1)];
        EXPECT_NEAR(reaction, -load, 1e-6 * std::fabs(load));
        return sum / count;
    }
    static constexpr double kL = 10.0, kB = 1.0, kH = 0.5, kE = 3.0e6;
};

TEST_F(SlabCantilever, PlateStripBendsAsABeamWithShear) {
    const double p = -100.0;
    const double d = kE * kH * kH * kH / 12.0;
    const double s = kE * kH / (static_cast<double>(2.4f) * 1.0);
    const double beam = p * kL * kL * kL / (3.0 * d * kB) + p * kL / (s * kB);
    // Ten square quadratic elements along the strip: within 0.1 %.
    EXPECT_NEAR(tip(9, 3, 10, 3, p), beam, 0.002 * std::fabs(beam));
    EXPECT_NEAR(tip(8, 3, 10, 3, p), beam, 0.002 * std::fabs(beam));
}

TEST_F(SlabCantilever, MembraneStripBendsInItsPlane) {
    // In its plane the strip is a beam of depth b and width h: bending P L^3 / (3 E I) with
    // I = h b^3 / 12, plus the shear term 1.2 P L / (G b h) of a rectangular section.
    const double p = 50.0;
    const double inertia = kH * kB * kB * kB / 12.0;
    const double g = kE / 2.0;
    const double beam = p * kL * kL * kL / (3.0 * kE * inertia) + 1.2 * p * kL / (g * kB * kH);
    EXPECT_NEAR(tip(9, 3, 10, 2, p), beam, 0.002 * beam);
    EXPECT_NEAR(tip(8, 3, 10, 2, p), beam, 0.002 * beam);
}

} // namespace
} // namespace pc
