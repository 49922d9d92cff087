// The analysis driver: headings and status lines, the stop protocol, what each solution is
// given, the analyses it does not run, the envelope and curve calls at the end.
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/platform.hpp"
#include "common/status.hpp"
#include "input/input.hpp"
#include "loads/loads.hpp"
#include "run/run.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"
#include "tests/soil/curve_file.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;
using Vec6 = FArray1<double, 6>;

std::vector<double> vec(const Vec6& v, int n = 6) {
    std::vector<double> r;
    for (int k = 1; k <= n; ++k)
        r.push_back(v(k));
    return r;
}

std::string flags25() {
    std::string s = "0";
    for (int k = 1; k < 25; ++k)
        s += " 0";
    return s;
}

// A plane deck of two load cases and one combination; the second case is skipped when asked.
// The curve export is on (text form) so that its header is written.
std::string deck(bool skip_second) {
    const std::vector<std::string> lines = {
        "DRIVER TEST",
        "SECOND TITLE",
        "CONTROL",
        "1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0",
        "PILE CAP",
        "0 0 0 0 0 0",
        "LOAD CASES",
        "2 0 0 0 0",
        "0 0 0 1 0 100 100",
        "1e-5 1e-5 1 0.01",
        "DEAD LOAD",
        "0 0 0 0 0 0 0 0",
        "0 1 1.0 0 0 0 0 0 0 0 0",
        "0",
        flags25(),
        "1",
        "-1000 0 0 0 0 0 0 0 0",
        "0",
        "0",
        "0",
        "0",
        "0 0 0 1 0 100 100",
        "1e-5 1e-5 1 0.01",
        "WIND",
        "4 0 0 0 0 0 0 0",
        std::string("0 1 1.0 0 0 0 0 ") + (skip_second ? "1" : "0") + " 0 0 0",
        "0",
        flags25(),
        "1",
        "0 200 0 0 0 0 0 0 0",
        "0",
        "0",
        "0",
        "0",
        "LOAD COMBINATIONS",
        "1 0 0 0 0",
        "0 0 0 1 0 100 100",
        "1e-5 1e-5 1 0.01",
        "DEAD PLUS WIND",
        "0.5 0.75 2",
        "0 1 0 0 0 0 0 0",
        "0",
        flags25(),
        "2",
        "1 1.2",
        "2 1.6",
        "SETS OF DISTRIBUTED LOAD",
        "0",
        "SETS OF SOIL MOVEMENT",
        "0",
        "PILE TABLE",
        "0",
        "PILE PROPERTIES",
        "0",
        "CROSS SECTIONS",
        "0",
        "SOIL LAYERS",
        "0",
        "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES",
        "0",
        "MOMENT-CURVATURE SETS",
        "0",
        "CURVE EXPORT",
        "10 0 0",
    };
    return test::text_of(lines);
}

// What a solution was given.
struct Call {
    int series = 0;
    int icur = 0;
    int icomb = 0;
    std::vector<double> load, spdisp;
    std::vector<int> flags;
    double rfbend = 0.0, rfshr = 0.0;
    double smovy0 = 0.0;
    int ntrreq = 0;
    bool pile_stiffness_open = false;
};

