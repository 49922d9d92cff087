// A flexible cap adds to the run's files and takes nothing away. The example deck runs in one
// folder on a rigid cap, on the slab (ICAPFE 1, the slab analysis) and with the slab decks
// (ICAPFE 2). The input data file stays byte for byte as written and the input echo is the same
// in all three. Neither slab option solves the rigid cap, so the two are compared with each
// other: the slab analysis adds to the results and summary only the two headings of each call
// and to the plot file only its two records, nothing else; the decks add nothing. Against the
// rigid cap, the deck run leaves the plot file as it was, loses only the status lines of the
// cap solutions it does not make, and its reports agree up to the first cap solution. The slab's
// files lie beside the input, named from its stem; the run folder gains nothing: the list file
// and the slab's scratch files are gone when the run ends, and a failed slab analysis leaves no
// empty slab file behind.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// The clock of the run in a report header and the times of the runtime log: all that two runs
// of one deck in one folder may differ in.
std::string without_clock(const std::string& text) {
    std::string out;
    for (const auto& l : test::lines_of(text)) {
        const bool clock = l.find("Date:") != std::string::npos ||
                           l.rfind("     Execution Time", 0) == 0 ||
                           l.find(" processing :") != std::string::npos;
        out += (clock ? std::string("<clock>") : l) + "\n";
    }
    return out;
}

// The first line where two texts part, for a short failure message; empty when they are equal.
std::string first_difference(const std::string& a, const std::string& b) {
    if (a == b) return {};
    const auto la = test::lines_of(a), lb = test::lines_of(b);
    std::size_t n = 0;
    while (n < la.size() && n < lb.size() && la[n] == lb[n])
        ++n;
    return "line " + std::to_string(n + 1) + ": [" + (n < la.size() ? la[n] : "<end>") +
           "] against [" + (n < lb.size() ? lb[n] : "<end>") + "]";
}

// The example deck with the cap option ICAPFE set; 0 drops the slab record.
std::string deck_with(int icapfe) {
    const auto lines =
        test::lines_of(test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat"));
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string l = lines[k];
        if (k == 3) l[6] = static_cast<char>('0' + icapfe);
        if (k == 6 && icapfe == 0) continue;
        out += l + "\n";
    }
    return out;
}

struct DeckRun {
    int status = -1;
    std::string input;
    std::map<std::string, std::string> reports; // by extension, clock removed
    std::set<std::string> beside;               // files beside the input
    std::set<std::string> in_run_folder;
};

constexpr const char* kReports[] = {".echo", ".results", ".summary", ".status", ".plot"};

std::string example_slab() {
    return test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab");
}

// One run of the deck in dir (emptied first), with the slab deck (the example's) beside it.
DeckRun run_in(const fs::path& dir, int icapfe, const std::string& slab = example_slab()) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path deck = dir / "flex.dat";
    test::write_file(deck, deck_with(icapfe));
    test::write_file(dir / "flex.slab", slab);
    const std::string cmd =
        std::string(PILECAP_FRONTEND) + " " + deck.string() + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    DeckRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.input = test::read_file(deck);
    for (const char* ext : kReports)
        r.reports[ext] =
            without_clock(test::read_file(dir / "flex.run" / (std::string("flex") + ext)));
    for (const auto& e : fs::directory_iterator(dir))
        r.beside.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(dir / "flex.run"))
        r.in_run_folder.insert(e.path().filename().string());
    return r;
}

// The text with every occurrence of part removed, and how many there were.
std::string removed(std::string text, const std::string& part, int& count) {
    count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
        ++count;
    }
    return text;
}

// The lines of text without those equal to line.
std::string without_line(const std::string& text, const std::string& line) {
    std::string out;
    for (const auto& l : test::lines_of(text))
        if (l != line) out += l + "\n";
    return out;
}

// The number of leading lines two texts share.
std::size_t common_lines(const std::string& a, const std::string& b) {
    const auto la = test::lines_of(a), lb = test::lines_of(b);
    std::size_t n = 0;
    while (n < la.size() && n < lb.size() && la[n] == lb[n])
        ++n;
    return n;
}

// The line number (0-based) of the first line holding part, or the line count.
std::size_t first_line_with(const std::string& text, const std::string& part) {
    const auto l = test::lines_of(text);
    for (std::size_t n = 0; n < l.size(); ++n)
        if (l[n].find(part) != std::string::npos) return n;
    return l.size();
}

// What the slab analysis writes to the results and summary at each call, and to the plot file
// (the analysis option 0, then the pile count, 1 and the unit system 2).
const std::string kHeadings = std::string("\n\n\n") + std::string(17, ' ') +
                              "*****     COMPUTATION RESULTS     *****\n\n\n\n\n" +
                              "     * TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n";
const std::string kPlotRecords = "           0\n           4           1           2\n";
constexpr int kCalls = 3; // two load cases and one combination

