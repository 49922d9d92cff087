// The space cap solution: Newton steps on a linear foundation land on K^-1 P at the second
// iteration; the load steps, their halving after a failed step and the partial load; the stop
// request; a singular tangent; the pile warnings copied into the reports; the output pass and
// its status; the progress record and the iteration trace. The foundation is either a double
// of the sums over the piles (a spring matrix, exact) or real piles.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "report/report.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"
#include "tests/golden.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

using test::solve6;
using test::vec;

std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : test::lines_of(text))
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

// The load fractions of the step lines of the runtime log.
std::vector<double> step_fractions(const std::string& log) {
    std::vector<double> out;
    for (const auto& l : lines_with(log, "STEP ")) {
        const auto at = l.find("TCUR ");
        if (at != std::string::npos) out.push_back(std::stod(l.substr(at + 5, 10)));
    }
    return out;
}

// A foundation of springs in place of the piles: the force on the cap is -K u, except that the
// vertical spring may soften past a peak (a pile group beyond its bearing capacity).
class CapSolution : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        CONTRL.IUNITS = 2;
        CONTRL.IANTYP = 3;
        CONSTS.EPS14 = kEps14;
        test::si_unit_labels();
        test::one_cap_case(1e-6, 20);
        PILES.NPILE = 1;
        // The pile the reports read: property 1, one segment.
        PILES.IPPROP(1) = 1;
        PPROPS.NSEGP(1) = 1;
        PPROPS.HSEG(1) = 1.0;
        open_memory(kChLog);
        open_memory(kChResults);
        K = test::spring_matrix();
        solver_hooks().fvec = [this](Vec6& F, const Vec6& U, int& status) {
            ++evaluations;
            if (CONTRL.KFLAG == 1) ++output_passes;
            if (on_force) on_force(U, status);
            test::spring_forces(F, K, U, peak);
        };
        solver_hooks().stiff = [this](Mat6& S, const Vec6& U, const Vec6&, int, int, int&) {
            test::spring_tangent(S, K, U, peak);
        };
        report_hooks().envewr = [this](int a, int b) { reports.push_back({a, b}); };
    }

    int run(Vec6& load, Vec6& pres, Vec6& ures, int series = 0) {
        int work = 0, status = 0;
        Vec6 spl{}, spd{};
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        CAPSOLV(series, work, status, pres, ures, load, spl, spd, loc, fl);
        EXPECT_EQ(CONTRL.KFLAG, 0);
        return status;
    }

    // The cap displacement of the last output pass.
    Vec6 solved(const Vec6& load, int& status) {
        Vec6 p = load, pres{}, ures{};
        got.fill(0.0);
        const auto outer = on_force;
        on_force = [this, outer](const Vec6& U, int& st) {
            if (outer) outer(U, st);
            if (CONTRL.KFLAG == 1) got = U;
        };
        status = run(p, pres, ures);
        on_force = outer;
        return got;
    }

    Mat6 K{};
    double peak = 0.0; // vertical capacity of the springs, 0: none
    int evaluations = 0;
    int output_passes = 0;
    Vec6 got{};
    std::function<void(const Vec6&, int&)> on_force;
    std::vector<std::array<int, 2>> reports;
};

TEST_F(CapSolution, LinearSpringsGiveTheInverseTimesTheLoadAtTheSecondIteration) {
    const Vec6 P = vec({800.0, -120.0, 75.0, 40.0, -300.0, 150.0});
    ENVFLG.IENVIN = 1;
    int status = 0;
    const Vec6 U = solved(P, status);
    ASSERT_EQ(status, 0);
    const Vec6 want = solve6(K, P);
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(U(i), want(i), 1e-13 * std::fabs(want(i)) + 1e-18) << i;
    EXPECT_EQ(evaluations, 3); // two iterations and the output pass
    EXPECT_EQ(output_passes, 1);
    const std::string res = memory_contents(kChResults);
    EXPECT_EQ(lines_with(res, "NUMBER OF GLOBAL ITERATIONS =").at(0),
              "          NUMBER OF GLOBAL ITERATIONS =    2");
    EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::array<int, 2>{0, 0}));
    // The envelopes of the first solution of a series are its own values.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(ENVMIN.ENVCAPMN(i), P(i));
        EXPECT_EQ(ENVMAX.ENVCAPMX(6 + i), U(i));
    }
    EXPECT_EQ(ENVFLG.IENVIN, 2);
    EXPECT_TRUE(lines_with(res, "RESULTS ARE FOR").empty());
    EXPECT_EQ(lines_with(res, "* TABLE L *").size(), 1u);
    EXPECT_EQ(lines_with(memory_contents(kChSummary), "* TABLE L *").size(), 1u);
    EXPECT_EQ(lines_with(memory_contents(kChCompact), "* TABLE L *").size(), 1u);
    EXPECT_EQ(lines_with(memory_contents(kChCase), "* TABLE L *").size(), 1u);
}

