// What every soil criterion shares: each code gives p-y values with its family code and its own
// point layouts on channels 32 and 17; degenerate inputs give finite numbers; all criteria on
// worker threads give the serial results bit for bit, and the two resets of the number of load
// cycles keep their rules there.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

using test::soil_of;

constexpr int kCodes[] = {2, 3, 4, 6, 7, 8, 9, 10, 11, 12};

class Criteria : public test::PyModel {
  protected:
    void one_layer(int code) { pile_in({soil_of(code, 0.0, 600.0)}, 240.0, 24.0); }
    void labels() {
        english_labels();
        ULABEL.UFOR3 = "LBS";
    }
    void curve_mode(int store, std::initializer_list<double> ys) {
        CONTRL.IPYPRT = 1;
        SOLFLG.KPYGEN = 1;
        SOLFLG.KPYSTO = store;
        SOLFLG.IPYCUR = 1;
        SOLFLG.NPYPTS = static_cast<int>(ys.size());
        int k = 1;
        for (const double y : ys) {
            CRVEXP.YEXP(k) = y;
            PYPRNT.PYPYV(1, k) = y;
            ++k;
        }
    }
};

TEST_F(Criteria, EverySoilCodeGivesValuesAndItsFamily) {
    const int family[] = {2, 3, 4, 6, 7, 8, 9, 10, 11, 6};
    for (int c = 0; c < 10; ++c) {
        const int code = kCodes[c];
        SCOPED_TRACE(code);
        one_layer(code);
        ASSERT_EQ(run_pysoil(kPile, 0.1), 0);
        EXPECT_GT(esec(11), 0.0);
        EXPECT_LT(psoil(11), 0.0);
        EXPECT_EQ(psoil(1), 0.0); // on the ground line
        curve_mode(1, {});
        move_node_one(kPile, 120.0);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
        EXPECT_EQ(PYCURVE.KPYFAM, family[c]);
        EXPECT_EQ(PYCURVE.IBELOW, 1);
        EXPECT_GT(PYCURVE.PCURV(17), 0.0);
        CONTRL.IPYPRT = 0;
        SOLFLG.KPYGEN = 0;
        SOLFLG.KPYSTO = 0;
    }
}

// The last printed point of each criterion on channel 32 and on channel 17, in the layouts of
// the criterion, with the resistance the stored curve gives at the same deflection.
TEST_F(Criteria, PrintedPointLayouts) {
    enum Echo { Common, Rock, Liquefied };
    struct Case {
        int code;
        Echo echo;
        const char* plot;
    };
    const Case cases[] = {
        {2, Common, "(1P,2(1X,G15.8))"},     {3, Common, "(1P,2(1X,G15.8))"},
        {4, Common, "(1P,2(1X,G15.8))"},     {10, Common, "(1P,2(1X,G15.8))"},
        {7, Common, "(1P,2(2X,G15.8))"},     {8, Common, "(1P,2(2X,G15.8))"},
        {9, Rock, "(1P,2(2X,G15.8))"},       {6, Common, "(1P,1X,2(G15.8,2X))"},
        {12, Common, "(1P,1X,2(G15.8,2X))"}, {11, Liquefied, "(7X,1P,2G20.8)"},
    };
    labels();
    constexpr int kScratch = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        one_layer(c.code);
        curve_mode(1, {0.05, 0.1});
        move_node_one(kPile, 120.0);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
        const double p = PYCURVE.PCURV(2);
        ASSERT_GT(p, 0.0);

        curve_mode(0, {0.05, 0.1});
        open_memory(kChEcho);
        open_memory(kChPlot);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
        close_channel(kChEcho);
        close_channel(kChPlot);
        const auto echo = test::lines_of(memory_contents(kChEcho));
        const auto plot = test::lines_of(memory_contents(kChPlot));
        ASSERT_FALSE(echo.empty());
        ASSERT_EQ(plot.size(), 3u); // the depth, then the two points
        EXPECT_EQ(plot[0], list_record({120.0}).text);
        EXPECT_EQ(plot[2], Format(c.plot).str({0.1, p}).text);

        std::string expected;
        if (c.echo == Rock) {
            expected = Format("(21X,2E20.3)").str({0.1, p}).text;
        } else {
            open_memory(kScratch);
            WRBLNK(kScratch, c.echo == Liquefied ? 27 : 21);
            WRREAL(kScratch, c.echo == Liquefied ? 14 : 20, 5, 0.1);
            WRREAL(kScratch, 20, 5, p);
            WREOL(kScratch);
            close_channel(kScratch);
            expected = test::lines_of(memory_contents(kScratch)).at(0);
        }
        EXPECT_EQ(echo.back(), expected);
    }
}

