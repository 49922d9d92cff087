// The output passes of the laterally loaded pile: the stored profile of a long elastic pile on
// linear springs against its closed form, a battered and turned pile's values in structural
// axes, the stress and the demand-to-capacity ratios by hand, the soil-movement reaction and the
// load terms after the pass, and the equivalent stiffnesses.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "solve/solve.hpp"
#include "tests/pile/lateral_fixture.hpp"

namespace pc {
namespace {

class LateralOutput : public test::LateralModel {
  protected:
    static constexpr double kK = 1000.0; // lb/in^2 (width 1 in)
    static constexpr double kEI = 4e10;  // lb in^2, both directions
    static constexpr double kY0 = 0.5;   // in
    static double beta() { return std::pow(kK / (4.0 * kEI), 0.25); }

    void SetUp() override {
        LateralModel::SetUp();
        ENVFLG.IENVIN = 1;
        for (int i = 1; i <= 3; ++i)
            g3(i, i) = 1.0;
    }

    // A pile of `length` in `segments` in the elastic subgrade (a spring k per unit length of a
    // pile 1 in wide), fixed heads 1e-3 in below the ground line; area and second moments for
    // the stress.
    void model(double length, int segments) {
        subgrade(0.0, 3.0 * length, kK, kK);
        section(length, segments, 1.0, kEI, kEI);
        auto& s = PSECT;
        s.AREAT(1, 1) = s.AREAB(1, 1) = 100.0;
        s.XIZT(1, 1) = s.XIZB(1, 1) = 5000.0;
        s.XIYT(1, 1) = s.XIYB(1, 1) = 8000.0;
        lateral_pile(1e-3, -1e-3, 2, 2);
        place(0.0, std::acos(0.0), 0.0);
    }

    // The pile's angles, its transformation for the space model and its batter angle.
    void place(double alpha, double beta_angle, double theta) {
        PILES.PALPHA(kPile) = alpha;
        PILES.PBETA(kPile) = beta_angle;
        PILES.PTHETA(kPile) = theta;
        PILES.PBATT(kPile) = std::acos(0.0) - beta_angle;
        FArray2<double, 6, 6> tf{}, td{}, tg{};
        PILETRAN(kPile, tf, td, t6, tg);
    }

    int n() const { return PPROPS.NSEGP(1); }
    double h() const { return PPROPS.HSEG(1); }
    double q(int s, int k) const { return PILERES.PRRES(kPile, s, k); }
};

// The fixed-head long pile: y = y0 e^-u (cos u + sin u), u = beta x; the stored deflection,
// slope, moment R y'', shear R y''' and soil reaction k y at every node, and the head values.
// The profile's head shear is a one-sided difference, first order in h (beta h / 2 from the
// closed form); the head force returned is the integral of the soil reaction, second order.
TEST_F(LateralOutput, LongElasticPileProfileAgainstTheClosedForm) {
    const double b = beta();
    const double length = 10.0 / b;
    CONTRL.KFLAG = 1;
    for (const bool plane_model : {true, false})
        for (const int segments : {50, 100}) {
            SCOPED_TRACE(testing::Message() << (plane_model ? "LLP2D " : "LLP ") << segments);
            model(length, segments);
            d3(2) = d6(2) = kY0;
            PILERES.PRRES(kPile, n() + 5, 2) = PILERES.PRRES(kPile, 3, 2) = 9.0;
            const test::Lateral r = plane_model ? plane(kY0, 0.0) : space(kY0, 0.0, 0.0, 0.0);
            ASSERT_TRUE(r.r.closed());
            const double bh = b * h();
            const double H = 4.0 * kEI * b * b * b * kY0;
            const double M0 = 2.0 * kEI * b * b * kY0;
            double ey = 0, es = 0, em = 0, ev = 0, ep = 0;
            for (int j = 1; j <= n() + 1; ++j) {
                const int s = j + 3;
                const double u = b * (j - 1) * h();
                const double e = std::exp(-u);
                const double y = kY0 * e * (std::cos(u) + std::sin(u));
                ey = std::max(ey, std::fabs(q(s, 2) - y) / kY0);
                es =
                    std::max(es, std::fabs(q(s, 26) + 2.0 * b * kY0 * e * std::sin(u)) / (b * kY0));
                em = std::max(em, std::fabs(q(s, 9) - M0 * e * (std::sin(u) - std::cos(u))) / M0);
                if (j > 1) ev = std::max(ev, std::fabs(q(s, 12) - H * e * std::cos(u)) / H);
                ep = std::max(ep, std::fabs(q(s, 15) - kK * y) / (kK * kY0));
            }
            // Second order in h: at beta h = 0.1 (0.2) the errors are 0.2 % (0.8 %), the moment's
            // twice that.
            const double h2 = bh * bh;
            EXPECT_LT(ey, 0.3 * h2);
            EXPECT_LT(es, 0.3 * h2);
            EXPECT_LT(em, 0.6 * h2);
            EXPECT_LT(ev, 0.3 * h2);
            EXPECT_LT(ep, 0.3 * h2);
            EXPECT_LT(std::fabs(r.V1 / H - 1.0), 0.3 * h2);
            EXPECT_NEAR(q(4, 12) / H - 1.0, -bh / 2.0, 0.1 * bh);
            // The head moment handed to the pile top is -R y'', the profile's R y''.
            EXPECT_NEAR(r.M1 / M0, 1.0, 0.6 * h2);
            EXPECT_EQ(q(4, 9), -r.M1);
            if (plane_model) {
                EXPECT_EQ(PILERES.PTRES(kPile, 15), kY0);
                EXPECT_EQ(PILERES.PTRES(kPile, 18), r.V1);
                EXPECT_EQ(PILERES.PTRES(kPile, 19), r.M1);
                EXPECT_EQ(PILERES.PTRES(kPile, 6), r.M1);
            } else {
                EXPECT_EQ(PILERES.PTRES(kPile, 15), kY0);
                EXPECT_EQ(PILERES.PTRES(kPile, 21), r.V1);
                EXPECT_EQ(PILERES.PTRES(kPile, 25), r.M1);
            }
            // The slots beyond the head and the tip are not stored.
            EXPECT_EQ(q(n() + 5, 2), 9.0);
            EXPECT_EQ(q(3, 2), 9.0);
        }
}

} // namespace
} // namespace pc
