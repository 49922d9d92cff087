// Whole runs through the entry: the results report of the example decks, the same run on 1, 2
// and 8 threads, the envelopes of a series against the reports of its analyses, the
// incremental (pushover) points of a case in space and in the plane, and runs that must not
// end as completed: a run file that cannot be written, a result that is not a finite number.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_hold.hpp"
#include "common/status.hpp"
#include "run/run.hpp"
#include "slab/slab.hpp"
#include "solve/solve.hpp"
#include "tests/golden.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// The reports compared for thread invariance: the pile-top scratch file (13), the compact
// report (14), the results report (16), the summary report (18) and the case summary file (30).
const char* const kThreadReports[] = {"run.piletop.tmp", "run.compact", "run.results",
                                      "run.summary", "run.cases"};

std::string example(const std::string& name) {
    return test::read_file(fs::path(PILECAP_EXAMPLES) / (name + ".dat"));
}

// The deck with every load case and combination requesting the given thread count (the third
// integer of the analysis control record).
std::string with_threads(const std::string& deck, int threads) {
    static const std::regex kControl("^0 0 0 1 100 100 100$", std::regex::multiline);
    const std::string out =
        std::regex_replace(deck, kControl, "0 0 " + std::to_string(threads) + " 1 100 100 100");
    EXPECT_NE(out, deck) << "no analysis control record found";
    return out;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct PushoverCase {
    const char* deck;
    std::size_t dofs;
    double to_print; // printing units per unit held: kips per pound, or 1
};

class WholeRun : public test::RunFixture {
  protected:
    int run(const std::string& deck) { return run(deck, test::default_run_names()); }
    int run(const std::string& deck, const std::vector<std::string>& names) {
        test::write_names_file(names);
        test::write_file(dir() / "input.dat", deck);
        return run_entry(1);
    }
    std::string log() { return file("run.log"); }
    void pushover(const PushoverCase& c);
    // The thread-invariance reports of the run just made: kept in first when it ran on one
    // thread (none of them empty), otherwise compared with those kept, byte for byte.
    void same_reports(int threads, std::map<std::string, std::string>& first) {
        for (const char* r : kThreadReports) {
            ASSERT_TRUE(fs::exists(dir() / r)) << r;
            const std::string text = file(r);
            if (threads == 1) {
                EXPECT_FALSE(text.empty()) << r;
                first[r] = text;
            } else {
                EXPECT_TRUE(text == first[r]) << r << " differs from the run on one thread";
            }
        }
    }
};

// ---- The examples ----------------------------------------------------------------------------

TEST_F(WholeRun, ExamplesGiveTheirResultsReport) {
    for (const char* name : {"space-group", "plane-group"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run(example(name)), 0) << log();
        EXPECT_NE(log().find("ANALYSIS COMPLETED"), std::string::npos);
        test::expect_golden(file("run.results"), name, "results");
    }
}

// A deck whose soil profile ends at the tips of its 60 ft piles runs to the end: every node,
// every axial curve and the tip lie in the profile.
TEST_F(WholeRun, AProfileEndingAtThePileTipsRunsToTheEnd) {
    ASSERT_EQ(run(test::data_deck("echo-space")), 0) << log();
    EXPECT_NE(log().find("ANALYSIS COMPLETED"), std::string::npos);
}

// ---- Thread invariance -----------------------------------------------------------------------

TEST_F(WholeRun, ReportsAreTheSameOnAnyThreadCount) {
    test::keep_scratch_files(); // the pile-top scratch file is compared too
    for (const char* name : {"space-group", "plane-group", "envelopes-space", "envelopes-plane"}) {
        SCOPED_TRACE(name);
        const std::string deck = name[0] == 'e' ? test::data_deck(name) : example(name);
        std::map<std::string, std::string> first;
        for (const int threads : {1, 2, 8}) {
            SCOPED_TRACE(threads);
            ASSERT_EQ(run(with_threads(deck, threads)), 0) << log();
            same_reports(threads, first);
        }
    }
}

// A group of side x side piles on linear springs (an elastic subgrade, head curves of three
// points held beyond their ends), rocked about z so that the piles of one side pull out past the
// first point of their load-settlement curve: each of them warns from the force sums of the
// iterations. Every load case requests the given thread count.
std::string rocked_group_deck(int side, int threads) {
    std::ostringstream d;
    const int n = side * side;
    const double spacing = 2.7;
    const double half = 0.5 * spacing * (side - 1);
    d << "GROUP OF " << n << " PILES ON LINEAR SPRINGS, ROCKED INTO PULL-OUT\nTEST DECK\n"
      << "CONTROL PARAMETERS\n2 3 0 0 0 1 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0\n"
      << "PILE CAP (TABLE B)\n"
      << 2.0 * half + 3.0 << " " << 2.0 * half + 3.0 << " 1.5 0 0 0\n"
      << "LOAD CASES\n1 0 0 1 0\n0 0 " << threads << " 1 100 100 100\n1.0E-5 1.0E-5 1.0 0.01\n"
      << "UPLIFT ON ONE SIDE\n0 0 0 0 0 0 0 0\n1 1 1.0 0 0.0 0.0 0 0 0 0 0\n0\n"
      << "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n"
      << 100.0 * n << " " << 20.0 * n << " 4.0E6 " << 10.0 * n << " 0 0 0 0 0\n"
      << "0\n0\n0\n0\nLOAD COMBINATIONS\n0 0 0 1 0\nSETS OF DISTRIBUTED LOAD\n0\n"
      << "SETS OF SOIL MOVEMENT\n0\nPILE TABLE (TABLE D)\n"
      << n << "\n";
    for (int p = 0; p < n; ++p)
        d << "2 2 1 0 1 1 0 0 0 0\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 " << spacing * (p % side) - half
          << " " << spacing * (p / side) - half << " 0.0 90.0 0.0 0.0\n";
    d << "PILE PROPERTIES (TABLE E)\n1\n1 1\n20 10.0 2\n0.0 10.0 1\n"
      << "CROSS SECTIONS\n1\n1 1 0 0\nBORED-600\n600.0 0 0 0 0 0 0 0\n"
      << "12.5E6 282743.0 6.3617E9 6.3617E9 0.0 1.59E5 800.0 500.0 30.0E6 0.0\n"
      << "1885.0 0 800.0 500.0 0\n0 0 0.0 0 0 0\nNONE\n"
      << "SOIL LAYERS (TABLE F)\n1\n1 12\n0.0 20.0\n2 10\n9 0 0 20000 0 0 0 0 0 0\n"
      << "9 0 0 60000 0 0 0 0 0 0\n"
      << "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES\n0\n"
      << "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES\n0\n"
      << "USER LOAD-SETTLEMENT CURVES (TABLE H)\n1\n1 3\n-200.0 -0.0004\n0 0\n20000.0 0.02\n"
      << "USER TORQUE-ROTATION CURVES (TABLE I)\n1\n1 3\n-500.0 -0.01\n0 0\n500.0 0.01\n"
      << "MOMENT-CURVATURE SETS (TABLE J)\n0\n"
      << "MOMENT-CURVATURE CURVES OF THE NONLINEAR CROSS SECTIONS\n1\n1 0\n1 0\n"
      << "KEY POINTS OF THE MOMENT-CURVATURE CURVES\n1\n1 0\n1 0\n";
    return d.str();
}

// Several hundred piles, a third of them warning from the worker threads: the reports of the
// run on one thread and on eight are the same files, byte for byte.
TEST_F(WholeRun, ManyPilesWithWarningsGiveTheSameReportsOnOneAndEightThreads) {
    test::keep_scratch_files(); // the pile-top scratch file is compared too
    std::map<std::string, std::string> first;
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        ASSERT_EQ(run(rocked_group_deck(18, threads)), 0) << log();
        const int warned = count_of(file("run.results"), "REACHED MAXIMUM LOAD IN PULLOUT");
        EXPECT_GT(warned, 100);
        same_reports(threads, first);
    }
}

