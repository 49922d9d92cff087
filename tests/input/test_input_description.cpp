// The description of the input data file (docs/input.md) annotates the example deck line by
// line: its table must follow the deck as it stands, or a reader who writes a deck after it is
// misled.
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

// Every row names a line or a range of lines of examples/plane-group.dat; the rows follow the
// deck from its first line to its last without a gap, and each quoted text of a row is the line
// it stands for (the k-th quote of a range its k-th line).
TEST(InputDescription, TheAnnotatedExampleFollowsTheExampleDeckLineByLine) {
    const std::vector<std::string> doc =
        test::lines_of(test::read_file(fs::path(PILECAP_SOURCE_DIR) / "docs" / "input.md"));
    std::vector<std::string> deck =
        test::lines_of(test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat"));
    for (std::string& l : deck)
        l = without_trailing_blanks(l);
    ASSERT_FALSE(deck.empty());

    const std::regex row(R"(^\| (\d+)(?:-(\d+))? \|([^|]*)\|)");
    const std::regex quote("`([^`]*)`");
    bool in_example = false;
    int next = 1; // the first deck line that no row has covered yet
    for (const std::string& l : doc) {
        if (l.rfind("## ", 0) == 0) in_example = l == "## An example, annotated";
        std::smatch m;
        if (!in_example || !std::regex_search(l, m, row)) continue;
        SCOPED_TRACE(l);
        const int first = std::stoi(m[1].str());
        const int last = m[2].matched ? std::stoi(m[2].str()) : first;
        EXPECT_EQ(first, next) << "the rows skip or repeat deck lines";
        ASSERT_LE(last, static_cast<int>(deck.size()));
        const std::string cell = m[3].str();
        int k = first;
        for (auto q = std::sregex_iterator(cell.begin(), cell.end(), quote);
             q != std::sregex_iterator(); ++q, ++k) {
            ASSERT_LE(k, last) << "more quotes than lines";
            expect_quotes((*q)[1].str(), deck[static_cast<std::size_t>(k - 1)]);
        }
        next = last + 1;
    }
    EXPECT_EQ(next, static_cast<int>(deck.size()) + 1) << "the rows do not reach the deck's end";
}

} // namespace
} // namespace pc
