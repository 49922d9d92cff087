// The input echo up to Table D: heading and options, Table B, Table C, Table D, and what these
// steps leave in the working tables (the cap width, default levels and factors, the pile table
// with the cap pseudo-pile, the current-case variables).
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "echo/echo.hpp"
#include "input/input.hpp"
#include "run/run.hpp"
#include "tests/golden.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = std::numbers::pi;

class EchoLoads : public test::RunFixture {
  protected:
    // Reads and converts a deck of tests/data as a run does, then writes the echo steps of the
    // options, loads and pile table to a memory channel and returns what they wrote.
    std::string echo(const std::string& deck) {
        close_all_channels();
        reset_blocks();
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", test::data_deck(deck));
        int status = 0;
        OPNFIL(status);
        EXPECT_EQ(status, 0);
        READIN(status);
        if (status != 0) {
            flush_channel(kChLog);
            ADD_FAILURE() << deck << " not read:\n" << file("run.log");
        }
        CONVIN();
        return echo_steps();
    }
    static std::string echo_steps() {
        open_memory(kChEcho);
        echo_heading_and_cap();
        echo_loads();
        echo_pile_table();
        close_channel(kChEcho);
        return memory_contents(kChEcho);
    }
    static bool has_line(const std::string& text, const std::string& line) {
        for (const auto& l : test::lines_of(text))
            if (l == line) return true;
        return false;
    }
    // The line that begins with the given text (after its leading blanks), or "".
    static std::string line_starting(const std::string& text, const std::string& start) {
        for (const auto& l : test::lines_of(text)) {
            const auto b = l.find_first_not_of(' ');
            if (b != std::string::npos && l.compare(b, start.size(), start) == 0) return l;
        }
        return "";
    }
};

class EchoGolden : public EchoLoads, public ::testing::WithParamInterface<std::string> {};

// Every case of tests/data with a deck and echo.golden: today plane (embedded cap with springs,
// every kind of case, kips), space (cap soil model with its parameters, six specified degrees of
// freedom, both target layouts), and an SI plane deck with dimensions but no cap option, no
// cases and no piles.
TEST_P(EchoGolden, OptionsLoadsAndPileTable) {
    test::expect_golden(echo(GetParam()), GetParam(), "echo");
}

