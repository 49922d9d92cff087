// The soil echo: the layer table and the profiles by soil code, Table F against golden files
// (layout exact, numbers within a tolerance; PILECAP_UPDATE_GOLDEN=1 rewrites them), the stop on
// a status from the resistance estimate, and a whole run of the plane example.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"
#include "input/input.hpp"
#include "run/run.hpp"
#include "soil/soil.hpp"
#include "tests/golden.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = std::numbers::pi;

// Values of one end of an input layer, columns 1 to 9 in input order, internal units.
using Row = std::vector<double>;

struct InLayer {
    int code;
    double top, bot;
    Row t, b;
};

// A pile: head X, property (type and length set in the property table), load-settlement curve.
struct InPile {
    double x;
    int prop;
    int ls;
};

class EchoSoil : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        CONSTS.PI = kPi;
        CONSTS.EPS6 = 1e-6;
        open_memory(kChEcho);
        open_memory(kChResults);
        open_memory(kChLog);
    }
    static void units(int iunits, int kips = 0) {
        CONTRL.IUNITS = iunits;
        CONTRL.IKIPS = kips;
        UNITLB(iunits == 1 ? 1 : iunits == 2 ? -1 : 0, kips);
    }
    static void layers(const std::vector<InLayer>& ls) {
        auto& f = TABLEF;
        f.NLAYIN = static_cast<int>(ls.size());
        for (int i = 1; i <= f.NLAYIN; ++i) {
            const InLayer& l = ls[static_cast<std::size_t>(i - 1)];
            f.LYISOL(i) = l.code;
            f.LYTOP(i) = l.top;
            f.LYBOT(i) = l.bot;
            for (int m = 1; m <= 9; ++m) {
                f.LYPROP(i, 1, m) = l.t[static_cast<std::size_t>(m - 1)];
                f.LYPROP(i, 2, m) = l.b[static_cast<std::size_t>(m - 1)];
            }
        }
    }
    // Properties: (type, length) of each; then the piles.
    static void piles(const std::vector<std::pair<int, double>>& props,
                      const std::vector<InPile>& ps,
                      double xcaptp) {
        for (std::size_t b = 0; b < props.size(); ++b) {
            PPROPS.IPTYPE(static_cast<int>(b) + 1) = props[b].first;
            PPROPS.PLENG(static_cast<int>(b) + 1) = props[b].second;
        }
        PILES.NPILE = static_cast<int>(ps.size());
        for (int p = 1; p <= PILES.NPILE; ++p) {
            const InPile& q = ps[static_cast<std::size_t>(p - 1)];
            PILES.PCORX(p) = q.x;
            PILES.IPPROP(p) = q.prop;
            PILES.ILSCRV(p) = q.ls;
        }
        PILES.XCAPTP = xcaptp;
    }
};

// An estimator that behaves as the real one where the profile holds a value, and otherwise
// gives distinct numbers for each end, kind of pile and soil code.
void fake_unitres(int code,
                  double x,
                  int& iside,
                  double& sdrv,
                  double& sdrl,
                  int& itip,
                  double& tdrv,
                  double& tdrl,
                  int& status) {
    iside = itip = 0;
    sdrv = sdrl = tdrv = tdrl = 0.0;
    const double fs = SOILFMX(x, status);
    if (status != 0) return;
    const double qt = SOILTIP(x, status);
    if (status != 0) return;
    const double base = 0.1 * code + x * 1e-3;
    if (fs < 1e-10) {
        iside = 1;
        sdrv = base;
        sdrl = 0.8 * base;
    }
    if (qt < 1e-10) {
        itip = 1;
        tdrv = 10.0 * base;
        tdrl = 5.0 * base;
    }
}

// An estimator that fails (as below the profile) at the bottom of the second layer.
void failing_unitres(int code,
                     double x,
                     int& iside,
                     double& sdrv,
                     double& sdrl,
                     int& itip,
                     double& tdrv,
                     double& tdrl,
                     int& status) {
    fake_unitres(code, x, iside, sdrv, sdrl, itip, tdrv, tdrl, status);
    if (x > LAYERS.LAYTOP(2) + 1e-9) status = 25;
}

