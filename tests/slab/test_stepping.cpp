// The slab's load stepping: the pseudo-times of the steps, a deck whose first step lies beyond
// TEND, a step that never converges and is halved down to the minimum increment, a first step
// that never converges, the equations on the scratch file, and two analyses in one process.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "tests/slab/slab_run.hpp"

namespace pc {
namespace {

// The stepping deck (a clamped strip under ramped nodal loads at its tip) with its second
// control record replaced.
std::string stepping_deck(const std::string& controls) {
    auto lines = test::lines_of(test::read_file(test::data_case("slab-stepping") / "deck.dat"));
    lines[2] = controls;
    return test::text_of(lines);
}

bool has_line(const std::string& text, const std::string& line) {
    for (const auto& l : test::lines_of(text))
        if (l == line) return true;
    return false;
}

class SlabStepping : public test::SlabRunTest {
  protected:
    // Beyond pseudo-time t the residual gains a force that grows with every iteration, so those
    // steps never converge; calls counts the element passes.
    void diverge_beyond(double t, int& calls) {
        slab_hooks().slabstf = [t, &calls](const RArr2& XYNOD, const RArr2& PRMAT,
                                           const RArr2& ASDIS, const RArr2& TSDIS, RArr2& ELRHS,
                                           const RArr2& VALNST, const RArr2& VALDST,
                                           const RArr2& VALCST, const RArr2& XYCTS, RArr3& ELSTIF,
                                           const RArr2& VALEST, const RArr2& XYCST, IArr1& LOCNST,
                                           const IArr1& LOCDST, const IArr1& LOCCST,
                                           const IArr1& LOCCTS, const IArr2& LOCEST,
                                           const IArr2& NODEL, const IArr1& MATEL, int& status) {
            SLABSTF(XYNOD, PRMAT, ASDIS, TSDIS, ELRHS, VALNST, VALDST, VALCST, XYCTS, ELSTIF,
                    VALEST, XYCST, LOCNST, LOCDST, LOCCST, LOCCTS, LOCEST, NODEL, MATEL, status);
            ++calls;
            if (SLABCTL.TCUR > t) ELRHS(3, SLABCTL.NELEM) += 1.0e3 * (SLABCTL.ITER + 1);
        };
    }
};

TEST_F(SlabStepping, StepsAtPointThreeSixNineAndTheLastClippedToTend) {
    ASSERT_EQ(run_text(stepping_deck("0.3 0.0 1.0 0.05 3 1.0e-4")), 0) << runtime_log();
    EXPECT_EQ(outcome, SlabOutcome::Completed);
    const std::string rep = report();
    const std::string log = runtime_log();
    const char* times[] = {"0.3000", "0.6000", "0.9000", "1.0000"};
    for (int k = 1; k <= 4; ++k) {
        const std::string t = times[k - 1];
        EXPECT_TRUE(has_line(rep, "   STEP =    " + std::to_string(k) + "   TIME =    " + t))
            << "step " << k;
        // The console lines go to the runtime log; the clipped last step keeps DT = 0.3.
        EXPECT_TRUE(has_line(log, "STEP     " + std::to_string(k) + "   TCUR   =    " + t +
                                      "  DT =     0.3000"))
            << "step " << k;
        EXPECT_TRUE(has_line(iteration_log(), "STEP     " + std::to_string(k) +
                                                  "   TCUR   =    " + t + "  DT =     0.3000"));
    }
    EXPECT_FALSE(has_line(rep, "   STEP =    5   TIME =    1.3000"));

    // The step-data file: its heading once, one block per step, the closing line last.
    const auto lines = test::lines_of(steps());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "STEP_DATA");
    EXPECT_EQ(lines[1], "14");
    EXPECT_EQ(lines[2], "UX UY UZ ROTX ROTY ROTZ SXX SYY SXY MOM_X MOM_Y MOM_XY SH_XZ SH_YZ");
    EXPECT_EQ(lines[3], "STEP       1");
    EXPECT_EQ(lines.back(), "END_STEP_DATA");
    const auto blocks = step_blocks();
    ASSERT_EQ(blocks.size(), 4u);
    // A linear slab under ramped loads: every step is the last one times its load factor.
    const double lambda[] = {0.3, 0.6, 0.9, 1.0};
    const auto& last = blocks.at(4);
    for (int k = 1; k <= 4; ++k) {
        const auto& b = blocks.at(k);
        ASSERT_EQ(b.size(), last.size());
        for (std::size_t n = 0; n < b.size(); ++n)
            // Four printed digits each.
            EXPECT_NEAR(b[n].v[2], lambda[k - 1] * last[n].v[2], 1e-3 * std::fabs(last[n].v[2]))
                << "step " << k << " node " << b[n].label;
    }
}

// Not one step is solved when the first ends beyond TEND: the deck is refused as it is read, on
// the line of its second control record, and the slab analysis reports no step.
TEST_F(SlabStepping, AFirstStepBeyondTendIsRefusedBeforeAnyStep) {
    EXPECT_EQ(run_text(stepping_deck("1.5 0.0 1.0 0.05 3 1.0e-4")), kStatusInputInconsistent);
    EXPECT_EQ(outcome, SlabOutcome::Failed);
    EXPECT_EQ(steps(), "");
    EXPECT_EQ(report().find("   STEP ="), std::string::npos);
    EXPECT_TRUE(has_line(runtime_log(), "     LINE    : 3")) << runtime_log();
    for (const std::string& text : {runtime_log(), report()})
        EXPECT_NE(text.find("THE FIRST STEP ENDS AT TINI + DT = 1.5, BEYOND TEND: NO LOAD "
                            "STEP IS TAKEN"),
                  std::string::npos)
            << text;
}

TEST_F(SlabStepping, ANonConvergingStepIsHalvedDownToTheMinimumIncrement) {
    int calls = 0;
    diverge_beyond(0.5, calls);
    ASSERT_EQ(run_text(stepping_deck("0.3 0.0 1.0 0.05 3 1.0e-4")), 0) << runtime_log();
    EXPECT_EQ(outcome, SlabOutcome::MinimumIncrement);
    // 0.3 converges; 0.6 fails and is halved to 0.45, which converges; 0.6 fails again, 0.525
    // too, and the next half step, 0.0375, is below DTMIN = 0.05.
    const std::string log = runtime_log();
    EXPECT_TRUE(has_line(log, "STEP     1   TCUR   =    0.3000  DT =     0.3000"));
    EXPECT_TRUE(has_line(log, "STEP     2   TCUR   =    0.6000  DT =     0.3000"));
    EXPECT_TRUE(has_line(log, "STEP     2   TCUR   =    0.4500  DT =     0.1500"));
    EXPECT_TRUE(has_line(log, "STEP     3   TCUR   =    0.6000  DT =     0.1500"));
    EXPECT_TRUE(has_line(log, "STEP     3   TCUR   =    0.5250  DT =     0.0750"));
    EXPECT_TRUE(has_line(log, "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED"));
    EXPECT_TRUE(has_line(iteration_log(), "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED"));
    // Each failed attempt makes MAXITER + 1 = 4 iterations: 2 + 4 + 2 + 4 + 4 calls.
    EXPECT_EQ(calls, 16);
    const auto blocks = step_blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks.count(1) && blocks.count(2));
    EXPECT_EQ(test::lines_of(steps()).back(), "END_STEP_DATA");
    EXPECT_TRUE(has_line(report(), "   STEP =    2   TIME =    0.4500"));
}