class Driver : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        // Half a second a reading: every elapsed time below is exact.
        auto t = std::make_shared<double>(0.0);
        set_wall_clock_for_test([t] {
            const double now = *t;
            *t += 0.5;
            return now;
        });
    }

    // The solution double for both models: records the call, then runs the test's action.
    void use_double(std::function<void(int& status)> action = {}) {
        const auto solve = [this, action](int& series, int& /*work*/, int& status, Vec6& pres,
                                          Vec6& ures, Vec6& load, Vec6& /*spload*/, Vec6& spdisp,
                                          FArray1<double, 3>& /*sploc*/, FArray1<int, 6>& spflag) {
            Call c;
            c.series = series;
            c.icur = CURCAS.ICUR;
            c.icomb = CURCAS.ICOMB;
            c.load = vec(load);
            c.spdisp = vec(spdisp);
            for (int k = 1; k <= 6; ++k)
                c.flags.push_back(spflag(k));
            c.rfbend = CURCAS.RFBEND;
            c.rfshr = CURCAS.RFSHR;
            c.smovy0 = SOILMOV.SMOVY0(1);
            c.ntrreq = THREAD.NTHRREQ;
            c.pile_stiffness_open = channel_open(kChPileStf);
            calls.push_back(c);
            pres.fill(0.0);
            ures.fill(0.0);
            if (action) action(status);
        };
        solver_hooks().capsolv = solve;
        solver_hooks().capsolv2d = solve;
    }

    // The run as RUNDRV makes it.
    int run(const std::string& input) {
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", input);
        int status = 0;
        TIMING.TCASE = wall_clock();
        TIMING.TSTART = wall_clock();
        OPNFIL(status);
        if (status == 0) READIN(status);
        THREAD.NTHRMAX = 8;
        if (status == 0) CONVIN();
        check_load_entries(status);
        if (status == 0) {
            int k = CONTRL.IPYPRT;
            CONTRL.IPYPRT = 0;
            ANLDRV(k, status);
        }
        eqk_open_after_driver = channel_open(kChEqK);
        TIMING.TSTART = wall_clock() - TIMING.TSTART;
        ENDRUN(status);
        return status;
    }

    std::vector<std::string> lines(const std::string& name) { return test::lines_of(file(name)); }

    // The lines of a report from the first that holds text on.
    static std::vector<std::string>
    from(const std::vector<std::string>& l, const std::string& text, int before = 0) {
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].find(text) != std::string::npos)
                return {l.begin() + static_cast<long>(i) - before, l.end()};
        return {};
    }

    std::vector<Call> calls;
    bool eqk_open_after_driver = true;
};