// The parameter block of each criterion's printed curve at 120 in (10 ft, z / b = 5): its lines
// up to the first point, exact except the value lines, whose width is checked and which must
// not overflow. English units with pounds.
TEST_F(Criteria, PrintedParameterBlocks) {
    const auto sp = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
    struct Case {
        int code;
        std::vector<std::string> lines; // "#" followed by the width: the value line
    };
    const std::string eq = sp(13) + "EQ. DEPTH =   10.00 FT";
    const std::string dry_head = sp(10) + "DEPTH BELOW GS" + sp(5) + "DIAM" + sp(8) + "C" + sp(7) +
                                 "CAVG" + sp(6) + "GAMMA" + sp(7) + "E50";
    const std::string dry_units =
        sp(16) + "FT" + sp(12) + "IN" + sp(5) + "LBS/FT**2 LBS/FT**2 LBS/FT**3";
    const std::string y38 = sp(38) + "Y" + sp(19) + "P", u38 = sp(38) + "IN" + sp(15) + "LBS/IN";
    const std::string y37 = sp(37) + "Y" + sp(19) + "P", u37 = sp(37) + "IN" + sp(16) + "LBS/IN";
    const std::string api_head = sp(5) + "DEPTH" + sp(6) + "DIAM" + sp(6) + "PHI" + sp(2) +
                                 "GAMMA AVG" + sp(8) + "A" + sp(9) + "B" + sp(5);
    const std::vector<Case> cases = {
        {2,
         {"",
          sp(9) + "DEPTH BELOW GS" + sp(6) + "DIAM" + sp(8) + "C" + sp(9) + "CAVG" + sp(6) +
              "GAMMA" + sp(8) + "E50",
          sp(15) + "FT" + sp(13) + "IN" + sp(5) + "LBS/FT**2  LBS/FT**2  LBS/FT**3", "#79",
          sp(9) + "AS = 0.60," + sp(4) + "AC = 0.30," + sp(4) + "EQ. DEPTH =   10.00 FT", "",
          sp(37) + "Y,IN" + sp(13) + "P,LBS/IN"}},
        {3, {"", dry_head, dry_units, "#77", eq, "", y38, u38}},
        {10, {"", dry_head, dry_units, "#77", eq, "", y38, u38}},
        {8,
         {"", "", api_head + "PCT" + sp(7) + "PCD",
          sp(7) + "FT" + sp(8) + "IN" + sp(12) + "LBS/FT**3", "#80", eq, "", y37, u37}},
        {7,
         {"", "", api_head + "Puc" + sp(7) + "Puf",
          sp(7) + "FT" + sp(8) + "IN" + sp(12) + "LBS/FT**3" + sp(22) + "LBS/IN" + sp(4) + "LBS/IN",
          "#80", eq, "", y37, u37}},
        {9,
         {"", "",
          sp(14) + "DEPTH" + sp(5) + "DIAM" + sp(7) + "C" + sp(8) + " PU " + sp(3) + "GAMMA AVG" +
              sp(6) + "KRM",
          sp(16) + "FT" + sp(7) + "IN" + sp(4) + "LBS/IN**2 LBS/IN    LBS/FT**3", "#72", y37, u37}},
        {6,
         {"", sp(10) + "DEPTH BELOW GS" + sp(5) + "DIAM" + sp(8) + "C",
          sp(16) + "FT" + sp(12) + "IN" + sp(5) + "LBS/IN**2", "#45", y38, u38}},
        {12,
         {"", sp(10) + "DEPTH BELOW GS" + sp(5) + "DIAM" + sp(8) + "ST" + sp(11) + "ES",
          sp(16) + "FT" + sp(12) + "IN" + sp(6) + "LBS/IN**2" + sp(5) + "LBS/IN**3", "#60", "", y38,
          u38}},
        {11,
         {"", sp(9) + "Depth below ground surface       =       10.000 FT",
          sp(9) + "Diameter                         =       24.000 IN",
          sp(9) + "Gamma Avg                        =     51.84000 LBS/FT**3", "#63",
          sp(26) + "         y, IN            p, LBS/IN",
          sp(30) + "------------       -------------"}},
    };
    labels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        one_layer(c.code);
        curve_mode(0, {0.1});
        open_memory(kChEcho);
        move_node_one(kPile, 120.0);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
        close_channel(kChEcho);
        const auto echo = test::lines_of(memory_contents(kChEcho));
        ASSERT_EQ(echo.size(), c.lines.size() + 1);
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            SCOPED_TRACE(k);
            const std::string& want = c.lines[k];
            if (!want.empty() && want[0] == '#') {
                EXPECT_EQ(echo[k].size(), std::stoul(want.substr(1)));
                EXPECT_EQ(echo[k].find('*'), std::string::npos) << echo[k];
            } else {
                EXPECT_EQ(echo[k], want);
            }
        }
    }
}

