// A flexible cap adds to the run's files and takes nothing away. The example deck runs in one
// folder on a rigid cap, on the slab (ICAPFE 1, the slab analysis) and with the slab decks
// (ICAPFE 2). The input data file stays byte for byte as written and the input echo is the same
// in all three. Neither slab option solves the rigid cap, so the two are compared with each
// other: the slab analysis adds to the results and summary only the two headings of each call
// and to the plot file only its two records, nothing else; the decks add nothing. Against the
// rigid cap, the deck run leaves the plot file as it was, loses only the status lines of the
// cap solutions it does not make, and its reports agree up to the first cap solution. The slab's
// files lie beside the input, named from its stem; the run folder gains only the list file and
// the slab's scratch files.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// The clock of the run in a report header, the one thing two runs of one deck may differ in.
std::string without_clock(const std::string& text) {
    std::string out;
    for (const auto& l : test::lines_of(text))
        out += (l.find("Date:") != std::string::npos ? std::string("<clock>") : l) + "\n";
    return out;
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

// One run of the deck in dir (emptied first), with the example's slab deck beside it.
DeckRun run_in(const fs::path& dir, int icapfe) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path deck = dir / "flex.dat";
    test::write_file(deck, deck_with(icapfe));
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab", dir / "flex.slab");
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
    const std::set<std::string> slab_own = {"cslab.dat", "fort2", "fort3", "fort4"};
    for (const auto* r : {&slab, &decks})
        for (const auto& f : r->in_run_folder)
            EXPECT_TRUE(rigid.in_run_folder.count(f) || slab_own.count(f)) << f;
}

} // namespace
} // namespace pc
