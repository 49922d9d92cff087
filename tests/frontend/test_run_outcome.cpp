// A completed run whose load cases or combinations did not reach their full load says so: the
// front end reads the status file after a run that ends with status 0, names each analysis
// whose solution under the full load failed, counts them and exits 1. The points before that
// solution, which step the load to failure by design, are shown and not counted.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/run_outcome.hpp"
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
        // search of its point, which the stiffness tables record.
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
        {"degree-of-freedom levels, one without load, one without a solution",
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
          "      ANALYSIS DUE TO TOTAL LOAD",
          "    1 ANALYSIS COMPLETED"},
         1, 0,
         {"load case 1, degree of freedom 1, level 2: no convergence on the pile cap" +
          kNotCounted}},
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
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunOutcome o = outcome_of(c.status);
        EXPECT_EQ(o.analyses, c.analyses);
        EXPECT_EQ(o.failed, c.failed);
        EXPECT_EQ(o.lines, c.lines);
    }
}

TEST(RunOutcome, TheCountLineNamesTheFilesThatTellMore) {
    RunOutcome o;
    o.analyses = 3;
    o.failed = 2;
    EXPECT_EQ(frontend::count_line(o, "deck"),
              "2 of 3 analyses have no solution for their full load; see deck.status and the "
              "warnings in deck.results");
    o.failed = 1;
    EXPECT_EQ(frontend::count_line(o, "deck"),
              "1 of 3 analyses has no solution for its full load; see deck.status and the "
              "warnings in deck.results");
}

// The example deck and decks made from it, through the front end: what it prints on standard
// output and its exit code.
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
        std::vector<std::string> lines; // between the final message and the final line
    };
    const Case cases[] = {
        {"good", example, {}, 0, {}},
        // The English values read as SI: no case converges on the piles.
        {"si",
         example,
         {{"1" + control, "2" + control}},
         1,
         {"load case 1: no convergence on the piles", "load case 2: no convergence on the piles",
          "load combination 1: no convergence on the piles",
          "3 of 3 analyses have no solution for their full load; see si.status and the warnings "
          "in si.results"}},
        {"heavy",
         example,
         {{case1, "400000000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         1,
         {"load case 1: no convergence on the pile cap",
          "load combination 1: no convergence on the pile cap",
          "2 of 3 analyses have no solution for their full load; see heavy.status and the "
          "warnings in heavy.results"}},
        {"singular",
         test::data_deck("readin-plane-base"),
         {},
         1,
         {"load case 1: singular stiffness matrix", "load combination 1: singular stiffness matrix",
          "2 of 2 analyses have no solution for their full load; see singular.status and the "
          "warnings in singular.results"}},
        // The last incremental point far beyond the capacity: the case itself reaches its load.
        {"pushover",
         test::data_deck("pushover-plane"),
         {{"1.5", "500.0"}},
         0,
         {"load case 1, incremental point 3 of 3 at factor 500.00000: solution at 1.56 % of the "
          "total load" +
          kNotCounted}},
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
        want.push_back("status 0; reports in " +
                       (tmp.path() / (std::string(c.stem) + ".run")).string());
        EXPECT_EQ(out, test::text_of(want));
    }
}

} // namespace
} // namespace pc