// Degenerate inputs give finite moduli and reactions at every deflection, and finite, ordered
// default deflections.
TEST_F(Criteria, DegenerateInputsGiveFiniteNumbers) {
    struct Case {
        const char* what;
        std::vector<test::LayerSpec> layers;
        int iunits;
        int node;       // the node to check
        bool zero;      // no resistance and no modulus at that node
        double modulus; // otherwise the modulus at zero deflection
    };
    // An elastic subgrade of no modulus: it resists nothing, and mobilises nothing for the
    // layer below (one of modulus 100 without a maximum stress would have no ultimate
    // resistance, and the layer below would keep its plain depth).
    const test::LayerSpec elastic_top{12, 0.0, 60.0, 0.0, 0.04, 0.0, 0.0, 0.0};
    const std::vector<Case> cases = {
        {"sand, zero friction angle",
         {{4, 0.0, 600.0, 0.0, 0.036, 0.0, 0.0, 90.0, 0.0}},
         1,
         11,
         true,
         0.0},
        {"stiff clay with free water, k 0 in generic units",
         {{2, 0.0, 600.0, 10.0, 0.04, 0.005}},
         3,
         11,
         true,
         0.0},
        {"stiff clay with k, k 0 in generic units",
         {{10, 0.0, 600.0, 12.0, 0.04, 0.007}},
         3,
         11,
         true,
         0.0},
        {"sand, k 0 in generic units",
         {{4, 0.0, 600.0, 0.0, 0.036, 0.0, 0.0, 0.0, 35.0}},
         3,
         11,
         true,
         0.0},
        {"API sand, k 0 in generic units",
         {{8, 0.0, 600.0, 0.0, 0.036, 0.0, 0.0, 0.0, 33.0}},
         3,
         11,
         true,
         0.0},
        {"silt, k 0 in generic units",
         {{7, 0.0, 600.0, 2.0, 0.04, 0.0, 0.0, 0.0, 30.0}},
         3,
         11,
         true,
         0.0},
        // The silt layer's top lies at an equivalent depth of 0 (nothing mobilised above).
        {"silt, c 0 at z 0",
         {elastic_top, {7, 60.0, 600.0, 0.0, 0.04, 0.0, 0.0, 100.0, 30.0}},
         1,
         6,
         true,
         0.0},
        {"weak rock, krm 0",
         {{9, 0.0, 600.0, 1000.0, 0.08, 0.0, 50.0, 0.0, 0.0, 1e5}},
         1,
         11,
         false,
         500.0 * 1e5},
        {"elastic subgrade, Es 0", {{12, 0.0, 600.0, 50.0, 0.08}}, 1, 11, true, 0.0},
    };
    labels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CONTRL.IUNITS = c.iunits;
        CONTRL.ILAYEQ = c.layers.size() > 1 ? 1 : 0;
        CONTRL.IPYPRT = 0;
        SOLFLG.KPYGEN = 0;
        SOLFLG.KPYSTO = 0;
        layers(c.layers);
        property(240.0, 20, 24.0);
        pile(kPile, 0.0);
        discretise(kPile);
        PYPILE.EQDEPTH.fill(0.0);
        for (const double y : {0.0, 1e-15, 1e-3, 0.1, 1.0, 100.0}) {
            SCOPED_TRACE(y);
            ASSERT_EQ(run_pysoil(kPile, y), 0);
            for (int j = 1; j <= 21; ++j) {
                ASSERT_TRUE(std::isfinite(esec(j))) << j;
                ASSERT_TRUE(std::isfinite(psoil(j))) << j;
            }
            if (c.zero) {
                EXPECT_EQ(psoil(c.node), 0.0);
                EXPECT_EQ(esec(c.node), 0.0);
            } else {
                EXPECT_NEAR(-psoil(c.node), c.modulus * y, 1e-9 * c.modulus * y);
                EXPECT_EQ(esec(c.node), c.modulus);
            }
        }
        for (int j = 1; j <= static_cast<int>(c.layers.size()); ++j)
            EXPECT_TRUE(std::isfinite(PYPILE.PUINT(kPile, j))) << j;

        // The default list: finite and ordered, with finite resistances; the printed block
        // holds no undefined number.
        const double x = PILENODE.ZNODE(kPile, c.node);
        curve_mode(1, {});
        move_node_one(kPile, x);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
        for (int k = 1; k <= 17; ++k) {
            ASSERT_TRUE(std::isfinite(PYCURVE.YCURV(k))) << k;
            ASSERT_TRUE(std::isfinite(PYCURVE.PCURV(k))) << k;
            if (k > 1) {
                EXPECT_GE(PYCURVE.YCURV(k), PYCURVE.YCURV(k - 1)) << k;
            }
        }
        EXPECT_GT(PYCURVE.YCURV(17), 0.0);
        curve_mode(0, {0.0, 0.01});
        open_memory(kChEcho);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
        close_channel(kChEcho);
        const std::string echo = memory_contents(kChEcho);
        EXPECT_EQ(echo.find("NaN"), std::string::npos) << echo;
        EXPECT_EQ(echo.find("nan"), std::string::npos) << echo;
        EXPECT_EQ(echo.find("Inf"), std::string::npos) << echo;
        EXPECT_EQ(echo.find("inf"), std::string::npos) << echo;
    }
}