TEST(FlexibleCapFiles, TheSlabAddsToTheRunFilesAndChangesNothingElse) {
    test::TempDir tmp;
    const fs::path dir = tmp.path() / "case"; // one folder: the echo names it
    const DeckRun rigid = run_in(dir, 0);
    const DeckRun slab = run_in(dir, 1);
    const DeckRun decks = run_in(dir, 2);
    ASSERT_EQ(rigid.status, 0);
    EXPECT_EQ(slab.status, 0);
    EXPECT_EQ(decks.status, 0);
    for (const auto* r : {&rigid, &slab, &decks})
        for (const char* ext : kReports)
            ASSERT_FALSE(r->reports.at(ext).empty()) << ext;

    EXPECT_EQ(slab.input, deck_with(1));
    EXPECT_EQ(decks.input, deck_with(2));
    EXPECT_EQ(slab.reports.at(".echo"), rigid.reports.at(".echo"));
    EXPECT_EQ(decks.reports.at(".echo"), rigid.reports.at(".echo"));

    // The slab analysis against the decks: its headings and plot records, nothing else.
    for (const char* ext : {".results", ".summary"}) {
        int n = 0;
        EXPECT_EQ(removed(slab.reports.at(ext), kHeadings, n), decks.reports.at(ext)) << ext;
        EXPECT_EQ(n, kCalls) << ext;
        EXPECT_EQ(decks.reports.at(ext).find("* TABLE I *"), std::string::npos) << ext;
    }
    int records = 0;
    EXPECT_EQ(removed(slab.reports.at(".plot"), kPlotRecords, records), decks.reports.at(".plot"));
    EXPECT_EQ(records, kCalls);
    EXPECT_EQ(slab.reports.at(".status"), decks.reports.at(".status"));

    // The decks against the rigid cap: no cap solution, and nothing of the decks.
    EXPECT_EQ(decks.reports.at(".plot"), rigid.reports.at(".plot"));
    EXPECT_EQ(decks.reports.at(".status"),
              without_line(rigid.reports.at(".status"), "    1 ANALYSIS COMPLETED"));
    for (const char* ext : {".results", ".summary"}) {
        const std::string& r = rigid.reports.at(ext);
        const std::size_t case1 = first_line_with(r, "LOAD CASE :     1");
        ASSERT_LT(case1, test::lines_of(r).size()) << ext;
        EXPECT_GT(common_lines(decks.reports.at(ext), r), case1 + 2) << ext;
    }

    // Where the slab's files go.
    const std::set<std::string> given = {"flex.dat", "flex.slab", "flex.run"};
    EXPECT_EQ(rigid.beside, given);
    std::set<std::string> want = given;
    want.insert({"flex.slabout", "flex.slabstep", "flex.slablog"});
    EXPECT_EQ(slab.beside, want);
    want = given;
    want.insert({"flex.capdeck", "flex.capdeck.kw"});
    EXPECT_EQ(decks.beside, want);
    for (const auto* r : {&slab, &decks})
        for (const auto& f : r->in_run_folder)
            EXPECT_TRUE(rigid.in_run_folder.count(f)) << f;
}

// A slab analysis that fails, in the deck reader (a thickness of 0: the deck is refused, 39) or in
// the solution (the one-point rule leaves the in-plane rotation without stiffness: 44): the slab
// report holds the diagnosis, no slab file is left empty and no scratch file stays.
TEST(FlexibleCapFiles, AFailedSlabAnalysisLeavesNoEmptyOrScratchFile) {
    struct Case {
        const char* name;
        std::size_t line;
        std::string text;
        int status;
        const char* diagnosis;
        bool log;
    };
    const auto lines = test::lines_of(example_slab());
    const Case cases[] = {
        {"thickness 0", 64, "1 3.0E7 0.2 0.0", kStatusInputInconsistent,
         " *** DIAGNOSIS BY SLABIN, ERROR 36", false},
        {"one-point rule", 1, "36 25 1 4 1 0 0 0 0 0 1 0 0 0 4 1", kStatusSlabFailed,
         "THE SLAB EQUATIONS ARE SINGULAR AT NODE", true},
    };
    test::TempDir tmp;
    const fs::path dir = tmp.path() / "case";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto slab = lines;
        ASSERT_LT(c.line, slab.size());
        slab[c.line] = c.text;
        const DeckRun r = run_in(dir, 1, test::text_of(slab));
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(test::read_file(dir / "flex.slabout").find(c.diagnosis), std::string::npos);
        EXPECT_EQ(r.beside.count("flex.slabstep"), 0u); // no step reached it
        EXPECT_EQ(r.beside.count("flex.slablog"), c.log ? 1u : 0u);
        for (const auto& f : r.beside)
            if (f != "flex.run") {
                EXPECT_GT(fs::file_size(dir / f), 0u) << f;
            }
        for (const char* own : {"cslab.dat", "fort2", "fort3", "fort4"})
            EXPECT_EQ(r.in_run_folder.count(own), 0u) << own;
    }
}