TEST_F(CapSolution, TheOriginTablesHoldTheLoadAndTheDisplacement) {
    const Vec6 P = vec({800.0, -120.0, 75.0, 40.0, -300.0, 150.0});
    int status = 0;
    const Vec6 U = solved(P, status);
    ASSERT_EQ(status, 0);
    const auto res = test::lines_of(memory_contents(kChResults));
    const auto at = [&res](const std::string& head) {
        for (std::size_t k = 0; k < res.size(); ++k)
            if (res[k].find(head) != std::string::npos) return k;
        return res.size();
    };
    const std::size_t l = at("* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *");
    ASSERT_LT(l + 6, res.size());
    EXPECT_EQ(res[l + 2], "         VERT. LOAD,  KN   HOR. LOAD Y,  KN   HOR. LOAD Z,  KN");
    EXPECT_EQ(std::stod(res[l + 3].substr(5, 19)), 800.0);
    EXPECT_EQ(std::stod(res[l + 3].substr(24, 19)), -120.0);
    EXPECT_EQ(res[l + 5].substr(0, 24), "        MOMENT X , KN- M");
    const std::size_t d = at("* DISPLACEMENT OF VARNOED PILE FOUNDATION AT ORIGIN *");
    ASSERT_LT(d + 6, res.size());
    EXPECT_NEAR(std::stod(res[d + 3].substr(5, 19)), U(1), 1e-4 * std::fabs(U(1)));
    EXPECT_NEAR(std::stod(res[d + 6].substr(43, 19)), U(6), 1e-4 * std::fabs(U(6)));
}

