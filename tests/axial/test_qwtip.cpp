// The tip curve of a pile: the clay curve of driven piles through its closed points, the e50
// default, the sand exponents, the normalised curves of drilled shafts and of user p-y soil,
// the pull-out area, the tip on a layer bottom, SI movements, statuses 32 and 33 with their
// warning blocks, and a zero diameter.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "tests/axial/axial_fixture.hpp"
#include "tests/support.hpp"

namespace pc::test {
namespace {

constexpr double kPi = 3.141592653589793;
const std::vector<double> kPreset = {0, 1e-4, 0.005, 0.01, 0.05, 0.1, 0.2, 0.4, 0.8, 5.0};

class QwTip : public AxialModel {
  protected:
    Curves c;
    static void expect_rel(double got, double want, const char* what = "") {
        EXPECT_NEAR(got, want, 1e-9 * std::fabs(want) + 1e-15) << what;
    }
    // A driven pile of 360 in, head at 0, ground at 60, two sections: 24 in to 180, 18 in below.
    static void two_section_pile(int type) {
        pile(0.0, 60.0, type, 360.0, 6, 24.0);
        PPROPS.NPSEC(1) = 2;
        section(1, 180.0, 24.0, 24.0);
        section(2, 360.0, 18.0, 18.0);
    }
};

// Soft clay, c 5 psi: Q = 9 c A on the last section's bottom (18 in), and the curve rises as
// K sqrt(w) through Q / 2 at 2 Dn e50 = 0.36 in to Q at 8 Dn e50 = 1.44 in, held to 14.4 in. An
// e50 of 0 takes the soft-clay default 0.01 (c between 3.47 and 6.94 psi).
TEST_F(QwTip, DrivenPileInClayClosedPoints) {
    for (const double e50 : {0.01, 0.0}) {
        SCOPED_TRACE(e50);
        layers({{1, 0, 600, 0.04, 5.0, 0, e50}});
        two_section_pile(1);
        c.dep(1) = c.dep(2) = -1.0;
        int status = 0;
        tip(c, 1.0, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(c.dep(1), 60.0);
        EXPECT_EQ(c.dep(2), 60.0);
        const double q = 11451.10522;
        EXPECT_EQ(c.w(1), 0.0);
        EXPECT_EQ(c.q(1), 0.0);
        expect_rel(c.w(3), 0.36, "2 Dn e50");
        expect_rel(c.q(3), q / 2.0, "Q / 2");
        expect_rel(c.w(9), 1.44, "8 Dn e50");
        expect_rel(c.q(9), q, "Q");
        expect_rel(c.w(10), 14.4);
        expect_rel(c.q(10), q);
        for (int i = 2; i <= 8; ++i) {
            expect_rel(c.w(i), 0.18 * (i - 1));
            expect_rel(c.q(i), q / 2.0 * std::sqrt(c.w(i) / 0.36));
        }
        for (int i = 2; i <= 10; ++i)
            EXPECT_GT(c.w(i), c.w(i - 1));
    }
}

// Sand at 35 degrees: Q = Nq g' Le A = 40.00027 x 0.04 x 360 x 452.39 on the preset movements,
// the load as Q (w / 0.05 D1)^a with a by the last node's friction angle; beyond 0.05 D1 it
// keeps growing past Q.
TEST_F(QwTip, DrivenPileInSandExponents) {
    struct Case {
        double phi, a;
    };
    for (const Case& cs :
         std::vector<Case>{{31.0, 0.5}, {31.5, 0.333}, {38.0, 0.333}, {39.0, 0.25}}) {
        SCOPED_TRACE(cs.phi);
        layers({{4, 0, 600, 0.04, 0, radians(35)}});
        pile(0.0, 0.0, 1, 360.0, 6, 24.0);
        c.phi(7) = cs.phi;
        int status = 0;
        tip(c, 0.0, status);
        ASSERT_EQ(status, 0);
        const double q = 260578.0159;
        for (int i = 1; i <= 10; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            EXPECT_EQ(c.w(i), kPreset[k]);
            EXPECT_NEAR(c.q(i), q * std::pow(kPreset[k] / 1.2, cs.a), 1e-6 * q);
        }
        EXPECT_GT(c.q(10), q);
    }
}

// Pull-out: the tip area is 1e-4, so the same clay gives Q = 9 x 5 x 1e-4.
TEST_F(QwTip, PullOutHasPracticallyNoTip) {
    layers({{1, 0, 600, 0.04, 5.0, 0, 0.01}});
    two_section_pile(1);
    int status = 0;
    tip(c, -0.5, status);
    ASSERT_EQ(status, 0);
    expect_rel(c.q(10), 0.0045);
    expect_rel(c.q(3), 0.00225);
    expect_rel(c.w(9), 1.44);
}

// A tip on a layer bottom takes the layer below (here sand: the preset movements), while the
// node there takes the layer above (clay: the driven clay shape).
TEST_F(QwTip, TipOnALayerBottomTakesTheLowerLayer) {
    layers({{1, 0, 360, 0.04, 5.0, 0, 0.01}, {4, 360, 600, 0.04, 0, radians(33)}});
    pile(0.0, 0.0, 1, 360.0, 6, 24.0);
    int status = 0;
    side(c, status);
    tip(c, 0.0, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(c.tzt(2, 7), 0.18 * c.tmax(7));
    expect_rel(c.phi(7), radians(33) * 180.0 / 3.1416);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(c.w(i), kPreset[static_cast<std::size_t>(i - 1)]);
    // The exponent of 33 degrees: Q (5.0 / 1.2)^0.333 at the last point.
    EXPECT_NEAR(c.q(10) / c.q(5), std::pow(5.0 / 0.05, 0.333), 1e-9);
}

// Normalised curves: drilled shafts in clay and in sand on 0.005 .. 0.1 D1, a driven pile in
// user p-y soil on 0.002 .. 0.2 D1 with the user's tip value times the area. A drilled shaft
// in sand below 0.5236 rad has Q = 0.1 (a force), so its curve ends at 0.146.
TEST_F(QwTip, NormalisedCurves) {
    struct Case {
        const char* name;
        int type;
        SoilLayer layer;
        double q;
        std::vector<double> wr, qr;
    };
    const double a = kPi * 144.0;
    const std::vector<double> drilled_w = {0,    0.005, 0.01, 0.015, 0.025,
                                           0.03, 0.04,  0.05, 0.07,  0.1};
    const std::vector<Case> cases = {
        {"drilled, clay",
         2,
         {3, 0, 600, 0.04, 5.0, 0, 0.005},
         45.0 * a,
         drilled_w,
         {0, 0.395, 0.56, 0.70, 0.865, 0.90, 0.95, 0.97, 0.98, 0.99}},
        {"drilled, sand below 30 degrees",
         2,
         {4, 0, 600, 0.04, 0, radians(29)},
         0.1,
         drilled_w,
         {0, 0.175, 0.345, 0.485, 0.65, 0.73, 0.88, 1.015, 1.195, 1.46}},
        {"drilled, sand at 33 degrees",
         2,
         {4, 0, 600, 0.04, 0, radians(33)},
         222.2 * a,
         drilled_w,
         {0, 0.175, 0.345, 0.485, 0.65, 0.73, 0.88, 1.015, 1.195, 1.46}},
        {"driven, user p-y soil",
         1,
         {5, 0, 600, 0.04, 0, 0, 0, 0, 50.0},
         50.0 * a,
         {0, 0.002, 0.013, 0.042, 0.073, 0.1, 0.12, 0.15, 0.18, 0.2},
         {0, 0.25, 0.5, 0.75, 0.9, 1, 1, 1, 1, 1}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        layers({cs.layer});
        pile(0.0, 0.0, cs.type, 360.0, 6, 24.0);
        int status = 0;
        tip(c, 0.0, status);
        ASSERT_EQ(status, 0);
        for (int i = 1; i <= 10; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            expect_rel(c.w(i), cs.wr[k] * 24.0, "w");
            expect_rel(c.q(i), cs.qr[k] * cs.q, "q");
        }
    }
    layers({{4, 0, 600, 0.04, 0, radians(29)}});
    pile(0.0, 0.0, 2, 360.0, 6, 24.0);
    int status = 0;
    tip(c, 0.0, status);
    expect_rel(c.q(10), 0.146);
}

// Which codes take which tip resistance in the analysis: code 12 the sand rule (Q = Nq g' Le A
// with Le = 300 below the ground) and the sand curve; a layer with c above 0.1 and no friction
// counts as stiff clay, whatever its code: weak rock takes the user's value times the area, or
// 9 c A, a sand with c 0.2 9 c A, on the clay curve (Q from 8 Dn e50 on).
TEST_F(QwTip, TipResistanceByCode) {
    const double a = kPi * 144.0;
    struct Case {
        const char* name;
        SoilLayer layer;
        bool clay_curve;
        double q;
    };
    const std::vector<Case> cases = {
        {"elastic subgrade: sand rule", {12, 0, 600, 0.04, 0, radians(35)}, false, 217148.3466},
        {"weak rock, user tip", {9, 0, 600, 0.04, 500.0, 0, 5e-4, 0, 80.0}, true, 80.0 * a},
        {"weak rock, 9 c", {9, 0, 600, 0.04, 500.0, 0, 5e-4}, true, 4500.0 * a},
        {"sand with c 0.2, phi 0", {4, 0, 600, 0.04, 0.2, 0, 0.01}, true, 1.8 * a},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        layers({cs.layer});
        pile(0.0, 60.0, 1, 360.0, 6, 24.0);
        c.phi(7) = 35.0;
        int status = 0;
        tip(c, 0.0, status);
        ASSERT_EQ(status, 0);
        if (cs.clay_curve) {
            expect_rel(c.w(9), 8.0 * 24.0 * cs.layer.e50);
            expect_rel(c.q(10), cs.q);
        } else {
            EXPECT_EQ(c.w(10), 5.0);
            expect_rel(c.q(10), cs.q * std::pow(5.0 / 1.2, 0.333));
        }
    }
}

// The two tip forms part on the codes that take the sand rule: the load-settlement generation
// leaves an elastic subgrade with the user's value times the area (here none), the analysis
// gives it Nq g' Le A; a sand takes the rule in both, a user value wins in both.
TEST_F(QwTip, SandRuleCodesOfTheTwoForms) {
    const double a = kPi * 144.0;
    struct Case {
        SoilLayer layer;
        double pile_curves, head_curves;
    };
    const double sand = 260578.0159; // 40.00027 x 0.04 x 360 x A
    const std::vector<Case> cases = {
        {{12, 0, 600, 0.04, 0, radians(35)}, sand, 0.0},
        {{4, 0, 600, 0.04, 0, radians(35)}, sand, sand},
        {{12, 0, 600, 0.04, 0, radians(35), 0, 0, 3.0}, 3.0 * a, 3.0 * a},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.layer.code);
        layers({cs.layer});
        pile(0.0, 0.0, 1, 360.0, 6, 24.0);
        for (const auto form : {ResistanceForm::PileCurves, ResistanceForm::HeadCurves}) {
            int status = 0;
            tip_curve(form, 1, 1, a, 31.0, status, c.q, c.w);
            ASSERT_EQ(status, 0);
            // Q at 0.05 D1 = 1.2 in on the square-root curve of 31 degrees.
            const double q = c.q(10) / std::sqrt(5.0 / 1.2);
            EXPECT_NEAR(q, form == ResistanceForm::PileCurves ? cs.pile_curves : cs.head_curves,
                        1e-6 * sand);
        }
    }
}

// SI runs: the preset movements in metres (5 in = 0.127 m).
TEST_F(QwTip, SIMovements) {
    CONTRL.IUNITS = 2;
    layers({{4, 0, 30, 10.0, 0, radians(35)}});
    pile(0.0, 0.0, 1, 10.0, 5, 0.6);
    c.phi(6) = 35.0;
    int status = 0;
    tip(c, 0.0, status);
    ASSERT_EQ(status, 0);
    for (int i = 1; i <= 10; ++i)
        expect_rel(c.w(i), kPreset[static_cast<std::size_t>(i - 1)] * 0.0254);
    EXPECT_EQ(c.w(10), 5.0 * 0.0254);
}

// A driven pile whose tip lies in clay without e50 (a sand with c 0.2 and no friction counts as
// stiff clay, and its e50 has no default) or without resistance: status 32 or 33 with the
// warning block on the results report and the runtime log; the curve keeps the preset
// movements and only its first load.
TEST_F(QwTip, MissingE50OrCohesionEndsTheRun) {
    struct Case {
        SoilLayer layer;
        int status;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{4, 0, 600, 0.04, 0.2, 0.0},
         32,
         "THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE"},
        {{1, 0, 600, 0.04, 0.0, 0, 0.01},
         33,
         "THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.status);
        open_memory(kChResults);
        open_memory(kChLog);
        layers({cs.layer});
        pile(0.0, 0.0, 1, 360.0, 6, 24.0);
        c.q(2) = -3.0;
        c.q(1) = -3.0;
        int status = 0;
        tip(c, 0.0, status);
        EXPECT_EQ(status, cs.status);
        const std::string block =
            "\n" + std::string(29, ' ') + "**** WARNING ****\n     " + cs.text + "\n";
        EXPECT_EQ(memory_contents(kChResults), block);
        EXPECT_EQ(memory_contents(kChLog), block);
        EXPECT_EQ(c.q(1), 0.0);
        EXPECT_EQ(c.q(2), -3.0);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(c.w(i), kPreset[static_cast<std::size_t>(i - 1)]);
    }
    // A drilled shaft in the same clay has no such check.
    layers({cases[1].layer});
    pile(0.0, 0.0, 2, 360.0, 6, 24.0);
    int status = 0;
    tip(c, 0.0, status);
    EXPECT_EQ(status, 0);
}

// A zero diameter where it scales the tip curve: the last section's for the clay curve of
// driven piles, the first section's for the others; status 39 with the warning naming it.
TEST_F(QwTip, ZeroDiameterRefused) {
    struct Case {
        int type, code;
        double d1, dn;
        int status, section;
    };
    const std::vector<Case> cases = {{1, 1, 24.0, 0.0, 39, 2}, {1, 1, 0.0, 18.0, 0, 0},
                                     {1, 4, 0.0, 18.0, 39, 1}, {2, 1, 0.0, 18.0, 39, 1},
                                     {2, 4, 0.0, 18.0, 39, 1}, {1, 5, 0.0, 18.0, 39, 1}};
    for (const Case& cs : cases) {
        SCOPED_TRACE("type " + std::to_string(cs.type) + ", code " + std::to_string(cs.code));
        open_memory(kChLog);
        // No strength for the user p-y soil, which would otherwise count as stiff clay.
        const double cu = cs.code == 5 ? 0.0 : 5.0;
        layers({{cs.code, 0, 600, 0.04, cu, cs.code == 4 ? radians(35) : 0.0, 0.01, 0, 10.0}});
        two_section_pile(cs.type);
        section(1, 180.0, cs.d1, cs.d1);
        section(2, 360.0, cs.dn, 18.0);
        int status = 0;
        tip(c, 0.0, status);
        EXPECT_EQ(status, cs.status);
        if (cs.status == 0) continue;
        EXPECT_NE(memory_contents(kChLog).find("ITEM    : PILE PROPERTY 1, SECTION " +
                                               std::to_string(cs.section) + " (CROSS SECTION " +
                                               std::to_string(cs.section) + "), DIAMETER"),
                  std::string::npos);
    }
}

} // namespace
} // namespace pc::test