// The parallel runtime's thread setting is the process's: a run that asks for two threads
// leaves it as it found it, and the next run in the process starts from it (the maximum thread
// count of the run's timing lines is the process's in both).
TEST_F(WholeRun, ARunLeavesTheProcessThreadSettingToTheNextRun) {
    const int before = omp_get_max_threads();
    omp_set_num_threads(5);
    const auto processors = [this] {
        std::vector<std::string> out;
        for (const auto& l : test::lines_of(log()))
            if (l.find("Number Processors :") != std::string::npos) out.push_back(l);
        return out;
    };
    ASSERT_EQ(run(with_threads(example("plane-group"), 2)), 0) << log();
    EXPECT_EQ(omp_get_max_threads(), 5);
    const auto first = processors();
    ASSERT_FALSE(first.empty());
    for (const auto& l : first)
        EXPECT_EQ(l, "     Number Processors :  2/ 5");
    ASSERT_EQ(run(example("plane-group")), 0) << log();
    EXPECT_EQ(omp_get_max_threads(), 5);
    const auto second = processors();
    ASSERT_FALSE(second.empty());
    for (const auto& l : second)
        EXPECT_EQ(l.substr(l.size() - 3), "/ 5") << l;
    omp_set_num_threads(before);
}

// ---- Envelopes of a whole run ----------------------------------------------------------------

using Row = std::vector<double>;
// The pile rows of TABLE M on the summary report: table by table (in the order written), the
// values of every pile.
using PileTables = std::vector<std::map<int, Row>>;

struct Analysis {
    std::vector<double> cap;      // TABLE L: the loads, then the displacements at the origin
    std::vector<double> cap_unit; // one unit of the last printed digit of each
    PileTables piles;
};

bool numbers_of(const std::string& line, std::vector<std::string>& words, Row& values) {
    words.clear();
    values.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size()) break;
        const std::size_t b = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        words.push_back(line.substr(b, i - b));
    }
    if (words.empty()) return false;
    for (const auto& w : words) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        if (end == w.c_str() || *end != '\0') return false;
        values.push_back(v);
    }
    return true;
}

