/*
 * Runs a whole slab analysis in a temporary folder and turns the text it leaves behind into
 * numbers a test can compare. SetUp clears the global channels, blocks and hooks and makes the
 * folder; run and run_text go through write_list, which ties the file names to that folder, and
 * hand the list to SLABFE. The readers then read the report or step file afresh at each call and
 * pick lines by title and token count, so they need a run before them and give an empty result
 * where nothing matches.
 */
#include "tests/slab/slab_run.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "common/channels.hpp"

namespace pc::test {
namespace {

std::vector<std::string> tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> t;
    std::string w;
    while (in >> w)
        t.push_back(w);
    return t;
}

// The whole string must be used up: "12" passes, "12a" and "1.0" do not. The empty string needs
// its own test, since strtol stops at its end too.
bool is_int(const std::string& s) {
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0';
}

double real(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// The node lines (an integer and six reals) of the last block that follows a line holding title.
std::vector<std::array<double, 6>> last_block(const std::string& text, const std::string& title) {
    const auto lines = lines_of(text);
    std::size_t at = lines.size();
    // The scan goes on after a match, so the last title wins. Without one, at stays at the line
    // count and the result is empty.
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k] == "      " + title) at = k;
    std::vector<std::array<double, 6>> rows;
    for (std::size_t k = at + 1; k < lines.size(); ++k) {
        const auto t = tokens(lines[k]);
        // Blank and heading lines are skipped before the first row but end the block after it.
        if (t.empty() || t[0] == "NODE") {
            if (!rows.empty()) break;
            continue;
        }
        if (t.size() != 7 || !is_int(t[0])) break;
        std::array<double, 6> v{};
        for (int d = 0; d < 6; ++d)
            v[static_cast<std::size_t>(d)] = real(t[static_cast<std::size_t>(d) + 1]);
        rows.push_back(v);
    }
    return rows;
}

} // namespace

std::vector<std::string> last_warning(const std::string& log) {
    const auto lines = lines_of(log);
    std::vector<std::string> block;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i].find("**** WARNING ****") == std::string::npos) continue;
        for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind("     ", 0) == 0; ++j)
            block.push_back(lines[j].substr(5));
        break;
    }
    return block;
}

void SlabRunTest::SetUp() {
    close_all_channels();
    forget_memory_channels();
    reset_slab_blocks();
    reset_slab_hooks();
    dir = std::make_unique<TempDir>();
    // The log is opened after the channels are closed, which would otherwise close it too.
    open_memory(kChLog);
}

void SlabRunTest::TearDown() {
    close_all_channels();
    forget_memory_channels();
    reset_slab_blocks();
    reset_slab_hooks();
    // The folder goes last, when no channel holds a file in it any more.
    dir.reset();
}

std::string SlabRunTest::write_list(const std::string& deck) {
    const auto d = dir->path();
    const std::string list = (d / "cslab.dat").string();
    // The three output names must match those that report, steps and iteration_log read.
    write_file(list, "unused.plot\n" + deck + "\n" + (d / "slab.report").string() + "\n" +
                         (d / "slab.steps").string() + "\n" + (d / "slab.log").string() + "\n");
    return list;
}

int SlabRunTest::run(const std::string& deck) { return SLABFE(write_list(deck), outcome); }

int SlabRunTest::run_text(const std::string& deck_text) {
    const std::string deck = (dir->path() / "slab.deck").string();
    write_file(deck, deck_text);
    return run(deck);
}

std::string SlabRunTest::report() const { return read_file(dir->path() / "slab.report"); }
std::string SlabRunTest::steps() const { return read_file(dir->path() / "slab.steps"); }
std::string SlabRunTest::iteration_log() const { return read_file(dir->path() / "slab.log"); }
std::string SlabRunTest::runtime_log() const { return memory_contents(kChLog); }

std::vector<std::array<double, 6>> SlabRunTest::last_displacements() const {
    return last_block(report(), "DISPLACEMENTS");
}

std::vector<std::array<double, 6>> SlabRunTest::last_reactions() const {
    return last_block(report(), "REACTIONS");
}

std::vector<GaussLine> SlabRunTest::last_gauss_points() const {
    const auto lines = lines_of(report());
    std::size_t at = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k] == "          STRESSES") at = k;
    std::vector<GaussLine> out;
    int element = 0;
    for (std::size_t k = at + 1; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        if (l.find("MAXIMUM STRESSES") != std::string::npos) break;
        const auto p = l.find("ELEMENT NO.=");
        if (p != std::string::npos) {
            // The number starts after the 12 characters of "ELEMENT NO.=" and holds for the point
            // lines below it.
            element = std::atoi(l.c_str() + p + 12);
            continue;
        }
        const auto t = tokens(l);
        // A point line has 11 tokens: the point, x, y and eight values. Other lines are passed
        // over, as headings stand between the elements.
        if (t.size() != 11 || !is_int(t[0])) continue;
        GaussLine g;
        g.element = element;
        g.point = std::atoi(t[0].c_str());
        g.x = real(t[1]);
        g.y = real(t[2]);
        for (std::size_t s = 0; s < 8; ++s)
            g.s[s] = real(t[3 + s]);
        out.push_back(g);
    }
    return out;
}

std::vector<std::array<double, 2>> SlabRunTest::node_coordinates() const {
    const auto lines = lines_of(report());
    std::vector<std::array<double, 2>> xy;
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != "   NODAL POINT COORDINATES")
        ++k;
    // Steps over the title and the line below it.
    for (k += 2; k < lines.size(); ++k) {
        const auto t = tokens(lines[k]);
        if (t.size() != 3 || !is_int(t[0])) break;
        xy.push_back({real(t[1]), real(t[2])});
    }
    return xy;
}

std::map<int, std::vector<StepNode>> SlabRunTest::step_blocks() const {
    std::map<int, std::vector<StepNode>> blocks;
    int step = 0;
    for (const auto& l : lines_of(steps())) {
        const auto t = tokens(l);
        if (t.size() == 2 && t[0] == "STEP") {
            step = std::atoi(t[1].c_str());
            // Creates the entry at once, so a step without node lines still shows up, with an
            // empty list.
            blocks[step];
            continue;
        }
        // A node line is a label and 14 values; lines before the first STEP belong to no step.
        if (t.size() != 15 || step == 0) continue;
        StepNode n;
        n.label = std::atoi(t[0].c_str());
        for (std::size_t k = 0; k < 14; ++k)
            n.v[k] = real(t[k + 1]);
        blocks[step].push_back(n);
    }
    return blocks;
}

} // namespace pc::test
