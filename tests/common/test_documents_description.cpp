// The README and the description of the input data file (docs/input.md) name the files of a run
// and quote the lines of its status file; the description of running (docs/running.md) quotes
// the front end's refusals. They are held here to the tables the library writes them from and to
// what the front end writes: a file added to the run, a status line or a refusal reworded
// without its document, or a document that names a file or quotes a line that no run writes, is
// found.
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

// Calls quote(name, text) with the first group of each match of the pattern in the README and in
// docs/input.md, each read as one line; returns the count of the matches.
template <class Quote> int each_quote(const std::regex& pattern, Quote quote) {
    int quotes = 0;
    for (const char* name : {"README.md", "docs/input.md"}) {
        const std::string text = one_line(document(name));
        for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern);
             m != std::sregex_iterator(); ++m, ++quotes)
            quote(name, (*m)[1].str());
    }
    return quotes;
}

// Every status line that the documents quote, numbered (`1 ANALYSIS COMPLETED`, "10 ANALYSIS
// COMPLETED") or as "the status file shows ..." quotes it, is a line that runs write.
TEST(DocumentsDescription, EveryStatusLineTheDocumentsQuoteIsOneThatRunsWrite) {
    const std::regex numbered(R"re([`"](\d+ [A-Z][A-Z .,%]*[A-Z])[`"])re");
    const std::regex shown(R"re(status file shows "([^"]+)")re");
    const std::vector<std::string> texts = status_texts();
    ASSERT_GT(texts.size(), 20u) << "the status texts were not found in their header";
    int quotes = each_quote(numbered, [&](const char* name, const std::string& line) {
        EXPECT_TRUE(is_status_line(line, texts))
            << name << " quotes the status line \"" << line << "\", which no run writes";
    });
    quotes += each_quote(shown, [&](const char* name, const std::string& part) {
        bool found = false;
        for (const std::string& l : texts)
            found = found || l.find(part) != std::string::npos;
        EXPECT_TRUE(found) << name << " says that the status file shows \"" << part
                           << "\", which no status line holds";
    });
    EXPECT_GT(quotes, 0) << "the documents quote no status line: the patterns above are stale";
}

// Whether the words are the texts one after another, a blank or none between two.
bool written_by(const std::string& words, const std::vector<std::string>& texts, std::size_t at) {
    if (at < words.size() && words[at] == ' ') ++at;
    if (at == words.size()) return true;
    for (const std::string& t : texts)
        if (!t.empty() && words.compare(at, t.size(), t) == 0 &&
            written_by(words, texts, at + t.size()))
            return true;
    return false;
}

// A quoted status line with its figures (`2 STIFFNESS ESTIMATION, SOLUTION NOT ACHIEVED, TARGET
// DEF.:      0.0050`) is held by its words: each stretch of it between two figures, its blanks
// made one, is texts of the header one after another, as the status file's layouts join them. A
// word reworded in the header or in the quote, or words that no text holds, is found.
TEST(DocumentsDescription, EveryStatusLineWithFiguresTheDocumentsQuoteIsWrittenByItsTexts) {
    const std::string header = document("common/status_texts.hpp");
    const std::regex constant(R"re(std::string_view k\w+\s*=\s*"([^"]*)";)re");
    std::vector<std::string> texts;
    for (auto m = std::sregex_iterator(header.begin(), header.end(), constant);
         m != std::sregex_iterator(); ++m) {
        // A text that begins with its line's code holds its words after it too.
        texts.push_back(trimmed(one_line((*m)[1].str())));
        const std::size_t words = texts.back().find_first_not_of("0123456789");
        if (words > 0 && words != std::string::npos && texts.back()[words] == ' ')
            texts.push_back(texts.back().substr(words + 1));
    }
    ASSERT_GT(texts.size(), 20u) << "the status texts were not found in their header";
    const std::regex quoted(R"re(`(\d+ [A-Z][^`]*\d[^`]*)`)re");
    const std::regex figure(R"re(-?\d+(?:\.\d+)?(?:E[+-]?\d+)?)re");
    const int quotes = each_quote(quoted, [&](const char* name, const std::string& line) {
        // The line's leading code is the first figure; the words stand between the figures.
        for (auto w = std::sregex_token_iterator(line.begin(), line.end(), figure, -1);
             w != std::sregex_token_iterator(); ++w) {
            const std::string words = trimmed(w->str());
            EXPECT_TRUE(words.empty() || written_by(words, texts, 0))
                << name << " quotes the status line \"" << line << "\", whose words \"" << words
                << "\" no status line writes";
        }
    });
    EXPECT_GT(quotes, 0) << "the documents quote no status line with figures: the pattern is stale";
}

// The text with every occurrence of `from` made `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

// Each refusal that docs/running.md quotes, made by its command line in a folder of its own
// (the input's folder, which the page writes /home/me, with the run folder DIR in it): the front
// end ends with 2 and writes the line that the page quotes, or the line of which the page quotes
// a part. A refusal reworded, or a quote that the front end does not write, is found.
TEST(DocumentsDescription, TheRefusalsThatTheRunningPageQuotesAreTheFrontEndsOwn) {
    const std::string page = one_line(document("docs/running.md"));
    test::TempDir tmp;
    const fs::path home = tmp.path();
    const fs::path dir = home / "DIR";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", home / "deck.dat");
    fs::copy_file(home / "deck.dat", home / "deck.dat ");
    fs::copy_file(home / "deck.dat", home / "deck.log");
    fs::copy_file(home / "deck.dat", home / "a\tb.dat");
    fs::copy_file(home / "deck.dat", home / (std::string(250, 'x') + ".dat"));
    fs::create_directory(home / "adir");
    fs::create_symlink("loop", home / "loop");
    test::write_file(home / "afile", "a file\n");
    fs::create_directory(dir);
    fs::create_symlink("deck.log", dir / "deck.log");
    const std::string usage =
        "; usage: pilecap INPUT [--out DIR | --out=DIR] | pilecap --version | pilecap --help";
    const std::string loop = " (Too many levels of symbolic links)";
    const struct {
        std::string args;   // the front end's arguments, as the shell reads them
        std::string said;   // its line, the folders written as the page writes them
        std::string quoted; // what the page quotes of it, when not the whole line
    } cases[] = {
        {"--bogus deck.dat", "pilecap: unknown option --bogus" + usage, ""},
        {"--out", "pilecap: --out needs a folder" + usage, "`--out needs a folder`"},
        {"--out= deck.dat", "pilecap: --out needs a folder" + usage, "also for `--out=`"},
        {"", "pilecap: no input file given" + usage, "`no input file given`"},
        {"a.dat b.dat", "pilecap: one input file only, got a.dat and b.dat" + usage,
         "`one input file only, got a.dat and b.dat`"},
        {"missing.dat",
         "pilecap: cannot read the input data file missing.dat (No such file or "
         "directory)",
         ""},
        {"adir", "pilecap: cannot read the input data file adir (Is a directory)",
         "`(Is a directory)` for a folder"},
        {"loop", "pilecap: cannot read the input data file loop" + loop,
         "`" + loop.substr(1) + "` for a loop of links"},
        {std::string(250, 'x') + ".dat",
         "pilecap: the input path is longer than 256 characters; move the input to a shorter path",
         ""},
        {"'deck.dat '",
         "pilecap: the input path \"/home/me/deck.dat \" ends in a blank, which "
         "the names file cannot hold; rename the input or its folder",
         ""},
        {"\"$(printf 'a\\tb.dat')\"",
         "pilecap: the input path \"/home/me/a?b.dat\" holds a line end or another control "
         "character, which the names file cannot hold; rename the input or its folder",
         "(or `holds a line end or another control character`)"},
        {"deck.log --out .", "pilecap: the runtime log would replace the input data file", ""},
        // The run folder given as ./DIR: the page says that these lines name it in full (DIR),
        // and the folder that cannot be created as the command line gave it (afile/run).
        {"deck.dat --out ./DIR",
         "pilecap: cannot tell whether the runtime log DIR/deck.log would replace the input data "
         "file" +
             loop,
         ""},
        {"deck.dat --out afile/run",
         "pilecap: cannot create the folder afile/run (Not a directory)", ""},
        {"deck.dat --out loop/run", "pilecap: cannot create the folder loop/run" + loop,
         "`" + loop.substr(1) + "` for one through a loop of links"},
        // DIR without its link, held as a run holds its folder while the front end runs.
        {"deck.dat --out ./DIR",
         "pilecap: the folder DIR is in use by another run; wait for it to end or choose "
         "another --out",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const bool held = c.said.find("is in use") != std::string::npos;
        if (held) fs::remove(dir / "deck.log");
        const std::string run = std::string(PILECAP_FRONTEND) + " " + c.args + " 2>&1";
        int rc = -1;
        std::string said = test::command_output(
            "cd '" + home.string() + "' && " + (held ? "flock -x DIR " + run : run), rc);
        said = replaced(replaced(said, dir.string(), "DIR"), home.string(), "/home/me");
        EXPECT_EQ(rc, 2);
        EXPECT_EQ(said, c.said + "\n");
        const std::string quoted = c.quoted.empty() ? "`" + c.said + "`" : c.quoted;
        EXPECT_NE(page.find(quoted), std::string::npos)
            << "docs/running.md does not quote " << quoted;
    }
    EXPECT_EQ(test::files_in(dir), std::set<std::string>{}) << "a refused run wrote in DIR";
}

// The counts that the input page gives as examples of a range (a pile property of 21 sections
// and of 0, a user load-settlement curve of 51 points and of 1), each made by its edit of an
// example: the run ends with the code that the page gives and the warning says what the page
// quotes of it. A range check reworded, or a quote that no warning holds, is found.
TEST(DocumentsDescription, TheCountsThatTheInputPageGivesEndAsItSays) {
    const std::string page = one_line(document("docs/input.md"));
    test::TempDir tmp;
    const struct {
        const char* example;
        int line;         // the line of the example that the case replaces
        const char* from; // its text
        const char* to;
        int code;
        std::string said; // a line of the warning
        bool quoted;      // the page quotes that line
    } cases[] = {
        {"plane-group.dat", 65, "1 1", "1 21", 38, "AT MOST 20 ARE ALLOWED", false},
        {"plane-group.dat", 65, "1 1", "1 0", 39, "AT LEAST 1 IS REQUIRED", true},
        {"space-group.dat", 100, "1 5", "1 51", 38, "AT MOST 50 ARE ALLOWED", false},
        {"space-group.dat", 100, "1 5", "1 1", 39, "A CURVE NEEDS AT LEAST TWO POINTS", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.example) + ":" + std::to_string(c.line) + " " + c.to);
        std::vector<std::string> lines =
            test::lines_of(test::read_file(fs::path(PILECAP_EXAMPLES) / c.example));
        ASSERT_GE(lines.size(), static_cast<std::size_t>(c.line));
        ASSERT_EQ(lines[c.line - 1], c.from);
        lines[c.line - 1] = c.to;
        std::string deck;
        for (const std::string& l : lines)
            deck += l + "\n";
        const fs::path input = tmp.path() / c.example;
        test::write_file(input, deck);
        int rc = -1;
        const std::string said = test::command_output(
            std::string(PILECAP_FRONTEND) + " '" + input.string() + "' 2>&1", rc);
        EXPECT_EQ(rc, c.code);
        EXPECT_NE(said.find("\n     " + c.said + "\n"), std::string::npos) << said;
        if (c.quoted) {
            EXPECT_NE(page.find('"' + c.said + '"'), std::string::npos)
                << "docs/input.md does not quote \"" << c.said << "\"";
        }
    }
}

} // namespace
} // namespace pc