// One unit of the last digit of a printed real (fixed or with an exponent).
double last_digit_unit(const std::string& w) {
    const auto point = w.find('.');
    const auto e = w.find_first_of("Ee");
    const int decimals = static_cast<int>((e == std::string::npos ? w.size() : e) - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(w.c_str() + e + 1);
    return std::pow(10.0, exponent - decimals);
}

// Splits the summary report at every TABLE L: one analysis each, in the order of the run (the
// summary of the cases and combinations at its end is not read).
std::vector<Analysis> analyses_of(const std::string& summary) {
    std::vector<Analysis> out;
    bool in_m = false;
    int previous_pile = 0;
    std::vector<std::string> words;
    Row values;
    for (const auto& line : test::lines_of(summary)) {
        if (line.find("SUMMARY FOR LOAD CASES AND COMBINATIONS") != std::string::npos) break;
        if (line.find("* TABLE L *") != std::string::npos) {
            out.emplace_back();
            in_m = false;
            continue;
        }
        if (out.empty()) continue;
        auto& a = out.back();
        if (line.find("* TABLE M *") != std::string::npos) {
            in_m = true;
            previous_pile = 0;
            continue;
        }
        if (!numbers_of(line, words, values)) continue;
        if (!in_m) {
            // The value lines of TABLE L hold three reals each (the reduction-factor rows that
            // may follow start with a pile number).
            const bool reals = std::all_of(words.begin(), words.end(), [](const std::string& w) {
                return w.find('.') != std::string::npos;
            });
            if (reals && words.size() == 3)
                for (std::size_t i = 0; i < 3; ++i) {
                    a.cap.push_back(values[i]);
                    a.cap_unit.push_back(last_digit_unit(words[i]));
                }
            continue;
        }
        if (words[0].find('.') != std::string::npos) continue;
        const int pile = static_cast<int>(values[0]);
        if (pile <= previous_pile || a.piles.empty()) a.piles.emplace_back();
        previous_pile = pile;
        a.piles.back()[pile] = Row(values.begin() + 1, values.end());
    }
    return out;
}

// The envelope of a series, entry by entry: the smallest (which 1) or largest (which 2).
Analysis envelope_of(const std::vector<const Analysis*>& series, int which) {
    Analysis e = *series.front();
    const auto pick = [which](double& into, double v) {
        into = which == 1 ? std::min(into, v) : std::max(into, v);
    };
    for (const Analysis* a : series) {
        for (std::size_t i = 0; i < e.cap.size(); ++i) {
            const double before = e.cap[i];
            pick(e.cap[i], a->cap.at(i));
            if (e.cap[i] != before) e.cap_unit[i] = a->cap_unit.at(i);
        }
        for (std::size_t t = 0; t < e.piles.size(); ++t)
            for (auto& [pile, row] : e.piles[t])
                for (std::size_t k = 0; k < row.size(); ++k)
                    pick(row[k], a->piles.at(t).at(pile).at(k));
    }
    return e;
}

// Every entry of the printed envelope equals the envelope of the printed series: the pile
// tables exactly (they are printed alike, and rounding keeps the order), TABLE L (printed to
// fewer digits than the tables of the analyses) to within the rounding of both. The profile
// extremes of the other kind (the largest along the pile of the node-by-node minimum, the
// smallest of the maximum) are bounded only: max over nodes of the min over the series is at
// most the min over the series of the max over nodes.
void expect_envelope(const Analysis& printed, const Analysis& expected, int which) {
    ASSERT_EQ(printed.cap.size(), expected.cap.size());
    for (std::size_t i = 0; i < printed.cap.size(); ++i)
        EXPECT_NEAR(printed.cap[i], expected.cap[i],
                    0.51 * (printed.cap_unit[i] + expected.cap_unit[i]))
            << "TABLE L value " << i + 1;
    ASSERT_EQ(printed.piles.size(), expected.piles.size());
    ASSERT_GE(printed.piles.size(), 2u);
    const std::size_t bounded = printed.piles.size() - (which == 1 ? 1 : 2);
    for (std::size_t t = 0; t < printed.piles.size(); ++t) {
        ASSERT_EQ(printed.piles[t].size(), expected.piles[t].size()) << "table " << t + 1;
        for (const auto& [pile, row] : printed.piles[t]) {
            const Row& want = expected.piles[t].at(pile);
            ASSERT_EQ(row.size(), want.size()) << "table " << t + 1 << " pile " << pile;
            for (std::size_t k = 0; k < row.size(); ++k) {
                if (t != bounded)
                    EXPECT_EQ(row[k], want[k]);
                else if (which == 1)
                    EXPECT_LE(row[k], want[k]);
                else
                    EXPECT_GE(row[k], want[k]);
                if (::testing::Test::HasFailure()) {
                    ADD_FAILURE() << "table " << t + 1 << " pile " << pile << " column " << k + 1;
                    return;
                }
            }
        }
    }
}

// Entries in which the envelope of the combinations differs from that of the combinations and
// the load cases together: the fixture can tell load-case values from combination values.
int entries_telling_series_apart(const Analysis& combinations, const Analysis& all) {
    int n = 0;
    for (std::size_t t = 0; t < combinations.piles.size(); ++t)
        for (const auto& [pile, row] : combinations.piles[t]) {
            const auto& other = all.piles[t].at(pile);
            for (std::size_t k = 0; k < std::min(row.size(), other.size()); ++k)
                n += row[k] != other[k];
        }
    return n;
}

TEST_F(WholeRun, EnvelopesAreTheExtremesOfTheirSeries) {
    struct Case {
        const char* deck;
        std::size_t cap_values; // TABLE L values per analysis
        std::size_t tables;     // pile tables of TABLE M
        std::size_t piles;
    };
    const Case cases[] = {
        {"envelopes-space", 12, 7, 4},
        {"envelopes-plane", 6, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        ASSERT_EQ(run(test::data_deck(c.deck)), 0) << log();
        const std::string summary = file("run.summary");
        // Three load cases, their two envelopes, two combinations and theirs.
        const auto a = analyses_of(summary);
        ASSERT_EQ(a.size(), 9u) << summary;
        for (const auto& x : a) {
            ASSERT_EQ(x.cap.size(), c.cap_values);
            ASSERT_EQ(x.piles.size(), c.tables);
            for (const auto& t : x.piles)
                ASSERT_EQ(t.size(), c.piles);
        }
        const std::vector<const Analysis*> load_cases{&a[0], &a[1], &a[2]};
        const std::vector<const Analysis*> combinations{&a[5], &a[6]};
        const std::vector<const Analysis*> all{&a[0], &a[1], &a[2], &a[5], &a[6]};
        for (const int which : {1, 2}) {
            SCOPED_TRACE(which == 1 ? "minimum" : "maximum");
            {
                SCOPED_TRACE("load cases");
                expect_envelope(a[2 + which], envelope_of(load_cases, which), which);
            }
            {
                SCOPED_TRACE("combinations");
                expect_envelope(a[6 + which], envelope_of(combinations, which), which);
                EXPECT_GT(entries_telling_series_apart(a[6 + which], envelope_of(all, which)), 0);
            }
        }
        // Each envelope report has its title on the summary and its block on the status file.
        for (const char* title : {"     LOAD CASE ENV : 1", "     LOAD CASE ENV : 2",
                                  "     LOAD COMB. ENV : 1", "     LOAD COMB. ENV : 2"})
            EXPECT_EQ(count_of(summary, std::string(title) + "\n"), 1) << title;
        const std::string status = file("run.status");
        EXPECT_NE(status.find("LOAD CASE ENV : 1\n      MINIMUM ENVELOPE\n"
                              "    1 CALCULATED AND PRINTED\n"),
                  std::string::npos)
            << status;
        EXPECT_NE(status.find("LOAD COMB. ENV : 2\n      MAXIMUM ENVELOPE\n"
                              "    1 CALCULATED AND PRINTED\n"),
                  std::string::npos)
            << status;
    }
}

// ---- Incremental (pushover) points -----------------------------------------------------------

// The values of the line after each cap-load heading of an incremental point (6 blanks before
// the heading; the results report has a label line between).
std::vector<Row> point_loads(const std::string& report, bool labels) {
    const auto l = test::lines_of(report);
    std::vector<Row> out;
    std::vector<std::string> words;
    Row values;
    for (std::size_t i = 0; i + 2 < l.size(); ++i)
        if (l[i] == "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *" &&
            numbers_of(l[i + (labels ? 2 : 1)], words, values))
            out.push_back(values);
    return out;
}

// A case of three incremental points on 1 and 2 threads: the points and their factors on every
// report that lists them, the loads unconverted on the compact report, the reports the same.
void WholeRun::pushover(const PushoverCase& c) {
    test::keep_scratch_files(); // the pile-top scratch file is compared too
    std::map<std::string, std::string> first;
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        const int status = run(with_threads(test::data_deck(c.deck), threads));
        ASSERT_EQ(status, 0) << log();
        const std::string results = file("run.results"), compact = file("run.compact");
        // Three points at the factors of the deck, on every report that lists them.
        for (const char* f : {"0.5000", "1.0000", "1.5000"}) {
            const std::string factor = std::string("  FACTOR :    ") + f + "\n";
            EXPECT_EQ(count_of(results, factor), 1) << f;
            EXPECT_EQ(count_of(file("run.summary"), factor), 1) << f;
            EXPECT_EQ(count_of(compact, factor), 1) << f;
        }
        // The compact report holds the loads as held, the results report in printing
        // units.
        const auto held = point_loads(compact, false);
        const auto printed = point_loads(results, true);
        ASSERT_EQ(held.size(), 3u) << compact;
        ASSERT_EQ(printed.size(), 3u) << results;
        for (std::size_t n = 0; n < 3; ++n) {
            ASSERT_EQ(held[n].size(), c.dofs);
            ASSERT_EQ(printed[n].size(), c.dofs);
            for (std::size_t k = 0; k < c.dofs; ++k)
                EXPECT_NEAR(printed[n][k], held[n][k] * c.to_print,
                            0.51e-5 + 1e-8 * std::fabs(held[n][k]))
                    << "point " << n + 1 << " load " << k + 1;
        }
        EXPECT_GT(std::fabs(held[2][0]), 1.0);
        same_reports(threads, first);
    }
}

TEST_F(WholeRun, PushoverCaseInSpace) { pushover({"pushover-space", 6, 1.0}); }

// The plane model reports the loads in kips where the deck holds pounds.
TEST_F(WholeRun, PushoverCaseInThePlane) { pushover({"pushover-plane", 3, 1.0e-3}); }

// ---- One value changed in an example ---------------------------------------------------------

// Each change once gave a completed run with values in its reports that were not numbers. Now
// a value that no analysis can use is refused as input (status 39, the run does not complete),
// and a movement of 1e-300 (the soil's, or the predefined movement of the closely-spaced pile
// factors) still has the direction of any movement along Y: the run completes and every file
// it leaves holds finite numbers only.
TEST_F(WholeRun, OneValueChangedInAnExample) {
    struct Case {
        const char* what;
        const char* deck;
        std::vector<std::pair<std::string, std::string>> edits; // whole lines replaced
        const char* item; // of the input warning; empty: the run completes
    };
    const std::string space_control = "2 3 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
    const std::string predefined = "2 3 0 0 0 1 0 3 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
    const std::vector<Case> cases = {
        {"a combination's bending reduction factor of 0",
         "plane-group",
         {{"1.0 1.0 2", "0.0 1.0 2"}},
         "LOAD COMB. 1, RECORD 4, BENDING REDUCTION FACTOR = 0"},
        {"a Young's modulus of 0",
         "plane-group",
         {{"11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0",
           "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 0.0 0.0"}},
         "CROSS SECTION 1, YOUNG'S MODULUS E AT THE TOP = 0"},
        {"a section diameter of -16",
         "plane-group",
         {{"16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0", "-16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         "CROSS SECTION 1, EQUIVALENT OR EXTERNAL DIAMETER AT THE TOP = -16"},
        {"a soil movement of 1e-300", "space-group", {{"4.0 0.02 0.0", "4.0 1e-300 0.0"}}, ""},
        {"a predefined movement of 1e-300",
         "space-group",
         {{space_control, predefined + "\n1e-300 0.0"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string deck = example(c.deck);
        ASSERT_EQ(test::replace_lines(deck, c.edits), "");
        const int status = run(deck);
        if (*c.item != '\0') {
            EXPECT_EQ(status, kStatusInputInconsistent);
            EXPECT_NE(log().find("     ITEM    : " + std::string(c.item) + "\n"), std::string::npos)
                << log();
            EXPECT_EQ(log().find("ANALYSIS COMPLETED"), std::string::npos);
            continue;
        }
        ASSERT_EQ(status, 0) << log();
        EXPECT_NE(log().find("ANALYSIS COMPLETED"), std::string::npos);
        EXPECT_EQ(file("run.status").find("NO CONVERGENCE"), std::string::npos);
        for (const auto& f : fs::directory_iterator(dir())) {
            const std::string text = test::read_file(f.path());
            EXPECT_EQ(text.find("NaN"), std::string::npos) << f.path();
            EXPECT_EQ(text.find("Infinity"), std::string::npos) << f.path();
        }
    }
    // The tiny predefined movement gives the factors, and so the results, of a movement of 1.
    const std::string tiny = file("run.results");
    std::string deck = example("space-group");
    ASSERT_EQ(test::replace_lines(deck, {{space_control, predefined + "\n1.0 0.0"}}), "");
    ASSERT_EQ(run(deck), 0) << log();
    EXPECT_TRUE(file("run.results") == tiny);
}

// ---- Runs that must not end as completed -----------------------------------------------------

// The lines of the last warning block of a text: the heading and the lines after it.
std::vector<std::string> last_warning(const std::string& text) {
    const auto lines = test::lines_of(text);
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i] == std::string(29, ' ') + "**** WARNING ****") {
            std::vector<std::string> block;
            for (std::size_t j = i + 1;
                 j < lines.size() && lines[j].rfind("     ", 0) == 0 && lines[j].size() > 5; ++j)
                block.push_back(lines[j]);
            return block;
        }
    return {};
}

// A pile longer than the soil (feet typed as inches, say) keeps the status of the step that
// meets it: 25 for a representative pile whose load-settlement curve is generated, 13 or 3 when
// the pile is discretised, each after the message of its own. The warning after it names the
// pile row or pile and its line, its property and the line of the length, the tip and the
// bottom of the deepest layer with its line, all as the file gives them.
TEST_F(WholeRun, APileBelowTheSoilIsNamedWithItsPropertyAndLines) {
    struct Case {
        const char* what;
        const char* deck;
        std::vector<std::pair<std::string, std::string>> edits;
        int status;
        const char* own;    // the message of the step, kept
        const char* pile;   // the line that begins the pile named
        int property;       // the property named
        const char* length; // the line of its length
        const char* telen;  // the length as the warning quotes it
        const char* bottom; // the line of the deepest layer's bottom
        const char* named;  // what the warning says of them
        const char* after;  // the line after it, or empty
    };
    const std::string plane_rows =
        "PILE PROPERTIES (TABLE E): DRIVEN PIPE PILE, 60 FT, ONE SECTION";
    const std::string space_props = "PILE PROPERTIES (TABLE E): BORED PILE, 20 M, ONE SECTION";
    const std::vector<Case> cases = {
        {"a representative row of 600 ft",
         "plane-group",
         {{"100 60.0 1\n0.0 60.0 1", "100 600.0 1\n0.0 600.0 1"}},
         25,
         "THE VALUE OF X = 0.10E+04 IS BEYOND THE EXTENT OF",
         "0.0 -4.5 -14.036 0.0\n2 2 1 0 0 0 1",
         1,
         "100 600.0 1",
         "600",
         "15.0 80.0",
         "THE TIP OF PILE ROW 2 (LINE {pile}), OF PILE PROPERTY 1, LIES AT X = 600 FT, BELOW THE "
         "BOTTOM OF THE DEEPEST SOIL LAYER, LAYER 2 (LINE {bottom}), AT X = 80 FT",
         "THE GENERATED LOAD-SETTLEMENT CURVE 1 OF THIS REPRESENTATIVE PILE CANNOT BE MADE"},
        {"a row of 600 ft that no curve represents",
         "plane-group",
         {{"2 2 1 0 0 0 1", "2 2 2 0 0 0 1"},
          {plane_rows + "\n1", plane_rows + "\n2"},
          {"0.0 60.0 1", "0.0 60.0 1\n2 1\n100 600.0 1\n0.0 600.0 1"}},
         13,
         "THE PILE LENGTH,   0.72E+04( IN), EXTENDS BELOW THE",
         "2 2 2 0 0 0 1",
         2,
         "100 600.0 1",
         "600",
         "15.0 80.0",
         "THE TIP OF PILE ROW 1 (LINE {pile}), OF PILE PROPERTY 2, LIES AT X = 600 FT, BELOW THE "
         "BOTTOM OF THE DEEPEST SOIL LAYER, LAYER 2 (LINE {bottom}), AT X = 80 FT",
         ""},
        {"a representative pile of 40 m",
         "space-group",
         {{"80 20.0 2\n0.0 20.0 1", "80 40.0 2\n0.0 40.0 1"}},
         25,
         "THE VALUE OF X =",
         "0.0 -1.5 -1.5 0.0 90.0 0.0 0.0\n2 2 1 0 0 0 0 0 1 1",
         1,
         "80 40.0 2",
         "40",
         "4.0 30.0",
         "THE TIP OF PILE 2 (LINE {pile}), OF PILE PROPERTY 1, LIES AT X = 40 M, BELOW THE "
         "BOTTOM OF THE DEEPEST SOIL LAYER, LAYER 2 (LINE {bottom}), AT X = 30 M",
         "THE GENERATED LOAD-SETTLEMENT CURVE 1 OF THIS REPRESENTATIVE PILE CANNOT BE MADE"},
        {"a pile of 40 m that no curve represents",
         "space-group",
         {{"0.0 -1.5 1.5 0.0 90.0 0.0 0.0\n2 2 1 0 0 0 0 0 1 1",
           "0.0 -1.5 1.5 0.0 90.0 0.0 0.0\n2 2 2 0 0 0 0 0 1 1"},
          {space_props + "\n1", space_props + "\n2"},
          {"0.0 20.0 1", "0.0 20.0 1\n1 1\n80 40.0 2\n0.0 40.0 1"}},
         3,
         "EXTENDS BELOW THE",
         "2 2 2 0 0 0 0 0 1 1",
         2,
         "80 40.0 2",
         "40",
         "4.0 30.0",
         "THE TIP OF PILE 4 (LINE {pile}), OF PILE PROPERTY 2, LIES AT X = 40 M, BELOW THE "
         "BOTTOM OF THE DEEPEST SOIL LAYER, LAYER 2 (LINE {bottom}), AT X = 30 M",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string deck = example(c.deck);
        ASSERT_EQ(test::replace_lines(deck, c.edits), "");
        // The last line of a multi-line anchor is the one named.
        const std::string pile_anchor = c.pile;
        const auto cut = pile_anchor.find('\n');
        const int pile = test::line_number(deck, pile_anchor) + (cut == std::string::npos ? 0 : 1);
        const int length = test::line_number(deck, c.length);
        const int bottom = test::line_number(deck, c.bottom);
        ASSERT_GT(pile * length * bottom, 0);
        std::string named = c.named;
        named.replace(named.find("{pile}"), 6, std::to_string(pile));
        named.replace(named.find("{bottom}"), 8, std::to_string(bottom));
        std::vector<std::string> want = {
            "     FILE    : input.dat", "     LINE    : " + std::to_string(length),
            "     SECTION : 8, PILE PROPERTIES",
            "     ITEM    : PILE PROPERTY " + std::to_string(c.property) +
                ", TELEN (LENGTH) = " + c.telen,
            "     " + named};
        if (*c.after != '\0') want.push_back("     " + std::string(c.after));

        EXPECT_EQ(run(deck), c.status);
        EXPECT_EQ(last_warning(log()), want) << log();
        EXPECT_EQ(last_warning(file("run.results")), want);
        EXPECT_NE(log().find(c.own), std::string::npos) << log();
    }
}

// A scratch file that cannot be opened is a run file that cannot be opened: the run ends with
// status 40 and the warning that names it, not as completed. The warnings scratch is opened for
// the first evaluation of a solution, the pile-top scratch for its output pass.
TEST_F(WholeRun, AScratchFileThatCannotBeOpenedEndsTheRunWith40) {
    for (const int ch : {kChPileTop, kChWarn}) {
        SCOPED_TRACE(ch);
        const std::string name = "no-such-folder/run." + std::to_string(ch);
        auto names = test::default_run_names();
        names[static_cast<std::size_t>(run_file_index(ch) - 1)] = name;
        test::write_names_file(names);
        test::write_file(dir() / "input.dat", example("plane-group"));
        EXPECT_EQ(run_entry(1), kStatusRunFile);
        const std::string l = log();
        EXPECT_EQ(last_warning(l),
                  (std::vector<std::string>{"     A RUN FILE CANNOT BE OPENED:",
                                            "     CHANNEL " + std::to_string(ch) + " : " + name}));
        EXPECT_EQ(l.find("ANALYSIS COMPLETED"), std::string::npos);
    }
}

// A run file on /dev/full, where every write fails once the stream's buffer goes out (the
// summary report, the case summary that the end of the run reads back, the results report, the
// record-form curve file, the runtime log itself): the run ends with 40 and
// a warning naming the channel and the file, on the log, or on standard error when it is the
// log that cannot be written; never "ANALYSIS COMPLETED".
TEST_F(WholeRun, ARunFileThatCannotBeWrittenEndsTheRunWithItsWarning) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::string deck = example("plane-group");
    // The curve file in record form (ICRVBN, the control record's last item).
    ASSERT_EQ(test::replace_lines(deck, {{"1 2 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0",
                                          "1 2 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 1"}}),
              "");
    for (const int channel : {kChSummary, kChCase, kChResults, kChCurve, kChLog}) {
        SCOPED_TRACE(channel);
        auto names = test::default_run_names();
        names[static_cast<std::size_t>(run_file_index(channel) - 1)] = "/dev/full";
        testing::internal::CaptureStderr();
        const int status = run(deck, names);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, kStatusRunFile);
        const std::vector<std::string> block = {"     A RUN FILE CANNOT BE WRITTEN:",
                                                "     CHANNEL " + std::to_string(channel) +
                                                    " : /dev/full",
                                                "     NO SPACE LEFT ON DEVICE"};
        if (channel == kChLog) {
            EXPECT_NE(err.find(std::string(29, ' ') + "**** WARNING ****\n" + test::text_of(block)),
                      std::string::npos)
                << err;
            continue;
        }
        EXPECT_EQ(err, "");
        EXPECT_EQ(last_warning(log()), block) << log();
        EXPECT_EQ(log().find("ANALYSIS COMPLETED"), std::string::npos);
        EXPECT_NE(log().find("     A RUN FILE CANNOT BE OPENED OR WRITTEN\n"), std::string::npos);
    }
}

// A disk that fills during the run ends it at the next check for a stop request, not after
// every analysis: before the first load case when it fills during the input echo, in the next
// iteration when it fills during a solution (the rigid cap's, the slab's). A full disk takes the
// log too: the warning is on standard error then. The slab's scratch files lose their records
// on a full disk, and the fault that the slab finds then is the failed write's.
TEST_F(WholeRun, ADiskThatFillsEndsTheRunAtTheNextCheck) {
    enum class Fill { Start, All, OneFile }; // before the run; at the first call: all, one file
    struct Case {
        const char* what;
        bool slab;
        Fill fill;
        int max_calls; // of the counted routine once a write has failed
    };
    const Case cases[] = {
        {"filled by the input echo", false, Fill::Start, 0},
        {"filled in the first evaluation of the cap", false, Fill::All, 1},
        {"filled in the first element pass of the slab", true, Fill::All, 1},
        {"a file of the run fails in the first element pass of the slab", true, Fill::OneFile, 1},
    };
    const std::string rigid = example("space-group");
    const std::string flexible = example("flexible-cap");
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab", dir() / "input.slab");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        int after_failure = 0;
        bool fill = false;
        test::FillingDisk disk;
        const auto count = [&] {
            if (calls++ == 0 && fill && c.fill == Fill::All) disk.set_space(0);
            if (calls == 1 && fill && c.fill == Fill::OneFile) {
                open_channel(40, "/dev/full", OpenMode::Output);
                write_record(40, "LOST");
                close_channel(40);
            }
            if (write_failed()) ++after_failure;
        };
        if (c.slab) {
            auto pass = slab_hooks().slabstf;
            slab_hooks().slabstf = [&, pass](auto&&... a) {
                count();
                pass(a...);
            };
        } else {
            auto fvec = solver_hooks().fvec;
            solver_hooks().fvec = [&, fvec](auto& f, const auto& u, int& st) {
                count();
                fvec(f, u, st);
            };
        }
        ASSERT_EQ(run(c.slab ? flexible : rigid), 0) << log();
        const int whole = calls;
        calls = 0;
        after_failure = 0;
        fill = true;
        if (c.fill == Fill::Start) disk.set_space(20000);
        testing::internal::CaptureStderr();
        const int status = run(c.slab ? flexible : rigid);
        const std::string warning = testing::internal::GetCapturedStderr() + log();
        reset_all_hooks();
        EXPECT_EQ(status, kStatusRunFile);
        EXPECT_LE(after_failure, c.max_calls) << "of " << whole;
        EXPECT_GT(whole, c.max_calls + 2);
        EXPECT_NE(warning.find("     A RUN FILE CANNOT BE WRITTEN:\n"), std::string::npos)
            << warning;
        EXPECT_NE(warning.find("     NO SPACE LEFT ON DEVICE\n"), std::string::npos) << warning;
        EXPECT_EQ(log().find("ANALYSIS COMPLETED"), std::string::npos);
    }
}

// A result that is not a finite number never reaches the reports of a completed run. Each deck
// differs from a shipped one by one value; those that the input checks refuse end with 39, the
// others with 45 and a warning naming a report and a line of it that holds the value, the load
// step of the cap's solution that met it, or the soil layer and the place where a p-y curve met
// it.
TEST_F(WholeRun, AResultThatIsNotFiniteNeverEndsAsCompleted) {
    struct Case {
        const char* deck;
        const char* from;
        const char* to;
        bool input_check; // refused by the input checks (39) where they stand
    };
    // clang-format off
    const Case cases[] = {
        {"space-group", "1.0 1.0 2", "0.0 1.0 2", true},   // bending reduction factor 0
        {"space-group", "1.0 1.0 2", "1.0 0.0 2", true},   // shear reduction factor 0
        {"space-group",
         "12.5E6 636173.0 3.2206E10 3.2206E10 0.0 8.0515E5 1500.0 900.0 30.0E6 0.0",
         "12.5E6 636173.0 3.2206E10 3.2206E10 0.0 8.0515E5 1500.0 900.0 0.0 0.0", true},
        {"plane-group", "16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0",
         "-16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0", true},       // diameter -16
        {"space-group", "0.0 -1.5 -1.5 0.0 90.0 0.0 0.0",
         "0.0 -1.5 1e300 0.0 90.0 0.0 0.0", false},         // a pile coordinate
        {"space-group", "6000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
         "1e300 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", false},   // a load
        {"space-group", "900.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
         "1e300 0.0 0.0 0.0 0.0 0.0 0.0 0.0", false},       // a diameter
    };
    // clang-format on
    int in_reports = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deck) + ": " + c.to);
        std::string deck = example(c.deck);
        ASSERT_EQ(test::replace_lines(deck, {{c.from, c.to}}), "");
        const int status = run(deck);
        if (c.input_check && status == kStatusInputInconsistent) continue;
        ASSERT_EQ(status, kStatusNotFinite) << log();
        const auto block = last_warning(log());
        // The cap's solution meets the value first: the run ends there, before any report of
        // the step is written.
        if (block.size() == 2 && block[0].rfind("     LOAD CASE ", 0) == 0) {
            EXPECT_NE(block[1].find(" IS NOT A FINITE NUMBER"), std::string::npos) << block[1];
            continue;
        }
        // A soil criterion meets it first (the diameter enters the ultimate resistance).
        if (block.size() == 3 && block[0].rfind("     THE P-Y CURVE OF SOIL LAYER ", 0) == 0) {
            EXPECT_EQ(block[1].rfind("     AT PILE ", 0), 0u) << block[1];
            EXPECT_NE(block[2].find(" IS NOT A FINITE NUMBER"), std::string::npos) << block[2];
            EXPECT_EQ(last_warning(file("run.results")), block);
            continue;
        }
        ASSERT_EQ(block.size(), 3u) << log();
        ASSERT_EQ(block[0].rfind("     FILE    : run.", 0), 0u) << block[0];
        ASSERT_EQ(block[1].rfind("     LINE    : ", 0), 0u) << block[1];
        EXPECT_EQ(block[2], "     A RESULT WRITTEN THERE IS NOT A FINITE NUMBER");
        EXPECT_EQ(last_warning(file("run.results")), block);
        const auto lines = test::lines_of(file(block[0].substr(15)));
        const auto line = static_cast<std::size_t>(std::stoi(block[1].substr(15)));
        ASSERT_LE(line, lines.size());
        const std::string& l = lines[line - 1];
        EXPECT_TRUE(l.find("NaN") != std::string::npos || l.find("Inf") != std::string::npos) << l;
        ++in_reports;
    }
    // Some values pass the solution and are met by the net behind the reports.
    EXPECT_GT(in_reports, 0);
}

