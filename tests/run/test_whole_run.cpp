// Whole runs through the entry: the results report of the example decks, the same run on 1, 2
// and 8 threads, the envelopes of a series against the reports of its analyses, and the
// incremental (pushover) points of a case in space and in the plane.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>

#include "common/status.hpp"
#include "run/run.hpp"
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
    int run(const std::string& deck) {
        test::write_names_file(test::default_run_names());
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

// ---- Thread invariance -----------------------------------------------------------------------

TEST_F(WholeRun, ReportsAreTheSameOnAnyThreadCount) {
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

} // namespace
} // namespace pc
