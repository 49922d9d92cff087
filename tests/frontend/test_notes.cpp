// What a deck gives and the run reads without using it is noted where it stands, once: on the
// runtime log and on the terminal after the run's warnings, one line "pilecap: note: FILE:LINE:
// ...", with the item. A note changes no exit code, and a deck without such values has none.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// The lines of a text that begin with the given words.
std::vector<std::string> lines_beginning(const std::string& text, const std::string& words) {
    std::vector<std::string> out;
    for (const auto& l : test::lines_of(text))
        if (l.starts_with(words)) out.push_back(l);
    return out;
}

// A note that a deck must give: the deck line it names (after the edits) and what it says after
// "FILE:LINE: ".
struct Note {
    std::string at;
    std::string text;
};

// The plane example (or the flexible cap's, with its slab deck beside it) with whole lines
// replaced, run by the front end: the notes on the terminal and on the log, each naming the line
// of its value, and the exit code of the deck as it is.
TEST(Notes, ValuesThatTheRunDropsAreNotedWhereTheyStand) {
    const fs::path example = fs::path(PILECAP_EXAMPLES) / "plane-group.dat";
    const std::string base = test::read_file(example);
    const int lines = static_cast<int>(test::lines_of(base).size());
    const std::string comma = " (A COMMA SEPARATES TWO VALUES AS A BLANK DOES: A NUMBER IS WRITTEN "
                              "WITH A DECIMAL POINT AND NO THOUSANDS SEPARATOR)";
    const std::string control = "1 2 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string wind = "0.0 40000.0 0.0 0.0 0.0 0.0 -2.0 0.0 0.0";
    const std::string dead = "400000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string row = "2 2 1 0 0 0 1";
    const std::string row_on_set = "2 2 1 1 0 0 1";
    const std::string py_control = "1 2 0 0 1 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string representative = "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES";
    // Input p-y curves at the given depths, each of two points, before section 13.
    const auto py_curves = [&](const std::vector<std::string>& depths) {
        std::string s = "INPUT P-Y CURVES\n1\n1 " + std::to_string(depths.size());
        for (const auto& d : depths)
            s += "\n" + d + "\n2\n0 0\n100 1";
        return s + "\n" + representative;
    };
    const std::string above = "THE CURVE LIES ABOVE X = 0, WHERE PILE ROW 1, WHICH TAKES ITS SOIL "
                              "FROM THE SET, HAS NO SOIL RESISTANCE: ";
    const std::string after_last =
        "AFTER SECTION 22, CURVE EXPORT: THIS LINE HOLDS VALUES THAT ARE "
        "NOT READ";
    const std::string stops = ": THE READER STOPS AFTER THE LAST SECTION THAT APPLIES";
    // The flexible cap's example: the slab takes the slab deck's loads, so that what its cases
    // put on the cap is not used.
    const char* flexible = "flexible-cap.dat";
    const std::string slab =
        "UNDER A FLEXIBLE CAP (ICAPFE = 1) THE SLAB TAKES THE SLAB DECK'S LOADS";
    const std::string slab_case = slab + ": THE CASE'S CONCENTRATED LOADS ARE READ AND NOT USED";
    const std::string slab_member =
        slab +
        ": THE COMBINATION TAKES FROM THE CASE ONLY ITS DISTRIBUTED LOADS AND SOIL MOVEMENT, "
        "THROUGH THE PILES, NOT ITS CONCENTRATED LOADS";
    const std::string permanent = "6000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string impact = "0.0 800.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0";
    const std::string flexible_control = "2 3 0 1 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0";
    const std::string cap_and_slab = "5.0 5.0 1.5 0.0 0.0 0\n0.0 0.0 5 5 3.0E7 0.2";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<Note> notes;
        int code;
        const char* deck_file = "plane-group.dat";
    };
    const std::vector<Case> cases = {
        {"the example as it is", {}, {}, 0},
        {"a decimal comma in a lateral load",
         {{wind, "0.0 30000,5 0.0 0.0 0.0 0.0 -2.0 0.0 0.0"}},
         {{"0.0 30000,5 0.0 0.0 0.0 0.0 -2.0 0.0 0.0",
           "LOAD CASE 2, CONCENTRATED LOAD 1: THE RECORD READS 9 VALUES AND ITS LAST LINE HOLDS 1 "
           "MORE, 0.0, THAT IS NOT READ" +
               comma}},
         0},
        {"a thousands separator in a vertical load",
         {{dead, "300,000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         {{"300,000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
           "LOAD CASE 1, CONCENTRATED LOAD 1: THE RECORD READS 9 VALUES AND ITS LAST LINE HOLDS 1 "
           "MORE, 0.0, THAT IS NOT READ" +
               comma}},
         0},
        {"a 25th value on the control record of 24",
         {{control, control + " 7"}},
         {{control + " 7", "CONTROL RECORD: THE RECORD READS 24 VALUES AND ITS LAST LINE HOLDS 1 "
                           "MORE, 7, THAT IS NOT READ"}},
         0},
        // Text that does not begin with a number is a remark: values before it are noted, a
        // remark alone is not.
        {"values before a remark, and a remark alone",
         {{"1 1.2", "1 1.2 1.0 1.0 DEAD, UNFACTORED"}, {"2 1.6", "2 1.6 WIND, FACTORED"}},
         {{"1 1.2 1.0 1.0 DEAD, UNFACTORED",
           "LOAD COMB. 1, MEMBER 1: THE RECORD READS 2 VALUES AND ITS LAST LINE HOLDS 2 MORE, 1.0 "
           "1.0, THAT ARE NOT READ" +
               comma}},
         0},
        // Record 4 of the cross section takes its last five values from its second line.
        {"a value too many on the second line of a record",
         {{"50.27 0 4.326E6 2.63E5 0", "50.27 0 4.326E6 2.63E5 0 2.5"}},
         {{"50.27 0 4.326E6 2.63E5 0 2.5",
           "CROSS SECTION 1, RECORD 4: THE RECORD READS 15 VALUES AND ITS LAST LINE HOLDS 1 MORE, "
           "2.5, THAT IS NOT READ"}},
         0},
        {"a line of values after the last section",
         {{"20 0 0", "20 0 0\n1 2 3\nEND OF THE DECK"}},
         {{"1 2 3", after_last + stops}},
         0},
        {"lines of values after the last section, a remark between them",
         {{"20 0 0", "20 0 0\n1 2 3\nEND OF THE DECK\n4,5"}},
         {{"1 2 3",
           after_last + ", AND SO DO 1 MORE LINE UP TO LINE " + std::to_string(lines + 3) + stops}},
         0},
        // Case 1 made one of specified displacements and loads, its load kept: the case and the
        // combination of which it is a member drop the load.
        {"a case of kind 1 with a concentrated load, and its combination",
         {{"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 1"},
          {dead + "\n0\n0\n0\n0",
           dead + "\n0\n0\n1 1 1 1 1 1\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n0\n0"}},
         {{dead,
           "LOAD CASE 1, CONCENTRATED LOAD 1: A CASE OF KIND 1 (LCKIND 1, SPECIFIED "
           "DISPLACEMENTS AND LOADS) DOES NOT APPLY ITS CONCENTRATED LOADS: THEY ARE READ AND "
           "NOT USED, HERE AND IN EVERY COMBINATION"},
          {"1 1.2", "LOAD COMB. 1, MEMBER 1, LOAD CASE = 1: THE CASE IS OF KIND 1 (SPECIFIED "
                    "DISPLACEMENTS AND LOADS): THE COMBINATION TAKES FROM IT ONLY ITS DISTRIBUTED "
                    "LOADS AND SOIL MOVEMENT, NOT ITS CONCENTRATED LOADS NOR ITS SPECIFIED "
                    "DISPLACEMENTS AND LOADS"}},
         0},
        // The piles take their soil from input p-y curves: a station above X = 0 has none.
        {"input p-y curves above X = 0",
         {{control, py_control},
          {row, row_on_set},
          {row, row_on_set},
          {row, row_on_set},
          {representative, py_curves({"-30.0", "-20.0", "100.0"})}},
         {{"-30.0", "P-Y SET 1, CURVE 1, DEPTH = -30: " + above +
                        "IT IS NOT USED, FOR THE CURVE AFTER IT IS NOT BELOW X = 0 EITHER"},
          {"-20.0", "P-Y SET 1, CURVE 2, DEPTH = -20: " + above +
                        "IT ONLY SERVES THE INTERPOLATION TOWARD THE CURVE AFTER IT, FROM X = 0 TO "
                        "X = 100"}},
         0},
        // Heads 10 ft above the ground line at X = 0, the curves from X = 0 down: a plain deck.
        {"heads above X = 0 on curves from X = 0",
         {{control, py_control},
          {row, row_on_set},
          {row, row_on_set},
          {row, row_on_set},
          {"0.0 -4.5 -14.036 0.0", "-10.0 -4.5 -14.036 0.0"},
          {"0.0 0.0 0.0 0.0", "-10.0 0.0 0.0 0.0"},
          {"0.0 4.5 14.036 0.0", "-10.0 4.5 14.036 0.0"},
          {representative, py_curves({"0.0", "100.0"})}},
         {},
         0},
        {"the cap's own soil model",
         {{control, "1 2 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0"},
          {"12.0 6.0 3.0 0.0 0.0 0", "12.0 6.0 3.0 0.0 0.0 0\n0 2 2 100.0 200.0 0.5"}},
         {{"0 2 2 100.0 200.0 0.5",
           "CAP MODEL RECORD, ICAPSM (SOIL MODEL OF THE CAP) = 2, K50 = 100, F ULT = 200, Y MAX = "
           "0.5: THE CAP'S OWN SOIL MODEL AND ITS THREE VALUES ARE READ AND NOT USED: THE PASSIVE "
           "RESISTANCE ON THE CAP COMES FROM THE P-Y CURVES OF THE SOIL, WHATEVER ICAPSM SAYS"}},
         0},
        {"the flexible cap's example: its two cases and its combination load the cap",
         {},
         {{permanent, "LOAD CASE 1, CONCENTRATED LOAD 1: " + slab_case},
          {impact, "LOAD CASE 2, CONCENTRATED LOAD 1: " + slab_case},
          {"1 1.0", "LOAD COMB. 1, MEMBER 1, LOAD CASE = 1: " + slab_member},
          {"2 1.0", "LOAD COMB. 1, MEMBER 2, LOAD CASE = 2: " + slab_member}},
         0,
         flexible},
        // Case 2 made one of specified displacements and loads: X held, Y moved by 0.01 m.
        {"a case of specified displacements under the slab",
         {{"SHIP IMPACT ALONG Y\n4 0 0 0 0 0 0 0", "SHIP IMPACT ALONG Y\n4 0 0 0 0 0 0 1"},
          {impact + "\n0\n0",
           impact + "\n0\n0\n0 0 1 1 1 1\n0.0 0.0 0.01 0.0 0.0 0.0\n0.0 0.0 0.0 0.0 0.0 0.0\n"
                    "0.0 0.0 0.0"}},
         {{permanent, "LOAD CASE 1, CONCENTRATED LOAD 1: " + slab_case},
          {impact, "LOAD CASE 2, CONCENTRATED LOAD 1: A CASE OF KIND 1 (LCKIND 1, SPECIFIED "
                   "DISPLACEMENTS AND LOADS) DOES NOT APPLY ITS CONCENTRATED LOADS: THEY ARE READ "
                   "AND NOT USED, HERE AND IN EVERY COMBINATION"},
          {"0 0 1 1 1 1", "LOAD CASE 2, SPECIFIED DISPLACEMENTS AND LOADS: " + slab +
                              " AND RESTRAINTS: THE CASE'S SPECIFIED DISPLACEMENTS AND LOADS ARE "
                              "READ AND NOT USED"},
          {"1 1.0", "LOAD COMB. 1, MEMBER 1, LOAD CASE = 1: " + slab_member},
          {"2 1.0", "LOAD COMB. 1, MEMBER 2, LOAD CASE = 2: THE CASE IS OF KIND 1 (SPECIFIED "
                    "DISPLACEMENTS AND LOADS): THE COMBINATION TAKES FROM IT ONLY ITS DISTRIBUTED "
                    "LOADS AND SOIL MOVEMENT, NOT ITS CONCENTRATED LOADS NOR ITS SPECIFIED "
                    "DISPLACEMENTS AND LOADS"}},
         0,
         flexible},
        // Case 1 loads the piles along Y in global axes, its flag putting the axial part at the
        // heads; case 2 gives no load, and so neither it nor its share of the combination is noted.
        {"a distributed load's axial part at the pile heads, and a case without loads, under the "
         "slab",
         {{"PERMANENT LOAD\n0 0 0 0 0 0 0 0", "PERMANENT LOAD\n0 0 0 0 0 0 1 0"},
          {permanent + "\n0", permanent + "\n1\n1 1 1 4 1 1 1.0 0 0.0"},
          {"1\n" + impact, "0"},
          {"SETS OF DISTRIBUTED LOAD\n0", "SETS OF DISTRIBUTED LOAD\n1\n2\n0.0 5.0\n20.0 5.0"}},
         {{"0 0 0 0 0 0 1 0",
           "LOAD CASE 1, RECORD 4, AXIAL PART AT THE PILE HEAD: " + slab +
               ": THE AXIAL PART OF THE CASE'S DISTRIBUTED LOADS IN GLOBAL AXES, WHICH THIS FLAG "
               "PUTS ON THE CAP AT THE PILE HEADS, IS NOT APPLIED"},
          {permanent, "LOAD CASE 1, CONCENTRATED LOAD 1: " + slab_case},
          {"1 1.0", "LOAD COMB. 1, MEMBER 1, LOAD CASE = 1: " + slab_member}},
         0,
         flexible},
        // Case 2 is not analysed, but the combination takes it; case 1 it takes by 0.
        {"a case not analysed and a member by a factor of 0, under the slab",
         {{"SHIP IMPACT ALONG Y\n4 0 0 0 0 0 0 0\n1 1 1.0 0 0.0 0.0 0 0 0 0 0",
           "SHIP IMPACT ALONG Y\n4 0 0 0 0 0 0 0\n1 1 1.0 0 0.0 0.0 0 1 0 0 0"},
          {"1 1.0", "1 0.0"}},
         {{permanent, "LOAD CASE 1, CONCENTRATED LOAD 1: " + slab_case},
          {"2 1.0", "LOAD COMB. 1, MEMBER 2, LOAD CASE = 2: " + slab_member}},
         0,
         flexible},
        // The same cases on the rigid cap, and with the slab decks, which carry the load at the
        // cap origin: nothing to note.
        {"the flexible cap's cases on the rigid cap",
         {{flexible_control, "2 3 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0"},
          {cap_and_slab, "5.0 5.0 1.5 0.0 0.0 0"}},
         {},
         0,
         flexible},
        {"the flexible cap's cases with the slab decks",
         {{flexible_control, "2 3 0 2 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0"}},
         {},
         0,
         flexible},
    };
    test::TempDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = fs::path(PILECAP_EXAMPLES) / c.deck_file;
        std::string deck = test::read_file(source);
        ASSERT_EQ(test::replace_lines(deck, c.edits), "");
        const fs::path input = tmp.path() / "deck.dat";
        test::write_file(input, deck);
        fs::path slab_deck = source;
        slab_deck.replace_extension(".slab");
        fs::remove(tmp.path() / "deck.slab");
        if (fs::exists(slab_deck)) fs::copy_file(slab_deck, tmp.path() / "deck.slab");
        int rc = -1;
        const std::string out =
            test::command_output(std::string(PILECAP_FRONTEND) + " " + input.string(), rc);
        std::vector<std::string> want;
        for (const auto& n : c.notes) {
            const int line = test::line_number(deck, n.at);
            ASSERT_GT(line, 0) << n.at;
            want.push_back(input.string() + ":" + std::to_string(line) + ": " + n.text);
        }
        std::vector<std::string> terminal;
        for (const auto& w : want)
            terminal.push_back("pilecap: note: " + w);
        EXPECT_EQ(lines_beginning(out, "pilecap: note: "), terminal) << out;
        std::vector<std::string> logged;
        for (const auto& w : want)
            logged.push_back("     ** NOTE **  " + w);
        EXPECT_EQ(
            lines_beginning(test::read_file(tmp.path() / "deck.run/deck.log"), "     ** NOTE"),
            logged);
        // The notes come after the run's warnings, right before the last line, and change no
        // exit code.
        const auto shown = test::lines_of(out);
        ASSERT_GT(shown.size(), terminal.size());
        EXPECT_EQ(std::vector<std::string>(shown.end() - 1 - static_cast<long>(terminal.size()),
                                           shown.end() - 1),
                  terminal);
        EXPECT_TRUE(shown.back().starts_with("exit " + std::to_string(c.code) + "; ")) << out;
        EXPECT_EQ(rc, c.code);
    }
}

} // namespace
} // namespace pc