TEST_F(Driver, TranscriptOfTwoCasesTheSecondSkippedAndOneCombination) {
    use_double();
    ASSERT_EQ(run(deck(true)), 0);
    const std::string title = "DRIVER TEST" + std::string(69, ' ');

    EXPECT_EQ(lines("run.status"), (std::vector<std::string>{
                                       "COMPUTATION RESULTS",
                                       title,
                                       "LOAD CASES RESULTS ",
                                       "LOAD CASE :     1",
                                       "      ANALYSIS DUE TO TOTAL LOAD",
                                       "LOAD CASE :     2",
                                       "       ANALYSIS TO NOT RUN   ",
                                       "     9 ANALYSIS NOT PERFORMED",
                                       "LOAD COMBINATIONS RESULTS ",
                                       "LOAD COMB. :     1",
                                       "      ANALYSIS DUE TO TOTAL LOAD",
                                   }));

    EXPECT_EQ(from(lines("run.log"), "COMPUTATION IS PROCEEDING", 3),
              (std::vector<std::string>{
                  "",
                  "",
                  "",
                  "     COMPUTATION IS PROCEEDING......",
                  "",
                  "",
                  "",
                  "     LOAD CASE :     1",
                  "     CASE NAME : DEAD LOAD" + std::string(71, ' '),
                  "     ANALYSIS FOR LOAD CASE   1/  2 FINISHED",
                  "",
                  "     Execution Time    :  500 ms",
                  "     Number Processors :  1/ 8",
                  "     Serial processing :     0.500 sec",
                  "     Paral. processing :     0.000 sec",
                  "     Print. processing :     0.000 sec",
                  "",
                  "",
                  "",
                  "     LOAD CASE :     2",
                  "     CASE NAME : WIND" + std::string(76, ' '),
                  "     NOTE: LOAD CASE WILL NOT BE ANALYZED",
                  "",
                  "",
                  "",
                  "     LOAD COMB. :     1",
                  "     COMB. NAME : DEAD PLUS WIND" + std::string(66, ' '),
                  "     ANALYSIS FOR LOAD COMB.   1/  1 FINISHED",
                  "",
                  "     Execution Time    :  500 ms",
                  "     Number Processors :  1/ 8",
                  "     Serial processing :     0.500 sec",
                  "     Paral. processing :     0.000 sec",
                  "     Print. processing :     0.000 sec",
                  "     ",
                  "     ANALYSIS COMPLETED",
                  "     Execution Time    :    1 sec  500 ms",
                  "     Number Processors :  1/ 8",
              }));

    const std::vector<std::string> results = {
        "",
        "",
        "",
        "",
        "                 *****     COMPUTATION RESULTS     *****",
        "",
        "",
        "",
        "     " + title,
        "",
        "",
        "",
        "",
        "                 *****     LOAD CASES RESULTS      *****",
        "",
        "",
        "",
        "     LOAD CASE :     1",
        "     CASE NAME : DEAD LOAD" + std::string(71, ' '),
        "     LOAD TYPE : Dead, DL                        ",
        "",
        "",
        "",
        "     LOAD CASE :     2",
        "     CASE NAME : WIND" + std::string(76, ' '),
        "     LOAD TYPE : Wind, WN                        ",
        "     NOTE: LOAD CASE WILL NOT BE ANALYZED",
        "",
        "",
        "",
        "",
        "                 *****     LOAD COMBINATIONS RESULTS      *****",
        "",
        "",
        "",
        "     LOAD COMB. :     1",
        "     COMB. NAME : DEAD PLUS WIND" + std::string(66, ' '),
    };
    EXPECT_EQ(from(lines("run.results"), "COMPUTATION RESULTS", 4), results);
    EXPECT_EQ(from(lines("run.compact"), "** COMPUTATION RESULTS **"),
              (std::vector<std::string>{
                  "** COMPUTATION RESULTS **",
                  title,
                  "LOAD CASES RESULTS ",
                  "LOAD CASE :     1",
                  "LOAD CASE :     2",
                  "LOAD COMBINATIONS RESULTS ",
                  "LOAD COMB. :     1",
              }));
    EXPECT_EQ(lines("run.cases"),
              (std::vector<std::string>{
                  "",
                  "",
                  "                 *****     LOAD CASES RESULTS      *****",
                  "",
                  "     LOAD CASE :     1",
                  "",
                  "",
                  "                 *****     LOAD COMBINATIONS RESULTS      *****",
                  "",
                  "     LOAD COMB :     1",
              }));
    EXPECT_EQ(file("run.iter"), "LOAD CASE :     1\n");
    EXPECT_EQ(file("run.pilestf"), "LOAD CASE :     1\n");
    EXPECT_EQ(file("run.progress"), "- ANALYSIS FOR LOAD COMB.   1/  1 FINISHED\n\n\n");
    EXPECT_EQ(file("run.curves"), "         0         2         1\n");
    EXPECT_TRUE(fs::exists(dir() / "run.eqk"));
    EXPECT_FALSE(eqk_open_after_driver);

    // Case 1 then the combination; the combination's own reduction factors.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].series, 0);
    EXPECT_EQ(calls[0].icur, 1);
    EXPECT_EQ(calls[0].icomb, 0);
    EXPECT_TRUE(calls[0].pile_stiffness_open);
    EXPECT_EQ(calls[0].rfbend, 1.0);
    EXPECT_EQ(calls[0].rfshr, 1.0);
    EXPECT_EQ(calls[0].load, (std::vector<double>{-1000, 0, 0, 0, 0, 0}));
    EXPECT_EQ(calls[1].series, 1);
    EXPECT_EQ(calls[1].icur, 1);
    EXPECT_EQ(calls[1].icomb, 1);
    EXPECT_FALSE(calls[1].pile_stiffness_open);
    EXPECT_EQ(calls[1].rfbend, 0.5);
    EXPECT_EQ(calls[1].rfshr, 0.75);
    EXPECT_EQ(calls[1].load, (std::vector<double>{-1200, 1.6 * 200, 0, 0, 0, 0}));
    EXPECT_EQ(CURCAS.ICUR, 1); // the last analysis
}

// A stop written while case 1 is solved is found after case 1's timing report: case 2 never
// starts and the equivalent-stiffness report is closed.
TEST_F(Driver, StopRequestedDuringTheFirstCase) {
    use_double([this](int&) { test::write_file(dir() / "run.stop", "1\n"); });
    EXPECT_EQ(run(deck(false)), kStatusStop);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(eqk_open_after_driver);
    const auto log = from(lines("run.log"), "ANALYSIS FOR LOAD CASE   1/  2 FINISHED");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "     ANALYSIS FOR LOAD CASE   1/  2 FINISHED",
                       "",
                       "     Execution Time    :  500 ms",
                       "     Number Processors :  1/ 8",
                       "     Serial processing :     0.500 sec",
                       "     Paral. processing :     0.000 sec",
                       "     Print. processing :     0.000 sec",
                       "     ",
                       "      *** ANALYSIS STOPPED BY USER ***",
                       "     Execution Time    :    1 sec    0 ms",
                       "     Number Processors :  1/ 8",
                   }));
    EXPECT_EQ(file("run.status").find("LOAD CASE :     2"), std::string::npos);
    EXPECT_EQ(file("run.progress"), "- ANALYSIS FOR LOAD CASE   1/  2 FINISHED\n\n\n");
    EXPECT_EQ(file("run.curves"), ""); // the end of the driver is not reached
}