TEST_F(CapSolution, LoadStepsLandOnTheFullLoad) {
    struct Case {
        double dtfac;
        std::vector<double> steps;
    };
    for (const Case& c :
         {Case{0.3, {0.3, 0.6, 0.9, 1.0}}, Case{1.0, {1.0}}, Case{0.25, {0.25, 0.5, 0.75, 1.0}}}) {
        SCOPED_TRACE(c.dtfac);
        open_memory(kChLog);
        CURCAS.DTFAC = c.dtfac;
        const Vec6 P = vec({800.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        int status = 0;
        const Vec6 U = solved(P, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(step_fractions(memory_contents(kChLog)), c.steps);
        EXPECT_NEAR(U(1), solve6(K, P)(1), 1e-15);
    }
}

// Beyond its capacity (0.8 of the load) the foundation takes 0.5, then 0.75 after the failed
// full load; the steps of 0.125 and 0.0625 fail too and the next one is below the smallest.
TEST_F(CapSolution, ALoadBeyondCapacityHalvesToTheSmallestStepAndReportsThePartialLoad) {
    CURCAS.DTFAC = 0.5;
    CURCAS.DTFACMIN = 0.05;
    CURCAS.MAXITF = 8;
    const Vec6 P = vec({1000.0, 50.0, 0.0, 0.0, 0.0, 0.0});
    peak = 800.0;
    int status = 0;
    const Vec6 U = solved(P, status);
    ASSERT_EQ(status, 0);
    const std::string log = memory_contents(kChLog);
    EXPECT_EQ(step_fractions(log), (std::vector<double>{0.5, 1.0, 0.75, 1.0, 0.875, 0.8125}));
    EXPECT_EQ(lines_with(log, "PILE CAP DISPL DOES NOT CONVERGE AFTER,").at(0),
              "     ** WARNING **  PILE CAP DISPL DOES NOT CONVERGE AFTER,    8  ITERATIONS");
    const std::string res = memory_contents(kChResults);
    EXPECT_EQ(lines_with(res, "PILE CAP DISPL DOES NOT CONVERGE AFTER,").size(), 1u);
    for (const std::string& r : {res, memory_contents(kChSummary)}) {
        EXPECT_EQ(lines_with(r, "VARNO COULD NOT GET SOLUTION FOR 100% OF THE LOAD").size(), 1u);
        EXPECT_EQ(lines_with(r, "RESULTS ARE FOR").at(0),
                  "                      RESULTS ARE FOR    75.00% OF THE TOTAL LOAD");
    }
    EXPECT_EQ(memory_contents(kChStatus), "    2 SOLUTION AT    75.00 % OF THE TOTAL LOAD\n");
    // The results are those of the accepted fraction, load and displacement alike.
    Vec6 Pacc;
    for (int i = 1; i <= 6; ++i)
        Pacc(i) = 0.75 * P(i);
    const Vec6 want = solve6(K, Pacc);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(U(i), want(i), 1e-12 * std::fabs(want(1))) << i;
        EXPECT_EQ(ENVMAX.ENVCAPMX(i), Pacc(i)) << i;
    }
    EXPECT_EQ(reports.size(), 1u);
}

// A clipped last step that fails is retried between the accepted fraction and the clipped one,
// never below the accepted state.
TEST_F(CapSolution, AFailedClippedStepIsRetriedAboveTheAcceptedFraction) {
    CURCAS.DTFAC = 0.3;
    CURCAS.DTFACMIN = 0.03;
    CURCAS.MAXITF = 8;
    peak = 920.0;
    int status = 0;
    solved(vec({1000.0, 0.0, 0.0, 0.0, 0.0, 0.0}), status);
    ASSERT_EQ(status, 0);
    const auto f = step_fractions(memory_contents(kChLog));
    ASSERT_GE(f.size(), 6u);
    EXPECT_EQ(std::vector<double>(f.begin(), f.begin() + 6),
              (std::vector<double>{0.3, 0.6, 0.9, 1.0, 0.95, 0.925}));
    for (std::size_t k = 3; k < f.size(); ++k)
        EXPECT_GT(f[k], 0.9) << k;
}

TEST_F(CapSolution, LoadFractionRule) {
    struct Case {
        LoadFraction in;
        bool accepted;
        double tcur, dtcur, tconv;
        bool given_up;
    };
    const double give_up = static_cast<double>(1.1f);
    const Case cases[] = {
        {{0.3, 0.3, 0.0}, true, 0.6, 0.3, 0.3, false},
        {{0.9, 0.3, 0.6}, true, 1.0, 0.3, 0.9, false},    // clipped to the full load
        {{1.0, 0.3, 0.9}, true, 1.3, 0.3, 1.0, false},    // the full load passed: the end
        {{0.6, 0.3, 0.3}, false, 0.45, 0.15, 0.3, false}, // halved from the failed fraction
        {{1.0, 0.3, 0.9}, false, 0.95, 0.15, 0.9, false}, // clipped: halfway, not 0.85
        {{0.95, 0.3, 0.9}, false, 0.925, 0.15, 0.9, false},
        {{0.5, 0.1, 0.4}, false, give_up, 0.05, 0.4, true}, // below the smallest step
        {{0.5, 0.2, 0.3}, false, 0.4, 0.1, 0.3, false},     // the smallest step itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.TCUR << " " << c.in.DTCUR << " " << c.accepted);
        LoadFraction f = c.in;
        next_load_fraction(f, c.accepted, 0.1, kEps14);
        EXPECT_DOUBLE_EQ(f.TCUR, c.tcur);
        EXPECT_DOUBLE_EQ(f.DTCUR, c.dtcur);
        EXPECT_DOUBLE_EQ(f.TCONV, c.tconv);
        EXPECT_EQ(f.given_up, c.given_up);
    }
    // Without a clip the retry is the failed fraction less the halved step, to the bit.
    LoadFraction f{0.7000000000000001, 0.1, 0.6000000000000001};
    const double part = f.TCUR - 0.05;
    next_load_fraction(f, false, 0.01, kEps14);
    EXPECT_EQ(f.TCUR, part);
}

TEST_F(CapSolution, PureTorsionIsTheTwistAloneAboveTheBound) {
    const double b = static_cast<double>(1e-14f);
    EXPECT_EQ(LTORSION(vec({0, 0, 0, 5.0, 0, 0})), 1);
    EXPECT_EQ(LTORSION(vec({b, -b, b, -5.0, b, -b})), 1);
    EXPECT_EQ(LTORSION(vec({0, 0, 0, 2.0 * b, 0, 0})), 1);
    EXPECT_EQ(LTORSION(vec({0, 0, 0, b, 0, 0})), 0);
    EXPECT_EQ(LTORSION(vec({0, 2.0 * b, 0, 5.0, 0, 0})), 0);
    EXPECT_EQ(LTORSION(vec({0, 0, 0, 5.0, 0, 1.0})), 0);
    EXPECT_EQ(LTORSION(vec({0, 0, 0, 5.0, NAN, 0})), 0);
}

TEST_F(CapSolution, AStopRequestEndsBeforeTheNextForceEvaluation) {
    test::write_file(dir() / ("run" + std::to_string(kChStop)), "1\n");
    Vec6 P = vec({800.0, 0, 0, 0, 0, 0}), pres{}, ures{};
    EXPECT_EQ(run(P, pres, ures), kStatusStop);
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(memory_contents(kChStatus), "");
    EXPECT_TRUE(reports.empty());

    // Found at the second iteration: one evaluation made, none after.
    test::write_file(dir() / ("run" + std::to_string(kChStop)), "0\n");
    on_force = [this](const Vec6&, int&) {
        test::write_file(dir() / ("run" + std::to_string(kChStop)), "1\n");
    };
    EXPECT_EQ(run(P, pres, ures), kStatusStop);
    EXPECT_EQ(evaluations, 1);
}

// A cap without lateral support in Z: the tangent is singular, every step fails with the
// determinant warning until the smallest step, and the case has its status line alone.
TEST_F(CapSolution, AnUnsupportedCapGivesTheDeterminantWarningAndNoOutputPass) {
    for (int k = 1; k <= 6; ++k)
        K(3, k) = K(k, 3) = 0.0;
    CURCAS.DTFACMIN = 0.3;
    int status = 0;
    solved(vec({800.0, 0, 10.0, 0, 0, 0}), status);
    EXPECT_EQ(status, 0);
    const std::string warn = "     ** WARNING **  DETERMINANT OF STIFFNESS MATRIX IS ZERO";
    EXPECT_EQ(lines_with(memory_contents(kChResults), "DETERMINANT").size(), 2u); // 1, 0.5
    EXPECT_EQ(lines_with(memory_contents(kChResults), "DETERMINANT").at(0), warn);
    EXPECT_EQ(lines_with(memory_contents(kChLog), "DETERMINANT").size(), 2u);
    EXPECT_EQ(memory_contents(kChStatus), "    7 SINGULAR STIFFNESS MATRIX \n");
    EXPECT_EQ(output_passes, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(lines_with(memory_contents(kChResults), "TABLE L").empty());
    EXPECT_TRUE(lines_with(memory_contents(kChResults), "PILE CAP DISPL").empty());
}

// A force or a tangent of the piles that is not a finite number is no equilibrium to iterate
// on (a comparison with NaN is false: no test could accept or refuse it): the run ends at that
// iteration as a result that is not a number, with a warning naming the case, the step and the
// iteration, before any of it reaches a report.
TEST_F(CapSolution, AForceOrTangentThatIsNotFiniteEndsTheRunAsNotANumber) {
    struct Case {
        const char* what;
        bool force; // the force, else the tangent
        double value;
        const char* problem;
    };
    const Case cases[] = {
        {"a force that is NaN", true, std::nan(""), "THE OUT-OF-BALANCE FORCE ON THE CAP"},
        {"a tangent term that is infinite", false, HUGE_VAL,
         "THE TANGENT STIFFNESS OF THE PILES AND THE CAP"},
    };
    const auto fvec = solver_hooks().fvec;
    const auto stiff = solver_hooks().stiff;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_memory(kChLog);
        open_memory(kChResults);
        open_memory(kChStatus);
        evaluations = output_passes = 0;
        solver_hooks().fvec = [&](Vec6& F, const Vec6& U, int& status) {
            fvec(F, U, status);
            if (c.force) F(2) = c.value;
        };
        solver_hooks().stiff = [&](Mat6& S, const Vec6& U, const Vec6& D, int it, int kp, int& st) {
            stiff(S, U, D, it, kp, st);
            if (!c.force) S(3, 5) = c.value;
        };
        int status = 0;
        solved(vec({800.0, 0, 10.0, 0, 0, 0}), status);
        EXPECT_EQ(status, kStatusNotFinite);
        EXPECT_EQ(evaluations, 1);
        EXPECT_EQ(output_passes, 0);
        EXPECT_EQ(memory_contents(kChStatus), "");
        for (const int u : {kChLog, kChResults}) {
            const auto l = test::lines_of(memory_contents(u));
            const auto w =
                std::find(l.begin(), l.end(), "                             **** WARNING ****");
            ASSERT_LT(w + 2, l.end()) << u;
            EXPECT_EQ(w[1], "     LOAD CASE 1, LOAD STEP 1, ITERATION 1 OF THE CAP SOLUTION:");
            EXPECT_EQ(w[2], std::string("     ") + c.problem + " IS NOT A FINITE NUMBER");
        }
    }
}

// An increment that overflows comes from a tangent that is singular in all but name (here a
// pivot of 1e-320): the step fails as a singular one, and no value that is not a number
// reaches the iteration log or the reports.
TEST_F(CapSolution, AnIncrementThatIsNotFiniteFailsTheStepAsSingular) {
    for (int k = 1; k <= 6; ++k)
        K(3, k) = K(k, 3) = 0.0;
    K(3, 3) = 1e-320;
    CURCAS.DTFACMIN = 0.3;
    int status = 0;
    solved(vec({800.0, 0, 10.0, 0, 0, 0}), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines_with(memory_contents(kChResults), "DETERMINANT").size(), 2u); // 1, 0.5
    EXPECT_EQ(memory_contents(kChStatus), "    7 SINGULAR STIFFNESS MATRIX \n");
    EXPECT_EQ(output_passes, 0);
    for (const int u : {kChLog, kChResults}) {
        const std::string text = memory_contents(u);
        EXPECT_EQ(text.find("NaN"), std::string::npos) << u;
        EXPECT_EQ(text.find("Infinity"), std::string::npos) << u;
    }
}

// Warnings of the piles in the last evaluation: a block per kind on the results report, a line
// on the log, and three records of the warnings scratch per counted warning on both.
TEST_F(CapSolution, PileWarningsOfTheLastEvaluationAreCopiedIntoTheReports) {
    on_force = [](const Vec6&, int&) {
        if (SOLFLG.KWARN != 1) return;
        SOLFLG.NWBEAR += 1;
        SOLFLG.NWTORS += 1;
        for (const char* r : {"BEARING 1", "BEARING 2", "BEARING 3", "TORSION 1", "TORSION 2",
                              "TORSION 3", "NOT COPIED"})
            write_record(kChWarn, r);
    };
    CONTRL.IEXTLS = 1;
    int status = 0;
    solved(vec({800.0, 0, 0, 0, 0, 0}), status);
    ASSERT_EQ(status, 0);
    const std::string res = memory_contents(kChResults);
    const auto r = test::lines_of(res);
    EXPECT_EQ(lines_with(res, "SOME PILES MAY FAIL IN BEARING!").size(), 1u);
    EXPECT_EQ(lines_with(res, "SOME PILES MAY FAIL IN TORSION!").size(), 1u);
    EXPECT_TRUE(lines_with(res, "PULL OUT").empty());
    EXPECT_EQ(lines_with(res, "MAXIMUM DISPLACEMENT DEFINED").at(0),
              std::string(20, ' ') +
                  "MAXIMUM DISPLACEMENT DEFINED IN AXIAL LOAD-DISPLACEMENT CURVE");
    const auto copied = lines_with(res, "BEARING ");
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied[0], "BEARING 1" + std::string(247, ' '));
    EXPECT_EQ(lines_with(res, "TORSION ").size(), 3u);
    EXPECT_TRUE(lines_with(res, "NOT COPIED").empty());
    // The log says that the extended curves were reached.
    const std::string log = memory_contents(kChLog);
    EXPECT_EQ(lines_with(log, "REACHED MAXIMUM").at(0),
              "     ** WARNING **  SOME PILES REACHED MAXIMUM IN BEARING!");
    EXPECT_EQ(lines_with(log, "BEARING ").size(), 3u);
    // Warnings still give the output pass.
    EXPECT_EQ(output_passes, 1);
    EXPECT_EQ(memory_contents(kChStatus), "    1 ANALYSIS COMPLETED\n");
}

// The warnings scratch read back short of the records that its counted warnings wrote (a record
// lost, or none) leaves warnings out of the reports: a warning names the file and the run ends
// with 40 (KFILER). A scratch that holds them all, or more, is copied as the count says.
TEST_F(CapSolution, WarningsThatTheScratchDoesNotHoldEndTheRunWith40) {
    struct Case {
        int records; // written for the one bearing warning counted
        int kfiler;
    };
    for (const Case c : {Case{3, 0}, Case{4, 0}, Case{2, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.records);
        CONSTS.KFILER = 0;
        open_memory(kChResults);
        on_force = [c](const Vec6&, int&) {
            if (SOLFLG.KWARN != 1) return;
            SOLFLG.NWBEAR += 1;
            for (int r = 1; r <= c.records; ++r)
                write_record(kChWarn, "BEARING " + std::to_string(r));
        };
        int status = 0;
        solved(vec({800.0, 0, 0, 0, 0, 0}), status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(CONSTS.KFILER, c.kfiler);
        const std::string res = memory_contents(kChResults);
        EXPECT_EQ(lines_with(res, "BEARING ").size(),
                  static_cast<std::size_t>(std::min(c.records, 3)));
        EXPECT_EQ(
            lines_with(res, "A RUN FILE HOLDS FEWER RECORDS THAN THE RUN WROTE TO IT:").size(),
            static_cast<std::size_t>(c.kfiler));
        if (c.kfiler == 1) {
            EXPECT_EQ(lines_with(res, "CHANNEL 25 : run25").size(), 1u);
        }
    }
}

TEST_F(CapSolution, AStatusRaisedInTheOutputPassEndsBeforeTheReport) {
    on_force = [](const Vec6&, int& status) {
        if (CONTRL.KFLAG == 1) status = kStatusPileBelowLayers;
    };
    Vec6 P = vec({800.0, 0, 0, 0, 0, 0}), pres{}, ures{};
    EXPECT_EQ(run(P, pres, ures), kStatusPileBelowLayers);
    EXPECT_EQ(output_passes, 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(ENVFLG.IENVIN, 0);
}

TEST_F(CapSolution, ACombinationDoesNotAskForASpecifiedPoint) {
    LCASES.LCKIND(1) = 1;
    // Combination 1 is no load case of kind 1: the 6 x 6 system, no bordered rows.
    Vec6 Q = vec({800.0, 0, 0, 0, 0, 0}), pres{}, ures{};
    EXPECT_EQ(run(Q, pres, ures, 1), 0);
    EXPECT_GT(evaluations, 0);
    EXPECT_TRUE(lines_with(memory_contents(kChIter), "SE ").empty());
    EXPECT_FALSE(lines_with(memory_contents(kChIter), "SS  1").empty());
}

// A flexible cap hands the case to the slab analysis, whose status the solution passes on: here
// its deck is missing (40), and no rigid-cap step is made.
TEST_F(CapSolution, AFlexibleCapHandsOverToTheSlabAndPassesItsStatusOn) {
    test::TempDir dir;
    CONTRL.ICAPFE = 1;
    FILES.FNAMES(run_file_index(kChInput)) = "case.dat";
    Vec6 P = vec({800.0, 0, 0, 0, 0, 0}), pres{}, ures{};
    EXPECT_EQ(run(P, pres, ures), kStatusRunFile);
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(lines_with(memory_contents(kChLog), "case.slab").size(), 1u);
}

TEST_F(CapSolution, AnIncrementFactorThatCannotAdvanceIsRefused) {
    // A zero step never reaches the full load; a zero smallest step halves without end.
    for (const auto& [f, fmin] :
         {std::pair{0.0, 0.01}, std::pair{-0.5, 0.01}, std::pair{0.5, 0.0}}) {
        CURCAS.DTFAC = f;
        CURCAS.DTFACMIN = fmin;
        open_memory(kChLog);
        Vec6 P = vec({800.0, 0, 0, 0, 0, 0}), pres{}, ures{};
        EXPECT_EQ(run(P, pres, ures), kStatusInputInconsistent);
        const auto l = test::lines_of(memory_contents(kChLog));
        ASSERT_EQ(l.size(), 4u);
        EXPECT_EQ(l[1], std::string(29, ' ') + "**** WARNING ****");
        EXPECT_EQ(l[2].substr(0, 40), "     LOAD CASE 1: LOAD INCREMENT FACTOR ");
        EXPECT_EQ(l[3], "     EXPECTED BOTH ABOVE 0");
    }
    EXPECT_EQ(evaluations, 0);
}

// An incremental point reports the accepted state: with the full load not reached, the load of
// the accepted fraction, not that of the last failed iteration, beside its displacement.
TEST_F(CapSolution, AnIncrementalPointGivesTheAcceptedLoadAndDisplacement) {
    ANLPTS.IPUSH = 1;
    ANLPTS.IPOINT = 1;
    ANLPTS.PTPUSH(1) = 0.5;
    CURCAS.DTFAC = 0.5;
    CURCAS.DTFACMIN = 0.05;
    CURCAS.MAXITF = 8;
    peak = 800.0;
    const Vec6 P = vec({1000.0, 50.0, 0.0, 0.0, 0.0, 0.0});
    Vec6 load = P, pres{}, ures{};
    got.fill(0.0);
    on_force = [this](const Vec6& U, int&) {
        if (CONTRL.KFLAG == 1) got = U;
    };
    ASSERT_EQ(run(load, pres, ures), 0);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(pres(i), 0.75 * P(i)) << i;
        EXPECT_EQ(ures(i), got(i)) << i;
    }
    EXPECT_NEAR(ures(1), solve6(K, pres)(1), 1e-15);
    EXPECT_EQ(output_passes, 1);
    EXPECT_TRUE(reports.empty()); // the point's own reports, not the case's
    // Short of the full load the status line says how far the point came.
    EXPECT_EQ(memory_contents(kChStatus), "    2 SOLUTION AT    75.00 % OF THE TOTAL LOAD\n");
    // The cap results of the point, with its factor.
    EXPECT_NE(memory_contents(kChResults).find("FACTOR :"), std::string::npos);
    // The give-up message of a point goes to the runtime log alone.
    EXPECT_TRUE(lines_with(memory_contents(kChResults), "PILE CAP DISPL").empty());
    EXPECT_EQ(lines_with(memory_contents(kChLog), "PILE CAP DISPL").size(), 1u);
}

// The points of the stiffness estimations end in their records, not in the output pass: a
// degree-of-freedom level in its records, a target point outside its tolerance in the request
// to repeat it.
TEST_F(CapSolution, EstimationPointsEndInTheirRecords) {
    for (const bool target : {false, true}) {
        SCOPED_TRACE(target);
        for (const int u : {kChStatus, kChFlex, kChKPoint, kChPileStf})
            open_memory(u);
        ANLPTS.IPTMOD = target ? 0 : 2;
        ANLPTS.IPOINT = 1;
        TGTSRC.KESTIM = target ? 1 : 0;
        TGTSRC.KTGST = 2;
        TGTSRC.IDOFTG = 1;
        TGTSRC.TGTDSP = 1.0;
        TGTSRC.TOLTGT = 1.0;
        output_passes = 0;
        Vec6 P = vec({800.0, 0, 0, 0, 0, 0}), pres{}, ures{};
        EXPECT_EQ(run(P, pres, ures), 0);
        EXPECT_EQ(output_passes, 0);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(memory_contents(kChStatus),
                  target ? "    10 ANALYSIS COMPLETED\n" : "    1 ANALYSIS COMPLETED\n");
        EXPECT_EQ(test::lines_of(memory_contents(kChKPoint)).size(), target ? 0u : 2u);
        if (target) {
            EXPECT_EQ(TGTSRC.KTGST, 2);
        }
    }
}

// A linear foundation that the full load turns by a third of a radian: each step that converges
// beyond the small rotations of the analysis (0.1 rad) is not accepted, with a warning, and is
// halved as a failing step; the solution ends at the largest fraction that the halvings reach
// within the bound (refused 1, 0.5, 0.375 and 0.3125; accepted 0.25, 0.28125 and 0.296875, the
// next halving below the smallest factor), with the load and the displacement of that fraction.
// So in a load case, and in a trial of the search toward a target, whose point it ends without
// its factor.
TEST_F(CapSolution, ACapTurnedBeyondTheSmallRotationsEndsAtTheLastStateWithinThem) {
    const Vec6 full = vec({0.002, 0.01, -0.004, 0.0, 0.0, 1.0 / 3.0});
    const Vec6 P = test::times(K, full);
    for (const bool trial : {false, true}) {
        SCOPED_TRACE(trial ? "a trial of the search toward a target" : "a load case");
        for (const int u : {kChLog, kChResults, kChStatus})
            open_memory(u);
        test::target_trial(trial);
        int status = 0;
        const Vec6 U = solved(P, status);
        ASSERT_EQ(status, 0);
        const std::string log = memory_contents(kChLog);
        const std::vector<double> want{1.0,    0.5,     0.25,   0.5,      0.375,
                                       0.3125, 0.28125, 0.3125, 0.296875, 0.3125};
        const auto f = step_fractions(log);
        ASSERT_EQ(f.size(), want.size());
        for (std::size_t k = 0; k < f.size(); ++k)
            EXPECT_NEAR(f[k], want[k], 1e-4) << k;
        EXPECT_EQ(lines_with(log, "THE STEP IS NOT ACCEPTED").size(), 7u);
        EXPECT_EQ(
            lines_with(log, std::string(trial ? "LOAD CASE 1, ESTIMATION POINT 1, TRIAL 2, "
                                              : "LOAD CASE 1, ") +
                                "LOAD STEP 1 AT 100.00 % OF THE LOAD: THE CAP TURNS 0.33333 RAD, "
                                "ABOVE 0.10000 RAD")
                .size(),
            1u);
        EXPECT_EQ(lines_with(log, "** WARNING **  PILE CAP ROTATION BEYOND THE SMALL ROTATIONS "
                                  "OF THE ANALYSIS")
                      .size(),
                  1u);
        EXPECT_EQ(memory_contents(kChStatus), "    2 SOLUTION AT    29.69 % OF THE TOTAL LOAD\n");
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(U(i), 0.296875 * full(i), 1e-9) << i;
        EXPECT_EQ(TGTSRC.KTGST, trial ? -1 : 0);
    }
}

// Soil movement follows the load fraction, and the tangent is then taken by plain differences.
TEST_F(CapSolution, SoilMovementIsScaledToTheFractionWithPlainDifferences) {
    SOILMOV.NSMOV = 2;
    SOILMOV.SMOVY0(1) = 0.2;
    SOILMOV.SMOVZ0(2) = -0.1;
    CURCAS.DTFAC = 0.5;
    std::vector<double> y, z;
    on_force = [&y, &z](const Vec6&, int&) {
        if (CONTRL.KFLAG != 0) return;
        y.push_back(SOILMOV.SMOVY(1));
        z.push_back(SOILMOV.SMOVZ(2));
    };
    std::vector<int> plain;
    const auto stiff = solver_hooks().stiff;
    solver_hooks().stiff = [&plain, stiff](Mat6& S, const Vec6& U, const Vec6& D, int it, int kp,
                                           int& st) {
        plain.push_back(kp);
        stiff(S, U, D, it, kp, st);
    };
    int status = 0;
    solved(vec({800.0, 0, 0, 0, 0, 0}), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(y, (std::vector<double>{0.1, 0.1, 0.2, 0.2}));
    EXPECT_EQ(z, (std::vector<double>{-0.05, -0.05, -0.1, -0.1}));
    EXPECT_EQ(plain, (std::vector<int>{1, 1, 1, 1}));
}

// With reduction factors of close spacing the factors of every pile are printed before the cap
// tables.
TEST_F(CapSolution, TheReductionFactorTableListsEveryPile) {
    CONTRL.PYMODE = 2;
    PILES.NPILE = 2;
    auto& m = PYMULT;
    m.PMULTY(1) = 0.8;
    m.PMULTY(2) = 0.6;
    m.PMULTZ(1) = m.PMULTZ(2) = 0.5;
    m.YMULTY(1) = m.YMULTY(2) = m.YMULTZ(1) = m.YMULTZ(2) = 1.0;
    int status = 0;
    solved(vec({800.0, 100.0, 0, 0, 0, 0}), status);
    ASSERT_EQ(status, 0);
    for (const int u : {kChResults, kChSummary}) {
        const auto r = test::lines_of(memory_contents(u));
        std::size_t at = 0;
        while (at < r.size() && r[at].find("REDUCTION FACTORS") == std::string::npos)
            ++at;
        ASSERT_LT(at + 6, r.size());
        EXPECT_EQ(r[at], "       REDUCTION FACTORS FOR CLOSELY-SPACED PILE VARNOS, COMBINED Y AND "
                         "Z DIRECTIONS");
        EXPECT_EQ(r[at + 1], "       ESTIMATED USING MOVEMENT IN THE DIRECTION OF PILE CAP "
                             "DISPLACEMENTS");
        EXPECT_EQ(r[at + 3], "            VARNO NO     P-FACTOR     Y-FACTOR        ");
        EXPECT_EQ(r[at + 5].substr(0, 22), "                1     ");
        EXPECT_NEAR(std::stod(r[at + 5].substr(22, 12)), m.PMULT(1), 1e-4);
        EXPECT_NEAR(std::stod(r[at + 6].substr(35, 12)), m.YMULT(2), 1e-4);
    }
    // Weighted by the displacement, mostly along Y.
    EXPECT_GT(m.PMULT(1), 0.5);
    EXPECT_LT(m.PMULT(1), 0.8);
}

// The progress record as the front end reads it at the end, and the records of the first
// iteration on the iteration trace.
TEST_F(CapSolution, ProgressRecordAndFirstIterationTrace) {
    CURCAS.DTFAC = 0.5;
    THREAD.NTHRCAS = 3;
    THREAD.NTHRMAX = 8;
    int status = 0;
    solved(vec({800.0, -120.0, 75.0, 40.0, -300.0, 150.0}), status);
    ASSERT_EQ(status, 0);
    const auto trace = test::lines_of(memory_contents(kChIter));
    ASSERT_GE(trace.size(), 14u);
    const std::vector<std::string> first(trace.begin(), trace.begin() + 14);
    test::expect_golden(test::text_of(first), "capsolv-trace", "trace");
    test::expect_golden(file("run" + std::to_string(kChProgress)), "capsolv-trace", "progress");
}

} // namespace
} // namespace pc
