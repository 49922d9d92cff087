// Stress recovery at the nodes: a Gauss point that lies on a node (the centre of a 9-node
// element with one or three points per direction) gives that node its value.
#include <cmath>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "slab/slab.hpp"
#include "tests/slab/slab_fixture.hpp"

namespace pc {
namespace {

class SlabStress : public test::SlabFixture {
  protected:
    // SLABSTR after one element pass at the displacement UX = x^2 / 2: SXX = c x with
    // c = E / (1 - nu^2), exact at every Gauss point of a quadratic element.
    void recover(int ngaus) {
        build_element(9, ngaus, {test::Point{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}, {0.0, 1.0}});
        set_displacement([](double x, double) {
            return std::array<double, 6>{x * x / 2.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        });
        open_memory(kChSlabStress); // the records of this pass alone
        ASSERT_EQ(stiffness(), 0);
        rewind_channel(kChSlabStress);
        open_memory(kChSlabStep);
        SLABCTL.ISTEP = 1;
        auto& W = SLABWK;
        int status = 0;
        SLABSTR(W.XYNOD, W.ASDIS, W.NODEL, W.LABELN, W.LABELE, W.SUMNOD, W.WGTNOD, status);
        ASSERT_EQ(status, 0);
    }
    static constexpr double kC = 3.0e6 / (1.0 - 0.2 * 0.2);
};

TEST_F(SlabStress, AGaussPointOnTheCentreNodeGivesItsValue) {
    for (const int ngaus : {1, 3}) {
        SCOPED_TRACE(ngaus);
        recover(ngaus);
        const auto& W = SLABWK;
        const int centre = W.NODEL(9, 1);
        // The centre point lies at x = 1.
        EXPECT_NEAR(W.SUMNOD(1, centre), kC * 1.0, 1e-9 * kC);
        for (int n = 1; n <= SLABCTL.NPOIN; ++n)
            for (int k = 1; k <= 8; ++k)
                EXPECT_TRUE(std::isfinite(W.SUMNOD(k, n))) << "node " << n;
        // The other nodes average the points around them: within the range of the points.
        const double lo = ngaus == 1 ? kC : kC * (1.0 - 0.7745966911315918);
        const double hi = ngaus == 1 ? kC : kC * (1.0 + 0.7745966911315918);
        for (int n = 1; n <= SLABCTL.NPOIN; ++n) {
            EXPECT_GE(W.SUMNOD(1, n), lo * (1.0 - 1e-12)) << "node " << n;
            EXPECT_LE(W.SUMNOD(1, n), hi * (1.0 + 1e-12)) << "node " << n;
        }
        const std::string st = memory_contents(kChSlabStep);
        EXPECT_EQ(st.find("NaN"), std::string::npos);
        EXPECT_EQ(st.find("Inf"), std::string::npos);
    }
}

} // namespace
} // namespace pc