// ---- The threads of the regions -------------------------------------------------------------

// Whether every byte of a file is text the run writes: printable characters and line ends.
bool only_text(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char ch) { return ch == '\n' || (ch >= ' ' && ch <= '~'); });
}

// The files of the folder that hold a byte other than text.
std::set<std::string> files_not_text(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && !only_text(test::read_file(e.path())))
            names.insert(e.path().filename().string());
    return names;
}

// Empties the folder but for the names file and the deck (with its slab deck).
void keep_only_the_deck(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "Names.dat" && name != "input.dat" && name != "input.slab")
            fs::remove_all(e.path());
    }
}

// A region whose threads cannot get memory (every allocation off the run's own thread fails, in
// a process of its own: tests/run/fault_probe.cpp) ends the run with status 43, a warning that
// says so and the message of the status with the run's elapsed time, as a fault outside a region
// does: no empty run file and no scratch file stays. The threads are the library's own, whatever
// wait policy the environment names. A process whose memory is gone for good
// (every allocation fails from the first that did, the end of the run's included) ends the run with
// 43 all the same, the warning and the message made ahead, its files closed as they stand and its
// empty and scratch files removed.
// Memory may fail at any point of the run: from the n-th allocation on, on the kept threads or on
// every thread, or at the n-th alone, for n spread over the allocations of the whole run. Each run
// ends with 43 and the folder as above, or completes (a region whose other threads took no pile,
// or an allocation that only saves time); never by a signal, and every file it leaves holds text
// alone (no bytes that the run did not write). A run in which no allocation failed completes.
TEST_F(WholeRun, ARegionWhoseThreadsRunOutOfMemoryEndsTheRunWith43) {
    if (omp_get_num_procs() < 2) GTEST_SKIP() << "one processor: no region has a second thread";
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime keeps the allocation functions to itself";
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", with_threads(example("space-group"), 2));
    int rc = -1;
    const std::regex kOutcome("status (\\d+)\nfailed (\\d+) of (\\d+)\n");
    const std::string counted = test::command_output(
        std::string("env -u OMP_WAIT_POLICY ") + PILECAP_FAULT_PROBE + " count", rc);
    ASSERT_EQ(rc, 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(counted, m, kOutcome)) << counted;
    ASSERT_EQ(m[1], "0");
    const unsigned long total = std::stoul(m[3]);
    ASSERT_GT(total, 100u);
    EXPECT_EQ(files_not_text(dir()), std::set<std::string>{});

    struct Case {
        const char* settings;
        const char* mode;
        int permille; // of the run's allocations, after which memory fails
        bool message; // the warning and the message of the status reach the log
        bool timed;   // the end of the run has the memory for its elapsed time
    };
    // clang-format off
    std::vector<Case> cases = {{"env -u OMP_WAIT_POLICY",      "threads",   0, true, true},
                               {"env OMP_WAIT_POLICY=passive", "threads",   0, true, true},
                               {"env -u OMP_WAIT_POLICY",      "exhausted", 0, true, false}};
    // clang-format on
    for (const int permille : {2, 10, 50, 150, 300, 450, 600, 750, 900, 980}) {
        for (const char* mode : {"threads", "all", "once"})
            cases.push_back(
                {"env -u OMP_WAIT_POLICY", mode, permille, mode[0] == 't', mode[0] == 't'});
    }
    for (const auto& c : cases) {
        const unsigned long n = total * static_cast<unsigned long>(c.permille) / 1000;
        const std::string cmd = std::string(c.settings) + " " + PILECAP_FAULT_PROBE + " " + c.mode +
                                " " + std::to_string(n);
        SCOPED_TRACE(cmd);
        keep_only_the_deck(dir());
        const std::string out = test::command_output(cmd + " 2>/dev/null", rc);
        EXPECT_EQ(rc, 0);
        ASSERT_TRUE(std::regex_match(out, m, kOutcome)) << out;
        const std::string l = log();
        EXPECT_EQ(files_not_text(dir()), std::set<std::string>{});
        if (m[2] == "0") {
            EXPECT_EQ(m[1], "0") << "no allocation failed";
        }
        if (m[1] == "0") {
            EXPECT_NE(l.find("ANALYSIS COMPLETED"), std::string::npos);
            continue;
        }
        EXPECT_EQ(m[1], "43");
        EXPECT_EQ(l.find("ANALYSIS COMPLETED"), std::string::npos);
        EXPECT_EQ(test::empty_or_scratch_files(dir()), std::set<std::string>{});
        if (c.message) {
            EXPECT_EQ(last_warning(l), std::vector<std::string>{"     THE PROCESS CANNOT GIVE THE "
                                                                "MEMORY THAT THE ANALYSIS NEEDS"});
            EXPECT_NE(l.find("INTERNAL ERROR OF THE ANALYSIS LIBRARY"), std::string::npos) << l;
        }
        if (c.timed) {
            // The run's elapsed time, of a fraction of a minute, not the clock's reading.
            const auto at = l.find("Execution Time");
            ASSERT_NE(at, std::string::npos) << l;
            EXPECT_EQ(l.substr(at, l.find('\n', at) - at).find(" min"), std::string::npos) << l;
        }
    }
}

