// A completed run whose load cases or combinations did not reach their full load says so: the
// front end reads the status file after a run that ends with status 0, names each analysis
// whose solution under the full load failed, counts them and exits 1; likewise each load case
// whose stiffness estimation has a level or a point without its result. The incremental points,
// which step the load to failure by design, and the trials of a search toward a target are shown
// and not counted. A status file that does not show how each analysis ended (one that cannot be
// read, holds nothing of the analyses or names one without its solution) ends the run 1 as well,
// and says so.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/run_outcome.hpp"
#include "tests/front_end_child.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

using frontend::read_run_outcome;
using frontend::RunOutcome;

RunOutcome outcome_of(const std::vector<std::string>& lines) {
    std::istringstream in(test::text_of(lines));
    return read_run_outcome(in);
}

const std::string kNotCounted = " (a point before the solution under the full load: not counted)";
const std::string kPointCounted = " (a point of the stiffness estimation: counted)";
const std::string kLevelCounted = " (a level of the stiffness estimation: counted)";
// A trial that completed with a pile warning, the last of a point without its factor.
const std::string kPileWarningEnds =
    ", with piles that may fail, which ends the point without its factor";

// What the reader recognised, in words, for a message that shows every count.
std::string counts(const frontend::Recognised& r) {
    return "headings " + std::to_string(r.headings) + ", not analysed " +
           std::to_string(r.not_analysed) + ", incremental " + std::to_string(r.incremental) +
           ", estimation " + std::to_string(r.estimation) + ", trials " + std::to_string(r.trials) +
           ", dof levels " + std::to_string(r.dof_levels) + ", envelopes " +
           std::to_string(r.envelopes) + ", outcomes " + std::to_string(r.outcomes) +
           ", points short " + std::to_string(r.points_short) + ", unknown " +
           std::to_string(r.unknown);
}

// The solutions that the file names by their headings: each has one numbered line after it
// (but a flexible cap's that reached its load).
int solutions(const RunOutcome& o) {
    return o.analyses + o.seen.incremental + o.seen.trials + o.seen.dof_levels;
}

// Runs the front end on a deck written into the folder under the stem; out receives what it
// prints on standard output.
int front_end(const fs::path& folder,
              const std::string& stem,
              const std::string& deck,
              std::string& out) {
    const fs::path input = folder / (stem + ".dat");
    test::write_file(input, deck);
    int rc = 0;
    out = test::command_output(
        std::string(PILECAP_FRONTEND) + " " + input.string() + " 2>/dev/null", rc);
    return rc;
}

RunOutcome status_file_of(const fs::path& folder, const std::string& stem) {
    std::ifstream in(folder / (stem + ".run") / (stem + ".status"));
    return read_run_outcome(in);
}

