// Unit side resistance and end bearing of the soil table, hand-computed per soil code, pile type
// and unit system: the alpha factor of clays on both branches with the rule for weak clays,
// sand friction 0.8 g' z tan(phi - 0.087), the beta factor of drilled shafts and its clamps,
// the bearing factor Nq by friction angle, the drilled-shaft bands, a strong layer without
// friction taken as clay, the user's values and their threshold, and the top of the profile.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "tests/axial/axial_fixture.hpp"

namespace pc::test {
namespace {

struct Expect {
    int iside;
    double side_driven, side_drilled;
    int itip;
    double tip_driven, tip_drilled;
};

struct Case {
    const char* name;
    int units;
    SoilLayer layer;
    double x;
    Expect want;
};

class UnitRes : public AxialModel {
  protected:
    static Expect run(int code, double x, int& status) {
        Expect r{};
        UNITRES(code, x, r.iside, r.side_driven, r.side_drilled, r.itip, r.tip_driven,
                r.tip_drilled, status);
        return r;
    }
    static void expect_near(double got, double want, const char* what) {
        EXPECT_NEAR(got, want, 1e-9 * std::fabs(want) + 1e-12) << what;
    }
};

// English psi and pci, SI kPa and kN/m^3; every layer runs from 0 down to 2000 (in or m) unless
// the case is about the top of the profile.
TEST_F(UnitRes, RulesByCodePileTypeAndUnits) {
    const double p35 = radians(35.0);
    // clang-format off
    const std::vector<Case> cases = {
        // psi = 10 / (300 x 0.05) = 0.667 <= 1: alpha = 0.5 / sqrt(psi) = 0.61237; tip 9 c.
        {"clay, psi below 1", 1, {3, 0, 2000, 0.05, 10.0}, 300.0, {1, 6.123724357, 5.5, 1, 90, 90}},
        // psi = 4 / 2 = 2: alpha = 0.5 psi^-0.25 = 0.42045, c = 4 psi keeps it.
        {"clay, psi above 1, 4 psi", 1, {3, 0, 2000, 0.05, 4.0}, 40.0, {1, 1.681792831, 2.2, 1, 36, 36}},
        // psi = 1.5 gives alpha 0.4518 < 0.5, and c = 3 psi < 3.47 psi: alpha = 1.
        {"clay, psi above 1, 3 psi", 1, {3, 0, 2000, 0.05, 3.0}, 40.0, {1, 3.0, 1.65, 1, 27, 27}},
        {"clay, 3 psi, generic units", 3, {3, 0, 2000, 0.05, 3.0}, 40.0, {1, 1.355403005, 1.65, 1, 27, 27}},
        // SI: psi = 2.3, alpha 0.405 < 0.5 and c below 23.925 kPa: alpha = 1; at 25 kPa alpha =
        // 0.39764.
        {"SI clay, 23 kPa", 2, {1, 0, 50, 10.0, 23.0}, 1.0, {1, 23.0, 12.65, 1, 207, 207}},
        {"SI clay, 25 kPa", 2, {1, 0, 50, 10.0, 25.0}, 1.0, {1, 9.94088411, 13.75, 1, 225, 225}},
        // The SI bound is 3.47 psi in kPa, 23.925: 500 psf (23.94013 kPa) keeps its factor
        // 0.40196 as 3.4722 psi does in English; 23.9 kPa takes 1.
        {"SI clay, 500 psf", 2, {1, 0, 50, 10.0, 23.94012949016667}, 1.0, {1, 9.623097270835908, 13.16707121959167, 1, 215.4611654115, 215.4611654115}},
        {"SI clay, 23.9 kPa", 2, {1, 0, 50, 10.0, 23.9}, 1.0, {1, 23.9, 13.145, 1, 215.1, 215.1}},
        // A normally consolidated clay: psi below 0.25 would give alpha above 1 (1.58 for c = 30
        // kPa at 30 m, psi 0.1; 2.24 for 20 kPa at 40 m; 1.37 for 2 psi at 300 in); alpha is held
        // at 1, so the side friction is c itself.
        {"SI clay, 30 kPa at 30 m", 2, {1, 0, 50, 10.0, 30.0}, 30.0, {1, 30.0, 16.5, 1, 270, 270}},
        {"SI clay, 20 kPa at 40 m", 2, {1, 0, 50, 10.0, 20.0}, 40.0, {1, 20.0, 11.0, 1, 180, 180}},
        {"clay, psi below 0.25", 1, {3, 0, 2000, 0.05, 2.0}, 300.0, {1, 2.0, 1.1, 1, 18, 18}},
        // psi exactly 0.25 gives alpha 1 on either side of the bound.
        {"clay, psi 0.25", 1, {3, 0, 2000, 0.05, 3.75}, 300.0, {1, 3.75, 2.0625, 1, 33.75, 33.75}},
        // f = 0.8 x 0.04 x 240 x tan(0.61087 - 0.087) = 4.43678; beta at 20 ft = 0.89626;
        // Nq at 57.296 x 0.61087 = 35.00001 degrees.
        {"sand, 35 degrees", 1, {4, 0, 2000, 0.04, 0, p35}, 240.0, {1, 4.436779064, 8.604111802, 1, 384.002586, 222.2}},
        // beta: 1.5 - 0.135 sqrt(1 ft) = 1.365 -> 1.2; at 100 ft 0.15 -> 0.25.
        {"beta capped at 1.2", 1, {8, 0, 2000, 0.04, 0, p35}, 12.0, {1, 0.2218389532, 0.576, 1, 19.2001293, 222.2}},
        {"beta floored at 0.25", 1, {8, 0, 2000, 0.04, 0, p35}, 1200.0, {1, 22.18389532, 12.0, 1, 1920.01293, 222.2}},
        {"beta in SI, 10 m", 2, {4, 0, 50, 10.0, 0, p35}, 10.0, {1, 46.21644859, 72.67386788, 1, 4000.026938, 1532.01507054}},
        {"beta 1.2 in generic units", 3, {4, 0, 2000, 0.04, 0, p35}, 1200.0, {1, 22.18389532, 57.6, 1, 1920.01293, 1920.01293}},
        // Nq = 8 at 20 degrees, 16 at 27.5, 20 at 30, 40 at 35, 50 at 40 and above: x 9.6.
        {"Nq at 20", 1, {4, 0, 2000, 0.04, 0, bearing_degrees(20)}, 240.0, {1, 2.060032256, 8.604111802, 1, 76.8, 0.1}},
        {"Nq at 27.5", 1, {4, 0, 2000, 0.04, 0, bearing_degrees(27.5)}, 240.0, {1, 3.183541346, 8.604111802, 1, 153.6, 0.1}},
        {"Nq at 30", 1, {4, 0, 2000, 0.04, 0, bearing_degrees(30)}, 240.0, {1, 3.583715695, 8.604111802, 1, 192, 0.1}},
        {"Nq at 35", 1, {4, 0, 2000, 0.04, 0, bearing_degrees(35)}, 240.0, {1, 4.436754985, 8.604111802, 1, 384, 222.2}},
        {"Nq at 40", 1, {4, 0, 2000, 0.04, 0, bearing_degrees(40)}, 240.0, {1, 5.380613482, 8.604111802, 1, 480, 555.56}},
        {"Nq at 41", 1, {4, 0, 2000, 0.04, 0, bearing_degrees(41)}, 240.0, {1, 5.582941567, 8.604111802, 1, 480, 555.56}},
        // 0.52 rad is below the first band: 0.1 for the drilled shaft.
        {"drilled band at 0.52 rad", 1, {4, 0, 2000, 0.04, 0, 0.52}, 240.0, {1, 3.550134042, 8.604111802, 1, 188.8346112, 0.1}},
        // The SI bands are the English 222.2 and 555.56 psi in kPa.
        {"SI drilled bands, 33 degrees", 2, {4, 0, 50, 10.0, 0, radians(33)}, 10.0, {1, 42.56410205, 72.67386788, 1, 3200.050797, 1532.01507054}},
        {"SI drilled bands, 40 degrees", 2, {4, 0, 50, 10.0, 0, radians(40)}, 10.0, {1, 56.04837752, 72.67386788, 1, 5000, 3830.45136179}},
        {"generic drilled bearing is the driven one", 3, {4, 0, 2000, 0.04, 0, p35}, 240.0, {1, 4.436779064, 11.52, 1, 384.002586, 384.002586}},
        // Silt: sand friction plus alpha c (psi = 2 / 9.6 < 0.25: alpha 1.095 held at 1), 0.55 c
        // plus beta; tip plus 9 c.
        {"silt", 1, {7, 0, 2000, 0.04, 2.0, radians(30)}, 240.0, {1, 5.583734539, 9.704111802, 1, 210.0044332, 18.1}},
        {"weak rock", 1, {9, 0, 2000, 0.04, 500.0}, 240.0, {1, 50, 50, 1, 4500, 4500}},
        {"vuggy limestone", 1, {6, 0, 2000, 0.04, 500.0}, 240.0, {1, 50, 50, 1, 4500, 4500}},
        {"liquefied sand: clay side, 9 c tip", 1, {11, 0, 2000, 0.05, 10.0}, 300.0, {1, 6.123724357, 5.5, 1, 90, 90}},
        // c = 0.2 with no friction counts as clay for the tip: 9 c; the side value is the user's.
        {"sand with c 0.2 and phi 0", 1, {4, 0, 2000, 0.04, 0.2, 0.0, 0, 1e-9}, 240.0, {0, 0, 0, 1, 1.8, 1.8}},
        // In SI the bound is 0.1 psi in kPa, 0.6895: 0.5 kPa stays a sand (Nq 8 at 0 degrees, the
        // drilled 0.1), 1 kPa is a clay.
        {"SI sand with c 0.5 kPa and phi 0", 2, {4, 0, 50, 10.0, 0.5, 0.0, 0, 1e-9}, 10.0, {0, 0, 0, 1, 800, 0.1}},
        {"SI sand with c 1 kPa and phi 0", 2, {4, 0, 50, 10.0, 1.0, 0.0, 0, 1e-9}, 10.0, {0, 0, 0, 1, 9, 9}},
        // A user side value of 5e-11 counts as none; 1e-9 is a value.
        {"user side 5e-11 ignored", 1, {3, 0, 2000, 0.05, 10.0, 0, 0, 5e-11}, 300.0, {1, 6.123724357, 5.5, 1, 90, 90}},
        {"user side 1e-9 used", 1, {3, 0, 2000, 0.05, 10.0, 0, 0, 1e-9}, 300.0, {0, 0, 0, 1, 90, 90}},
        {"user tip 1e-9 used", 1, {3, 0, 2000, 0.05, 10.0, 0, 0, 0, 1e-9}, 300.0, {1, 6.123724357, 5.5, 0, 0, 0}},
        // Elastic subgrade: the side values are the profile's own; tip 0.
        {"elastic subgrade", 1, {12, 0, 2000, 0.04, 0, 0, 0, 5e-11}, 240.0, {1, 5e-11, 5e-11, 1, 0, 0}},
        // At the top of layer 1 z = 0 is raised to 1 where the side values are computed (beta
        // 1.2, Nq g' x 1), and stays 0 where the profile gives the side value.
        {"top of layer 1, side computed", 1, {4, 60, 2000, 0.04, 0, p35}, 60.0, {1, 0.01848657943, 0.048, 1, 1.600010775, 222.2}},
        {"top of layer 1, side given", 1, {4, 60, 2000, 0.04, 0, p35, 0, 1e-9}, 60.0, {0, 0, 0, 1, 0, 222.2}},
        // In SI the depth stands at an inch too, 0.0254 m: f = 0.8 x 10 x 0.0254 tan(phi - 0.087).
        {"SI top of layer 1, side computed", 2, {4, 1, 50, 10.0, 0, p35}, 1.0, {1, 0.1173897794, 0.3048, 1, 10.16006842, 1532.01507054}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_blocks();
        CONSTS.EPS6 = 1e-6;
        CONTRL.IUNITS = c.units;
        layers({c.layer});
        int status = 0;
        const Expect r = run(c.layer.code, c.x, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(r.iside, c.want.iside);
        EXPECT_EQ(r.itip, c.want.itip);
        expect_near(r.side_driven, c.want.side_driven, "side, driven");
        expect_near(r.side_drilled, c.want.side_drilled, "side, drilled");
        expect_near(r.tip_driven, c.want.tip_driven, "tip, driven");
        expect_near(r.tip_drilled, c.want.tip_drilled, "tip, drilled");
    }
}

// The unit weight is the average from the top of layer 1: a clay over a sand, at the sand's
// middle, g' = (100 x 0.06 + 100 x 0.03) / 200 = 0.045 pci.
TEST_F(UnitRes, UnitWeightAveragedFromTheTop) {
    layers({{1, 0, 100, 0.06, 5.0}, {4, 100, 300, 0.03, 0, radians(30)}});
    int status = 0;
    const Expect r = run(4, 200.0, status);
    ASSERT_EQ(status, 0);
    const double f = 0.8 * 0.045 * 200.0 * std::tan(radians(30) - 0.087);
    expect_near(r.side_driven, f, "sand friction");
}

// A depth below the profile fails in the first lookup: status 25 with its warning, all values
// and flags 0.
TEST_F(UnitRes, BelowTheProfileReturnsTheLookupStatus) {
    layers({{3, 0, 100, 0.05, 10.0}});
    int status = 0;
    const Expect r = run(3, 150.0, status);
    EXPECT_EQ(status, 25);
    EXPECT_EQ(r.iside, 0);
    EXPECT_EQ(r.itip, 0);
    EXPECT_EQ(r.side_driven, 0.0);
    EXPECT_EQ(r.tip_drilled, 0.0);
    EXPECT_NE(memory_contents(kChLog).find("THE INPUT MAX. LOAD TRANSFER"), std::string::npos);
}

} // namespace
} // namespace pc::test
