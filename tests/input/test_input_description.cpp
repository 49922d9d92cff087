// The description of the input data file (docs/input.md) annotates the plane example deck and the
// example slab deck line by line: its tables must follow the decks as they stand, or a reader who
// writes a deck after them is misled.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

std::string without_trailing_blanks(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// A quoted deck line of the table as the deck holds it; "..." stands for what the table leaves
// out, so the text before it must begin the line and the text after it end the line.
void expect_quotes(const std::string& quote, const std::string& line) {
    const std::size_t cut = quote.find("...");
    if (cut == std::string::npos) {
        EXPECT_EQ(quote, line);
        return;
    }
    const std::string head = without_trailing_blanks(quote.substr(0, cut));
    std::string tail = quote.substr(cut + 3);
    while (!tail.empty() && tail.front() == ' ')
        tail.erase(0, 1);
    EXPECT_EQ(line.rfind(head, 0), 0u) << "the line does not begin with \"" << head << "\"";
    EXPECT_TRUE(line.size() >= tail.size() &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        << "the line does not end with \"" << tail << "\"";
}

// The level of a heading line (the count of its leading '#'), 0 for any other line.
std::size_t heading_level(const std::string& l) {
    const std::size_t n = l.find_first_not_of('#');
    return n != std::string::npos && n > 0 && l[n] == ' ' ? n : 0;
}

// The annotated table under the heading `heading` of docs/input.md (down to the next heading of
// its level or above) against the example file `file`. Every row names a line or a range of
// lines of the file; the rows follow the file from its first line to its last without a gap, and
// each quoted text of a row is the line it stands for: the k-th quote of a range its k-th line,
// and after an unquoted "..." the quotes that are left stand for the range's last lines.
void expect_annotation_follows(const std::string& heading, const std::string& file) {
    const std::vector<std::string> doc =
        test::lines_of(test::read_file(fs::path(PILECAP_SOURCE_DIR) / "docs" / "input.md"));
    std::vector<std::string> deck =
        test::lines_of(test::read_file(fs::path(PILECAP_EXAMPLES) / file));
    for (std::string& l : deck)
        l = without_trailing_blanks(l);
    ASSERT_FALSE(deck.empty());

    const std::regex row(R"(^\| (\d+)(?:-(\d+))? \|([^|]*)\|)");
    const std::regex token(R"(`([^`]*)`|\.\.\.)");
    const std::size_t level = heading_level(heading);
    bool in_example = false;
    bool found = false;
    int next = 1; // the first deck line that no row has covered yet
    for (const std::string& l : doc) {
        const std::size_t h = heading_level(l);
        if (h > 0 && h <= level) in_example = l == heading;
        found = found || in_example;
        std::smatch m;
        if (!in_example || !std::regex_search(l, m, row)) continue;
        SCOPED_TRACE(l);
        const int first = std::stoi(m[1].str());
        const int last = m[2].matched ? std::stoi(m[2].str()) : first;
        EXPECT_EQ(first, next) << "the rows skip or repeat deck lines";
        ASSERT_LE(last, static_cast<int>(deck.size()));
        const std::string cell = m[3].str();
        std::vector<std::string> quotes;
        std::size_t skip = std::string::npos; // the count of quotes before an unquoted "..."
        for (auto t = std::sregex_iterator(cell.begin(), cell.end(), token);
             t != std::sregex_iterator(); ++t) {
            if ((*t)[1].matched)
                quotes.push_back((*t)[1].str());
            else if (skip == std::string::npos)
                skip = quotes.size();
        }
        const int lines = last - first + 1;
        ASSERT_LE(static_cast<int>(quotes.size()), lines) << "more quotes than lines";
        for (std::size_t q = 0; q < quotes.size(); ++q) {
            const int k = q < skip ? first + static_cast<int>(q)
                                   : last - static_cast<int>(quotes.size() - 1 - q);
            expect_quotes(quotes[q], deck[static_cast<std::size_t>(k - 1)]);
        }
        next = last + 1;
    }
    EXPECT_TRUE(found) << "no heading " << heading;
    EXPECT_EQ(next, static_cast<int>(deck.size()) + 1) << "the rows do not reach the deck's end";
}

TEST(InputDescription, TheAnnotatedExampleFollowsTheExampleDeckLineByLine) {
    expect_annotation_follows("## An example, annotated", "plane-group.dat");
}

TEST(InputDescription, TheAnnotatedSlabDeckFollowsTheExampleSlabDeckLineByLine) {
    expect_annotation_follows("### The example slab deck, annotated", "flexible-cap.slab");
}

} // namespace
} // namespace pc