// Not one step converges: the first is halved below DTMIN. With no solution to report, the slab
// analysis fails with a warning on the slab report and the runtime log, and leaves no empty
// step-data file.
TEST_F(SlabStepping, NoConvergedStepFailsTheSlabAnalysis) {
    int calls = 0;
    diverge_beyond(0.0, calls);
    EXPECT_EQ(run_text(stepping_deck("0.3 0.0 1.0 0.05 3 1.0e-4")), kStatusSlabFailed);
    EXPECT_EQ(outcome, SlabOutcome::Failed);
    // 0.3, 0.15 and 0.075 fail; the next half step, 0.0375, is below DTMIN.
    EXPECT_EQ(calls, 12);
    const std::string log = runtime_log();
    EXPECT_TRUE(has_line(log, "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED"));
    for (const std::string& text : {log, report()}) {
        EXPECT_TRUE(has_line(text, "     NO LOAD STEP OF THE SLAB ANALYSIS CONVERGED")) << text;
        EXPECT_TRUE(has_line(text, "     THE FIRST STEP WAS HALVED BELOW THE SMALLEST INCREMENT "
                                   "DTMIN = 0.05"))
            << text;
    }
    EXPECT_EQ(report().find("   STEP ="), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir->path() / "slab.steps"));
    EXPECT_TRUE(std::filesystem::exists(dir->path() / "slab.log"));
}

