// The dense reference solver of the slab tests: prescribed values, reactions and mechanisms.
#include <vector>

#include <gtest/gtest.h>

#include "tests/slab/dense_solver.hpp"

namespace pc {
namespace {

// A chain of springs 1 - 2 - 3 - 4 of stiffness 2, 3 and 4, end 1 held at 0.1, a force 5 at 4
// and, in the second case, end 4 held too.
TEST(SlabDenseSolver, SpringChainWithPrescribedEnds) {
    test::DenseSystem s;
    s.n = 4;
    s.K.assign(16, 0.0);
    s.F.assign(4, 0.0);
    const double k[3] = {2.0, 3.0, 4.0};
    for (int i = 1; i <= 3; ++i) {
        s.k(i, i) += k[i - 1];
        s.k(i + 1, i + 1) += k[i - 1];
        s.k(i, i + 1) -= k[i - 1];
        s.k(i + 1, i) -= k[i - 1];
    }
    s.F[3] = 5.0;
    std::vector<double> u, r;
    std::vector<char> fixed = {1, 0, 0, 0};
    std::vector<double> value = {0.1, 0, 0, 0};
    ASSERT_TRUE(test::solve_dense(s, fixed, value, u, r));
    const double expect[4] = {0.1, 0.1 + 5.0 / 2, 0.1 + 5.0 / 2 + 5.0 / 3,
                              0.1 + 5.0 / 2 + 5.0 / 3 + 5.0 / 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(u[static_cast<std::size_t>(i)], expect[i], 1e-14);
    EXPECT_NEAR(r[0], -5.0, 1e-13);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(r[static_cast<std::size_t>(i)], 0.0, 1e-13);

    fixed[3] = 1;
    value[3] = 0.1;
    ASSERT_TRUE(test::solve_dense(s, fixed, value, u, r));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(u[static_cast<std::size_t>(i)], 0.1, 1e-14);
    EXPECT_NEAR(r[3], -5.0, 1e-13);

    // Nothing held: a rigid-body mode, no solution.
    fixed.assign(4, 0);
    EXPECT_FALSE(test::solve_dense(s, fixed, value, u, r));
}

} // namespace
} // namespace pc