// A process under a limit of its address space (as `ulimit -v` sets it), from one that cannot
// hold the tables of the blocks to one that holds the whole run on two threads: wherever memory
// gives out (a table, a kept thread's stack or storage, a report's buffer, the main thread's
// stack), the run ends with 43 and no empty or scratch file, or completes; never by a signal,
// and every file it leaves holds text alone.
TEST_F(WholeRun, ARunUnderAnyLimitOfTheAddressSpaceEndsWith43OrCompletes) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes do not live under an address-space limit";
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", with_threads(example("space-group"), 2));
    const std::regex kOutcome("status (\\d+)\nfailed 0 of \\d+\n");
    // MB: finer where a run of the deck on two threads first finds its memory.
    std::vector<int> limits{150, 175, 200, 225, 250, 275, 475, 500, 550, 600, 800, 1200, 2000};
    for (int mb = 300; mb <= 450; mb += 4)
        limits.push_back(mb);
    std::map<std::string, int> seen; // runs by status
    for (const int mb : limits) {
        SCOPED_TRACE("ulimit -v " + std::to_string(mb * 1024));
        keep_only_the_deck(dir());
        int rc = -1;
        const std::string out = test::command_output(
            "sh -c 'ulimit -v " + std::to_string(mb * 1024) + " && exec \"$0\" count' " +
                PILECAP_FAULT_PROBE + " 2>/dev/null",
            rc);
        EXPECT_EQ(rc, 0);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out, m, kOutcome)) << out;
        ++seen[m[1]];
        EXPECT_EQ(files_not_text(dir()), std::set<std::string>{});
        if (m[1] == "0") {
            EXPECT_NE(log().find("ANALYSIS COMPLETED"), std::string::npos);
            continue;
        }
        EXPECT_EQ(m[1], "43");
        EXPECT_EQ(test::empty_or_scratch_files(dir()), std::set<std::string>{});
    }
    // The limits reach from a run that cannot start to one that completes.
    EXPECT_GT(seen["43"], 0);
    EXPECT_GT(seen["0"], 0);
}

