// A flexible cap adds to the run's files and takes nothing away: the same deck on a rigid cap
// and on the slab (ICAPFE 1, the slab analysis; ICAPFE 2, the slab decks) leaves the input data
// file byte for byte as it was, and every line of the rigid run's results, summary, status and
// plot files is found, in order, in the slab run's.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        v.push_back(l);
    return v;
}

// The first line of `part` that is not found, in order, in `whole`; empty when all are.
std::string first_missing(const std::string& part, const std::string& whole) {
    const auto a = lines_of(part), b = lines_of(whole);
    std::size_t j = 0;
    for (const auto& l : a) {
        if (l.find("Date:") != std::string::npos) continue; // the clock of the run
        while (j < b.size() && b[j] != l)
            ++j;
        if (j == b.size()) return "missing: [" + l + "]";
        ++j;
    }
    return {};
}

// The example deck with the cap option ICAPFE set; 0 drops the slab record.
std::string deck_with(int icapfe) {
    auto lines = lines_of(test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat"));
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string l = lines[k];
        if (k == 3) l[6] = static_cast<char>('0' + icapfe);
        if (k == 6 && icapfe == 0) continue;
        out += l + "\n";
    }
    return out;
}

constexpr const char* kReports[] = {".results", ".summary", ".status", ".plot"};

struct DeckRun {
    int status;
    std::string input;
};

DeckRun run_in(const fs::path& dir, int icapfe) {
    fs::create_directories(dir);
    const fs::path deck = dir / "flex.dat";
    test::write_file(deck, deck_with(icapfe));
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab", dir / "flex.slab");
    const std::string cmd =
        std::string(PILECAP_FRONTEND) + " " + deck.string() + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, test::read_file(deck)};
}

TEST(FlexibleCapFiles, TheSlabAddsToTheRunFilesAndChangesNothingElse) {
    test::TempDir tmp;
    const fs::path dir = tmp.path() / "case";
    const DeckRun rigid = run_in(dir, 0);
    ASSERT_EQ(rigid.status, 0);
    std::vector<std::string> before;
    for (const char* ext : kReports)
        before.push_back(test::read_file(dir / "flex.run" / (std::string("flex") + ext)));
    for (const int icapfe : {1, 2}) {
        fs::remove_all(dir);
        const DeckRun slab = run_in(dir, icapfe);
        EXPECT_EQ(slab.status, 0) << icapfe;
        EXPECT_EQ(slab.input, deck_with(icapfe)) << icapfe;
        for (const char* ext : {".results", ".summary", ".status", ".plot"}) {
            const std::string r =
                test::read_file(tmp.path() / "rigid" / "flex.run" / (std::string("flex") + ext));
            const std::string s = test::read_file(dir / "flex.run" / (std::string("flex") + ext));
            EXPECT_EQ(first_missing(r, s), "") << "ICAPFE " << icapfe << ' ' << ext;
        }
        if (icapfe == 2) {
            EXPECT_TRUE(fs::is_regular_file(dir / "flex.capdeck"));
            EXPECT_TRUE(fs::is_regular_file(dir / "flex.capdeck.kw"));
        }
    }
}

} // namespace
} // namespace pc