// The status file as the run writes it: its heading and title, the series headings, a heading
// line before each solution and the solution's numbered line.
TEST(RunOutcome, NamesEachAnalysisWhoseFullLoadSolutionFailed) {
    const std::string title = "A DECK";
    struct Case {
        const char* what;
        std::vector<std::string> status;
        int analyses;
        int failed;
        std::vector<std::string> lines;
        int estimations_short = 0;
    };
    // clang-format off
    const Case cases[] = {
        {"every analysis complete, envelopes and a case not analysed",
         {"COMPUTATION RESULTS",
          title,
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED",
          "LOAD CASE :     2",
          "       ANALYSIS TO NOT RUN   ",
          "     9 ANALYSIS NOT PERFORMED",
          "LOAD CASE ENV : 1",
          "      MINIMUM ENVELOPE",
          "    1 CALCULATED AND PRINTED",
          "LOAD CASE ENV : 2",
          "      MAXIMUM ENVELOPE",
          "    1 CALCULATED AND PRINTED",
          "LOAD COMBINATIONS RESULTS ",
          "LOAD COMB. :     1",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED"},
         2, 0, {}},
        {"each way a full-load solution fails",
         {"COMPUTATION RESULTS",
          title,
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    2 SOLUTION AT    12.50 % OF THE TOTAL LOAD",
          "LOAD CASE :     2",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    3 NO CONVERGENCE ON PILE CAP",
          "LOAD CASE :    13",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    6 NO CONVERGENCE ON PILES   ",
          "LOAD CASE :     4",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    2 SLAB SOLUTION BELOW THE FULL LOAD",
          "LOAD CASE :     5",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED",
          "LOAD COMBINATIONS RESULTS ",
          "LOAD COMB. :     1",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    7 SINGULAR STIFFNESS MATRIX "},
         6, 5,
         {"load case 1: solution at 12.50 % of the total load",
          "load case 2: no convergence on the pile cap",
          "load case 13: no convergence on the piles",
          "load case 4: slab solution below the full load",
          "load combination 1: singular stiffness matrix"}},
        // Only the last solution of a case answers for it: the incremental points go up to the
        // foundation's capacity and past it.
        {"incremental points that end short of their load",
         {"COMPUTATION RESULTS",
          title,
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   3 FACTOR :      1.00000",
          "    1 ANALYSIS COMPLETED",
          "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   3 FACTOR :      4.00000",
          "    2 SOLUTION AT    61.25 % OF THE TOTAL LOAD",
          "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    3/   3 FACTOR :      8.00000",
          "    3 NO CONVERGENCE ON PILE CAP",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED"},
         1, 0,
         {"load case 1, incremental point 2 of 3 at factor 4.00000: "
          "solution at 61.25 % of the total load" + kNotCounted,
          "load case 1, incremental point 3 of 3 at factor 8.00000: "
          "no convergence on the pile cap" + kNotCounted}},
        // A repeated trial of the target search (10) is no failure; a trial that fails ends the
        // search of its point, which the stiffness tables record. A file that does not say that
        // the point is without its result (as the run writes) shows the trial, not counted.
        {"the search toward a target, one trial failed, then the full load failed",
         {"COMPUTATION RESULTS",
          title,
          "LOAD CASES RESULTS ",
          "LOAD CASE :     2",
          "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000",
          "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000",
          "    10 ANALYSIS COMPLETED",
          "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
          "    1 ANALYSIS COMPLETED",
          "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000",
          "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
          "    10 ANALYSIS COMPLETED",
          "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :      1.80000",
          "    6 NO CONVERGENCE ON PILES   ",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    3 NO CONVERGENCE ON PILE CAP"},
         1, 1,
         {"load case 2, estimation point 2 of 2 at factor 1.00000, trial 2 at factor 1.80000: "
          "no convergence on the piles" + kNotCounted,
          "load case 2: no convergence on the pile cap"}},
        // A point whose search ended without its result: named with its last trial and what the
        // search last found, in place of the trial that failed, and counted once per case; a
        // point of another case that reached its target is not named.
        {"points of the search toward a target without their result",
         {"COMPUTATION RESULTS",
          title,
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      1.00000",
          "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000",
          "    10 ANALYSIS COMPLETED",
          "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
          "    10 ANALYSIS COMPLETED",
          "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :      8.12304",
          "    1 ANALYSIS COMPLETED",
          "    2 STIFFNESS ESTIMATION, SOLUTION NOT ACHIEVED, LAST COMPUTED DEF.:      0.0616 "
          "FACTOR :      1.00000, TARGET DEF.:      0.5000",
          "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      2.00000",
          "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
          "    6 NO CONVERGENCE ON PILES   ",
          "    2 STIFFNESS ESTIMATION, SOLUTION NOT ACHIEVED, TARGET DEF.:      1.0000",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED",
          "LOAD CASE :     2",
          "      STIFFNESS ESTIMATION, POINT :    1/   1 FACTOR :      0.40000",
          "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.40000",
          "    3 NO CONVERGENCE ON PILE CAP",
          "    2 STIFFNESS ESTIMATION, SOLUTION NOT ACHIEVED",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED",
          "LOAD CASE :     3",
          "      STIFFNESS ESTIMATION, POINT :    1/   1 FACTOR :      1.00000",
          "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000",
          "    10 ANALYSIS COMPLETED",
          "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
          "    1 ANALYSIS COMPLETED",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED"},
         3, 0,
         {"load case 1, estimation point 1 of 2 at factor 1.00000: solution not achieved; last "
          "trial 2 at factor 8.12304: analysis completed" + kPileWarningEnds + "; last computed displacement 0.0616 at "
          "factor 1.00000, target 0.5000" + kPointCounted,
          "load case 1, estimation point 2 of 2 at factor 2.00000: solution not achieved; last "
          "trial 1 at factor 1.00000: no convergence on the piles; target 1.0000" + kPointCounted,
          "load case 2, estimation point 1 of 1 at factor 0.40000: solution not achieved; last "
          "trial 0 at factor 0.40000: no convergence on the pile cap" + kPointCounted},
         2},
        // A level of the degree-of-freedom estimation is a factor of the case's load at which
        // the case asks for the cap's stiffness: one without a solution, or given up short of its
        // load, counts; one without load has nothing to solve.
        {"degree-of-freedom levels, one without load, two without their solution",
         {"COMPUTATION RESULTS",
          title,
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      DOF :     1 POINT :     1",
          "    1 ANALYSIS COMPLETED",
          "      DOF :     1 POINT :     2",
          "    3 NO CONVERGENCE ON PILE CAP",
          "      DOF :     2 POINT :     1",
          "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO",
          "      DOF :     3 POINT :     1",
          "    2 SOLUTION AT     3.12 % OF THE TOTAL LOAD",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED"},
         1, 0,
         {"load case 1, degree of freedom 1, level 2: no convergence on the pile cap" +
          kLevelCounted,
          "load case 1, degree of freedom 3, level 1: solution at 3.12 % of the total load" +
          kLevelCounted},
         1},
        // The title is the deck's own text, whatever it reads like.
        {"a title that reads like a failure",
         {"COMPUTATION RESULTS",
          "    3 NO CONVERGENCE ON PILE CAP",
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED"},
         1, 0, {}},
        {"a run of no analysis", {"COMPUTATION RESULTS", title}, 0, 0, {}},
        // A numbered line of another wording is not one of the file's, but its number still
        // states a failure.
        {"a failure in other words",
         {"COMPUTATION RESULTS",
          title,
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    3 NO CONVERGENCE OF THE CAP",
          "LOAD CASE :     2",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    4 ANALYSIS PUT OFF"},
         2, 1, {"load case 1: no convergence of the cap"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunOutcome o = outcome_of(c.status);
        EXPECT_EQ(o.analyses, c.analyses);
        EXPECT_EQ(o.failed, c.failed);
        EXPECT_EQ(o.lines, c.lines);
        EXPECT_EQ(o.estimations_short, c.estimations_short);
        EXPECT_EQ(frontend::completed_short(o), c.failed + c.estimations_short > 0);
    }
}

TEST(RunOutcome, TheCountLinesNameTheFilesThatTellMore) {
    const std::string see = "; see deck.status and the warnings in deck.results";
    const struct {
        int failed, short_of_estimation;
        std::vector<std::string> lines;
    } cases[] = {
        {0, 0, {}},
        {2, 0, {"2 of 3 analyses have no solution for their full load" + see}},
        {1, 0, {"1 of 3 analyses has no solution for its full load" + see}},
        {0, 1, {"1 of 3 analyses has a stiffness estimation short of what it asked for" + see}},
        {1,
         2,
         {"1 of 3 analyses has no solution for its full load" + see,
          "2 of 3 analyses have stiffness estimations short of what they asked for" + see}},
    };
    for (const auto& c : cases) {
        RunOutcome o;
        o.analyses = 3;
        o.failed = c.failed;
        o.estimations_short = c.short_of_estimation;
        EXPECT_EQ(frontend::count_lines(o, "deck"), c.lines);
    }
}

// A file that does not show how each analysis ended: one the front end cannot read, one without
// the heading that every completed run writes first, one that names an analysis without either
// its solution under the full load or the mark of a case not to be analysed. A flexible cap's
// solution that reached its load has a heading and no numbered line; a deck without load cases
// or combinations has none to show.
TEST(RunOutcome, AFileThatDoesNotShowEachAnalysisIsSaidToBeSo) {
    const std::string path = "/r/deck.status";
    const std::string unknown =
        ": whether each load case and combination reached its full load is not known";
    struct Case {
        const char* what;
        std::vector<std::string> status;
        std::vector<std::string> unsolved;
        std::string record_line;
        std::string note;
    };
    // clang-format off
    const Case cases[] = {
        {"an empty file", {}, {},
         "the status file /r/deck.status holds no record of the analyses" + unknown,
         " (completed, the status file incomplete)"},
        {"a file of something else", {"PILE CAP FLEXIBILITY", "A DECK"}, {},
         "the status file /r/deck.status holds no record of the analyses" + unknown,
         " (completed, the status file incomplete)"},
        {"cut after a case heading, then a combination with its points only",
         {"COMPUTATION RESULTS",
          "A DECK",
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED",
          "LOAD CASE :     2",
          "LOAD CASE ENV : 1",
          "      MINIMUM ENVELOPE",
          "    1 CALCULATED AND PRINTED",
          "LOAD CASE :     3",
          "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   1 FACTOR :      0.50000",
          "    1 ANALYSIS COMPLETED",
          "LOAD COMBINATIONS RESULTS ",
          "LOAD COMB. :     1"},
         {"load case 2", "load case 3", "load combination 1"},
         "the status file /r/deck.status shows no solution under the full load for load case 2, "
         "load case 3, load combination 1",
         " (completed, the status file incomplete)"},
        {"a flexible cap that reached every load",
         {"COMPUTATION RESULTS",
          "A DECK",
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "      ANALYSIS DUE TO TOTAL LOAD",
          "LOAD COMBINATIONS RESULTS ",
          "LOAD COMB. :     1",
          "      ANALYSIS DUE TO TOTAL LOAD"},
         {}, "", ""},
        {"a case not analysed, and envelopes of no case",
         {"COMPUTATION RESULTS",
          "A DECK",
          "LOAD CASES RESULTS ",
          "LOAD CASE :     1",
          "       ANALYSIS TO NOT RUN   ",
          "     9 ANALYSIS NOT PERFORMED",
          "LOAD CASE ENV : 1",
          "      MINIMUM ENVELOPE",
          "    1 CALCULATED AND PRINTED"},
         {}, "", ""},
        {"a deck without load cases", {"COMPUTATION RESULTS", "A DECK"}, {}, "", ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunOutcome o = outcome_of(c.status);
        EXPECT_TRUE(o.read);
        EXPECT_EQ(o.unsolved, c.unsolved);
        EXPECT_EQ(frontend::record_line(o, path), c.record_line);
        EXPECT_EQ(frontend::completed_note(o), c.note);
        EXPECT_EQ(frontend::completed_short(o), !c.note.empty());
        EXPECT_EQ(o.failed, 0);
    }
    // A file that is not there.
    test::TempDir tmp;
    std::ifstream missing(tmp.path() / "deck.status");
    const RunOutcome o = read_run_outcome(missing);
    EXPECT_FALSE(o.read);
    EXPECT_EQ(frontend::record_line(o, path),
              "the status file /r/deck.status cannot be read" + unknown);
    EXPECT_EQ(frontend::completed_note(o), " (completed, the status file unreadable)");
    EXPECT_TRUE(frontend::completed_short(o));
}

// The final line of a completed run that ends 1 says why in a few words, so that it never reads
// as plain success; the one of a run that ends 0 adds nothing.
TEST(RunOutcome, TheFinalLineOfARunThatEnds1SaysWhy) {
    const std::vector<std::string> head{"COMPUTATION RESULTS", "A DECK", "LOAD CASES RESULTS "};
    // A case: the numbered line of a degree-of-freedom level (none when empty), then that of
    // the solution under the full load.
    const auto analysis = [](int n, const char* level, const char* line) {
        std::vector<std::string> a{"LOAD CASE :     " + std::to_string(n)};
        if (*level != '\0') a.insert(a.end(), {"      DOF :     1 POINT :     1", level});
        a.insert(a.end(), {"      ANALYSIS DUE TO TOTAL LOAD", line});
        return a;
    };
    struct Case {
        std::vector<std::pair<const char*, const char*>> cases;
        bool cut; // a further case heading without its solution
        std::string note;
    };
    const char* done = "    1 ANALYSIS COMPLETED";
    const char* failed = "    6 NO CONVERGENCE ON PILES   ";
    const char* partial = "    2 SOLUTION AT    40.00 % OF THE TOTAL LOAD";
    const Case cases[] = {
        {{{"", done}, {done, done}}, false, ""},
        {{{"", done}, {"", failed}, {"", done}},
         false,
         " (completed, 1 of 3 analyses short of its full load)"},
        {{{"", failed}, {"", failed}, {"", done}},
         false,
         " (completed, 2 of 3 analyses short of their full load)"},
        {{{"", failed}, {"", done}},
         true,
         " (completed, 1 of 2 analyses short of its full load, the status file incomplete)"},
        {{{partial, done}, {"", done}},
         false,
         " (completed, 1 of 2 analyses short of its stiffness estimation)"},
        {{{partial, failed}, {failed, done}},
         false,
         " (completed, 1 of 2 analyses short of its full load, 2 of 2 analyses short of their "
         "stiffness estimations)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> status = head;
        int n = 0;
        for (const auto& [level, line] : c.cases) {
            const auto a = analysis(++n, level, line);
            status.insert(status.end(), a.begin(), a.end());
        }
        if (c.cut) status.push_back("LOAD CASE :     9");
        SCOPED_TRACE(test::text_of(status));
        EXPECT_EQ(frontend::completed_note(outcome_of(status)), c.note);
    }
}

// Every kind of heading and numbered line that real runs write is read as what it is, and
// nothing of their files is left unknown: the total load of cases and combinations, cases not
// analysed, incremental points in space and in the plane, the points of an estimation toward a
// target and the trials of its search, degree-of-freedom levels (loaded and skipped), envelopes,
// and a flexible cap. A writer whose text no longer matches the reader shows here.
TEST(RunOutcome, EveryHeadingOfARealRunIsReadAsWhatItIs) {
    test::TempDir tmp;
    const std::string target = test::data_deck("target-estimation");
    // The estimation toward a target of case 2 made one degree of freedom by degree of freedom
    // at its two levels (its load is FX, FY and MZ: the other three are skipped), and case 1
    // marked not to be analysed.
    const std::vector<std::pair<std::string, std::string>> dof_edits{
        {"1 1 1.0 0 0.0 0.0 0 0 0 0 0", "1 1 1.0 0 0.0 0.0 0 1 0 0 0"},
        {"4 11 0 0 0 0 0 0", "4 1 0 0 0 0 0 0"},
        {"14\n0.5\n1.0\n0\n2\n0.0\n0.01\n0.0\n0.0\n0.0\n0.0\n5.0\n1\n1\n0", "2\n0.5\n1.0"},
    };
    struct Case {
        const char* stem;
        std::string deck;
        std::vector<std::pair<std::string, std::string>> edits;
        const char* slab; // the slab deck beside the input, for a flexible cap
        int analyses;
        std::string seen;
    };
    const std::string flex = test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat");
    const Case cases[] = {
        {"incremental-space",
         test::data_deck("pushover-space"),
         {},
         nullptr,
         1,
         "headings 1, not analysed 0, incremental 3, estimation 0, trials 0, dof levels 0, "
         "envelopes 0, outcomes 4, points short 0, unknown 0"},
        {"incremental-plane",
         test::data_deck("pushover-plane"),
         {},
         nullptr,
         1,
         "headings 1, not analysed 0, incremental 3, estimation 0, trials 0, dof levels 0, "
         "envelopes 0, outcomes 4, points short 0, unknown 0"},
        {"target",
         target,
         {},
         nullptr,
         3,
         "headings 3, not analysed 0, incremental 0, estimation 2, trials 2, dof levels 0, "
         "envelopes 2, outcomes 5, points short 0, unknown 0"},
        {"dof", target, dof_edits, nullptr, 2,
         "headings 3, not analysed 1, incremental 0, estimation 0, trials 0, dof levels 12, "
         "envelopes 2, outcomes 14, points short 0, unknown 0"},
        {"envelopes",
         test::data_deck("envelopes-space"),
         {},
         nullptr,
         5,
         "headings 5, not analysed 0, incremental 0, estimation 0, trials 0, dof levels 0, "
         "envelopes 4, outcomes 5, points short 0, unknown 0"},
        {"flexible",
         flex,
         {},
         "flexible-cap.slab",
         3,
         "headings 3, not analysed 0, incremental 0, estimation 0, trials 0, dof levels 0, "
         "envelopes 0, outcomes 0, points short 0, unknown 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        std::string deck = c.deck;
        ASSERT_EQ(test::replace_lines(deck, c.edits), "");
        if (c.slab != nullptr)
            fs::copy_file(fs::path(PILECAP_EXAMPLES) / c.slab,
                          tmp.path() / (std::string(c.stem) + ".slab"));
        std::string out;
        EXPECT_EQ(front_end(tmp.path(), c.stem, deck, out), 0) << out;
        const RunOutcome o = status_file_of(tmp.path(), c.stem);
        EXPECT_TRUE(frontend::shows_every_analysis(o));
        EXPECT_EQ(o.analyses, c.analyses);
        EXPECT_EQ(o.failed, 0);
        EXPECT_EQ(counts(o.seen), c.seen);
        // Each solution of a rigid cap has its numbered line, the flexible cap's none.
        EXPECT_EQ(o.seen.outcomes, c.slab == nullptr ? solutions(o) : 0);
        EXPECT_EQ(o.lines, std::vector<std::string>{});
    }
}

// The example decks and decks made from them, through the front end: what it prints on standard
// output (the failed analyses and estimations, the warnings of the log by their heading, the
// exit code in the final line) and its exit code, which the log's warnings do not change.
TEST(RunOutcome, TheFrontEndNamesTheFailedAnalysesAndExits1) {
    test::TempDir tmp;
    const std::string example = test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat");
    // The control record, with its first item the units: 1 English, 2 SI.
    const std::string control = " 2 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string case1 = "400000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    struct Case {
        const char* stem;
        std::string base;
        std::vector<std::pair<std::string, std::string>> edits;
        int exit_code;
        std::vector<std::string> lines; // between the final message and the warnings
        std::string note;               // of the final line, after "exit N"
        int warnings;                   // of the runtime log, by their headings below
        std::vector<std::string> headings;
    };
    const std::string no_closure = "NO CLOSURE OF A LLP AFTER 100 ITERATIONS";
    const std::string singular = "DETERMINANT OF STIFFNESS MATRIX IS ZERO";
    const std::string lateral = "NO CLOSURE ON LATERAL PILE ANALYSIS";
    const std::string bearing = "SOME PILES, MAY FAIL IN BEARING!";
    const std::string pull_out = "SOME PILES, MAY FAIL IN PULL OUT!";
    const std::string fails_in_bearing = "APPARENT FAILURE IN BEARING";
    const std::string fails_in_pull_out = "APPARENT FAILURE IN PULL OUT";
    const std::string wind = "0.0 40000.0 0.0 0.0 0.0 0.0 -2.0 0.0 0.0";
    // The dead load with 60 kips lateral, toward a target Y displacement of 0.5 in at one level
    // (1.0), only the controlled component scaled, 20 trials; 0.05 in the target reached.
    const auto target = [](const char* in) {
        return std::vector<std::pair<std::string, std::string>>{
            {"DEAD LOAD\n0 0 0 0 0 0 0 0", "DEAD LOAD\n0 11 0 0 0 0 0 0"},
            {"400000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0",
             "400000.0 60000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n13\n1.0\n1\n2\n0.0\n" +
                 std::string(in) + "\n0.0\n0.0\n0.0\n0.0\n5.0\n20\n0\n1"}};
    };
    // The dead load alone toward a settlement (X) of 0.5 in, likewise.
    const std::vector<std::pair<std::string, std::string>> settlement{
        {"DEAD LOAD\n0 0 0 0 0 0 0 0", "DEAD LOAD\n0 11 0 0 0 0 0 0"},
        {"400000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0",
         "400000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n13\n1.0\n1\n1\n0.5\n0.0\n0.0\n0.0\n0.0\n"
         "0.0\n5.0\n20\n0\n1"}};
    const std::string beyond =
        "THE CAP SOLUTION CONVERGED TO A ROTATION BEYOND THE SMALL ROTATIONS OF THE ANALYSIS";
    const std::string turned = "PILE CAP ROTATION BEYOND THE SMALL ROTATIONS OF THE ANALYSIS";
    // The space example's ship impact, its cap stiffness estimated degree of freedom by degree
    // of freedom at two levels typed as loads (500 and 1000 for 0.5 and 1.0).
    const std::vector<std::pair<std::string, std::string>> levels_as_loads{
        {"SHIP IMPACT ALONG Y\n4 0 0 0 0 0 0 0", "SHIP IMPACT ALONG Y\n4 1 1 0 0 0 0 0"},
        {"0.0 800.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0\n0\n0",
         "0.0 800.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0\n0\n2\n500.0\n1000.0"}};
    const std::string space = test::read_file(fs::path(PILECAP_EXAMPLES) / "space-group.dat");
    const std::string space_singular = "DETERMINANT OF STIFFNESS MATRIX IS ZERO";
    const Case cases[] = {
        {"good", example, {}, 0, {}, "", 0, {}},
        // The dead load fourfold: every analysis reaches its full load, the log warns of failure
        // in bearing, and the run ends 0 all the same.
        {"dead",
         example,
         {{case1, "1600000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         0,
         {},
         "",
         8,
         {"     2 x " + bearing, "     6 x " + fails_in_bearing}},
        // The wind load a hundredfold: its steps converge only to the cap turned by radians,
        // beyond the small rotations of the analysis, and are not accepted; the case and the
        // combination end short of their load, and the run ends 1.
        {"wind",
         example,
         {{wind, "0.0 4000000.0 0.0 0.0 0.0 0.0 -2.0 0.0 0.0"}},
         1,
         {"load case 2: solution at 14.06 % of the total load",
          "load combination 1: solution at 7.81 % of the total load",
          "2 of 3 analyses have no solution for their full load; see wind.status and the "
          "warnings in wind.results"},
         " (completed, 2 of 3 analyses short of their full load)",
         24,
         {"    13 x " + beyond, "     2 x " + turned, "     2 x " + bearing, "     2 x " + pull_out,
          "     2 x " + fails_in_pull_out, "     2 x " + fails_in_bearing,
          "     1 x " + no_closure}},
        // The English values read as SI: no case converges on the piles.
        {"si",
         example,
         {{"1" + control, "2" + control}},
         1,
         {"load case 1: no convergence on the piles", "load case 2: no convergence on the piles",
          "load combination 1: no convergence on the piles",
          "3 of 3 analyses have no solution for their full load; see si.status and the warnings "
          "in si.results"},
         " (completed, 3 of 3 analyses short of their full load)",
         43,
         {"    40 x " + no_closure, "     3 x " + lateral}},
        {"heavy",
         example,
         {{case1, "400000000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         1,
         {"load case 1: no convergence on the pile cap",
          "load combination 1: no convergence on the pile cap",
          "2 of 3 analyses have no solution for their full load; see heavy.status and the "
          "warnings in heavy.results"},
         " (completed, 2 of 3 analyses short of their full load)",
         32,
         {"     7 x " + singular, "    15 x " + no_closure, "     2 x " + lateral,
          "     1 x " + bearing, "     3 x " + fails_in_bearing, "     1 x " + pull_out,
          "     3 x " + fails_in_pull_out}},
        {"singular",
         test::data_deck("readin-plane-base"),
         {},
         1,
         {"load case 1: singular stiffness matrix", "load combination 1: singular stiffness matrix",
          "2 of 2 analyses have no solution for their full load; see singular.status and the "
          "warnings in singular.results"},
         " (completed, 2 of 2 analyses short of their full load)",
         14,
         {"    14 x " + singular}},
        // The last incremental point far beyond the capacity: the case itself reaches its load.
        // The search's second trial extrapolates past the foundation's capacity, where the piles
        // may fail in bearing: the point has no factor, and the run ends 1 saying what the search
        // last found.
        {"settlement",
         example,
         settlement,
         1,
         {"load case 1, estimation point 1 of 1 at factor 1.00000: solution not achieved; last "
          "trial 2 at factor 7.21625: analysis completed" +
              kPileWarningEnds +
              "; last computed displacement 0.0693 at "
              "factor 1.00000, target 0.5000" +
              kPointCounted,
          "1 of 3 analyses has a stiffness estimation short of what it asked for; see "
          "settlement.status and the warnings in settlement.results"},
         " (completed, 1 of 3 analyses short of its stiffness estimation)",
         6,
         {"     2 x " + no_closure, "     1 x " + bearing, "     3 x " + fails_in_bearing}},
        // Toward a Y displacement the second trial's single step converges to the cap turned by
        // 0.16 rad, beyond the small rotations, and is not accepted; in two steps the trial takes
        // its load within them, and the search goes on to its factor: the run ends 0.
        {"target", example, target("0.5"), 0, {}, "", 1, {"     1 x " + beyond}},
        {"reached", example, target("0.05"), 0, {}, "", 0, {}},
        // A level that no step can carry, and levels given up short of their load.
        {"levels",
         space,
         levels_as_loads,
         1,
         {"load case 2, degree of freedom 2, level 1: no convergence on the pile cap" +
              kLevelCounted,
          "load case 2, degree of freedom 2, level 2: no convergence on the pile cap" +
              kLevelCounted,
          "load case 2, degree of freedom 6, level 1: solution at 4.69 % of the total load" +
              kLevelCounted,
          "load case 2, degree of freedom 6, level 2: solution at 1.56 % of the total load" +
              kLevelCounted,
          "1 of 3 analyses has a stiffness estimation short of what it asked for; see "
          "levels.status and the warnings in levels.results"},
         " (completed, 1 of 3 analyses short of its stiffness estimation)",
         46,
         {"    24 x " + space_singular, "     5 x SOME PILES MAY FAIL IN PULL OUT!",
          "    17 x APPARENT FAILURE IN PULL OUT"}},
        {"pushover",
         test::data_deck("pushover-plane"),
         {{"1.5", "500.0"}},
         0,
         {"load case 1, incremental point 3 of 3 at factor 500.00000: solution at 1.56 % of the "
          "total load" +
          kNotCounted},
         "",
         13,
         {"     7 x " + no_closure, "     1 x " + singular, "     1 x " + lateral,
          "     1 x " + bearing, "     3 x " + fails_in_bearing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        std::string deck = c.base;
        ASSERT_EQ(test::replace_lines(deck, c.edits), "");
        const fs::path input = tmp.path() / (std::string(c.stem) + ".dat");
        test::write_file(input, deck);
        int rc = 0;
        const std::string out = test::command_output(
            std::string(PILECAP_FRONTEND) + " " + input.string() + " 2>/dev/null", rc);
        EXPECT_EQ(rc, c.exit_code) << out;
        std::vector<std::string> want{"     ANALYSIS COMPLETED"};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        const fs::path run = tmp.path() / (std::string(c.stem) + ".run");
        const fs::path log = run / (std::string(c.stem) + ".log");
        if (c.warnings > 0)
            want.push_back("the runtime log " + log.string() + " holds " +
                           std::to_string(c.warnings) +
                           (c.warnings == 1 ? " warning:" : " warnings:"));
        want.insert(want.end(), c.headings.begin(), c.headings.end());
        want.push_back("exit " + std::to_string(c.exit_code) + c.note + "; reports in " +
                       (tmp.path() / (std::string(c.stem) + ".run")).string());
        EXPECT_EQ(out, test::text_of(want));
        // Every warning of the log is counted: each holds the word once.
        int in_log = 0;
        for (const auto& l : test::lines_of(test::read_file(log)))
            in_log += l.find("WARNING") != std::string::npos;
        EXPECT_EQ(in_log, c.warnings);
        // Every line of the file was read as what it is, each solution with its numbered line.
        const RunOutcome o = status_file_of(tmp.path(), c.stem);
        EXPECT_EQ(o.seen.unknown, 0);
        EXPECT_EQ(o.seen.outcomes, solutions(o));
    }
}

// A completed run whose status file is gone, empty or cut short when the front end reads it
// ends 1 and says so, in its final line too. The file is removed or replaced while the run waits
// at its moment-curvature listing once the run has it open for writing (the run holds its files,
// the listing among them, before it opens its reports): the run writes on into the file it
// opened.
TEST(RunOutcome, ACompletedRunWhoseStatusFileDoesNotShowEachAnalysisEnds1) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const std::string unknown =
        ": whether each load case and combination reached its full load is not known";
    struct Case {
        const char* name;
        const char* replacement; // null: the file is removed
        std::string line;        // after the final message, with the status file's path
        const char* note;
    };
    const Case cases[] = {
        {"removed", nullptr, " cannot be read" + unknown,
         " (completed, the status file unreadable)"},
        {"emptied", "", " holds no record of the analyses" + unknown,
         " (completed, the status file incomplete)"},
        {"cut", "COMPUTATION RESULTS\nA DECK\nLOAD CASES RESULTS \nLOAD CASE :     1\n",
         " shows no solution under the full load for load case 1",
         " (completed, the status file incomplete)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = tmp.path() / c.name;
        fs::create_directory(out);
        const fs::path status = out / "deck.status";
        const fs::path said = tmp.path() / (std::string(c.name) + ".out");
        const fs::path err = tmp.path() / (std::string(c.name) + ".err");
        int rc = 0;
        {
            test::Gate gate(out / "deck.mphi");
            test::Background run(deck, out, err, said);
            PC_ASSERT_REACHED(gate, run.pid()) << test::read_file(err);
            ASSERT_TRUE(run.writes_to(status)) << test::read_file(err);
            ASSERT_TRUE(fs::remove(status));
            if (c.replacement != nullptr) test::write_file(status, c.replacement);
            gate.release();
            rc = run.wait();
        }
        EXPECT_EQ(rc, 1) << test::read_file(err);
        EXPECT_EQ(
            test::read_file(said),
            test::text_of({"     ANALYSIS COMPLETED", "the status file " + status.string() + c.line,
                           "exit 1" + std::string(c.note) + "; reports in " + out.string()}));
    }
}

} // namespace
} // namespace pc