// A process whose address space cannot hold the tables of the blocks loads the library all the
// same, and its run ends at once with 43 and the warning that memory was wanting on standard
// error, as no runtime log is open yet: the run makes no file.
TEST_F(WholeRun, AProcessThatCannotHoldTheTablesEndsItsRunWith43) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes do not live under an address-space limit";
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", example("space-group"));
    int rc = -1;
    const std::string out = test::command_output(
        std::string("sh -c 'ulimit -v 150000 && exec \"$0\"' ") + PILECAP_FAULT_PROBE + " 2>&1",
        rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "\n" + std::string(29, ' ') +
                       "**** WARNING ****\n     THE PROCESS CANNOT GIVE THE MEMORY THAT THE "
                       "ANALYSIS NEEDS\nstatus 43\n");
    EXPECT_EQ(test::files_in(dir()), (std::set<std::string>{"Names.dat", "input.dat"}));
}

// The folder of a run whose deck is an example, with the slab deck of a flexible cap beside it.
void example_folder(const fs::path& dir, const std::string& name) {
    test::write_names_file(test::default_run_names());
    test::write_file(dir / "input.dat", example(name));
    const fs::path slab = fs::path(PILECAP_EXAMPLES) / (name + ".slab");
    if (fs::exists(slab)) test::write_file(dir / "input.slab", test::read_file(slab));
}