// A stiffness estimation (target points of the equivalent stiffness) beside files named like
// the slab's: the deck <stem>.slab and, from an earlier run, its report, step data, log and the
// two decks. A flexible cap refuses the estimation: under it the case is analysed once, with
// the same files of the run. With ICAPFE 0 none of them is read or written; with 2 only the two
// decks are written; with 1 the slab deck is read and the slab's outputs are written. Either way
// every file of the run folder is the same whether those files lay there or not, and the files
// the option does not write are left as they were.
std::string estimation_deck(int icapfe) {
    const auto lines = test::lines_of(test::data_deck("target-estimation"));
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string l = lines[k];
        if (k == 3) l[6] = static_cast<char>('0' + icapfe);
        if (icapfe > 0 && l == "4 11 0 0 0 0 0 0") l = "4 0 0 0 0 0 0 0";
        out += l + "\n";
        if (k == 5 && icapfe > 0) out += "0.0 0.0 5 5 3.0E7 0.2\n"; // the cap's slab record
    }
    return out;
}

constexpr const char* kSlabNamed[] = {".slab",    ".slabout", ".slabstep",
                                      ".slablog", ".capdeck", ".capdeck.kw"};

struct FolderRun {
    int status = -1;
    std::map<std::string, std::string> run_folder; // every file, clock removed
    std::map<std::string, std::string> beside;     // every file beside the input
};

FolderRun estimate_in(const fs::path& dir, int icapfe, bool stale) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    test::write_file(dir / "est.dat", estimation_deck(icapfe));
    if (icapfe == 1 || stale)
        fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab", dir / "est.slab");
    if (stale)
        for (const char* ext : kSlabNamed)
            if (std::string(ext) != ".slab")
                test::write_file(dir / (std::string("est") + ext),
                                 std::string("LEFT BY AN EARLIER RUN: ") + ext + "\n");
    const std::string cmd =
        std::string(PILECAP_FRONTEND) + " " + (dir / "est.dat").string() + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    FolderRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    for (const auto& e : fs::directory_iterator(dir / "est.run"))
        r.run_folder[e.path().filename().string()] = without_clock(test::read_file(e.path()));
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) r.beside[e.path().filename().string()] = test::read_file(e.path());
    return r;
}

TEST(FlexibleCapFiles, AStiffnessEstimationIsUnaffectedByFilesNamedLikeTheSlabs) {
    test::TempDir tmp;
    const fs::path dir = tmp.path() / "case";
    for (const int icapfe : {0, 1, 2}) {
        SCOPED_TRACE("ICAPFE " + std::to_string(icapfe));
        const FolderRun clean = estimate_in(dir, icapfe, false);
        const FolderRun stale = estimate_in(dir, icapfe, true);
        EXPECT_EQ(clean.status, 0);
        EXPECT_EQ(stale.status, 0);
        ASSERT_GT(clean.run_folder.count("est.results"), 0u);
        EXPECT_EQ(clean.run_folder.at("est.results").find("* PILE CAP STIFFNESS ESTIMATION *") !=
                      std::string::npos,
                  icapfe == 0);
        // The run folder, file by file.
        EXPECT_EQ(clean.run_folder.size(), stale.run_folder.size());
        for (const auto& [name, text] : clean.run_folder) {
            ASSERT_GT(stale.run_folder.count(name), 0u) << name;
            EXPECT_EQ(first_difference(stale.run_folder.at(name), text), "") << name;
        }
        for (const char* own : {"cslab.dat", "fort2", "fort3", "fort4"})
            EXPECT_EQ(clean.run_folder.count(own), 0u) << own;
        // Beside the input: what the option writes is the same both times, the rest untouched.
        for (const char* ext : kSlabNamed) {
            const std::string name = std::string("est") + ext;
            const std::string e = ext;
            const bool written = (icapfe == 1 && e.rfind(".slab", 0) == 0 && e != ".slab") ||
                                 (icapfe == 2 && e.rfind(".capdeck", 0) == 0);
            ASSERT_GT(stale.beside.count(name), 0u) << name;
            if (written) {
                ASSERT_GT(clean.beside.count(name), 0u) << name;
                EXPECT_EQ(stale.beside.at(name), clean.beside.at(name)) << name;
            } else if (e == ".slab") {
                EXPECT_EQ(stale.beside.at(name),
                          test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab"));
            } else {
                EXPECT_EQ(stale.beside.at(name), "LEFT BY AN EARLIER RUN: " + e + "\n") << name;
                EXPECT_EQ(clean.beside.count(name), 0u) << name;
            }
        }
    }
}

} // namespace
} // namespace pc
