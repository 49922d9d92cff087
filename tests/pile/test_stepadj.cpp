// The step rule of the central-difference stiffnesses: the steps it gives, to the last bit, from
// the base steps, the iteration count and the last increment.
#include <cmath>

#include <gtest/gtest.h>

#include "pile/pile.hpp"

namespace pc {
namespace {

// The base steps and factors as the stiffnesses hold them: single-precision constants widened
// to double, the SI translation step and the rotation step as products of such constants.
constexpr double kH0 = 1.0000000116860974e-7;       // translation, inches and generic units
constexpr double kH0Si = 2.539999998986295e-9;      // translation, metres: 0.0254 x 1e-7
constexpr double kR0 = 9.999999864239723e-12;       // rotation, radians: 1e-7 x 1e-4
constexpr double kTiny = 9.999999747378752e-5;      // 1e-4
constexpr double kHundredth = 0.009999999776482582; // 0.01

TEST(StepRule, Table) {
    const double h100 = 100.0 * kH0, r100 = 100.0 * kR0;
    ASSERT_EQ(r100, 9.999999864239723e-10);
    ASSERT_EQ(kR0 * kHundredth, 9.999999640722308e-14);
    struct Case {
        const char* what;
        int kplain, itcap;
        double duinc[6];
        double h0, hstep, rstep;
    };
    // clang-format off
    const Case cases[] = {
        {"plain steps, first iteration",    1, 1, {0, 0, 0, 0, 0, 0},       kH0,   kH0,           kR0},
        {"plain steps, late, SI",           1, 9, {0, 0, 0, 0, 0, 0},       kH0Si, kH0Si,         kR0},
        {"plain steps, large increment",    1, 5, {1, 1, 1, 1, 1, 1},       kH0,   kH0,           kR0},
        {"iteration 1",                     0, 1, {1, 1, 1, 1, 1, 1},       kH0,   kH0 * kTiny,   kR0},
        {"iteration 2, SI",                 0, 2, {0, 0, 0, 0, 0, 0},       kH0Si, kH0Si * kTiny, kR0},
        {"iteration 0",                     0, 0, {1, 0, 0, 0, 0, 0},       kH0,   kH0 * kTiny,   kR0},
        {"zero increment",                  0, 3, {0, 0, 0, 0, 0, 0},       kH0,   kH0 * kTiny,   kR0 * kHundredth},
        {"translation exactly 100 steps",   0, 3, {h100, 0, 0, 1, 0, 0},    kH0,   kH0,           kR0},
        {"translation just below",          0, 3, {0, std::nextafter(h100, 0.0), 0, 1, 0, 0},
                                                                            kH0,   kH0 * kTiny,   kR0},
        {"rotation exactly 100 steps",      0, 4, {1, 0, 0, 0, 0, -r100},   kH0,   kH0,           kR0},
        {"rotation just below",             0, 4, {1, 0, 0, std::nextafter(r100, 0.0), 0, 0},
                                                                            kH0,   kH0,           kR0 * kHundredth},
        {"lengths, not components",         0, 7, {6e-6, 6e-6, 6e-6, 6e-10, 6e-10, 6e-10},
                                                                            kH0,   kH0,           kR0},
        {"both below",                      0, 7, {0, 0, 0, 8e-10, 0, 0},   kH0,   kH0 * kTiny,   kR0 * kHundredth},
        {"large increments, SI",            0, 12, {1e-3, 0, 0, 0, 1e-3, 0}, kH0Si, kH0Si,        kR0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double h = c.h0, r = kR0;
        STEPADJ(c.duinc, h, r, c.kplain, c.itcap);
        EXPECT_EQ(h, c.hstep);
        EXPECT_EQ(r, c.rstep);
    }
}

} // namespace
} // namespace pc