// Memory that fails before the runtime log is open (every allocation from the n-th on, n
// from the first to the last allocation made before the log opens) ends the run with 43 and
// the warning that memory was wanting on standard error, the text that the library made when it
// was built; the run leaves no file. A run that failed later says it on its log.
TEST_F(WholeRun, MemoryThatFailsBeforeTheLogOpensIsSaidOnStandardError) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime keeps the allocation functions to itself";
    example_folder(dir(), "plane-group");
    const std::string warning(kMemoryWarningText.data(), kMemoryWarningText.size());
    const std::regex kOutcome("([\\s\\S]*)status (\\d+)\nfailed (\\d+) of (\\d+)\n");
    int before_log = 0;
    for (const int n : {0, 1, 3, 10, 30, 100, 300, 600, 1000, 1400}) {
        SCOPED_TRACE("all " + std::to_string(n));
        keep_only_the_deck(dir());
        int rc = -1;
        const std::string out = test::command_output(
            std::string(PILECAP_FAULT_PROBE) + " all " + std::to_string(n) + " 2>&1", rc);
        EXPECT_EQ(rc, 0);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out, m, kOutcome)) << out;
        EXPECT_EQ(m[2], "43");
        if (fs::exists(dir() / "run.log")) {
            EXPECT_EQ(last_warning(log()),
                      std::vector<std::string>{"     " + std::string(kMemoryWanting)});
            continue;
        }
        ++before_log;
        EXPECT_EQ(m[1], warning);
        EXPECT_EQ(test::files_in(dir()), (std::set<std::string>{"Names.dat", "input.dat"}));
    }
    EXPECT_GT(before_log, 0);
}

// A main thread whose stack cannot grow by the megabyte that a run maps ahead (a mapping lies
// just below it, as the arenas and stacks of other threads may come to lie under a limit of the
// address space) ends the run at once with 43 and the warning on standard error, never by a
// signal, and leaves no file.
TEST_F(WholeRun, AStackThatCannotGrowEndsTheRunWith43) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes map the stack their own way";
    example_folder(dir(), "plane-group");
    int rc = -1;
    const std::string out = test::command_output(
        std::string("sh -c 'ulimit -s 8192 2>/dev/null; exec \"$0\" blocked' ") +
            PILECAP_FAULT_PROBE + " 2>&1",
        rc);
    EXPECT_EQ(rc, 0) << out;
    if (out == "no page below the stack\n") GTEST_SKIP() << out;
    const std::regex kOutcome("([\\s\\S]*)status (\\d+)\nfailed 0 of \\d+\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out, m, kOutcome)) << out;
    EXPECT_EQ(m[2], "43");
    EXPECT_EQ(m[1], std::string(kMemoryWarningText.data(), kMemoryWarningText.size()));
    EXPECT_EQ(test::files_in(dir()), (std::set<std::string>{"Names.dat", "input.dat"}));
}

// Every open of a file of the run, its own scratch files and the slab's included, may fail. Each
// open is failed alone in its turn (every open of the run, the second and later opens of a file
// as well as its first), once as in a process out of descriptors (EMFILE) and once as when the
// system cannot give the memory for it (ENOMEM), the opens before and after it passing; and, as
// for a file that cannot be opened at all, from the n-th open on for every later open of its
// file. A run that ends with 0 leaves the reports of a complete run, byte for byte but for the
// lines of the date and the timing: an open whose file the run may do without (the stop request,
// a progress message that a later one replaces) changes nothing, and one that it needs ends the
// run (so does an open that fails where nothing would show it, as that of the pile-top scratch
// for the output pass, which the report writers open again). Memory ends it with 43 and the warning
// that memory was wanting, on the log or, before it is open, on standard error; a file that cannot
// be opened ends it with 40 and a warning. No run that does not end with 0 says it completed or
// leaves an empty or scratch file, the slab's list and scratch files included.
//
// The runs are of the example made lighter by the edits given (piles of fewer increments, looser
// tolerances: fewer iterations of the same cases, combinations and load steps), so that the
// hundreds of runs stay cheap: the lighter deck opens every file that the example opens, and
// more than once each file that the example opens more than once, which the test checks first.
struct Opens {
    int count = 0;
    std::map<std::string, int> files; // the opens of each file
};
Opens opens_of(const std::string& counted) {
    const std::regex kCount("status 0\nopens failed 0 of (\\d+)\n((?:opened \\S+ \\d+\n)*)");
    const std::regex kFile("opened (\\S+) (\\d+)\n");
    std::smatch m;
    Opens o;
    EXPECT_TRUE(std::regex_match(counted, m, kCount)) << counted;
    if (m.empty()) return o;
    o.count = std::stoi(m[1]);
    const std::string files = m[2];
    for (std::sregex_iterator f(files.begin(), files.end(), kFile), end; f != end; ++f)
        o.files[(*f)[1]] = std::stoi((*f)[2]);
    return o;
}

void every_open_fails(const fs::path& dir,
                      const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& lighter = {}) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes open files of their own";
    const std::regex kOutcome("([\\s\\S]*)status (\\d+)\nopens failed (\\d+) of \\d+\nfile (.*)\n");
    const std::string warning(kMemoryWarningText.data(), kMemoryWarningText.size());
    const std::set<std::string> kDeck = {"Names.dat", "input.dat", "input.slab"};
    SCOPED_TRACE(name);
    // Two folders, in which the runs are made two at a time; each run is judged in its turn.
    const fs::path folders[2] = {dir / "a", dir / "b"};
    const fs::path here = fs::current_path();
    for (const fs::path& f : folders) {
        fs::create_directory(f);
        fs::current_path(f);
        example_folder(f, name);
        fs::current_path(here);
    }
    int rc = -1;
    const auto probe = [](const fs::path& f, const std::string& args, int& code) {
        keep_only_the_deck(f);
        return test::command_output(
            "cd '" + f.string() + "' && " + PILECAP_FAULT_PROBE + " " + args + " 2>&1", code);
    };
    const Opens example_opens = opens_of(probe(folders[0], "opens", rc));
    std::string deck = example(name);
    ASSERT_EQ(test::replace_lines(deck, lighter), "");
    for (const fs::path& f : folders)
        test::write_file(f / "input.dat", deck);
    const Opens deck_opens = opens_of(probe(folders[0], "opens", rc));
    ASSERT_EQ(deck_opens.files.size(), example_opens.files.size());
    for (const auto& [file, n] : example_opens.files) {
        SCOPED_TRACE(file);
        ASSERT_EQ(deck_opens.files.count(file), 1u);
        if (n > 1) {
            EXPECT_GT(deck_opens.files.at(file), 1);
        }
    }
    const int opens = deck_opens.count;
    ASSERT_GT(opens, 20);
    const auto complete = test::reports_in(folders[0], kDeck);
    std::smatch m;
    for (const char* mode : {"emfile", "enomem", "refuse"}) {
        const bool memory = std::string(mode) == "enomem";
        for (int n = 1; n <= opens; n += 2) {
            struct Run {
                std::string cmd, out, log;
                std::map<std::string, std::string> reports;
                std::set<std::string> left; // empty or scratch files
                bool has_log = false, slab_left = false;
            } runs[2];
            const auto make = [&](int k) {
                Run& r = runs[k];
                const fs::path& f = folders[k];
                r.cmd = std::string(mode) + " " + std::to_string(n + k);
                int code = -1;
                r.out = probe(f, r.cmd, code);
                r.has_log = fs::exists(f / "run.log");
                if (r.has_log) r.log = test::read_file(f / "run.log");
                r.reports = test::reports_in(f, kDeck);
                r.left = test::empty_or_scratch_files(f);
                for (const char* slab : {"cslab.dat", "fort2", "fort3", "fort4"})
                    r.slab_left = r.slab_left || fs::exists(f / slab);
            };
            std::thread second;
            if (n + 1 <= opens) second = std::thread(make, 1);
            make(0);
            if (second.joinable()) second.join();
            for (int k = 0; k < 2 && n + k <= opens; ++k) {
                const Run& r = runs[k];
                SCOPED_TRACE(r.cmd);
                ASSERT_TRUE(std::regex_match(r.out, m, kOutcome)) << r.out;
                const std::string failed = m[4];
                SCOPED_TRACE(failed);
                EXPECT_FALSE(r.slab_left);
                if (m[2] == "0") {
                    // Only the files that the run may do without: every other open is checked.
                    EXPECT_TRUE(failed == "run.stop" || failed == "run.progress");
                    EXPECT_TRUE(r.reports == complete) << "a run that ends with 0 differs";
                    continue;
                }
                EXPECT_EQ(r.log.find("ANALYSIS COMPLETED"), std::string::npos);
                EXPECT_EQ(r.left, std::set<std::string>{});
                if (memory) {
                    EXPECT_EQ(m[2], "43") << r.log;
                    if (r.has_log) {
                        EXPECT_EQ(last_warning(r.log),
                                  std::vector<std::string>{"     " + std::string(kMemoryWanting)});
                    } else {
                        EXPECT_EQ(m[1], warning);
                    }
                } else {
                    EXPECT_EQ(m[2], "40") << r.log;
                    EXPECT_TRUE(!r.has_log || r.log.find("**** WARNING ****") != std::string::npos);
                }
            }
        }
    }
}

