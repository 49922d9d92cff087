// One deck, three unit systems, one answer: a single pile under a lateral load, in a layer of
// each soil code, written in English units, as its exact SI copy and with the English numbers
// read with generic labels (IUNITS 3, which converts as the English system). The copies come to
// the same answer, and their first iteration, which starts from the curves at a vanishing
// deflection, agrees too. The elastic subgrade follows the beam on an
// elastic foundation in each system.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

// Exact factors from the English units to SI.
constexpr double kKn = 0.0044482216152605; // kN per lb
constexpr double kM = 0.0254;              // m per in
constexpr double kFt = 0.3048;             // m per ft
constexpr double kPsi = kKn / (kM * kM);   // kPa per psi
constexpr double kPsf = kKn / (kFt * kFt); // kPa per psf
constexpr double kPcf = kKn / (kFt * kFt * kFt);
constexpr double kPci = kKn / (kM * kM * kM);

// A soil layer's ten values in English units, by position: unit weight (pcf), strength (psf; psi
// for the rock codes 6 and 9), friction angle, k (pci), rock modulus (psi), e50 (krm for 9), RQD
// (J for 13 and 14), side friction and tip resistance (psf), unused.
struct SoilRow {
    int code;
    std::vector<double> values;
};

const std::vector<SoilRow> kSoils = {
    {1, {50, 500, 0, 0, 0, 0.01, 0, 0, 0, 0}},
    {2, {60, 2000, 0, 500, 0, 0.005, 0, 0, 0, 0}},
    {3, {120, 2000, 0, 0, 0, 0.005, 0, 0, 0, 0}},
    {4, {60, 0, 34, 60, 0, 0, 0, 0, 0, 0}},
    {5, {60, 0, 34, 60, 0, 0, 0, 0, 0, 0}},
    {6, {150, 1000, 0, 0, 0, 0, 0, 0, 0, 0}},
    {7, {60, 200, 30, 100, 0, 0.01, 0, 0, 0, 0}},
    {8, {60, 0, 34, 60, 0, 0, 0, 0, 0, 0}},
    {9, {140, 1000, 0, 0, 100000, 0.0005, 50, 0, 0, 0}},
    {10, {120, 2000, 0, 1000, 0, 0.005, 0, 0, 0, 0}},
    {11, {60, 0, 30, 0, 0, 0, 0, 0, 0, 0}},
    {12, {60, 2000, 0, 100, 0, 0, 0, 0, 0, 0}},
    {13, {50, 500, 0, 0, 0, 0.01, 0.25, 0, 0, 0}},
    {14, {50, 500, 0, 100, 0, 0.01, 0.5, 0, 0, 0}},
};

// A number as the deck writes it: enough digits that the SI copy is the English value converted.
std::string num(double v) {
    if (v == 0.0) return "0.0";
    char b[32];
    std::snprintf(b, sizeof b, "%.12G", v);
    return b;
}

// The deck of the copy in the given system: the plane model, one fixed-head 16 in steel pipe of
// 60 ft in 100 segments, its ground `ground` ft below its head, a user load-settlement curve, 20
// kips across it, a pile tolerance of 1e-8 in (the English number in the generic copy).
std::string deck(int units, const SoilRow& soil, double ground = 3.0) {
    const bool si = units == 2;
    const double L = si ? kFt : 1.0;   // ft
    const double I = si ? kM : 1.0;    // in
    const double F = si ? kKn : 1.0;   // lb
    const double MM = si ? 25.4 : 1.0; // in, as mm
    const double S = si ? kPsi : 1.0;  // psi
    const bool user_py = soil.code == 5;
    std::ostringstream d;
    d << "UNITS " << units << " SOIL CODE " << soil.code << "\nONE PILE\nCONTROL\n"
      << units << " 2 0 0 " << (user_py ? 1 : 0) << " 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0\nCAP\n"
      << num(12 * L) << ' ' << num(6 * L) << ' ' << num(3 * L) << " 0.0 0.0 0\n"
      << "LOAD CASES\n1 0 0 1 0\n0 0 0 1 100 100 100\n1E-05 " << num(1e-8 * I) << " 1.0 0.01\n"
      << "LATERAL\n0 0 0 0 0 0 0 0\n1 1 1.0 0 0.0 0.0 0 0 0 0 0\n0\n";
    for (int k = 0; k < 25; ++k)
        d << (k == 0 ? "1" : " 1");
    d << "\n1\n0.0 " << num(20000 * F) << " 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n"
      << "LOAD COMBINATIONS\n0 0 0 1 0\nSETS OF DISTRIBUTED LOAD\n0\nSETS OF SOIL MOVEMENT\n0\n"
      << "PILE TABLE\n1\n2 1 1 " << (user_py ? -1 : 0) << " 1 0 1\n0.0 " << num(3 * L)
      << " 1.0 1.0 1.0\n0.0 0.0 0.0 " << num(ground * L) << '\n'
      << "PILE PROPERTIES\n1\n1 1\n100 " << num(60 * L) << " 1\n0.0 " << num(60 * L) << " 1\n"
      << "CROSS SECTIONS\n1\n1 1 1 0\nPIPE\n"
      << num(16 * MM) << ' ' << num(15 * MM) << " 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << num(11.2e6 * S) << ' ' << num(24.35 * MM * MM) << ' ' << num(731.9 * MM * MM * MM * MM)
      << ' ' << num(731.9 * MM * MM * MM * MM) << " 0.0 " << num(1.639e10 * F * I * I) << ' '
      << num(4.326e6 * F * I) << ' ' << num(2.63e5 * F) << ' ' << num(29.0e6 * S) << " 0.0\n"
      << num(50.27 * MM) << " 0 " << num(4.326e6 * F * I) << ' ' << num(2.63e5 * F) << " 0\n"
      << "12 0 " << num(0.5 * MM) << " 1 0 0\nNONE\n"
      << "SOIL LAYERS\n1\n1 " << soil.code << "\n0.0 " << num(80 * L) << "\n2 10\n";
    const bool rock = soil.code == 6 || soil.code == 9;
    const double to_si[10] = {kPcf, rock ? kPsi : kPsf, 1, kPci, kPsi, 1, 1, kPsf, kPsf, 1};
    std::string record;
    for (int m = 0; m < 10; ++m)
        record += (m == 0 ? "" : " ") + num(soil.values[m] * (si ? to_si[m] : 1.0));
    d << record << '\n' << record << '\n';
    if (user_py) {
        // One set of two curves, p (lb/in) and y (in): none at the top of the soil, at 100 ft
        // 2000 lb/in times a sand-like shape.
        d << "INPUT P-Y CURVES\n1\n1 2\n";
        for (const double scale : {0.0, 2000.0}) {
            d << num(scale == 0.0 ? 0.0 : 100 * L) << "\n4\n";
            const double points[4][2] = {{0.0, 0.0}, {0.1, 0.4}, {1.0, 0.9}, {10.0, 1.0}};
            for (const auto& pt : points)
                d << num(pt[1] * scale * F / I) << ' ' << num(pt[0] * I) << '\n';
        }
    }
    d << "REPRESENTATIVE PILES LS\n1\n1\nUSER LS CURVES\n1\n1 3\n"
      << num(-1.0e6 * F) << ' ' << num(-1.0 * I) << "\n0.0 0.0\n"
      << num(1.0e6 * F) << ' ' << num(1.0 * I) << '\n'
      << "MOMENT-CURVATURE SETS\n0\nMC CURVES\n1\n1 0\nKEY POINTS\n1\n1 0\n";
    return d.str();
}