TEST_F(SlabStepping, AStepOfZeroIsRefused) {
    EXPECT_EQ(run_text(stepping_deck("0.0 0.0 1.0 0.05 3 1.0e-4")), kStatusInputInconsistent);
    EXPECT_EQ(outcome, SlabOutcome::Failed);
    EXPECT_NE(report().find(" *** DIAGNOSIS BY SLABIN, ERROR 27"), std::string::npos);
    EXPECT_EQ(steps(), "");
}

TEST_F(SlabStepping, TheTraceIsWrittenOnlyToAChannelTheCallerHoldsOpen) {
    const std::string deck = stepping_deck("0.5 0.0 1.0 0.05 3 1.0e-4");
    ASSERT_EQ(run_text(deck), 0);
    EXPECT_EQ(memory_contents(kChSlabTrace), "");
    open_memory(kChSlabTrace);
    ASSERT_EQ(run_text(deck), 0);
    const std::string trace = memory_contents(kChSlabTrace);
    EXPECT_NE(trace.find("STEP     2   TCUR   =    1.0000  DT =     0.5000"), std::string::npos);
    for (const char* title : {" DSDIS", " TSDIS", " ASDIS + TSDIS"})
        EXPECT_TRUE(has_line(trace, title)) << title;
    // Two steps of two lines of heading and two iterations, each with its "ITER =" line, its
    // two-line log and three dumps of 23 nodes under their titles.
    EXPECT_EQ(test::lines_of(trace).size(), 2u * 2u + 4u * (1u + 2u + 3u * 24u));
    EXPECT_TRUE(channel_open(kChSlabTrace)); // left open for its owner
}

// The frontal solver's equations in memory, or (a budget of 0) on the scratch file "fort2" beside
// the list file: the same files to the last digit. The scratch file is written only in the
// second case, and no scratch file stays after either.
TEST_F(SlabStepping, EquationsOnTheScratchFileGiveTheSameFiles) {
    const std::string deck = stepping_deck("0.5 0.0 1.0 0.05 3 1.0e-4");
    const std::filesystem::path fort2 = dir->path() / "fort2";
    std::string rep[2], st[2];
    for (int on_file = 0; on_file <= 1; ++on_file) {
        SCOPED_TRACE(on_file ? "on the scratch file" : "in memory");
        bool scratch_seen = false;
        slab_hooks().equation_budget = [&] {
            // Called at each solution: the file of an earlier one would be there.
            scratch_seen = scratch_seen || std::filesystem::exists(fort2);
            return on_file ? std::size_t{0} : std::size_t{1} << 30;
        };
        ASSERT_EQ(run_text(deck), 0) << runtime_log();
        EXPECT_EQ(scratch_seen, on_file == 1);
        for (const char* own : {"fort2", "fort3", "fort4"})
            EXPECT_FALSE(std::filesystem::exists(dir->path() / own)) << own;
        rep[on_file] = report();
        st[on_file] = steps();
    }
    EXPECT_EQ(rep[1], rep[0]);
    EXPECT_EQ(st[1], st[0]);
}

TEST_F(SlabStepping, ASecondAnalysisInOneProcessGivesTheSameFiles) {
    const std::string deck = stepping_deck("0.5 0.0 1.0 0.05 3 1.0e-4");
    ASSERT_EQ(run_text(deck), 0);
    const std::string rep = report();
    const std::string st = steps();
    ASSERT_EQ(run_text(deck), 0);
    EXPECT_EQ(report(), rep);
    EXPECT_EQ(steps(), st);
}

} // namespace
} // namespace pc
