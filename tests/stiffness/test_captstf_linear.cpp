// On a linear foundation (elastic subgrade, straight head curves) the secant springs that the
// solution's extra pass leaves are the tangent ones: the equivalent stiffness at the origin,
// from the chains on the springs written to and read back from the pile stiffness file, agrees
// with the tangent stiffness of the foundation by central differences to within one percent (the
// chain's cubic elements against the finite differences of the lateral analysis).
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/cap_fixture.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

class LinearFoundation : public test::CapPileModel {
  protected:
    void SetUp() override {
        test::CapPileModel::SetUp();
        for (int u : {kChCompact, kChSummary, kChEqK, kChTrace})
            open_memory(u);
        CONTRL.IANTYP = 3;
        linear_group(0.8);
    }
};

TEST_F(LinearFoundation, SecantIsTheTangentAndTheChainsAgreeWithTheFoundation) {
    Vec6 u, zero;
    zero.fill(0.0);
    const double v[6] = {1e-4, 2e-4, -1.5e-4, 2e-6, -1e-6, 1.5e-6};
    for (int i = 1; i <= 6; ++i)
        u(i) = v[i - 1];
    int status = 0;
    Mat6 tangent;
    STIFF(tangent, u, zero, 1, 1, status);
    ASSERT_EQ(status, 0);

    // The extra pass at the converged displacement, its file, and the read-back.
    CONTRL.KFLAG = 2;
    Vec6 f;
    FVEC(f, u, status);
    CONTRL.KFLAG = 0;
    ASSERT_EQ(status, 0);
    open_memory(kChPileStf);
    write_record(kChPileStf, "LOAD CASE :     1");
    write_record(kChPileStf, "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
    for (int i = 0; i < 6; ++i)
        write_record(kChPileStf, "     row");
    PSTFWR();
    close_channel(kChPileStf);
    open_memory(kChPileStf, memory_contents(kChPileStf));
    int kread = 0;
    PRESRD(kread);
    close_channel(kChPileStf);
    ASSERT_EQ(kread, 1);
    // The secant head springs are the slopes of the straight curves.
    for (int p = 1; p <= 4; ++p) {
        EXPECT_NEAR(EQSPR.SEQAX(p), 0.8 * 1e6, 1e-6 * 0.8e6) << p;
        EXPECT_NEAR(EQSPR.SEQTR(p), 5e8, 1e-6 * 5e8) << p;
    }

    Mat6 korig;
    korig.fill(0.0);
    FArray1<double, 6> load{};
    CAPTSTF(status, 1, 1, 1, 1.0, load, u, korig);
    ASSERT_EQ(status, 0);
    // The tangent is that of the piles' forces on the cap, which oppose its displacement: the
    // foundation's stiffness is its negative.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            const double scale = std::sqrt(tangent(i, i) * tangent(j, j));
            EXPECT_NEAR(korig(i, j), -tangent(i, j), 0.01 * scale) << i << "," << j;
        }
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(korig(i, i), -tangent(i, i), -0.01 * tangent(i, i)) << i;
}

} // namespace
} // namespace pc
