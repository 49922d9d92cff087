// The printed p-y curves: the refusal of every request that cannot be built, with its reason,
// the curve at the cap level, a depth on a layer boundary, the companion lines of the plot file
// and a failed soil lookup.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "tests/soil/curve_file.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

const std::string b9(9, ' ');

// Soft clay 12..240 in, user p-y curves 240..360 in, soft clay 360..600 in. Pile 1 (head and
// ground line at X = 0, 600 in long); pile 2 the same with user p-y curves; pile 3 with its
// head 60 in below the ground line (X = 60), 480 in long; pile 4 as long, with its head 60 in
// above the ground line (X = -60). Cap 36 in thick and 120 in wide.
class PrintedCurves : public test::PyModel {
  protected:
    void SetUp() override {
        PyModel::SetUp();
        for (const int ch : {kChEcho, kChPlot, kChLog, kChResults})
            open_memory(ch);
        english_labels();
        layers({{1, 12.0, 240.0, 10.0, 0.04, 0.005},
                {5, 240.0, 360.0},
                {1, 360.0, 600.0, 10.0, 0.04, 0.005}});
        TABLEF.NLAYIN = 3;

        auto& pp = PPROPS;
        TABLEE.NPPROP = 2;
        for (int b = 1; b <= 3; ++b) {
            pp.PLENG(b) = b == 1 ? 600.0 : (b == 2 ? 480.0 : 1.0);
            pp.NSEGP(b) = b == 1 ? 25 : (b == 2 ? 20 : 1);
            pp.NPSEC(b) = 1;
            PSECT.SECTOP(b, 1) = 0.0;
            PSECT.SECBOT(b, 1) = pp.PLENG(b);
            PSECT.DIAMT(b, 1) = PSECT.DIAMB(b, 1) = 24.0;
        }
        set_section_sentinels(3);
        CONTRL.IPYUSR = 1;
        pile(1, 0.0);
        pile(2, 0.0);
        PILES.IPYCRV(2) = 1;
        pile(3, 60.0, -60.0);
        PILES.IPPROP(3) = 2;
        pile(4, -60.0, 60.0);
        PILES.IPPROP(4) = 2;
        for (int p = 1; p <= 4; ++p)
            discretise(p);
        CAPDAT.CAPTHK = 36.0;
        CAPDAT.CAPWID = 120.0;
        CONTRL.IPYPRT = 1;
        SOLFLG.KPYSTO = 0;
    }

    struct Request {
        int pile;
        double depth;
        int ny = 0; // deflections given, 0 the criterion's list
        std::array<double, 2> y{};
    };
    void requests(const std::vector<Request>& rs) {
        auto& q = PYPRNT;
        q.NPYPRT = static_cast<int>(rs.size());
        for (int i = 1; i <= q.NPYPRT; ++i) {
            const Request& r = rs[static_cast<std::size_t>(i - 1)];
            q.KPYPIL(i) = r.pile;
            q.PYPDEP(i) = r.depth;
            q.PYPNY(i) = r.ny;
            for (int k = 1; k <= q.PYPNY(i); ++k)
                q.PYPYV(i, k) = r.y[static_cast<std::size_t>(k - 1)];
        }
    }
    int print() {
        int status = 0;
        PYPRINT(status);
        close_channel(kChEcho);
        close_channel(kChPlot);
        echo = test::lines_of(memory_contents(kChEcho));
        plot = test::lines_of(memory_contents(kChPlot));
        return status;
    }
    static std::vector<std::string> heading(int n) {
        return {"", "", "     * GENERATED P-Y CURVES *", "",
                "     NUMBER OF CURVES  :" + std::string(4, ' ') + std::to_string(n)};
    }
    static std::vector<std::string> numbered(int i, int p) {
        return {"",
                "",
                b9 + "CURVE NUMBER              =    " + std::to_string(i),
                "",
                b9 + "PILE VARNO NUMBER         =    " + std::to_string(p),
                ""};
    }
    // Index of the first echo line equal to text, from `from` on.
    std::size_t find(const std::string& text, std::size_t from = 0) const {
        for (std::size_t k = from; k < echo.size(); ++k)
            if (echo[k] == text) return k;
        ADD_FAILURE() << "no echo line \"" << text << "\"";
        return echo.size();
    }

    std::vector<std::string> echo, plot;
};