void expect_matches_golden(const std::string& name, const std::string& actual) {
    test::expect_golden(actual, "echo-soil-" + name, "echo");
}

std::string echo_of(const UnitResistanceCall& unitres, int& status) {
    axial_hooks().unitres = unitres;
    echo_soil(status);
    return memory_contents(kChEcho);
}

// ---- tables

// Each code keeps the columns its criterion reads and holds 0 in the others; side friction,
// tip resistance and unit weight stay for every code; code 6 has a fixed e50.
TEST_F(EchoSoil, ProfileColumnsBySoilCode) {
    units(1);
    struct Case {
        int code;
        const char* kept; // of c, phi, k, Er, e50, RQD: 1 kept, 0 held at 0, F fixed
    };
    const std::vector<Case> cases = {
        {1, "100010"},  {2, "101010"},  {3, "100010"},  {4, "011000"},
        {5, "000000"},  {6, "1000F0"},  {7, "111010"},  {8, "011000"},
        {9, "100111"},  {10, "101010"}, {11, "000000"}, {12, "111111"},
        {13, "100011"}, {14, "101011"}, {15, "111111"}, {0, "111111"},
    };
    std::vector<InLayer> ls;
    double top = 0.0;
    for (const auto& c : cases) {
        Row t, b;
        for (int m = 1; m <= 9; ++m) {
            t.push_back(m + 0.25);
            b.push_back(m + 0.5);
        }
        ls.push_back({c.code, top, top + 12.0, t, b});
        top += 12.0;
    }
    layers(ls);
    piles({{1, 100.0}}, {{0.0, 1, 1}}, -36.0);
    int status = 0;
    echo_of(fake_unitres, status);
    ASSERT_EQ(status, 0);

    const auto& s = SOILPR;
    EXPECT_EQ(LAYERS.NLAYER, 16);
    EXPECT_EQ(s.NSPPT, 32);
    EXPECT_EQ(s.NSPPTG, 32);
    EXPECT_EQ(PILES.PGRND(2), 36.0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int l = static_cast<int>(i) + 1;
        SCOPED_TRACE("code " + std::to_string(cases[i].code));
        EXPECT_EQ(LAYERS.ISOIL(l), cases[i].code);
        for (int e = 1; e <= 2; ++e) {
            const int n = 2 * l - 2 + e;
            const double off = e == 1 ? 0.25 : 0.5;
            EXPECT_EQ(s.SPDEP(n), 12.0 * (l - 1) + (e == 2 ? 12.0 : 0.0));
            EXPECT_EQ(s.SPDEPG(n), s.SPDEP(n));
            EXPECT_EQ(s.SPGAM(n), 1 + off);
            EXPECT_EQ(s.SPFS(n), 8 + off);
            EXPECT_EQ(s.SPQT(n), 9 + off);
            const double* cols[6] = {&s.SPCOH(n), &s.SPPHI(n), &s.SPK(n),
                                     &s.SPER(n),  &s.SPE50(n), &s.SPRQD(n)};
            const int input_col[6] = {2, 3, 4, 5, 6, 7};
            for (int m = 0; m < 6; ++m) {
                const char k = cases[i].kept[m];
                double want = 0.0;
                if (k == 'F') want = 0.0005;
                if (k == '1') want = input_col[m] + off;
                if (k == '1' && m == 1) want = (3 + off) * kPi / 180.0;
                EXPECT_EQ(*cols[m], want) << "column " << input_col[m];
            }
        }
    }
}