class UnitSystems : public test::RunFixture {
  protected:
    // The cap's displacement after each iteration of the run of the deck (horizontal and
    // rotation), from the iteration trace; empty when the run did not complete.
    std::vector<std::pair<double, double>> iterates(const std::string& text) {
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", text);
        std::vector<std::pair<double, double>> out;
        if (run_entry(1) != 0) return out;
        for (const std::string& line : test::lines_of(file("run.iter"))) {
            if (!line.starts_with("DV ")) continue;
            std::istringstream in(line.substr(3));
            double v = 0.0, h = 0.0, r = 0.0;
            in >> v >> h >> r;
            out.emplace_back(h, r);
        }
        return out;
    }
};

// Relative difference of a against b.
double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST_F(UnitSystems, EverySoilCodeGivesOneAnswerInTheThreeSystems) {
    for (const SoilRow& soil : kSoils) {
        SCOPED_TRACE("soil code " + std::to_string(soil.code));
        const auto english = iterates(deck(1, soil));
        const auto si = iterates(deck(2, soil));
        const auto generic = iterates(deck(3, soil));
        ASSERT_FALSE(english.empty());
        ASSERT_FALSE(si.empty());
        ASSERT_FALSE(generic.empty());
        const auto& last = english.back();
        EXPECT_TRUE(std::isfinite(last.first) && last.first > 0.0) << last.first;
        // The first iteration starts from the curves at a vanishing deflection. Its tangent comes
        // from central differences whose steps are single-precision constants of each system
        // (2.54E-7 m and 1.0E-5 in, 8e-8 apart), and a slowly closing cap may close one
        // iteration apart in two copies: both agree to 1e-6.
        const auto agree = [&](const char* which, std::pair<double, double> a,
                               std::pair<double, double> b, std::pair<double, double> e) {
            SCOPED_TRACE(which);
            EXPECT_LT(rel(a.first / kM, e.first), 1e-6);
            EXPECT_LT(rel(a.second, e.second), 1e-6);
            EXPECT_LT(rel(b.first, e.first), 1e-6);
            EXPECT_LT(rel(b.second, e.second), 1e-6);
        };
        agree("first iteration", si.front(), generic.front(), english.front());
        agree("the answer", si.back(), generic.back(), english.back());
    }
}

// Ground 10 ft above the head, so that every node has soil: a long pile on an elastic subgrade
// (Es 100 pci on a 16 in width, k = 1600 psi) with a free head under 20 kips moves 2 H beta / k
// and turns 2 H beta^2 / k, beta = (k / 4 EI)^(1/4), in each system within the finite
// differences of 100 segments (0.2 and 0.4 per cent here).
TEST_F(UnitSystems, AnElasticSubgradeFollowsTheBeamOnAnElasticFoundation) {
    const SoilRow subgrade{12, {60, 0, 0, 100, 0, 0, 0, 0, 0, 0}};
    for (const int units : {1, 2, 3}) {
        SCOPED_TRACE(units);
        const bool si = units == 2;
        const double k = 100.0 * 16.0 * (si ? kPsi : 1.0);
        const double ei = 29.0e6 * 731.9 * (si ? kKn * kM * kM : 1.0);
        const double h = 20000.0 * (si ? kKn : 1.0);
        const double beta = std::pow(k / (4.0 * ei), 0.25);
        const auto it = iterates(deck(units, subgrade, -10.0));
        ASSERT_FALSE(it.empty());
        EXPECT_NEAR(it.back().first / (2.0 * h * beta / k), 1.0, 0.005);
        EXPECT_NEAR(-it.back().second / (2.0 * h * beta * beta / k), 1.0, 0.005);
    }
}

} // namespace
} // namespace pc