TEST_F(WholeRun, EveryOpenThatFailsEndsARunInThePlaneWithItsStatus) {
    every_open_fails(dir(), "plane-group",
                     {{"1.0E-5 1.0E-5 1.0 0.01", "1.0E-2 1.0E-3 1.0 0.01"},
                      {"1.0E-5 1.0E-5 1.0 0.01", "1.0E-2 1.0E-3 1.0 0.01"},
                      {"1.0E-5 1.0E-5 1.0 0.01", "1.0E-2 1.0E-3 1.0 0.01"},
                      {"100 60.0 1", "10 60.0 1"}});
}
TEST_F(WholeRun, EveryOpenThatFailsEndsARunInSpaceWithItsStatus) {
    every_open_fails(dir(), "space-group",
                     {{"1.0E-5 1.0E-5 1.0 0.01", "1.0E-2 1.0E-3 1.0 0.01"},
                      {"1.0E-5 1.0E-5 0.5 0.01", "1.0E-2 1.0E-3 0.5 0.01"},
                      {"1.0E-5 1.0E-5 0.5 0.01", "1.0E-2 1.0E-3 0.5 0.01"},
                      {"80 20.0 2", "10 20.0 2"}});
}
TEST_F(WholeRun, EveryOpenThatFailsEndsARunOfAFlexibleCapWithItsStatus) {
    every_open_fails(dir(), "flexible-cap");
}

// A slab analysis that memory fails (every allocation from the n-th on, or the n-th alone, for
// n spread over the allocations of the whole run of a flexible cap) ends the run with 43 and
// the warning that memory was wanting, never 44 as a slab deck in error; the slab's list file
// and its scratch files are removed like those of any other end of the analysis.
TEST_F(WholeRun, ASlabAnalysisThatMemoryFailsEndsTheRunWith43AndLeavesNoSlabFile) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime keeps the allocation functions to itself";
    example_folder(dir(), "flexible-cap");
    int rc = -1;
    const std::regex kOutcome("status (\\d+)\nfailed (\\d+) of (\\d+)\n");
    const std::string counted =
        test::command_output(std::string(PILECAP_FAULT_PROBE) + " count 2>/dev/null", rc);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(counted, m, kOutcome)) << counted;
    ASSERT_EQ(m[1], "0");
    const unsigned long total = std::stoul(m[3]);
    int in_slab = 0;
    for (const int permille : {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950, 990}) {
        for (const char* mode : {"all", "once"}) {
            const unsigned long n = total * static_cast<unsigned long>(permille) / 1000;
            const std::string cmd =
                std::string(PILECAP_FAULT_PROBE) + " " + mode + " " + std::to_string(n);
            SCOPED_TRACE(cmd);
            keep_only_the_deck(dir());
            const std::string out = test::command_output(cmd + " 2>/dev/null", rc);
            ASSERT_TRUE(std::regex_match(out, m, kOutcome)) << out;
            for (const char* slab : {"cslab.dat", "fort2", "fort3", "fort4"})
                EXPECT_FALSE(fs::exists(dir() / slab)) << slab;
            EXPECT_EQ(test::empty_or_scratch_files(dir()), std::set<std::string>{});
            if (m[1] == "0") continue;
            EXPECT_EQ(m[1], "43") << log();
            if (!fs::exists(dir() / "run.log")) continue; // standard error has the warning
            EXPECT_EQ(last_warning(log()),
                      std::vector<std::string>{"     " + std::string(kMemoryWanting)});
            if (fs::exists(dir() / "input.slabout")) ++in_slab;
        }
    }
    EXPECT_GT(in_slab, 0) << "no allocation of the slab analysis failed";
}

// The runtime's settings for its threads (a binding policy or places, which bind the library's;
// a thread limit, which makes the teams smaller; a wait policy, dynamic adjustment and a stack
// that no system gives, which would end the process were the runtime to make threads) change at
// most where the piles are analysed, never what the reports say: the front end's runs of a deck
// on three threads under each complete with the same reports, byte for byte but for the date and
// time of the run.
TEST_F(WholeRun, ReportsAreTheSameUnderEverySettingOfTheRuntime) {
    test::write_file(dir() / "group.dat", with_threads(example("space-group"), 3));
    const char* const settings[] = {"",
                                    "OMP_WAIT_POLICY=passive",
                                    "OMP_PROC_BIND=true",
                                    "OMP_PROC_BIND=spread",
                                    "OMP_PLACES=cores",
                                    "OMP_THREAD_LIMIT=2",
                                    "OMP_DYNAMIC=true",
                                    "OMP_WAIT_POLICY=passive OMP_STACKSIZE=4000G"};
    const char* const reports[] = {".results", ".summary", ".compact", ".cases",
                                   ".status",  ".pilestf", ".eqk"};
    std::map<std::string, std::string> first;
    for (const char* setting : settings) {
        SCOPED_TRACE(setting);
        const fs::path out = dir() / ("run-" + std::to_string(first.empty() ? 0 : 1));
        int rc = -1;
        test::command_output("env -u OMP_WAIT_POLICY -u OMP_PROC_BIND -u OMP_PLACES "
                             "-u OMP_THREAD_LIMIT -u OMP_DYNAMIC -u OMP_STACKSIZE " +
                                 std::string(setting) + " " + PILECAP_FRONTEND + " " +
                                 (dir() / "group.dat").string() + " --out " + out.string() +
                                 " 2>&1",
                             rc);
        ASSERT_EQ(rc, 0);
        for (const char* r : reports) {
            // The date and time of the run heading the reports are the clock's.
            std::string text;
            for (const auto& l : test::lines_of(test::read_file(out / (std::string("group") + r))))
                if (l.find("Date:  ") == std::string::npos) text += l + "\n";
            if (first.empty() || !first.count(r)) {
                first[r] = text;
            } else {
                EXPECT_TRUE(text == first[r]) << r << " differs from the run without a setting";
            }
        }
    }
}

// A process that ran an analysis on three threads and then forks: the child, whose process holds
// none of its parent's threads, runs the same analysis in a folder of its own to the same
// reports. It reports its status by its exit code, or ends by an alarm when it waits for ever.
TEST_F(WholeRun, AChildProcessRunsTheAnalysisAfterItsParent) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer stops a child that makes threads";
    test::keep_scratch_files();
    ASSERT_EQ(run(with_threads(example("space-group"), 3)), 0) << log();
    const fs::path child = dir() / "child";
    fs::create_directory(child);
    fs::copy_file(dir() / "Names.dat", child / "Names.dat");
    fs::copy_file(dir() / "input.dat", child / "input.dat");
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(60);
        _exit(chdir(child.c_str()) == 0 ? run_entry(1) : 99);
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st)) << "the child ended by signal " << WTERMSIG(st);
    ASSERT_EQ(WEXITSTATUS(st), 0) << test::read_file(child / "run.log");
    for (const char* r : kThreadReports)
        EXPECT_TRUE(test::read_file(child / r) == file(r)) << r << " differs from the parent's";
}

} // namespace
} // namespace pc
