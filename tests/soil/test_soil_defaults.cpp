// Default soil parameters: the clay step tables, k of sand and of c-phi soils, and the choice
// of rule by soil code.
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "soil/soil.hpp"

namespace pc {
namespace {

constexpr double kPi = std::numbers::pi;
double rad(double deg) { return deg * kPi / 180.0; }

constexpr int kEnglish = 1;
constexpr int kSI = 2;
constexpr int kGeneric = 3;
constexpr double kUntouched = -7.0; // what a result argument holds when a rule leaves it

// Bounds belong to the class above; classes 3 and 4 of the soft-clay e50 share 0.005; the
// generic unit system gives 0.001 (soft clay) or leaves the value (stiff clay, k of clay).
TEST(SoilDefaults, ClayTablesByStrengthClass) {
    struct Case {
        const char* rule;
        double c;
        int iunits, istatc;
        double expected;
    };
    const double b0 = 3.472222, b1 = 6.944445; // psi
    const double kKpaPerPsf = 6.894757293168 / 144.0;
    const std::vector<Case> cases = {
        {"e50", -1.0, kEnglish, 0, 0.02},
        {"e50", 0.0, kEnglish, 0, 0.02},
        {"e50", 3.47, kEnglish, 0, 0.02},
        {"e50", b0, kEnglish, 0, 0.01},
        {"e50", 2 * b0, kEnglish, 0, 0.005},
        {"e50", 4 * b0, kEnglish, 0, 0.005},
        {"e50", 8 * b0 - 1e-9, kEnglish, 0, 0.005},
        {"e50", 8 * b0, kEnglish, 0, 0.004},
        {"e50", 23.94013, kSI, 0, 0.01},
        {"e50", 23.94, kSI, 0, 0.02},
        // 500, 1000 and 4000 psf in kPa fall in the classes of their English psi.
        {"e50", 500.0 * kKpaPerPsf, kSI, 0, 0.01},
        {"e50", 1000.0 * kKpaPerPsf, kSI, 0, 0.005},
        {"e50", 4000.0 * kKpaPerPsf, kSI, 0, 0.004},
        {"e50", 500.0 / 144.0, kEnglish, 0, 0.01},
        {"e50", 1000.0 / 144.0, kEnglish, 0, 0.005},
        {"e50", 4000.0 / 144.0, kEnglish, 0, 0.004},
        {"e50", 0.0, kGeneric, 0, 0.001},
        {"e50", 500.0, kGeneric, 0, 0.001},
        {"e50", 5.0, 0, 0, 0.001},
        {"e50st", 0.0, kEnglish, 0, 0.011},
        {"e50st", b1, kEnglish, 0, 0.007},
        {"e50st", 2 * b1, kEnglish, 0, 0.005},
        {"e50st", 4 * b1, kEnglish, 0, 0.004},
        {"e50st", 1000.0, kEnglish, 0, 0.004},
        {"e50st", 47.88026 * 2, kSI, 0, 0.005},
        {"e50st", 5.0, kGeneric, 0, kUntouched},
        {"k", 0.0, kEnglish, 1, 250.0},
        {"k", -5.0, kEnglish, 0, 100.0},
        {"k", b1, kEnglish, 1, 500.0},
        {"k", b1 - 1e-6, kEnglish, 1, 250.0},
        {"k", 2 * b1, kEnglish, 0, 400.0},
        {"k", 4 * b1, kEnglish, 1, 2000.0},
        {"k", 100.0, kSI, 0, 108578.84375},
        {"k", 100.0, kSI, 1, 271447.125},
        {"k", 10.0, kSI, 1, 67861.78125},
        {"k", 500.0, kSI, 0, 217157.6875},
        {"k", 50.0, kSI, 1, 135723.5625},
        {"k", 5.0, kGeneric, 1, kUntouched},
        {"k", 5.0, kEnglish, 2, kUntouched},
        {"k", 5.0, kEnglish, -1, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " c=" + std::to_string(c.c) + " units " +
                     std::to_string(c.iunits) + " istatc " + std::to_string(c.istatc));
        double v = kUntouched;
        if (std::string(c.rule) == "e50")
            DEFE50(c.c, v, c.iunits);
        else if (std::string(c.rule) == "e50st")
            DEFE50ST(c.c, v, c.iunits);
        else
            DEFKCLAY(c.c, v, c.iunits, c.istatc);
        EXPECT_EQ(v, c.expected);
    }
}

// Above the water table when the unit weight exceeds the threshold (at the threshold:
// submerged); the polynomial holds up to 45 degrees inclusive; SI values scale by 271.44714.
TEST(SoilDefaults, SandModulusByFrictionAngleAndWaterTable) {
    struct Case {
        double deg, gam;
        int iunits;
        double expected, tol;
    };
    const double poly_above_30 = 0.4168 * 900 - 8.1254 * 30 - 83.664;                      // 47.69
    const double poly_sub_30 = 0.0166 * 27000 - 1.55262 * 900 + 58.42955 * 30 - 769.18353; // 34.54
    const std::vector<Case> cases = {
        {30.0, 0.05, kEnglish, 47.694, 1e-9},
        {30.0, 0.04, kEnglish, 34.54497, 1e-9},
        {30.0, 0.045, kEnglish, 34.54497, 1e-9},
        {30.0, 0.0450001, kEnglish, 47.694, 1e-9},
        {20.0, 0.05, kEnglish, 10.206787 * 20 / 27.6423, 1e-12},
        {20.0, 0.0, kEnglish, 10.206726 * 20 / 27.6423, 1e-12},
        {27.6423, 0.05, kEnglish, 0.4168 * 27.6423 * 27.6423 - 8.1254 * 27.6423 - 83.664, 1e-9},
        {45.0, 0.05, kEnglish, 394.713, 1e-9},
        {45.0, 0.03, kEnglish, 228.76572, 1e-9},
        {45.1, 0.05, kEnglish, 394.71298, 0.0},
        {50.0, 0.03, kEnglish, 228.76556, 0.0},
        {30.0, 13.0, kSI, poly_above_30 * 271.44714, 1e-6},
        // The SI water table is 0.045 pci in kN/m^3, 12.21512: 12.2151 is submerged, 12.2152
        // and 12.225 (77.8 pcf) above it, as in English.
        {30.0, 12.2151, kSI, poly_sub_30 * 271.44714, 1e-6},
        {30.0, 12.2152, kSI, poly_above_30 * 271.44714, 1e-6},
        {30.0, 12.225, kSI, poly_above_30 * 271.44714, 1e-6},
        {50.0, 13.0, kSI, 107143.71, 0.0},
        {50.0, 10.0, kSI, 62097.7578, 0.0},
        {30.0, 0.05, kGeneric, kUntouched, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.deg) + " deg, gamma " + std::to_string(c.gam) + ", units " +
                     std::to_string(c.iunits));
        double k = kUntouched;
        DEFKSAND(rad(c.deg), c.gam, k, c.iunits);
        EXPECT_NEAR(k, c.expected, c.tol);
    }
}

TEST(SoilDefaults, CPhiModulusIsClayPartPlusSandPart) {
    struct Case {
        double c, deg, gam;
        int iunits, istatc;
        double k_in, expected;
    };
    const std::vector<Case> cases = {
        {10.0, 33.0, 0.05, kEnglish, 1, 0.0, 590.0},
        {10.0, 33.0, 0.05, kEnglish, 0, 0.0, 290.0},
        {10.0, 30.0, 0.05, kEnglish, 1, 0.0, 525.0}, // 30 degrees: the first sand class
        {10.0, 36.0, 0.05, kEnglish, 1, 0.0, 590.0}, // 36 degrees: the second
        {10.0, 36.5, 0.05, kEnglish, 1, 0.0, 725.0},
        {0.0, 40.0, 0.045, kEnglish, 1, 0.0, 375.0}, // submerged: 125
        {0.0, 25.0, 0.01, kEnglish, 0, 0.0, 120.0},  // 100 + 20
        {10.0, 33.0, 0.05, kEnglish, 2, 7.0, 97.0},  // no clay rule: sand part on the input
        {100.0, 33.0, 13.0, kSI, 1, 0.0, 271447.125 + 24430.24},
        {100.0, 40.0, 12.0, kSI, 0, 0.0, 108578.84375 + 33930.898},
        {10.0, 33.0, 0.05, kGeneric, 1, 7.0, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.c) + " psi, " + std::to_string(c.deg) + " deg, istatc " +
                     std::to_string(c.istatc));
        double k = c.k_in;
        DEFKCPHI(rad(c.deg), c.c, c.gam, k, c.iunits, c.istatc);
        EXPECT_DOUBLE_EQ(k, c.expected);
    }
}