// Layers 1 to 6 in English units with driven piles only (the tip in layer 3): a stiff clay
// with k at the top only, an elastic subgrade with and without its maximum stress, a sand with
// no k, a weak rock and a stiff clay with initial k; the side and tip estimates of the soil.
TEST_F(EchoSoil, GoldenEnglishDrivenPiles) {
    units(1);
    const double g = FROMPCF(120.0), g2 = FROMPCF(62.4);
    layers({
        {2,
         0.0,
         120.0,
         {g, FROMPSF(1000.0), 0, 500.0, 0, 0.007, 0, 0, 0},
         {g, FROMPSF(1400.0), 0, 0.0, 0, 0.0, 0, 0, 0}},
        {12,
         120.0,
         240.0,
         {g2, FROMPSF(2000.0), 30.0, 800.0, 5000.0, 0.002, 40.0, FROMPSF(500.0), 0},
         {g2, FROMPSF(2500.0), 30.0, 1000.0, 6000.0, 0.002, 45.0, FROMPSF(600.0), 0}},
        {12,
         240.0,
         480.0,
         {g2, 0.0, 0, 1200.0, 0, 0, 0, 0, 0},
         {g2, 0.0, 0, 1500.0, 0, 0, 0, 0, 0}},
        {4, 480.0, 720.0, {g2, 0, 34.0, 0.0, 0, 0, 0, 0, 0}, {g2, 0, 36.0, 0.0, 0, 0, 0, 0, 0}},
        {9,
         720.0,
         840.0,
         {g2, 1500.0, 0, 0, 2.0e5, 5e-4, 60.0, FROMPSF(8000.0), FROMPSF(4e4)},
         {g2, 1600.0, 0, 0, 2.2e5, 5e-4, 70.0, FROMPSF(9000.0), FROMPSF(5e4)}},
        {10,
         840.0,
         960.0,
         {g, FROMPSF(3000.0), 0, 0.0, 0, 0.0, 0, 0, 0},
         {g, FROMPSF(3000.0), 0, 900.0, 0, 0.004, 0, 0, 0}},
    });
    piles({{1, 360.0}}, {{0.0, 1, 0}, {0.0, 1, 3}}, -36.0);
    int status = 0;
    const std::string echo = echo_of(&UNITRES, status);
    EXPECT_EQ(status, 0);
    expect_matches_golden("english-driven", echo);
    EXPECT_EQ(PILES.PGRND(3), 36.0);
}

// SI units with driven piles and drilled shafts: every estimated side friction and tip
// resistance shows both estimates of the soil; a silt with no k and no e50; a soft clay; a
// modified soft clay with k at the bottom only; a vuggy limestone (no e50 line); forces in kN.
TEST_F(EchoSoil, GoldenSIBothPileTypes) {
    units(2);
    layers({
        {7,
         1.0,
         6.0,
         {18.0, 20.0, 28.0, 0.0, 0, 0.0, 0, 0.0, 0},
         {18.5, 25.0, 30.0, 0.0, 0, 0.0, 0, 0.0, 0}},
        {1,
         6.0,
         14.0,
         {9.0, 15.0, 0, 0, 0, 0.02, 0, 30.0, 0},
         {9.5, 30.0, 0, 0, 0, 0.01, 0, 0.0, 0}},
        {14,
         14.0,
         20.0,
         {10.0, 60.0, 0, 0.0, 0, 0.005, 0.5, 40.0, 800.0},
         {10.0, 70.0, 0, 90000.0, 0, 0.005, 0.5, 45.0, 900.0}},
        {6,
         20.0,
         25.0,
         {12.0, 3000.0, 0, 0, 0, 0.003, 0, 100.0, 0.0},
         {12.0, 3500.0, 0, 0, 0, 0.0, 0, 110.0, 0.0}},
    });
    piles({{1, 15.0}, {2, 12.0}}, {{1.0, 1, 0}, {1.0, 2, 0}, {1.0, 2, 0}}, 0.5);
    int status = 0;
    const std::string echo = echo_of(&UNITRES, status);
    EXPECT_EQ(status, 0);
    expect_matches_golden("si-both-pile-types", echo);
    EXPECT_EQ(PILES.PGRND(4), 0.5);
}