// The points that a case of the input asks for reach the solution: a degree-of-freedom
// estimation with two levels (the plane model's degrees of freedom 2 and 3 carry no load and are
// skipped), then incremental points with two factors. Every report of these points is built.
TEST_F(Driver, AnalysisPointsOfTheInput) {
    const std::string case1 = "\n-1000 0 0 0 0 0 0 0 0\n0\n0\n0\n0\n";
    for (const bool incremental : {false, true}) {
        SCOPED_TRACE(incremental);
        std::string d = deck(true);
        if (incremental) {
            const std::string rec5 = "\n0 1 1.0 0 0 0 0 0 0 0 0\n";
            d.replace(d.find(rec5), rec5.size(), "\n0 1 1.0 0 0 0 0 0 0 1 2\n");
            d.replace(d.find(case1), case1.size(),
                      "\n-1000 0 0 0 0 0 0 0 0\n0\n0\n2\n0.5\n1.0\n0 0 0 0 0 0 0 0\n0\n");
        } else {
            const std::string rec4 = "\n0 0 0 0 0 0 0 0\n";
            d.replace(d.find(rec4), rec4.size(), "\n0 3 0 0 0 0 0 0\n");
            d.replace(d.find(case1), case1.size(),
                      "\n-1000 0 0 0 0 0 0 0 0\n0\n2\n0.5\n1.0\n0\n0\n");
        }
        calls.clear();
        use_double();
        close_all_channels();
        reset_blocks();
        EXPECT_EQ(run(d), 0);
        ASSERT_EQ(calls.size(), 3u + 1u);
        EXPECT_EQ(calls[0].load, (std::vector<double>{-500, 0, 0, 0, 0, 0}));
        EXPECT_EQ(calls[1].load, (std::vector<double>{-1000, 0, 0, 0, 0, 0}));
        EXPECT_EQ(calls[2].load, (std::vector<double>{-1000, 0, 0, 0, 0, 0}));
        EXPECT_EQ(calls[3].series, 1);
        EXPECT_FALSE(eqk_open_after_driver);
    }
}

// Opens the run's files as OPNFIL does, for tests that build the tables themselves.
void open_run_files() {
    test::write_names_file(test::default_run_names());
    test::write_file("input.dat", "");
    int status = 0;
    OPNFIL(status);
    ASSERT_EQ(status, 0);
}

