// Soil-profile lookups by depth: boundaries, the two point forms, the averages, the warnings and
// status codes below the profile, an empty profile, and warnings written from many threads.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "soil/soil.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

struct Point {
    double gam = 0, coh = 0, phi = 0, k = 0, e50 = 0, er = 0, rqd = 0, fs = 0, qt = 0;
};
struct Layer {
    double top, bot;
    int code;
    Point t, b;
};

class SoilProfile : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        CONSTS.EPS6 = 1e-6;
        CONTRL.IUNITS = 1;
        open_memory(kChResults);
        open_memory(kChLog);
    }
    // Fills the layer table and the profiles as the soil echo leaves them.
    static void set_profile(const std::vector<Layer>& layers) {
        auto& l = LAYERS;
        auto& s = SOILPR;
        l.NLAYER = static_cast<int>(layers.size());
        s.NSPPT = s.NSPPTG = 2 * l.NLAYER;
        for (int j = 1; j <= l.NLAYER; ++j) {
            const Layer& y = layers[static_cast<std::size_t>(j - 1)];
            l.LAYTOP(j) = y.top;
            l.LAYBOT(j) = y.bot;
            l.ISOIL(j) = y.code;
            for (int e = 1; e <= 2; ++e) {
                const int n = 2 * j - 2 + e;
                const Point& p = e == 1 ? y.t : y.b;
                s.SPDEP(n) = s.SPDEPG(n) = e == 1 ? y.top : y.bot;
                s.SPGAM(n) = p.gam;
                s.SPCOH(n) = p.coh;
                s.SPPHI(n) = p.phi;
                s.SPK(n) = p.k;
                s.SPE50(n) = p.e50;
                s.SPER(n) = p.er;
                s.SPRQD(n) = p.rqd;
                s.SPFS(n) = p.fs;
                s.SPQT(n) = p.qt;
            }
        }
    }
    static std::vector<std::string> lines(int unit) {
        return test::lines_of(memory_contents(unit));
    }
};

Point pt(double gam, double coh, double k, double fs = 0.0) {
    Point p;
    p.gam = gam;
    p.coh = coh;
    p.phi = coh / 10.0;
    p.k = k;
    p.e50 = coh / 100.0;
    p.er = coh * 10.0;
    p.rqd = coh * 2.0;
    p.fs = fs;
    p.qt = fs * 10.0;
    return p;
}