// One request each: the reason on the echo, a companion line with no points on the plot file.
TEST_F(PrintedCurves, RefusalsWithTheirReasons) {
    const std::string depth = b9 + "CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ";
    const std::string depth5 = b9 + "CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ";
    struct Case {
        const char* what;
        int icapop;
        Request req;
        std::vector<std::string> reason;
    };
    const std::vector<Case> cases = {
        {"at the ground line",
         0,
         {4, 0.0},
         {depth + "      0.00 FT,",
          b9 + "IS ABOVE OR EQUAL TO THE SOIL GROUND FOR REQUIRED PILE,       0.00 FT"}},
        {"within 1e-6 of the ground line",
         0,
         {4, 1e-7},
         {depth + "      0.00 FT,",
          b9 + "IS ABOVE OR EQUAL TO THE SOIL GROUND FOR REQUIRED PILE,       0.00 FT"}},
        {"below the tip",
         0,
         {1, 612.0},
         {depth + "     51.00 FT,", b9 + "IS BELOW TIP OF REQUIRED PILE,      50.00 FT"}},
        {"above the top of the cap",
         1,
         {3, 24.0},
         {depth + "      2.00 FT,", b9 + "IS ABOVE TOP OF PILE CAP,       2.00 FT"}},
        {"above the pile head",
         0,
         {3, 48.0},
         {depth + "      4.00 FT,", b9 + "IS ABOVE TOP OF REQUIRED PILE,       5.00 FT"}},
        {"on the top of layer 1",
         0,
         {1, 12.0},
         {depth + "      1.00 FT,",
          b9 + "IS ABOVE OR EQUAL TO THE DEFINED SOIL TOP,       1.00 FT"}},
        {"on the bottom of the last layer",
         0,
         {1, 600.0},
         {depth5 + "     50.00 FT,",
          b9 + "IS BELOW OR EQUAL TO THE DEFINED SOIL BOTTOM,      50.00 FT"}},
        {"a pile with user p-y curves",
         0,
         {2, 120.0},
         {b9 + "CURVE NOT GENERATED SINCE A USER DEFINED P-Y CURVE",
          b9 + "IS SET FOR THIS PILE (  1)"}},
        {"a layer of user p-y curves",
         0,
         {1, 300.0},
         {depth5 + "     25.00 FT,",
          b9 + "IS WITHIN LAYER   2, WHICH IS SET AS USER DEFINED P-Y CURVES"}},
        {"on the top of the layer of user curves: the layer below the boundary",
         0,
         {1, 240.0},
         {depth5 + "     20.00 FT,",
          b9 + "IS WITHIN LAYER   2, WHICH IS SET AS USER DEFINED P-Y CURVES"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int ch : {kChEcho, kChPlot})
            open_memory(ch);
        CONTRL.ICAPOP = c.icapop;
        const int p = c.req.pile;
        requests({c.req});
        EXPECT_EQ(print(), 0);
        std::vector<std::string> want = heading(1);
        for (const auto& l : numbered(1, p))
            want.push_back(l);
        for (const auto& l : c.reason)
            want.push_back(l);
        EXPECT_EQ(echo, want);
        EXPECT_EQ(plot, (std::vector<std::string>{"     * GENERATED P-Y CURVES *", "         1",
                                                  "    1    " + std::to_string(p) + "    0"}));
    }
}

// With an embedded cap the first request within the cap's thickness is the cap's curve (cap
// width, the curve as the criterion gives it); a second one there is refused. A depth on the
// top of a soft clay layer below the layer of user curves is that layer's curve.
TEST_F(PrintedCurves, CapLevelCurveLayerBoundaryAndCompanionLines) {
    CONTRL.ICAPOP = 1;
    requests({{3, 36.0}, {3, 48.0}, {1, 360.0, 2, {0.3, 1.0}}});
    ASSERT_EQ(print(), 0);

    std::vector<std::string> want = heading(3);
    for (const auto& l :
         std::vector<std::string>{"", "", b9 + "CURVE NUMBER              =    1", "",
                                  b9 + "AT PILE CAP LEVEL, DEPTH  =      3.00 FT", "",
                                  b9 + "NUMBER OF POINTS ON CURVE =   17", "",
                                  b9 + "P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA"})
        want.push_back(l);
    ASSERT_GE(echo.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(echo.begin(), echo.begin() + static_cast<long>(want.size())),
              want);
    const std::size_t second = find(b9 + "CURVE NUMBER              =    2");
    const std::vector<std::string> refused = {
        b9 + "CURVE NUMBER              =    2",          "",
        b9 + "AT PILE CAP LEVEL, DEPTH  =      4.00 FT",  "",
        b9 + "CURVE NOT GENERATED SINCE ONLY ONE CURVE ", b9 + "AT PILE CAP LEVEL CAN BE PRINTED "};
    ASSERT_LE(second + refused.size(), echo.size());
    for (std::size_t k = 0; k < refused.size(); ++k)
        EXPECT_EQ(echo[second + k], refused[k]);
    const std::size_t third = find(b9 + "CURVE NUMBER              =    3", second);
    const std::vector<std::string> built = {b9 + "CURVE NUMBER              =    3",           "",
                                            b9 + "PILE VARNO NUMBER         =    1",           "",
                                            b9 + "DEPTH BELOW ORIGIN        =     30.00 FT",   "",
                                            b9 + "NUMBER OF POINTS ON CURVE =    2",           "",
                                            b9 + "P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA"};
    ASSERT_LE(third + built.size(), echo.size());
    for (std::size_t k = 0; k < built.size(); ++k)
        EXPECT_EQ(echo[third + k], built[k]);
    // The parameter block of layer 3: 30 ft below the ground line, its plain depth.
    EXPECT_EQ(echo[third + built.size() + 3].substr(0, 18), std::string(8, ' ') + "     30.00");

    // The plot file: the heading, then per curve its companion line, and for a built curve the
    // criterion's depth record and points (internal units).
    ASSERT_GE(plot.size(), 2u + 1 + 1 + 17 + 1 + 1 + 1 + 2);
    EXPECT_EQ(plot[0], "     * GENERATED P-Y CURVES *");
    EXPECT_EQ(plot[1], "         3");
    EXPECT_EQ(plot[2], "    1    3   17");
    const test::SoftClayCurve cap{10.0, 0.04, 120.0, 36.0, 0.005};
    for (int k = 1; k <= 17; ++k) {
        const auto v = test::numbers(plot[3 + static_cast<std::size_t>(k)]);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[1], cap.stat(v[0]), 1e-7 * cap.pu()) << k;
    }
    EXPECT_NEAR(test::numbers(plot[20])[0], 1.2 * 8.0 * cap.y50(), 1e-7);
    EXPECT_EQ(plot[21], "    2    3    0");
    EXPECT_EQ(plot[22], "    3    1    2");
    const test::SoftClayCurve deep{10.0, 0.04, 24.0, 360.0, 0.005};
    ASSERT_EQ(plot.size(), 26u);
    for (std::size_t k = 24; k < 26; ++k) {
        const auto v = test::numbers(plot[k]);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v[0], k == 24 ? 0.3 : 1.0);
        EXPECT_NEAR(v[1], deep.stat(v[0]), 1e-7 * deep.pu());
    }

    // Every pile's node tables are as the discretisation left them.
    EXPECT_EQ(PILENODE.ZNODE(3, 1), 60.0);
    EXPECT_EQ(PILENODE.ZNODE(1, 2), 24.0);
    EXPECT_EQ(PILENODE.SNODE(1, 1), 0.0);
    EXPECT_EQ(PILENODE.KLAYND(1, 3), 1);
    EXPECT_EQ(PILENODE.NLAY1(1, 3), 16);
    EXPECT_EQ(SOLFLG.IPYCUR, 3);
    EXPECT_EQ(SOLFLG.NPYPTS, 2);
}

// A failed soil lookup (the unit-weight profile ends at 100 in) sets the status; the requests
// after it still show their headings, without parameters or points.
TEST_F(PrintedCurves, AFailedLookupLeavesTheLaterCurvesWithoutPoints) {
    SOILPR.NSPPTG = 2;
    SOILPR.SPDEPG(2) = 100.0;
    requests({{1, 200.0}, {1, 60.0, 1, {0.5}}});
    EXPECT_EQ(print(), 22);
    const std::size_t second = find(b9 + "CURVE NUMBER              =    2");
    ASSERT_LT(second, echo.size());
    EXPECT_EQ(echo.back(), b9 + "P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA");
    EXPECT_EQ(plot.back(), "    2    1    1");
}

} // namespace
} // namespace pc
