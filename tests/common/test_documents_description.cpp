// The README and the description of the input data file (docs/input.md) name the files of a run
// and quote the lines of its status file. Both are held here to the tables the library writes
// them from: a file added to the run or a status line reworded without its document, or a
// document that names a file or quotes a line that no run writes, is found.
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/run_files.hpp"
#include "common/status_texts.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;
namespace st = status_text;

std::string document(const char* name) {
    return test::read_file(fs::path(PILECAP_SOURCE_DIR) / name);
}

// The text with every run of blanks and line breaks made one blank, as a reader sees it.
std::string one_line(const std::string& text) {
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

bool is_scratch(std::string_view ext) {
    return ext.size() >= 4 && ext.substr(ext.size() - 4) == ".tmp";
}

// The names in the first cells of the table under "## The reports" of the README.
std::set<std::string> reports_table_names() {
    const std::vector<std::string> lines = test::lines_of(document("README.md"));
    std::set<std::string> names;
    bool in_section = false;
    const std::regex name(R"(`([^`]+)`)");
    for (const std::string& l : lines) {
        if (l.rfind("## ", 0) == 0) in_section = l == "## The reports";
        if (!in_section || l.rfind("| `", 0) != 0) continue;
        const std::string first_cell = l.substr(1, l.find('|', 1) - 1);
        for (auto m = std::sregex_iterator(first_cell.begin(), first_cell.end(), name);
             m != std::sregex_iterator(); ++m)
            names.insert((*m)[1].str());
    }
    return names;
}

TEST(DocumentsDescription, TheReadmeTableOfReportsNamesEveryFileThatARunLeaves) {
    const std::set<std::string> named = reports_table_names();
    ASSERT_FALSE(named.empty()) << "no table of reports in the README";
    std::set<std::string> kept{"Names.dat"};
    for (const RunFile& f : kRunFiles) {
        const std::string ext = f.ext;
        // The input data file is the user's own; the scratch files are removed at the end.
        if (ext.empty() || is_scratch(ext)) continue;
        kept.insert(ext);
        EXPECT_EQ(named.count(ext), 1u) << "the README's table of reports lacks the " << f.role;
    }
    for (const std::string& n : named)
        EXPECT_EQ(kept.count(n), 1u) << "the README names " << n << ", which no run leaves";
}

// Every line of the status file that common/status_texts.hpp makes of its texts, without the
// leading and trailing blanks: each text alone, and each text followed by the next (a line's
// code and its words). Read from the header itself, so that a text added there is held to the
// documents without a list here to keep.
std::vector<std::string> status_texts() {
    const std::string header = document("common/status_texts.hpp");
    const std::regex constant(R"re(std::string_view k\w+\s*=\s*"([^"]*)";)re");
    std::vector<std::string> raw;
    for (auto m = std::sregex_iterator(header.begin(), header.end(), constant);
         m != std::sregex_iterator(); ++m)
        raw.push_back((*m)[1].str());
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        texts.push_back(trimmed(raw[k]));
        if (k + 1 < raw.size()) texts.push_back(trimmed(raw[k] + raw[k + 1]));
    }
    return texts;
}

// A quoted line is one of those texts, or a partial solution's line: its lead, the percentage
// and its tail.
bool is_status_line(const std::string& quote, const std::vector<std::string>& texts) {
    for (const std::string& l : texts)
        if (quote == l) return true;
    const std::string lead = trimmed(st::kPartialLead);
    const std::string tail = trimmed(st::kPartialTail);
    return quote.rfind(lead, 0) == 0 && quote.size() > lead.size() + tail.size() &&
           quote.compare(quote.size() - tail.size(), tail.size(), tail) == 0;
}

// Every status line that the documents quote, numbered (`1 ANALYSIS COMPLETED`, "10 ANALYSIS
// COMPLETED") or as "the status file shows ..." quotes it, is a line that runs write.
TEST(DocumentsDescription, EveryStatusLineTheDocumentsQuoteIsOneThatRunsWrite) {
    const std::regex numbered(R"re([`"](\d+ [A-Z][A-Z .,%]*[A-Z])[`"])re");
    const std::regex shown(R"re(status file shows "([^"]+)")re");
    const std::vector<std::string> texts = status_texts();
    ASSERT_GT(texts.size(), 20u) << "the status texts were not found in their header";
    int quotes = 0;
    for (const char* name : {"README.md", "docs/input.md"}) {
        const std::string text = one_line(document(name));
        for (auto m = std::sregex_iterator(text.begin(), text.end(), numbered);
             m != std::sregex_iterator(); ++m) {
            ++quotes;
            EXPECT_TRUE(is_status_line((*m)[1].str(), texts))
                << name << " quotes the status line \"" << (*m)[1].str()
                << "\", which no run writes";
        }
        for (auto m = std::sregex_iterator(text.begin(), text.end(), shown);
             m != std::sregex_iterator(); ++m) {
            ++quotes;
            bool found = false;
            for (const std::string& l : texts)
                found = found || l.find((*m)[1].str()) != std::string::npos;
            EXPECT_TRUE(found) << name << " says that the status file shows \"" << (*m)[1].str()
                               << "\", which no status line holds";
        }
    }
    EXPECT_GT(quotes, 0) << "the documents quote no status line: the patterns above are stale";
}

} // namespace
} // namespace pc