// Exact form: a shared boundary takes the non-zero value or the mean (k, phi, e50, Er, RQD, J)
// or the lower layer's value unless it is tiny (c); the segment form takes the lower layer's
// top; the bottom of the last layer is found; a depth above the profile is extrapolated.
TEST_F(SoilProfile, PointValuesAtBoundariesAndInside) {
    struct Case {
        double upper, lower; // values at the boundary: bottom of layer 1, top of layer 2
        double k, c, fs;     // SOILK, SOILC and SOILFMX at the boundary
    };
    const std::vector<Case> cases = {
        {0.0, 500.0, 500.0, 500.0, 500.0}, {400.0, 600.0, 500.0, 600.0, 600.0},
        {500.0, 0.0, 500.0, 500.0, 0.0},   {2.0, 3.0, 2.5, 3.0, 3.0},
        {2.0, 0.0, 2.0, 2.0, 0.0},         {2.0, 1e-21, 2.0, 2.0, 1e-21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.upper) + " over " + std::to_string(c.lower));
        Point a, b;
        a.k = a.coh = a.fs = c.upper;
        b.k = b.coh = b.fs = c.lower;
        set_profile({{0.0, 120.0, 2, a, a}, {120.0, 240.0, 2, b, b}});
        int ierr = 0;
        EXPECT_DOUBLE_EQ(SOILK(120.0), c.k);
        EXPECT_DOUBLE_EQ(SOILC(120.0, ierr), c.c);
        EXPECT_DOUBLE_EQ(SOILFMX(120.0, ierr), c.fs);
        EXPECT_EQ(ierr, 0);
    }

    set_profile({{12.0, 120.0, 1, pt(0.06, 2.0, 100.0, 1.0), pt(0.06, 4.0, 200.0, 2.0)},
                 {120.0, 240.0, 4, pt(0.04, 6.0, 300.0, 3.0), pt(0.04, 10.0, 500.0, 5.0)}});
    int ierr = 0;
    EXPECT_DOUBLE_EQ(SOILC(66.0, ierr), 3.0);
    EXPECT_DOUBLE_EQ(SOILK(180.0), 400.0);
    EXPECT_DOUBLE_EQ(SOILPHI(180.0, ierr), 0.8);
    EXPECT_DOUBLE_EQ(SOILE50(180.0), 0.08);
    EXPECT_DOUBLE_EQ(SOILEIR(180.0), 80.0);
    EXPECT_DOUBLE_EQ(SOILRQD(180.0), 16.0);
    EXPECT_DOUBLE_EQ(SOILJ(180.0), 16.0);
    EXPECT_DOUBLE_EQ(SOILTIP(180.0, ierr), 40.0);
    EXPECT_DOUBLE_EQ(SOILBPHI(180.0, ierr), 0.8);
    // Bottom of the last layer: its point value, no warning.
    EXPECT_DOUBLE_EQ(SOILC(240.0, ierr), 10.0);
    EXPECT_DOUBLE_EQ(SOILFMX(240.0, ierr), 5.0);
    EXPECT_DOUBLE_EQ(SOILTIP(240.0, ierr), 50.0);
    // Above the first point: the first segment's line.
    EXPECT_DOUBLE_EQ(SOILC(0.0, ierr), 1.7777777777777777);
    EXPECT_DOUBLE_EQ(SOILFMX(0.0, ierr), 1.0 - 12.0 / 108.0);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(memory_contents(kChResults).empty());

    // A gap between two layers shorter than the depth tolerance: the segment form gives the mean.
    Point a, b;
    a.fs = 2.0;
    b.fs = 4.0;
    set_profile({{0.0, 120.0, 1, a, a}, {120.0 + 1e-7, 240.0, 1, b, b}});
    EXPECT_DOUBLE_EQ(SOILFMX(120.0 + 5e-8, ierr), 3.0);
    EXPECT_DOUBLE_EQ(SOILFMX(120.0 + 2e-7, ierr), 4.0);
}

TEST_F(SoilProfile, LayerCodeByDepth) {
    set_profile({{10.0, 100.0, 3, {}, {}}, {100.0, 200.0, 4, {}, {}}, {250.0, 300.0, 9, {}, {}}});
    const std::vector<std::pair<double, int>> cases = {
        {9.9, 0},   {10.0, 3},  {50.0, 3},  {100.0, 3}, {100.1, 4},
        {200.0, 4}, {220.0, 0}, {250.0, 9}, {300.0, 9}, {300.1, 0},
    };
    for (const auto& [x, code] : cases)
        EXPECT_EQ(KSOIL(x), code) << x;
    set_profile({});
    EXPECT_EQ(KSOIL(0.0), 0);
}

