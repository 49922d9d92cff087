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
#include "tests/pile/lateral_fixture.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

constexpr double kHalfPi = 1.57079632679489661923;

class LinearFoundation : public test::LateralModel {
  protected:
    void SetUp() override {
        test::LateralModel::SetUp();
        for (int u : {kChCompact, kChSummary, kChEqK, kChTrace})
            open_memory(u);
        CONTRL.IANTYP = 3;
        const double k = 1000.0, ei = 4e10;
        const double length = 10.0 / std::pow(k / (4.0 * ei), 0.25);
        subgrade(0.0, 3.0 * length, k, k);
        section(length, 60, 1.0, ei, 2.0 * ei);
        curves();
        // Vertical and battered piles around the origin, heads at their ground.
        const std::array<std::array<double, 4>, 4> at{{{30.0, -40.0, 0.0, kHalfPi},
                                                       {-30.0, 40.0, 0.3, 1.3},
                                                       {0.0, 45.0, 2.0, 1.2},
                                                       {50.0, 0.0, -1.0, kHalfPi}}};
        for (int p = 1; p <= 4; ++p) {
            const auto& a = at[static_cast<std::size_t>(p - 1)];
            add_pile(p, a[0], a[1], a[2], a[3]);
        }
        set_pile_segments();
    }
    static void add_pile(int p, double y, double z, double alpha, double beta) {
        auto& t = PILES;
        if (t.NPILE < p) t.NPILE = p;
        t.IPPROP(p) = 1;
        t.PCORX(p) = t.PTOPX(p) = 1e-3;
        t.PCORY(p) = t.PTOPY(p) = y;
        t.PCORZ(p) = z;
        t.PGRND(p) = -1e-3;
        PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
        t.PALPHA(p) = alpha;
        t.PBETA(p) = beta;
        t.PTHETA(p) = 0.0;
        t.PBATT(p) = kHalfPi - beta;
        t.PNUM(p) = 1.0;
        t.PAXF(p) = 0.8;
        t.ICONZ(p) = t.ICONY(p) = 2;
        t.ILSCRV(p) = 1;
        t.ITRCRV(p) = 1;
    }
    // Straight load-settlement and torque-rotation curves through the origin.
    static void curves() {
        LSUSR.NLSUPT(1) = 2;
        LSUSR.LSUDSP(1, 1) = -0.01;
        LSUSR.LSUDSP(1, 2) = 0.01;
        LSUSR.LSULOD(1, 1) = -1e4;
        LSUSR.LSULOD(1, 2) = 1e4;
        TRUSR.NTRUPT(1) = 2;
        TRUSR.TRUROT(1, 1) = -1e-3;
        TRUSR.TRUROT(1, 2) = 1e-3;
        TRUSR.TRUTOR(1, 1) = -5e5;
        TRUSR.TRUTOR(1, 2) = 5e5;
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
