// The output pass of a solution given up short of the full load, with soil movement: the piles
// store their results at the accepted displacement with the soil movement of the accepted
// fraction, so that the reported pile forces balance the reported load. One vertical pile on an
// elastic subgrade whose head curve turns soft past a knee (a step crossing it fails with one
// iteration allowed), the soil moving sideways near the surface, in the plane and in space.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"
#include "tests/pile/lateral_fixture.hpp"

namespace pc {
namespace {

using Vec3 = FArray1<double, 3>;
using Vec6 = FArray1<double, 6>;

struct Model {
    const char* name;
    int antyp; // 2 plane, 3 space
};

class GivenUpWithSoilMovement : public test::LateralModel,
                                public testing::WithParamInterface<Model> {
  protected:
    void SetUp() override {
        test::LateralModel::SetUp();
        CONTRL.IANTYP = GetParam().antyp;
        auto& k = CURCAS;
        k.ICUR = 1;
        k.TOLCAP = 5e-3;
        k.IPRINT = 0;
        // Fractions 0.2, 0.4, 0.6 below the knee at 0.7 of the load; 0.8 crosses it and fails,
        // and the halved step 0.1 is below the smallest: given up at 60 %.
        k.DTFAC = 0.2;
        k.DTFACMIN = 0.15;
        k.MAXITF = 1;
        LCASES.NLCASE = 1;
        ANLPTS.NPOINT = 1;
        ANLPTS.IPOINT = 1;
        for (const int u : {kChWarn, kChProgress, kChStop, kChPileTop})
            FILES.FNAMES(run_file_index(u)) = "run" + std::to_string(u);
        for (const int u : {kChCompact, kChSummary, kChStatus, kChIter, kChCase})
            open_memory(u);
        report_hooks().envewr = [](int, int) {};
        report_hooks().envewr2d = [](int, int) {};

        const double ks = 1000.0, ei = 4e10;
        const double length = 10.0 / std::pow(ks / (4.0 * ei), 0.25);
        subgrade(0.0, 3.0 * length, ks, ks);
        section(length, 60, 1.0, ei, ei);
        test::head_curves({-1.0, 0.0, 0.01, 2.0}, {-1e6, 0.0, 1e4, 1e4 + 1.99e4}, {-1.0, 1.0},
                          {-1e9, 1e9});
        test::add_cap_pile(1, {.axf = 1.0});
        set_pile_segments();

        // The soil moves 0.4 in along Y (and -0.25 in along Z) at the surface, nothing from a
        // quarter of the pile's length down.
        auto& m = SOILMOV;
        m.NSMOV = 3;
        m.SMDEP(1) = -10.0;
        m.SMDEP(2) = 0.25 * length;
        m.SMDEP(3) = 3.0 * length;
        m.SMOVY0(1) = 0.4;
        m.SMOVZ0(1) = -0.25;
    }

    bool plane() const { return GetParam().antyp == 2; }

    // The load of the case: a vertical load beyond the knee of the head curve at 0.7 of it.
    static double vertical() { return 1e4 / 0.7; }

    // The solution; the accepted displacement from the cap envelope.
    Vec6 solve(int& status) {
        Vec6 load{}, pres{}, ures{}, spl{}, spd{};
        load(1) = vertical();
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        int series = 0, word = 0;
        status = 0;
        ENVFLG.IENVIN = 1;
        if (plane())
            CAPSOLV2D(series, word, status, pres, ures, load, spl, spd, loc, fl);
        else
            CAPSOLV(series, word, status, pres, ures, load, spl, spd, loc, fl);
        Vec6 U{};
        for (int i = 1; i <= (plane() ? 3 : 6); ++i)
            U(i) = ENVMIN.ENVCAPMN(6 + i);
        return U;
    }

    // The force sum at U with the soil movement of the fraction t: with store, an output pass
    // in which the pile stores its results.
    Vec6 force_at(const Vec6& U, double t, bool store) {
        scale_soil_movement(t);
        CONTRL.KFLAG = store ? 1 : 0;
        int status = 0;
        Vec6 F{};
        if (plane()) {
            Vec3 u3, f3;
            for (int i = 1; i <= 3; ++i)
                u3(i) = U(i);
            FVEC2D(f3, u3, status);
            for (int i = 1; i <= 3; ++i)
                F(i) = f3(i);
        } else {
            FVEC(F, U, status);
        }
        CONTRL.KFLAG = 0;
        EXPECT_EQ(status, 0);
        return F;
    }

    // The pile-top values but the head stress (the test section has no area): displacements and
    // forces in structural and in pile axes.
    std::vector<double> top_values() const {
        std::vector<double> v;
        for (int c = 1; c <= kNumTopValues; ++c)
            if (c != (plane() ? 7 : 13) && c != (plane() ? 20 : 26))
                v.push_back(PILERES.PTRES(1, c));
        return v;
    }
};

TEST_P(GivenUpWithSoilMovement, PileResultsAreThoseOfTheAcceptedFraction) {
    int status = 0;
    const Vec6 U = solve(status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(memory_contents(kChStatus), "    2 SOLUTION AT    60.00 % OF THE TOTAL LOAD\n");
    ASSERT_GT(std::fabs(U(2)), 1e-3); // the cap moves with the soil
    const std::vector<double> reported = top_values();
    // The soil movement is left at the accepted fraction.
    EXPECT_NEAR(SOILMOV.SMOVY(1), 0.6 * 0.4, 1e-15);
    EXPECT_NEAR(SOILMOV.SMOVZ(1), 0.6 * -0.25, 1e-15);

    // Again at the accepted state: the same pile results, and the pile forces balance 60 % of
    // the load (space: P + F = 0; plane: F = P).
    const Vec6 F = force_at(U, 0.6, true);
    const std::vector<double> accepted = top_values();
    double scale = 0.0;
    ASSERT_EQ(reported.size(), accepted.size());
    for (const double v : accepted)
        scale = std::max(scale, std::fabs(v));
    for (std::size_t c = 0; c < accepted.size(); ++c)
        EXPECT_NEAR(reported[c], accepted[c], 1e-9 * scale) << "value " << c + 1;
    const double sign = plane() ? 1.0 : -1.0;
    EXPECT_NEAR(sign * F(1), 0.6 * vertical(), 1e-4 * vertical());
    for (int i = 2; i <= (plane() ? 3 : 6); ++i)
        EXPECT_NEAR(F(i), 0.0, 1e-4 * vertical()) << i;

    // At the fraction of the failed trial step the soil pushes the pile out of balance: a
    // lateral force of some hundreds of pounds, and other pile results.
    const Vec6 G = force_at(U, 0.8, true);
    const std::vector<double> trial = top_values();
    EXPECT_GT(std::fabs(G(2)), 100.0);
    double most = 0.0;
    for (std::size_t c = 0; c < trial.size(); ++c)
        most = std::max(most, std::fabs(trial[c] - reported[c]));
    EXPECT_GT(most, 1e-3 * scale);
}

INSTANTIATE_TEST_SUITE_P(Models,
                         GivenUpWithSoilMovement,
                         testing::Values(Model{"plane", 2}, Model{"space", 3}),
                         [](const testing::TestParamInfo<Model>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
} // namespace pc