// A depth below the profile: the functions with a status word warn on the results report and
// the runtime log, set their code and return 0; the others return 0 silently; the final
// message names the curve.
TEST_F(SoilProfile, BelowTheProfile) {
    set_profile({{0.0, 240.0, 7, pt(0.06, 5.0, 100.0, 1.0), pt(0.06, 5.0, 100.0, 1.0)}});
    const std::string head = "                             **** WARNING ****";
    const std::string a1 = "     THE VALUE OF X =  0.2E+03 IS BEYOND THE EXTENT OF";
    const std::string a2 = "     THE VALUE OF X = 0.24E+03 IS BEYOND THE EXTENT OF";
    const std::string b = "     THE VALUE OF X = 0.24E+03IS BEYOND THE EXTENT OF";
    struct Case {
        const char* name;
        double (*f)(double, int&);
        int code;
        std::vector<std::string> warning;
    };
    const std::vector<Case> cases = {
        {"SOILC", SOILC, 23, {"", head, a1, "     THE INPUT STRENGTH CURVE"}},
        {"SOILPHI", SOILPHI, 24, {"", head, a1, "     THE INPUT PHI CURVE"}},
        {"SOILFMX", SOILFMX, 25, {"", head, a2, "     THE INPUT MAX. LOAD TRANSFER"}},
        {"SOILTIP", SOILTIP, 26, {"", head, b, "     THE INPUT MAX. LOAD TRANSFER"}},
        {"SOILBPHI", SOILBPHI, 27, {"", head, b, "     THE INPUT STRENGTH CURVE, BPHI"}},
        {"GAMAVG", GAMAVG, 22, {"", head, b, "     THE INPUT CURVE FOR UNIT WEIGHT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_memory(kChResults);
        open_memory(kChLog);
        int ierr = 0;
        EXPECT_EQ(c.f(240.001, ierr), 0.0);
        EXPECT_EQ(ierr, c.code);
        auto res = lines(kChResults);
        if (c.code == 25) {
            // The results report first gets x, the point count and the last depth.
            ASSERT_FALSE(res.empty());
            EXPECT_EQ(res.front(), list_record({240.001, 2, 240.0}).text);
            res.erase(res.begin());
        }
        EXPECT_EQ(res, c.warning);
        EXPECT_EQ(lines(kChLog), c.warning);
    }
    open_memory(kChResults);
    open_memory(kChLog);
    for (const auto f : {SOILK, SOILE50, SOILEIR, SOILRQD, SOILJ})
        EXPECT_EQ(f(240.001), 0.0);
    EXPECT_TRUE(memory_contents(kChResults).empty());

    const auto msg = status_message(23);
    ASSERT_EQ(msg.size(), 3u);
    EXPECT_EQ(msg[1], "     CURRENT DEPTH IS BEYOND THE EXTENT"); // a free-format record
    EXPECT_EQ(msg[2], "     OF INPUT CURVE FOR COHESION");
}

// No layers: no lookup reads point 0; the ones with a status word report the depth as below the
// profile, the side-friction record has no last depth to show.
TEST_F(SoilProfile, EmptyProfileIsBelowEveryDepth) {
    set_profile({});
    int ierr = 0;
    EXPECT_EQ(GAMAVG(0.0, ierr), 0.0);
    EXPECT_EQ(ierr, 22);
    ierr = 0;
    EXPECT_EQ(CAVG(12.0, ierr), 0.0);
    EXPECT_EQ(ierr, 23);
    ierr = 0;
    open_memory(kChResults);
    EXPECT_EQ(SOILFMX(12.0, ierr), 0.0);
    EXPECT_EQ(ierr, 25);
    const auto res = lines(kChResults);
    ASSERT_EQ(res.size(), 5u);
    EXPECT_EQ(res[0], list_record({12.0, 0}).text);
    EXPECT_EQ(res[4], "     THE INPUT MAX. LOAD TRANSFER");
    for (const auto f : {SOILTIP, SOILBPHI, SOILC, SOILPHI}) {
        ierr = 0;
        EXPECT_EQ(f(0.0, ierr), 0.0);
        EXPECT_NE(ierr, 0);
    }
    EXPECT_EQ(SOILK(0.0), 0.0);
    EXPECT_EQ(KSOIL(0.0), 0);
}

// Averages from the ground surface: the first positive value at the surface, the layer's own
// value at the bottom of a uniform layer, the depth-weighted mean further down; 0 above.
TEST_F(SoilProfile, AverageUnitWeightAndStrength) {
    set_profile({{12.0, 132.0, 1, pt(0.0, 2.0, 0.0), pt(0.06, 2.0, 0.0)},
                 {132.0, 252.0, 1, pt(0.06, 4.0, 0.0), pt(0.06, 4.0, 0.0)},
                 {252.0, 372.0, 1, pt(0.04, 8.0, 0.0), pt(0.04, 8.0, 0.0)}});
    int ierr = 0;
    EXPECT_EQ(GAMAVG(11.0, ierr), 0.0);
    EXPECT_EQ(CAVG(11.0, ierr), 0.0);
    EXPECT_EQ(GAMAVG(12.0, ierr), 0.06);
    EXPECT_EQ(CAVG(12.0, ierr), 2.0);
    EXPECT_DOUBLE_EQ(GAMAVG(72.0, ierr), 0.015);
    EXPECT_DOUBLE_EQ(GAMAVG(252.0, ierr), (0.03 * 120 + 0.06 * 120) / 240.0);
    EXPECT_DOUBLE_EQ(GAMAVG(312.0, ierr), (0.03 * 120 + 0.06 * 120 + 0.04 * 60) / 300.0);
    EXPECT_DOUBLE_EQ(CAVG(192.0, ierr), (2.0 * 120 + 4.0 * 60) / 180.0);
    EXPECT_DOUBLE_EQ(GAMAVG(372.0, ierr), (0.03 * 120 + 0.06 * 120 + 0.04 * 120) / 360.0);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(memory_contents(kChResults).empty());
}

// Below the profile the average strength extends the last segment's line to the depth: a
// uniform strength stays that strength. One warning on the results report, none on the log,
// the status untouched.
TEST_F(SoilProfile, AverageStrengthBelowTheProfileExtendsTheLastSegment) {
    set_profile({{0.0, 120.0, 1, pt(0.06, 5.0, 0.0), pt(0.06, 5.0, 0.0)}});
    int ierr = 0;
    EXPECT_DOUBLE_EQ(CAVG(144.0, ierr), 5.0);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(lines(kChResults),
              (std::vector<std::string>{"", "                             **** WARNING ****",
                                        "     THE VALUE OF X = 0.14E+03IS BEYOND THE EXTENT OF THE",
                                        "     INPUT CURVE FOR STRENGTH"}));
    EXPECT_TRUE(memory_contents(kChLog).empty());

    // Two layers, strength 2 -> 4 and 4 -> 8: the line of the last segment reaches 12 at 360.
    open_memory(kChResults);
    set_profile({{0.0, 120.0, 1, pt(0.06, 2.0, 0.0), pt(0.06, 4.0, 0.0)},
                 {120.0, 240.0, 1, pt(0.06, 4.0, 0.0), pt(0.06, 8.0, 0.0)}});
    EXPECT_DOUBLE_EQ(CAVG(360.0, ierr), (3.0 * 120 + 8.0 * 240) / 360.0);
    EXPECT_EQ(ierr, 0);
}

// The single-pile analysis' k: the profile's, else a default from the strength, in psi classes.
TEST_F(SoilProfile, ModulusWithDefaultFromStrength) {
    struct Case {
        int iunits;
        double c, k, expected;
    };
    const std::vector<Case> cases = {
        {1, 5.0, 0.0, 100.0},   {1, 3.47, 0.0, 50.0},          {1, 13.9, 0.0, 500.0},
        {1, 20.0, 0.0, 1000.0}, {1, 30.0, 0.0, 2000.0},        {1, 5.0, 1e-5, 100.0},
        {1, 5.0, 250.0, 250.0}, {2, 50.0, 0.0, 500.0 * 271.5}, {2, 200.0, 0.0, 2000.0 * 271.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.iunits) + " c " + std::to_string(c.c));
        CONTRL.IUNITS = c.iunits;
        Point p;
        p.coh = c.c;
        p.k = c.k;
        set_profile({{12.0, 120.0, 2, p, p}});
        EXPECT_DOUBLE_EQ(SOILKD(60.0), c.expected);
        EXPECT_EQ(SOILKD(6.0), 0.0);
    }
    // Below the profile the strength counts as 0, with a warning on both channels.
    CONTRL.IUNITS = 1;
    EXPECT_EQ(SOILKD(130.0), 50.0);
    EXPECT_EQ(lines(kChResults).size(), 4u);
    EXPECT_EQ(lines(kChLog).size(), 4u);
}

TEST_F(SoilProfile, CoefficientsAgainstDepthOverWidth) {
    struct Case {
        double r, as, ac;
    };
    const std::vector<Case> cases = {
        {0.0, 0.223, 0.20}, {0.5, 0.3415, 0.245}, {2.5, 0.57, 0.30},           {3.0, 0.59, 0.30},
        {4.5, 0.60, 0.30},  {7.0, 0.60, 0.30},    {-1.0, 0.223 - 0.237, 0.11},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(clay_as_at_ratio(c.r), c.as, 1e-12) << c.r;
        EXPECT_NEAR(clay_ac_at_ratio(c.r), c.ac, 1e-12) << c.r;
    }
    FArray1<double, 10> values, ratios;
    for (int e = 1; e <= 10; ++e) {
        ratios(e) = 0.5 * (e - 1);
        values(e) = e == 10 ? values(9) : 3.0 - 0.25 * e;
    }
    EXPECT_DOUBLE_EQ(coefzb_at_ratio(0.75, values, ratios), 2.375);
    EXPECT_DOUBLE_EQ(coefzb_at_ratio(-0.5, values, ratios), 3.0); // first segment extended
    EXPECT_DOUBLE_EQ(coefzb_at_ratio(4.5, values, ratios), 0.75); // last point
    EXPECT_DOUBLE_EQ(coefzb_at_ratio(9.0, values, ratios), 0.75); // repeated last value
    EXPECT_EQ(RESUL2(1e-30, 3.0), 3.0);
    EXPECT_EQ(RESUL2(3.0, -4.0), 5.0);
}

// The length that a direction is taken from: the plain root of the squares where they are
// numbers of their own (bit for bit, so that the reports of ordinary runs keep their digits),
// and a length that still divides into direction cosines where the squares would underflow or
// overflow.
TEST(DirectionLength, IsTheRootOfTheSquaresAndKeepsTinyAndHugeVectorsADirection) {
    const std::vector<std::pair<double, double>> ordinary = {
        {3.0, -4.0}, {0.1, 0.02}, {1e-140, 3e-141}, {2e140, 1e139}};
    for (const auto& [a, b] : ordinary)
        EXPECT_EQ(direction_length(a, b), std::sqrt(a * a + b * b)) << a << " " << b;
    EXPECT_EQ(direction_length(1e-300, 0.0), 1e-300);
    EXPECT_EQ(direction_length(-1e-300, 0.0), 1e-300);
    EXPECT_DOUBLE_EQ(direction_length(3e-300, 4e-300), 5e-300);
    EXPECT_DOUBLE_EQ(direction_length(3e300, 4e300), 5e300);
    EXPECT_EQ(1e-300 / direction_length(1e-300, 0.0), 1.0);
    EXPECT_EQ(direction_length(0.0, 0.0), 0.0);
}

// Lookups below the profile from many threads at once: every warning block stays whole on
// each channel, and every call sets its own status.
TEST_F(SoilProfile, WarningsFromWorkerThreadsDoNotInterleave) {
    set_profile({{0.0, 240.0, 7, pt(0.06, 5.0, 100.0, 1.0), pt(0.06, 5.0, 100.0, 1.0)}});
    constexpr int kCalls = 400;
    std::vector<int> status(kCalls, 0);
#pragma omp parallel for schedule(static, 1) num_threads(8)
    for (int i = 0; i < kCalls; ++i) {
        int& s = status[static_cast<std::size_t>(i)];
        if (i % 2 == 0)
            SOILC(300.0 + i, s);
        else
            SOILFMX(300.0 + i, s);
    }
    for (int i = 0; i < kCalls; ++i)
        EXPECT_EQ(status[static_cast<std::size_t>(i)], i % 2 ? 25 : 23);
    for (const int unit : {kChResults, kChLog}) {
        const auto l = lines(unit);
        std::size_t k = 0;
        int blocks = 0;
        while (k < l.size()) {
            if (unit == kChResults && l[k] != "") ++k; // the side friction's free-format record
            ASSERT_LT(k + 3, l.size());
            EXPECT_EQ(l[k], "");
            EXPECT_EQ(l[k + 1], "                             **** WARNING ****");
            EXPECT_EQ(l[k + 2].substr(0, 21), "     THE VALUE OF X =");
            EXPECT_TRUE(l[k + 3] == "     THE INPUT STRENGTH CURVE" ||
                        l[k + 3] == "     THE INPUT MAX. LOAD TRANSFER")
                << l[k + 3];
            k += 4;
            ++blocks;
        }
        EXPECT_EQ(blocks, kCalls);
    }
}

} // namespace
} // namespace pc
