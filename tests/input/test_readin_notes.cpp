// A deck that gives nothing the run drops gets no note: the examples and every pile deck of the
// test data, read whole (a deck that the reader refuses, up to its refusal), but the three that
// give a combination a member of kind 1 or the cap its own soil model, and the two whose cases
// load a flexible cap (the slab takes the slab deck's loads), which get those notes alone. The
// notes are the reader's: a note of the log is one of its records.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

using NoteInput = test::ReadInFixture;

TEST_F(NoteInput, DecksThatGiveNothingTheRunDropsAreNotNoted) {
    std::vector<fs::path> decks;
    for (const auto& e : fs::directory_iterator(PILECAP_EXAMPLES))
        if (e.path().extension() == ".dat") decks.push_back(e.path());
    for (const auto& e : fs::directory_iterator(PILECAP_TEST_DATA)) {
        if (fs::exists(e.path() / "input.dat")) decks.push_back(e.path() / "input.dat");
        if (e.path().filename() == "reader-hostile")
            for (const auto& h : fs::directory_iterator(e.path()))
                if (h.path().extension() == ".dat") decks.push_back(h.path());
    }
    std::sort(decks.begin(), decks.end());
    ASSERT_GE(decks.size(), 30u);
    // The decks that give values the run drops: the line and the item of each note.
    const std::map<std::string, std::vector<std::string>> noted = {
        {"examples/flexible-cap.dat",
         {"18: LOAD CASE 1, CONCENTRATED LOAD 1", "31: LOAD CASE 2, CONCENTRATED LOAD 1",
          "46: LOAD COMB. 1, MEMBER 1, LOAD CASE = 1",
          "47: LOAD COMB. 1, MEMBER 2, LOAD CASE = 2"}},
        {"echo-plane/input.dat", {"119: LOAD COMB. 2, MEMBER 1, LOAD CASE = 2"}},
        {"echo-space/input.dat",
         {"7: CAP MODEL RECORD, ICAPSM (SOIL MODEL OF THE CAP) = 2, K50 = 1500, F ULT = 20, Y MAX "
          "= 0.5",
          "98: LOAD COMB. 1, MEMBER 2, LOAD CASE = 2"}},
        {"readin-space/input.dat",
         {"16: CAP MODEL RECORD, ICAPSM (SOIL MODEL OF THE CAP) = 2, K50 = 1500, F ULT = 20, Y MAX "
          "= 0.5",
          "24: LOAD CASE 1, RECORD 4, AXIAL PART AT THE PILE HEAD",
          "29: LOAD CASE 1, CONCENTRATED LOADS 1 TO 2", "69: LOAD COMB. 1, MEMBER 1, LOAD CASE = 1",
          "70: LOAD COMB. 1, MEMBER 2, LOAD CASE = 2"}},
    };
    const std::string mark = "     ** NOTE **  input.dat:";
    int read_whole = 0;
    for (const auto& d : decks) {
        const std::string name = d.parent_path().filename().string() + "/" + d.filename().string();
        SCOPED_TRACE(name);
        reset_blocks();
        close_all_channels();
        if (read(test::read_file(d)) == 0) ++read_whole;
        std::vector<std::string> notes;
        for (const auto& l : log())
            if (l.find("** NOTE **") != std::string::npos) {
                EXPECT_TRUE(l.starts_with(mark)) << l;
                // The line and the item: up to the second ": " after the mark.
                const std::size_t item = l.find(": ", mark.size());
                notes.push_back(l.substr(mark.size(), l.find(": ", item + 2) - mark.size()));
            }
        const auto it = noted.find(name);
        EXPECT_EQ(notes, it == noted.end() ? std::vector<std::string>{} : it->second);
    }
    EXPECT_GE(read_whole, 18);
}

} // namespace
} // namespace pc