TEST_F(EchoSoil, GoldenNoLayers) {
    units(1);
    piles({{1, 360.0}}, {{0.0, 1, 0}}, -36.0);
    int status = 0;
    const std::string echo = echo_of(fake_unitres, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(LAYERS.NLAYER, 0);
    EXPECT_EQ(SOILPR.NSPPT, 0);
    EXPECT_EQ(PILES.PGRND(2), 36.0);
    EXPECT_EQ(echo, "\n\n\n     * TABLE F *   SOIL DATA\n\n       NO SOIL LAYERS DEFINED\n");
    expect_matches_golden("no-layers", echo);
}

// Estimates only when some pile asks for a generated load-settlement curve; a generic unit
// system prints without kips; ten or more layers print their count in full.
TEST_F(EchoSoil, NoEstimateWithoutGeneratedCurvesAndManyLayers) {
    units(3);
    std::vector<InLayer> ls;
    for (int i = 0; i < 12; ++i)
        ls.push_back({4,
                      10.0 * i,
                      10.0 * (i + 1),
                      {1.0, 0, 30.0, 5.0, 0, 0, 0, 0, 0},
                      {1.0, 0, 30.0, 5.0, 0, 0, 0, 0, 0}});
    layers(ls);
    piles({{1, 200.0}}, {{0.0, 1, 2}}, 0.0);
    int status = 0;
    const std::string echo = echo_of(fake_unitres, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(echo.find("\n          12 LAYER(S) OF SOIL\n"), std::string::npos);
    EXPECT_EQ(echo.find(" (P)"), std::string::npos);
    EXPECT_EQ(echo.find(" (R)"), std::string::npos);
    EXPECT_EQ(echo.find("Notes"), std::string::npos);
    EXPECT_NE(echo.find("         ULTIMATE UNIT SIDE FRICTION   (  F/ L**2)        0.00000"),
              std::string::npos);
}

// A status from the resistance estimate stops Table F where it is; the run's echo step returns it.
TEST_F(EchoSoil, StatusFromTheEstimateStopsTheTable) {
    units(1);
    layers(
        {{1, 0.0, 120.0, {0.06, 5.0, 0, 0, 0, 0.01, 0, 0, 0}, {0.06, 5.0, 0, 0, 0, 0.01, 0, 0, 0}},
         {1,
          120.0,
          240.0,
          {0.06, 5.0, 0, 0, 0, 0.01, 0, 0, 0},
          {0.06, 5.0, 0, 0, 0, 0.01, 0, 0, 0}}});
    piles({{1, 200.0}}, {{0.0, 1, 0}}, 0.0);
    int status = 0;
    const std::string echo = echo_of(failing_unitres, status);
    EXPECT_EQ(status, 25);
    const auto l = test::lines_of(echo);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back().substr(0, 40), "         STRAIN AT 50% STRESS           ");
    EXPECT_NE(echo.find("         LAYER  2"), std::string::npos);
    EXPECT_EQ(echo.find("Notes"), std::string::npos);

    open_memory(kChEcho);
    status = 7;
    echo_soil(status);
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(memory_contents(kChEcho).empty());
}

// The plane example through the whole run: Table F in the echo file, the tables from the
// converted input (feet to inches, pcf to pci).
TEST_F(EchoSoil, PlaneExampleRun) {
    close_all_channels();
    test::write_file(dir() / "input.dat",
                     test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat"));
    test::write_names_file(test::default_run_names());
    EXPECT_EQ(run_entry(1), kStatusOk);
    EXPECT_EQ(LAYERS.NLAYER, 2);
    EXPECT_EQ(LAYERS.LAYBOT(2), 960.0);
    EXPECT_EQ(SOILPR.SPDEP(3), 180.0);
    EXPECT_DOUBLE_EQ(SOILPR.SPGAM(1), 50.0 / 1728.0);
    const std::string echo = file("run.echo");
    EXPECT_NE(echo.find("     * TABLE F *   SOIL DATA\n"), std::string::npos);
    EXPECT_NE(echo.find("         THE SOIL IS A SAND\n"), std::string::npos);
    EXPECT_NE(echo.find("           2 LAYER(S) OF SOIL\n"), std::string::npos);
}

} // namespace
} // namespace pc