// The loads each solution is given: the case resultant with the pile-head axial loads of its
// distributed loads, the plane model's moment also in the third place, the specified
// displacements and flags as saved, the soil movement scaled to the case.
TEST_F(Driver, WhatEachSolutionIsGiven) {
    constexpr double kPi = std::numbers::pi;
    for (const int model : {2, 3}) {
        SCOPED_TRACE(model);
        close_all_channels();
        reset_blocks();
        calls.clear();
        use_double();
        open_run_files();
        CONTRL.IANTYP = model;
        auto& L = LCASES;
        L.NLCASE = 3;
        for (int c = 1; c <= 3; ++c)
            L.LCSCAL(c) = 2.0;
        LCCTRL.LCNTHR(1) = 3;
        // Case 1: FX -100, FY 10, MZ 5 at Y = 1, and a global distributed load of 4 per unit
        // length (set 1) on one pile battered 30 degrees in the X-Y plane, 10 long, axial
        // part at the head.
        L.NCLOAD(1) = 1;
        L.CLOAD(1, 1, 1) = -100;
        L.CLOAD(1, 1, 2) = 10;
        L.CLOAD(1, 1, 3) = 5;
        L.CLOAD(1, 1, 8) = 1;
        L.IDLAXH(1) = 1;
        L.NDLENT(1) = 1;
        const int dl[7] = {1, 1, 1, 0, 0, 1, 0};
        for (int k = 1; k <= 7; ++k)
            L.DLENT(1, 1, k) = dl[k - 1];
        L.DLEFAC(1, 1, 1) = 1.0;
        DLSETS.NDLSET = 1;
        DLSETS.NDLSPT(1) = 2;
        DLSETS.DLSDEP(1, 2) = 10.0;
        DLSETS.DLSVAL(1, 1) = 4.0;
        DLSETS.DLSVAL(1, 2) = 4.0;
        PILES.NPILE = 1;
        PILES.IPPROP(1) = 1;
        PPROPS.NSEGP(1) = 2;
        PPROPS.PLENG(1) = 10.0;
        PILES.PBATT(1) = kPi / 6;
        PILES.PBETA(1) = kPi / 3;
        SOILMOV.NSMOV = 1;
        SOILMOV.SMOVYIN(1) = 0.25;
        // Case 2: specified, X load given, Y displacement given, RZ load given.
        // Case 3: the same with the RZ rotation given.
        for (const int c : {2, 3}) {
            L.LCKIND(c) = 1;
            const double v[15] = {0.1, -50, 0.02, 8, 0.003, 7, 0, 0, 0, 0, 0, 0, 0, 2, 0};
            for (int k = 1; k <= 15; ++k)
                L.SPCVAL(c, k) = v[k - 1];
            L.SPCFLG(c, 1) = 1;
            L.SPCFLG(c, 3) = c == 2 ? 1 : 0;
            L.SPCFLG(c, 6) = 1;
        }
        int kprint = 0;
        int status = 0;
        ANLDRV(kprint, status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(calls.size(), 3u);

        // The axial load of 4 x 10 x 2 (scale) x sin 30 acts along (cos 30, sin 30).
        const double p = 40.0 * 2.0 * 0.5;
        const double fx = -200 + p * std::cos(kPi / 6);
        const double fy = 20 + p * 0.5;
        const double mz = 10 + 200; // 2 x (MZ + FY X - FX Y)
        const auto& c1 = calls[0];
        EXPECT_NEAR(c1.load[0], fx, 1e-9);
        EXPECT_NEAR(c1.load[1], fy, 1e-9);
        EXPECT_NEAR(c1.load[5], mz, 1e-9);
        EXPECT_NEAR(c1.load[2], model == 2 ? mz : 0.0, 1e-9);
        EXPECT_EQ(c1.smovy0, 0.5);
        EXPECT_EQ(c1.ntrreq, 3);

        // Specified cases: loads moved to the origin (location Y = 2), X and RZ loads, Y
        // displacement; the plane model's rotation and its flag also in the third place.
        const auto& c2 = calls[1];
        const auto& c3 = calls[2];
        const std::vector<double> ro2 = {-100, 0, 0, 0, 0, 2 * (7 + 2 * 50.0)};
        const std::vector<double> ro3 = {-100, 0, 0, 0, 0, 2 * (0 + 2 * 50.0)};
        const auto plane3 = [model](std::vector<double> v) {
            if (model == 2) v[2] = v[5];
            return v;
        };
        if (model == 2) {
            EXPECT_EQ(c2.load, plane3(ro2));
            EXPECT_EQ(c3.load, plane3(ro3));
            EXPECT_EQ(c2.spdisp, (std::vector<double>{0, 0.04, 0, 0, 0, 0}));
            EXPECT_EQ(c3.spdisp, (std::vector<double>{0, 0.04, 0.006, 0, 0, 0.006}));
            EXPECT_EQ(c2.flags, (std::vector<int>{1, 0, 1, 0, 0, 1}));
            EXPECT_EQ(c3.flags, (std::vector<int>{1, 0, 0, 0, 0, 0}));
        } else {
            // In space the flag columns run X, Y, RZ, Z, RY, RX and the vectors X .. RZ.
            EXPECT_EQ(c2.flags, (std::vector<int>{1, 0, 0, 1, 0, 1}));
            EXPECT_EQ(c3.spdisp, (std::vector<double>{0, 0.04, 0, 0, 0, 0.006}));
        }
    }
}

// An ordinary case after a specified one, and the combinations, receive none of its specified
// degrees of freedom: what the solution is given is what it is given alone.
TEST_F(Driver, TheSpecifiedDegreesOfFreedomOfACaseDoNotReachTheNext) {
    std::vector<std::vector<double>> seen;
    const auto solve = [&seen](int&, int&, int&, Vec6& pres, Vec6& ures, Vec6& load, Vec6& spload,
                               Vec6& spdisp, FArray1<double, 3>& sploc, FArray1<int, 6>& spflag) {
        std::vector<double> v = vec(load);
        for (int k = 1; k <= 6; ++k) {
            v.push_back(spload(k));
            v.push_back(spdisp(k));
            v.push_back(spflag(k));
        }
        for (int k = 1; k <= 3; ++k)
            v.push_back(sploc(k));
        seen.push_back(v);
        pres.fill(0.0);
        ures.fill(0.0);
    };
    const auto analyse = [&](bool with_specified) {
        close_all_channels();
        reset_blocks();
        solver_hooks().capsolv = solve;
        open_run_files();
        CONTRL.IANTYP = 3;
        auto& L = LCASES;
        L.NLCASE = 2;
        LCOMBS.NLCOMB = 1;
        LCOMBS.NCBCAS(1) = 1;
        LCOMBS.ICBCAS(1, 1) = 2;
        LCOMBS.CBFAC(1, 1) = 1.0;
        for (int c = 1; c <= 2; ++c)
            L.LCSCAL(c) = 1.0;
        L.NCLOAD(2) = 1;
        L.CLOAD(2, 1, 1) = -100;
        L.CLOAD(2, 1, 2) = 10;
        if (with_specified) {
            L.LCKIND(1) = 1;
            const double v[15] = {0.1, -50, 0.02, 8, 0.003, 7, 0, 0, 0, 0, 0, 0, 1, 2, 3};
            for (int k = 1; k <= 15; ++k)
                L.SPCVAL(1, k) = v[k - 1];
            L.SPCFLG(1, 1) = 1;
            L.SPCFLG(1, 6) = 1;
        }
        int kprint = 0;
        int status = 0;
        ANLDRV(kprint, status);
        ASSERT_EQ(status, 0);
    };
    analyse(false);
    ASSERT_EQ(seen.size(), 3u);
    const std::vector<std::vector<double>> alone(seen.begin() + 1, seen.end());
    seen.clear();
    analyse(true);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0], alone[0]);
    EXPECT_EQ(seen[1], alone[0]);
    EXPECT_EQ(seen[2], alone[1]);
}