INSTANTIATE_TEST_SUITE_P(Decks,
                         EchoGolden,
                         ::testing::ValuesIn(test::data_cases_with("echo.golden")),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST_F(EchoLoads, FieldLayoutsThatAreEasyToGetWrong) {
    const std::string plane = echo("echo-plane");
    // F10.0 keeps the decimal point; 1P,G12.4 in its fixed range ignores the scale factor and
    // ends with four blanks.
    EXPECT_EQ(line_starting(plane, "NO. OF CYCLES ="), "     NO. OF CYCLES =       10.");
    EXPECT_EQ(line_starting(plane, "LENGTH,YY"), "     LENGTH,YY    ( FT ) =    10.00       ");
    // A 45 degree slope prints as the ratio 1.
    EXPECT_TRUE(has_line(plane, "         1         0.00000     -4.50000      1.00000      0.00000"
                                "      0.00000      3.00000 "));
    const std::string si = echo("echo-nocap");
    EXPECT_EQ(line_starting(si, "LENGTH,YY"), "     LENGTH,YY    (  M ) =    120.0       ");
}

TEST_F(EchoLoads, CasesWithoutLevelsOrFactorsGetTheTenDefaults) {
    echo("echo-plane");
    const auto& L = LCASES;
    // Case 2 asks for a stiffness estimation and incremental points and gives neither list.
    ASSERT_EQ(L.LCNSTL(2), 10);
    EXPECT_EQ(L.STFLEV(2, 1), 0.100000001490116119384765625);
    for (int j = 2; j <= 10; ++j)
        EXPECT_EQ(L.STFLEV(2, j), std::log10(static_cast<double>(j))) << j;
    EXPECT_EQ(L.STFLEV(2, 10), 1.0);
    ASSERT_EQ(L.LCNPSF(2), 10);
    EXPECT_EQ(L.PUSHF(2, 1), 0.100000001490116119384765625);
    for (int j = 2; j <= 10; ++j)
        EXPECT_DOUBLE_EQ(L.PUSHF(2, j), j / 10.0) << j;
    // Case 1 is an ordinary case without levels and keeps none; case 3 keeps its own factors.
    EXPECT_EQ(L.LCNSTL(1), 0);
    EXPECT_EQ(L.LCNPSF(1), 0);
    EXPECT_EQ(L.LCNPSF(3), 2);
    EXPECT_EQ(L.PUSHF(3, 1), 0.5);
}

// After the echo the current-case variables hold the last combination's controls, with the
// print option of the combination envelopes, and the analysis option, level count and
// incremental values of the last load case.
TEST_F(EchoLoads, CurrentCaseVariablesAfterTheEcho) {
    THREAD.NTHRCAS = 7;
    echo("echo-plane");
    const auto& k = CURCAS;
    EXPECT_EQ(k.TOLCAP, CBCTRL.CBTOLC(2));
    EXPECT_EQ(k.MAXITF, 50);
    EXPECT_EQ(k.MAXITP, 60);
    EXPECT_EQ(k.ISTATC, 0);
    EXPECT_EQ(k.CYCLES, 10.0);
    EXPECT_EQ(k.KALTTOL, 0);
    EXPECT_EQ(k.IAXVAR, 1);
    EXPECT_EQ(k.IEIPRV, 1);
    EXPECT_EQ(k.IPRINT, LCOMBS.IPRENB);
    EXPECT_EQ(k.NPREVY, LCOMBS.NPRENB);
    EXPECT_EQ(k.IANOPT, 2);
    EXPECT_EQ(ANLPTS.NLEVC, 12);
    EXPECT_EQ(k.KINCR, 0);
    EXPECT_EQ(k.NPUSHF, 0);
    EXPECT_EQ(THREAD.NTHRREQ, 0);
    EXPECT_EQ(THREAD.NTHRCAS, 1);
    // The reduction factors are the analysis driver's: the echo leaves them alone.
    EXPECT_EQ(k.RFBEND, 1.0);
}

TEST_F(EchoLoads, PlanePileTableAndCapPseudoPile) {
    echo("echo-plane");
    const auto& P = PILES;
    ASSERT_EQ(P.NPILE, 3);
    EXPECT_EQ(P.PBATT(1), kPi / 4);
    EXPECT_EQ(P.PALPHA(1), kPi / 4);
    EXPECT_EQ(P.PBATT(3), -14.036 * kPi / 180.0);
    EXPECT_EQ(P.PNUM(1), 2.0);
    EXPECT_EQ(P.ICONZ(3), 3);
    EXPECT_EQ(P.PSPRZ(3), 2.5e6);
    EXPECT_EQ(P.PSPAC(1), 36.0);
    EXPECT_EQ(P.PAXF(1), 1.25);
    EXPECT_EQ(P.ILSCRV(1), 1);
    EXPECT_EQ(P.ILSGEN(2), 1);
    EXPECT_EQ(PYMULT.PMULT(1), 0.8);
    EXPECT_EQ(PYMULT.PMULT(4), 1.0); // the cap keeps the multipliers of the reader
    EXPECT_EQ(P.PTOPX(2), 6.0);
    EXPECT_EQ(P.PTOPY(1), -54.0);
    EXPECT_EQ(P.PGRND(2), 12.0);
    // The cap: from the smallest head X up by the thickness, with the cap's own property.
    EXPECT_EQ(P.XCAPTP, -36.0);
    EXPECT_EQ(P.PCORX(4), -36.0);
    EXPECT_EQ(P.PTOPX(4), -36.0);
    EXPECT_EQ(P.HCAPP, 36.0);
    EXPECT_EQ(P.BCAPP, 96.0);
    EXPECT_EQ(P.PNUM(4), 1.0);
    EXPECT_EQ(P.IPPROP(4), TABLEE.NPPROP + 1);
    EXPECT_EQ(CONSTS.PI, kPi);
    // Plane model: the width stays as given.
    EXPECT_EQ(CAPDAT.CAPWID, 96.0);
    EXPECT_EQ(CAPDAT.CAPWIN, 96.0);
}

TEST_F(EchoLoads, SpacePileTableAndCapWidth) {
    echo("echo-space");
    const auto& P = PILES;
    ASSERT_EQ(P.NPILE, 2);
    // Pile 1 vertical (beta 90), pile 2 battered in the X-Z plane.
    EXPECT_EQ(P.PBETA(1), kPi / 2.0);
    EXPECT_EQ(P.PBATT(1), 0.0);
    EXPECT_EQ(P.PBETA(2), kPi * 80.0 / 180.0);
    EXPECT_EQ(P.PBATT(2), kPi / 2.0 - kPi * 80.0 / 180.0);
    EXPECT_EQ(P.PALPHA(2), kPi * 30.0 / 180.0);
    EXPECT_EQ(P.PTHETA(2), kPi * 15.0 / 180.0);
    EXPECT_EQ(P.PNUM(2), 1.0);
    EXPECT_EQ(P.ICONY(2), 1);
    EXPECT_EQ(P.ITRCRV(2), 1);
    EXPECT_EQ(P.ITRGEN(1), 2);
    EXPECT_EQ(PYMULT.PMULTY(1), 0.7);
    EXPECT_EQ(PYMULT.YMULTZ(1), 1.1);
    // The cap pseudo-pile keeps its vertical axis, already in radians.
    EXPECT_EQ(P.PBETA(3), 1.5707963267948966);
    EXPECT_EQ(P.PALPHA(3), 0.0);
    EXPECT_EQ(P.IPPROP(3), 2);
    EXPECT_EQ(P.XCAPTP, -12.0 - 48.0);
    // An embedded cap with an equivalent diameter takes it as its width; the width as given is
    // kept apart.
    EXPECT_EQ(CAPDAT.CAPWID, CAPDAT.CAPDIA);
    EXPECT_EQ(P.BCAPP, CAPDAT.CAPDIA);
    EXPECT_EQ(CAPDAT.CAPWIN, 96.0);
}

// No cap option and no diameter in space: the plan diagonal; no pile rows: the cap is entry 1.
TEST_F(EchoLoads, SpaceCapWithoutOptionTakesThePlanDiagonal) {
    CONTRL.IANTYP = 3;
    CAPDAT.CAPLEN = 36.0;
    CAPDAT.CAPWID = 48.0;
    CAPDAT.CAPTHK = 24.0;
    CAPDAT.CAPDIA = 10.0;
    UNITLB(1, 0);
    const std::string text = echo_steps();
    EXPECT_EQ(CAPDAT.CAPWID, 60.0);
    EXPECT_EQ(CAPDAT.CAPWIN, 48.0);
    EXPECT_EQ(PILES.NPILE, 0);
    EXPECT_EQ(PILES.XCAPTP, -24.0);
    EXPECT_EQ(PILES.PCORX(1), -24.0);
    EXPECT_EQ(PILES.BCAPP, 60.0);
    EXPECT_EQ(PILES.IPPROP(1), 1);
    EXPECT_NE(text.find("* PILE CAP DIMENSIONS ARE NOT CONSIDERED"), std::string::npos);
    // Without cap data at all Table B is left out.
    reset_blocks();
    CONTRL.IANTYP = 2;
    UNITLB(1, 0);
    EXPECT_EQ(echo_steps().find("* TABLE B *"), std::string::npos);
}

// A target block whose degree-of-freedom code is outside 1 to 6 shows no target line: the
// heading, one blank line, then the tolerance and the iterations.
TEST_F(EchoLoads, TargetBlockWithAnUnknownDegreeOfFreedom) {
    CONTRL.IANTYP = 2;
    UNITLB(1, 0);
    auto& L = LCASES;
    L.NLCASE = 1;
    L.LCANOP(1) = 11;
    L.LCNSTL(1) = 14;
    const double values[14] = {0.5, 1.0, 1.0, 7.0, 0, 0, 0, 0, 0, 0, 2.5, 12.9, 0.0, 0.0};
    for (int i = 1; i <= 14; ++i)
        L.STFLEV(1, i) = values[i - 1];
    LCCTRL.LCSTAT(1) = 1;
    const auto lines = test::lines_of(echo_steps());
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "     - BASED ON TARGET DEFLECTION   ")
        ++at;
    ASSERT_LT(at + 3, lines.size());
    EXPECT_EQ(lines[at + 1], " ");
    EXPECT_EQ(lines[at + 2], "       TOLERANCE (%)  =       2.5000 ");
    EXPECT_EQ(lines[at + 3], "       ITERATIONS     =    12 ");
    EXPECT_EQ(lines[at + 5], "     * FOUNDATION STIFFNESS DISPLACEMENT LEVELS *");
    EXPECT_EQ(lines[at + 8], "        1      0.50000 ");
    EXPECT_EQ(lines[at + 9], "        2      1.00000 ");
    EXPECT_EQ(ANLPTS.NLEVC, 14);
}

TEST_F(EchoLoads, WrvaryLines) {
    open_memory(kChEcho);
    int kept = 1;
    int scaled = 0;
    WRVARY(kept, "D. LOAD   ");
    WRVARY(scaled, "UX, FX    ");
    close_channel(kChEcho);
    EXPECT_EQ(memory_contents(kChEcho), "  -  D. LOAD   WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
                                        "  -  UX, FX    WILL CHANGE FOR THE ANALYSIS\n");
}

} // namespace
} // namespace pc