// A profile of every criterion (24 in layers), piles with buried heads and multipliers,
// equivalent depths under cyclic loading: four threads give the serial results bit for bit.
TEST_F(Criteria, ParallelPilesEqualSerialBitForBit) {
    const int codes[] = {2, 3, 4, 7, 8, 10, 9, 6, 12, 11, 1, 13};
    std::vector<test::LayerSpec> specs;
    for (int l = 0; l < 12; ++l)
        specs.push_back(soil_of(codes[l], 24.0 * l, 24.0 * (l + 1)));
    layers(specs);
    property(240.0, 20, 24.0);
    const int n = 120;
    for (int p = 1; p <= n; ++p) {
        const double head = (p % 5) * 6.0;
        pile(p, head, -head);
        PYMULT.PMULT(p) = 1.0 - (p % 4) * 0.1;
        PYMULT.YMULT(p) = 1.0 + (p % 3) * 0.1;
    }
    CONTRL.ILAYEQ = 1;
    CURCAS.ISTATC = 0;
    CURCAS.CYCLES = 5.0;
    set_pile_segments();

    const auto serial = test::expect_parallel_equals_serial(n, 0.001, 12);
    for (int j = 2; j <= 21; ++j)
        EXPECT_LT(serial[1].psoil(j), 0.0) << j; // every layer the pile crosses resists
    EXPECT_EQ(CURCAS.CYCLES, 5.0);
}

// Weak rock raises a number of cycles of exactly 0 to 1; liquefied sand raises any value that
// is not positive. Both on worker threads.
TEST_F(Criteria, CycleResetsKeepTheirRulesOnWorkerThreads) {
    struct Case {
        int code;
        double before, after;
    };
    const Case cases[] = {{9, 0.0, 1.0},   {9, -2.0, -2.0}, {11, 0.0, 1.0},
                          {11, -2.0, 1.0}, {11, 3.0, 3.0},  {4, 0.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.before);
        layers({soil_of(c.code, 0.0, 600.0)});
        property(240.0, 20, 24.0);
        const int n = 32;
        for (int p = 1; p <= n; ++p)
            pile(p, 0.0);
        set_pile_segments();
        CURCAS.CYCLES = c.before;
        std::vector<int> status(n + 1, 0);
#pragma omp parallel for schedule(static) num_threads(4) default(none) shared(status)              \
    firstprivate(n)
        for (int p = 1; p <= n; ++p) {
            PyArray y{}, e{}, s1{}, s2{}, sy{}, ps{};
            y.fill(0.01);
            PILESEG(p, status[p]);
            PYSOIL(1, status[p], p, p, y, e, s1, s2, sy, ps);
        }
        for (int p = 1; p <= n; ++p)
            EXPECT_EQ(status[p], 0) << p;
        EXPECT_EQ(CURCAS.CYCLES, c.after);
    }
}

} // namespace
} // namespace pc