TEST_F(Driver, LoadTypeNames) {
    const std::vector<std::string> names = {
        "Dead, DL", "Live, LL",   "Seismic, EQ",   "Impact, IM", "Wind, WN", "Water, WT",
        "Ice, IC",  "Soils, Hsl", "Roof Live, Lr", "Rain, Rn",   "Snow, Sn", "Temperature, Tm"};
    FString<32> name;
    for (int code = 0; code < 12; ++code) {
        LDTYPN(code, name);
        EXPECT_EQ(name.view(), FString<32>(names[static_cast<std::size_t>(code)]).view());
    }
    for (const int code : {12, -1, 99}) {
        LDTYPN(code, name);
        EXPECT_EQ(name.str(), "Special, Sp");
    }
}

// With no analyses the driver still opens and closes the equivalent-stiffness report, asks for
// the envelope reports that the input requests, prints the p-y curves (none requested here: the
// headings with a count of 0) and exports every pile: its plot block and its p-y block, then the
// axial blocks. Two piles 50 in long with their heads 100 in above the ground line: no springs.
TEST_F(Driver, EndOfTheDriverWithoutAnalyses) {
    for (const int model : {2, 3}) {
        SCOPED_TRACE(model);
        close_all_channels();
        reset_blocks();
        open_run_files();
        ASSERT_TRUE(open_channel(kChCurve, "run.curves", OpenMode::Output, ChannelForm::Record));
        CONTRL.IANTYP = model;
        CONTRL.IUNITS = 2;
        CONTRL.ICRVEX = 1;
        CONTRL.ICRVBN = 1;
        LCASES.IENVCS = 1;
        LCOMBS.IENVCB = 2;
        PILES.NPILE = 2;
        CONTRL.KFLAG = 1;
        TABLEE.NPPROP = 1;
        PPROPS.PLENG(1) = 50.0;
        PPROPS.NSEGP(1) = 1;
        PPROPS.NPSEC(1) = 1;
        PPROPS.NPSEC(2) = 1;
        PSECT.SECBOT(1, 1) = 50.0;
        set_section_sentinels(2);
        TABLEF.NLAYIN = 1;
        LAYERS.LAYBOT(1) = 600.0;
        SOILPR.NSPPT = SOILPR.NSPPTG = 2;
        SOILPR.SPDEP(2) = SOILPR.SPDEPG(2) = 600.0;
        for (int p = 1; p <= 2; ++p) {
            PILES.IPPROP(p) = 1;
            PILES.PCORX(p) = PILES.PTOPX(p) = -100.0;
            PILES.PGRND(p) = 100.0;
            PYMULT.PMULT(p) = PYMULT.YMULT(p) = 1.0;
        }
        CRVEXP.NSEGEX = 1;
        int kprint = 1;
        int status = 0;
        ANLDRV(kprint, status);
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(channel_open(kChEqK));
        EXPECT_TRUE(fs::exists(dir() / "run.eqk"));
        EXPECT_EQ(CONTRL.IPYPRT, 0);
        EXPECT_EQ(CONTRL.KFLAG, 0);
        EXPECT_EQ(SOLFLG.KPYSTO, 1);
        close_all_channels();

        EXPECT_EQ(lines("run.echo"),
                  (std::vector<std::string>{
                      "", "", "", "", "", "     * TABLE N *   PRINTED P-Y CURVES", "", "",
                      "     * GENERATED P-Y CURVES *", "", "     NUMBER OF CURVES  :    0"}));
        // The header, one record of three 4-byte integers framed by its length, 12; then per
        // pile the plot block (header, length, head and axes, one station and its values) and
        // the p-y block (header, two stations without springs), then the t-z block and, in
        // space, the torque block (header, two stations without springs).
        const std::string crv = file("run.curves");
        const std::string expect_crv = {12, 0, 0, 0, 2,  0, 0, 0, static_cast<char>(model), 0, 0, 0,
                                        2,  0, 0, 0, 12, 0, 0, 0};
        EXPECT_EQ(crv.substr(0, 20), expect_crv);
        const auto recs = test::framed_records(crv.substr(20));
        const std::size_t plot = model == 2 ? 7 : 8;
        const std::size_t axial = model == 3 ? 10 : 5;
        ASSERT_EQ(recs.size(), 2 * (plot + 5 + axial));
        for (int p = 1; p <= 2; ++p) {
            const std::size_t at = static_cast<std::size_t>(p - 1) * (plot + 5 + axial);
            const auto ints = [&](std::size_t r) {
                test::Payload v(recs[r]);
                std::vector<int> out;
                while (!v.done() && out.size() < 3)
                    out.push_back(v.i32());
                return out;
            };
            EXPECT_EQ(ints(at), (std::vector<int>{p, 1, 0}));
            EXPECT_EQ(ints(at + plot), (std::vector<int>{p, 2, 1}));
            EXPECT_EQ(recs[at + plot + 2].size(), 12u);
            EXPECT_EQ(ints(at + plot + 2)[0], 0); // no spring
            EXPECT_EQ(ints(at + plot + 4)[0], 0);
            for (std::size_t b = 0; b < axial / 5; ++b) {
                const std::size_t h = at + plot + 5 + 5 * b;
                EXPECT_EQ(ints(h), (std::vector<int>{p, 2, static_cast<int>(2 + b)}));
                EXPECT_EQ(ints(h + 2), (std::vector<int>{0, 0}));
                EXPECT_EQ(ints(h + 4), (std::vector<int>{0, 0}));
            }
        }
        // The envelope reports of both series, each with its block.
        EXPECT_EQ(
            lines("run.status"),
            (std::vector<std::string>{
                "COMPUTATION RESULTS", std::string(80, ' '), "LOAD CASE ENV : 1",
                "      MINIMUM ENVELOPE", "    1 CALCULATED AND PRINTED", "LOAD CASE ENV : 2",
                "      MAXIMUM ENVELOPE", "    1 CALCULATED AND PRINTED", "LOAD COMB. ENV : 1",
                "      MINIMUM ENVELOPE", "    1 CALCULATED AND PRINTED", "LOAD COMB. ENV : 2",
                "      MAXIMUM ENVELOPE", "    1 CALCULATED AND PRINTED"}));
    }

    // No export and no printed curves asked for: neither the header nor Table N.
    close_all_channels();
    reset_blocks();
    open_run_files();
    ASSERT_TRUE(open_channel(kChCurve, "run.curves", OpenMode::Output));
    int kprint = 0;
    int status = 0;
    ANLDRV(kprint, status);
    close_all_channels();
    EXPECT_EQ(file("run.curves"), "");
    EXPECT_EQ(file("run.echo"), "");
}

} // namespace
} // namespace pc