// The estimates by soil code for a point of the soil table: the static and cyclic k, the e50,
// and the flags that a default was called for.
TEST(SoilDefaults, DefaultsBySoilCode) {
    struct KCase {
        int code;
        double k;
        double ks, kc;
        int kdef, kboth;
    };
    const double c = 10.0, phi = rad(33.0), gam = 0.05; // English
    const double sand = 0.4168 * 33 * 33 - 8.1254 * 33 - 83.664;
    const std::vector<KCase> kcases = {
        {2, 300.0, 300.0, 300.0, 0, 0}, {1, 0.0, 0.0, 0.0, 1, 0},
        {1, -3.0, -3.0, -3.0, 1, 0},    {2, 0.0, 500.0, 200.0, 1, 1},
        {10, 0.0, 500.0, 200.0, 1, 1},  {14, -1.0, 500.0, 200.0, 1, 1},
        {7, 0.0, 590.0, 290.0, 1, 1},   {4, 0.0, sand, 0.0, 1, 0},
        {8, 0.0, sand, 0.0, 1, 0},      {3, 0.0, 0.0, 0.0, 1, 0},
        {12, 0.0, 0.0, 0.0, 1, 0},      {99, 0.0, 0.0, 0.0, 1, 0},
    };
    for (const auto& k : kcases) {
        SCOPED_TRACE("k, code " + std::to_string(k.code) + ", k " + std::to_string(k.k));
        double ks = -1, kc = -1;
        int kdef = -1, kboth = -1;
        DEFKREP(c, phi, gam, k.k, ks, kc, kEnglish, k.code, kdef, kboth);
        EXPECT_NEAR(ks, k.ks, 1e-9);
        EXPECT_NEAR(kc, k.kc, 1e-9);
        EXPECT_EQ(kdef, k.kdef);
        EXPECT_EQ(kboth, k.kboth);
    }

    struct ECase {
        int code, iunits;
        double c, e50;
        double out;
        int edef;
    };
    const std::vector<ECase> ecases = {
        {7, kEnglish, 5.0, 0.0, 0.01, 1},    {3, kEnglish, 5.0, 0.0, 0.011, 1},
        {12, kEnglish, 5.0, 0.0, 0.0, 1},    {12, kEnglish, 5.0, -0.5, -0.5, 1},
        {1, kEnglish, 5.0, 0.003, 0.003, 0}, {2, kEnglish, 50.0, 0.0, 0.004, 1},
        {13, kEnglish, 1.0, 0.0, 0.02, 1},   {14, kSI, 50.0, 0.0, 0.005, 1},
        {10, kGeneric, 5.0, 0.0, 0.0, 1},    {1, kGeneric, 5.0, 0.0, 0.001, 1},
        {4, kEnglish, 5.0, 0.0, 0.0, 1},
    };
    for (const auto& e : ecases) {
        SCOPED_TRACE("e50, code " + std::to_string(e.code) + ", units " + std::to_string(e.iunits));
        double out = -1;
        int edef = -1;
        DEFE50R(e.c, e.e50, out, e.iunits, e.code, edef);
        EXPECT_EQ(out, e.out);
        EXPECT_EQ(edef, e.edef);
        // DEFE50M applies the same rule in place.
        double m = e.e50;
        DEFE50M(e.c, m, e.code, e.iunits);
        if (e.edef == 1) {
            EXPECT_EQ(m, e.out);
        }
    }
    double m = 0.123;
    DEFE50M(5.0, m, 8, kEnglish);
    EXPECT_EQ(m, 0.123);
    DEFE50M(5.0, m, 1, kEnglish);
    EXPECT_EQ(m, 0.01);
}

} // namespace
} // namespace pc
