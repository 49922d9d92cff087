// The slab data checks: each control value out of range, each mesh and restraint error of a
// small bad mesh with its count, the front width that sizes the frontal solver, and the listing
// of the rest of the deck after a failed check.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"
#include "tests/slab/slab_fixture.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using test::Point;

// Puts the slab checks on small meshes whose logs and deck live in memory, so that a test can
// compare whole texts. A test fills the control values or builds a mesh, spoils something, runs
// CHECK1 or check2, and then holds the report and logs against texts put together by listing and
// log_block.
class SlabChecks : public test::SlabFixture {
  protected:
    void SetUp() override {
        SlabFixture::SetUp();
        open_memory(kChSlabLog);
        open_memory(kChStdErr);
        // These two cards are what is left of the deck when a check fails; listing holds the same
        // two as the report shows them, so both must be changed together.
        open_memory(kChSlabDeck, "1 101 1 1 2 5 4\nshort\n");
    }

    // A valid control record: 6 nodes, 2 four-node elements.
    static void good_controls() {
        auto& C = SLABCTL;
        C.NPOIN = 6;
        C.NELEM = 2;
        C.NNODE = 4;
        C.NGAUS = 2;
        C.NMATS = 1;
        C.NVFIX = 1;
        // ControlValuesOutOfRange spoils its value after this call, so that nothing set here can
        // replace the bad value before CHECK1 runs.
        set_slab_sizes();
    }

    // The diagnoses of a report: error number -> associated number (0 for CHECK1).
    static std::map<int, int> diagnoses(const std::string& text, const std::string& check) {
        // Walks through the headings of one check. With " *** DIAGNOSIS BY CHECK2, ERROR 13
        // ASSOCIATED NUMBER   15" the three characters after the key give 13 and the five after
        // the 17 of "ASSOCIATED NUMBER" give 15, so the entry is 13 -> 15. If an error number came
        // twice, the later count would stand.
        std::map<int, int> out;
        const std::string key = " *** DIAGNOSIS BY " + check + ", ERROR";
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + 1)) {
            const int err = std::stoi(text.substr(at + key.size(), 3));
            int count = 0;
            const std::size_t a = text.find("ASSOCIATED NUMBER", at);
            // The count must stand on the heading's own line; without this bound a heading that
            // has none would take the count of a later one.
            const std::size_t eol = text.find('\n', at);
            if (a != std::string::npos && a < eol) count = std::stoi(text.substr(a + 17, 5));
            out[err] = count;
        }
        return out;
    }

    // Each card is shown after five blanks and filled up to 80 columns: the first has 15
    // characters and gets 65 blanks, "short" has 5 and gets 75.
    static std::string listing() {
        return "\n\n NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS\n\n     1 101 1 1 2 5 4" +
               std::string(80 - 15, ' ') + "\n     short" + std::string(75, ' ') + "\n";
    }

    // Two 4-node elements side by side, nodes 1-2-3 below and 4-5-6 above, node 1 restrained;
    // element e labelled 10 + e, node n 100 + n, as read from a deck whose element records
    // stand on lines 4 and 5, the node records on 6 to 11 and the restraint records from 12 on.
    void two_elements() {
        // Node n lies at x = (n - 1) % 3, y = (n - 1) / 3, so node 6 is at (2, 1). Element 1 has
        // nodes 1, 2, 5, 4 and element 2 has 2, 3, 6, 5: nodes 1 and 4 belong to element 1 alone,
        // which is why the cases that spoil an entry of element 1 can leave them unused.
        build_mesh(4, 2, 2, 1, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
        auto& C = SLABCTL;
        auto& W = SLABWK;
        C.NVFIX = 1;
        W.NODFIX.allocate(1);
        W.KODFIX.allocate(6, 1);
        W.VALFIX.allocate(6, 1);
        W.NODFIX(1) = 1;
        // One positive code is enough to make the record a restraint; a case below sets it back to
        // 0 to provoke error 23.
        W.KODFIX(3, 1) = 1;
        for (int e = 1; e <= 2; ++e)
            W.LABELE(e) = 10 + e, W.LINES.element[static_cast<std::size_t>(e)] = 3 + e;
        for (int n = 1; n <= 6; ++n)
            W.LABELN(n) = 100 + n, W.LINES.node[static_cast<std::size_t>(n)] = 5 + n;
        W.LINES.restraint = {0, 12};
        W.LINES.file = "slab.deck";
    }

    // The runtime log's warning block of a fault that the slab report names as
    // "[DECK LINE n, ]SECTION, ITEM: PROBLEM", the deck holding count faults.
    static std::string log_block(const std::string& named, int count) {
        std::string rest = named;
        std::string line;
        if (rest.rfind("DECK LINE ", 0) == 0) {
            const auto comma = rest.find(", ");
            line = rest.substr(10, comma - 10);
            rest = rest.substr(comma + 2);
        }
        // The first comma ends the section and the first colon the item. Later ones stay where
        // they are: in "ELEMENTS, ELEMENT 1 (LABEL 11), NODE 1 OF 4: NODE NUMBER 0: EVERY NODE OF
        // AN ELEMENT IS GIVEN" the item keeps its comma and the problem its colon.
        const auto comma = rest.find(", ");
        const auto colon = rest.find(": ");
        std::string out =
            "\n" + std::string(29, ' ') + "**** WARNING ****\n     FILE    : slab.deck\n";
        // A fault without a known deck line gets no LINE entry.
        if (!line.empty()) out += "     LINE    : " + line + "\n";
        out += "     SECTION : " + rest.substr(0, comma) + "\n";
        out += "     ITEM    : " + rest.substr(comma + 2, colon - comma - 2) + "\n";
        out += "     " + rest.substr(colon + 2) + "\n";
        // The pointer to the full list appears from two faults on; a single one is already told in
        // full by the block.
        if (count > 1)
            out += "     THE SLAB REPORT <memory> LISTS " + std::to_string(count) +
                   " FAULTS OF THE SLAB DECK\n";
        return out;
    }

    // Runs CHECK2 on the arrays as they stand in SLABWK, so the mesh must be built and spoiled
    // before the call.
    int check2() {
        auto& W = SLABWK;
        int status = 0;
        CHECK2(W.XYNOD, W.NODFIX, W.KODFIX, W.NODEL, W.MATEL, status);
        return status;
    }
};

// Each control value out of range: its numbered diagnosis on the iteration log, the slab report
// and the runtime log, the value named with what it may be on the slab report, the same in the
// runtime log's warning block (the deck's control record, or the program's own fixed sizes), and
// the deck refused as the input's.
TEST_F(SlabChecks, ControlValuesOutOfRange) {
    struct Case {
        const char* what;
        std::function<void(SlabCtlBlk&)> set;
        int error;
        const char* item;
        const char* problem;
    };
    const char* fixed = "FIXED SIZES OF THE SLAB PROGRAM";
    // Each case is expected to give exactly one diagnosis, so a value is chosen to break one rule
    // alone. Nine nodes, for instance, are one more than the 2 x 4 = 8 entries of the elements,
    // while the single restraint stays within 0 to 9.
    const std::vector<Case> cases = {
        {"no nodes",
         [](SlabCtlBlk& c) {
             c.NPOIN = 0;
             // With no nodes the one restraint of good_controls would itself be out of range and
             // add error 3, so it is taken away as well.
             c.NVFIX = 0;
         },
         1, "NPOIN = 0", "AT LEAST 1 NODE IS REQUIRED"},
        {"more nodes than element entries", [](SlabCtlBlk& c) { c.NPOIN = 9; }, 2, "NPOIN = 9",
         "MORE NODES THAN 2 ELEMENTS OF 4 NODES CAN USE (8)"},
        {"negative restraint count", [](SlabCtlBlk& c) { c.NVFIX = -1; }, 3, "NVFIX = -1",
         "EXPECTED 0 TO NPOIN = 6 RESTRAINED NODES"},
        {"restraints beyond the nodes", [](SlabCtlBlk& c) { c.NVFIX = 7; }, 3, "NVFIX = 7",
         "EXPECTED 0 TO NPOIN = 6 RESTRAINED NODES"},
        {"no load case", [](SlabCtlBlk& c) { c.NCASE = 0; }, 4, "NCASE = 0", "EXPECTED 1 OR MORE"},
        {"problem type 3", [](SlabCtlBlk& c) { c.NTYPE = 3; }, 5, "NTYPE = 3", "EXPECTED 0 TO 2"},
        {"6-node elements", [](SlabCtlBlk& c) { c.NNODE = 6; }, 6, "NNODE = 6",
         "EXPECTED 4, 8 OR 9 NODES PER ELEMENT"},
        {"5-node elements", [](SlabCtlBlk& c) { c.NNODE = 5; }, 6, "NNODE = 5",
         "EXPECTED 4, 8 OR 9 NODES PER ELEMENT"},
        {"10-node elements", [](SlabCtlBlk& c) { c.NNODE = 10; }, 6, "NNODE = 10",
         "EXPECTED 4, 8 OR 9 NODES PER ELEMENT"},
        {"7 dofs per node", [](SlabCtlBlk& c) { c.NDOFN = 7; }, 7, "NDOFN = 7", "EXPECTED 2 TO 6"},
        {"no material", [](SlabCtlBlk& c) { c.NMATS = 0; }, 8, "NMATS = 0",
         "EXPECTED 1 TO NELEM = 2 MATERIALS"},
        {"more materials than elements", [](SlabCtlBlk& c) { c.NMATS = 3; }, 8, "NMATS = 3",
         "EXPECTED 1 TO NELEM = 2 MATERIALS"},
        {"2 properties", [](SlabCtlBlk& c) { c.NPROP = 2; }, 9, "NPROP = 2", "EXPECTED 3 TO 5"},
        {"4 Gauss points", [](SlabCtlBlk& c) { c.NGAUS = 4; }, 10, "NGAUS = 4",
         "EXPECTED 1, 2 OR 3 GAUSS POINTS PER DIRECTION"},
        {"0 Gauss points", [](SlabCtlBlk& c) { c.NGAUS = 0; }, 10, "NGAUS = 0",
         "EXPECTED 1, 2 OR 3 GAUSS POINTS PER DIRECTION"},
        {"no coordinates", [](SlabCtlBlk& c) { c.NDIME = 0; }, 11, "NDIME = 0", "EXPECTED 1 TO 3"},
        {"9 stress resultants", [](SlabCtlBlk& c) { c.NSTRE = 9; }, 12, "NSTRE = 9",
         "EXPECTED 2 TO 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh start for each case: the outputs are compared as whole texts, so nothing may
        // remain from the case before, and the deck must again hold both cards for the listing.
        TearDown();
        SetUp();
        good_controls();
        SLABWK.LINES.file = "slab.deck";
        SLABWK.LINES.control1 = 2;
        c.set(SLABCTL);
        int status = 0;
        CHECK1(status);
        EXPECT_EQ(status, kStatusInputInconsistent);
        char line[64];
        std::snprintf(line, sizeof line, "\n\n *** DIAGNOSIS BY CHECK1, ERROR%3d\n", c.error);
        // Errors 4, 5, 7, 9, 11 and 12 concern NCASE, NTYPE, NDOFN, NPROP, NDIME and NSTRE, which
        // are expected under the program's fixed sizes and so without a deck line. The other six
        // concern values of the control record and name its line.
        const bool own =
            c.error == 4 || c.error == 5 || c.error == 7 || c.error == 9 || c.error >= 11;
        const std::string section = own ? fixed : "FIRST CONTROL RECORD";
        EXPECT_EQ(memory_contents(kChSlabLog), line);
        // The report holds three parts in this order: the numbered heading, the named fault after
        // five blanks, and the listing of the remaining cards.
        EXPECT_EQ(report(), line + std::string("     ") + (own ? "" : "DECK LINE 2, ") + section +
                                ", " + c.item + ": " + c.problem + "\n" + listing());
        std::vector<std::string> block = {"", std::string(29, ' ') + "**** WARNING ****",
                                          "     FILE    : slab.deck"};
        if (!own) block.push_back("     LINE    : 2");
        block.push_back("     SECTION : " + section);
        block.push_back("     ITEM    : " + std::string(c.item));
        block.push_back("     " + std::string(c.problem));
        std::string warning;
        for (const auto& l : block)
            warning += l + "\n";
        // The runtime log repeats the heading before the block. There is one fault, so no line
        // with a count follows.
        EXPECT_EQ(memory_contents(kChStdErr), line + warning);
    }
    // Valid values, each element type: no message, the deck untouched.
    for (const int nnode : {4, 8, 9}) {
        TearDown();
        SetUp();
        good_controls();
        // The six nodes stay within the elements' entries for each type: 2 x 4 = 8, 2 x 8 = 16 and
        // 2 x 9 = 18.
        SLABCTL.NNODE = nnode;
        int status = 0;
        CHECK1(status);
        EXPECT_EQ(status, 0);
        // An empty report also shows that the remaining cards were not listed.
        EXPECT_EQ(report(), "");
        EXPECT_EQ(memory_contents(kChSlabLog), "");
    }
}

// Each mesh and restraint error of a small bad mesh: its count, and below it the element, node or
// restraint record it counts named by number, label and deck line; the deck refused as the
// input's, the first of them on the runtime log.
TEST_F(SlabChecks, MeshErrorsWithTheirCounts) {
    struct Case {
        const char* what;
        std::function<void(SlabCtlBlk&, SlabArrays&)> spoil;
        std::map<int, int> errors;
        std::vector<std::string> named; // the lines below the diagnoses, in order
    };
    // Replaces the restraints by one record for each node given, in that order. Code 1 is made
    // positive in each, so that error 23 does not join the error a case is about.
    auto restraints = [](SlabCtlBlk& c, SlabArrays& w, std::vector<int> nodes) {
        c.NVFIX = static_cast<int>(nodes.size());
        w.NODFIX.allocate(c.NVFIX);
        w.KODFIX.allocate(6, c.NVFIX);
        w.VALFIX.allocate(6, c.NVFIX);
        w.LINES.restraint.assign(nodes.size() + 1, 0);
        for (int r = 1; r <= c.NVFIX; ++r) {
            w.NODFIX(r) = nodes[static_cast<std::size_t>(r - 1)];
            w.KODFIX(1, r) = 1;
            w.LINES.restraint[static_cast<std::size_t>(r)] = 11 + r;
        }
    };
    // One bad entry can raise several errors, and each is listed. Taking node 1 out of element 1
    // leaves it unused (18) and its restraint without an element (20). Taking out node 4 gives 18
    // and 19 but not 20, as it is not restrained. In the case of -3 and 99 node 2 is not reported,
    // because element 2 still uses it.
    const std::vector<Case> cases = {
        {"coincident nodes 3 and 6",
         [](SlabCtlBlk&, SlabArrays& w) { w.XYNOD(1, 6) = w.XYNOD(1, 3), w.XYNOD(2, 6) = 0.0; },
         {{13, 1}},
         {"DECK LINE 11, NODES, NODE 6 (LABEL 106): IT LIES AT X = 2, Y = 0, AS "
          "NODE 3 (LABEL 103) DOES (DECK LINE 8)"}},
        {"materials 0 and 2 of 1",
         [](SlabCtlBlk&, SlabArrays& w) { w.MATEL(1) = 0, w.MATEL(2) = 2; },
         {{14, 2}},
         {"DECK LINE 4, ELEMENTS, ELEMENT 1 (LABEL 11): MATERIAL NUMBER 0 IS OUTSIDE 1 TO 1",
          "DECK LINE 5, ELEMENTS, ELEMENT 2 (LABEL 12): MATERIAL NUMBER 2 IS OUTSIDE 1 TO 1"}},
        {"node entry 0: the restrained node 1 then in no element",
         [](SlabCtlBlk&, SlabArrays& w) { w.NODEL(1, 1) = 0; },
         {{15, 1}, {18, 1}, {20, 1}},
         {"DECK LINE 4, ELEMENTS, ELEMENT 1 (LABEL 11), NODE 1 OF 4: NODE NUMBER 0: EVERY NODE "
          "OF AN ELEMENT IS GIVEN",
          "DECK LINE 6, NODES, NODE 1 (LABEL 101): NO ELEMENT USES THE NODE",
          "DECK LINE 12, RESTRAINTS, RESTRAINT RECORD 1: IT RESTRAINS NODE 1 (LABEL 101), WHICH "
          "NO ELEMENT USES"}},
        {"node entries -3 and 99, nodes 1 and 2 left out",
         [](SlabCtlBlk&, SlabArrays& w) { w.NODEL(1, 1) = -3, w.NODEL(2, 1) = 99; },
         {{16, 2}, {18, 1}, {20, 1}},
         {"DECK LINE 4, ELEMENTS, ELEMENT 1 (LABEL 11), NODE 1 OF 4: NODE NUMBER -3 IS OUTSIDE "
          "1 TO 6",
          "DECK LINE 4, ELEMENTS, ELEMENT 1 (LABEL 11), NODE 2 OF 4: NODE NUMBER 99 IS OUTSIDE "
          "1 TO 6",
          "DECK LINE 6, NODES, NODE 1 (LABEL 101): NO ELEMENT USES THE NODE",
          "DECK LINE 12, RESTRAINTS, RESTRAINT RECORD 1: IT RESTRAINS NODE 1 (LABEL 101), WHICH "
          "NO ELEMENT USES"}},
        {"node 5 twice in element 1, node 4 left out",
         [](SlabCtlBlk&, SlabArrays& w) { w.NODEL(4, 1) = 5; },
         {{17, 1}, {18, 1}, {19, 1}},
         {"DECK LINE 4, ELEMENTS, ELEMENT 1 (LABEL 11): NODE NUMBER 5 STANDS AT POSITIONS 3 AND "
          "4 OF ITS NODES",
          "DECK LINE 9, NODES, NODE 4 (LABEL 104): NO ELEMENT USES THE NODE",
          "DECK LINE 9, NODES, NODE 4 (LABEL 104): NO ELEMENT USES THE NODE, WHICH LIES AT X = "
          "0, Y = 1"}},
        {"a seventh node in no element, restrained twice",
         [&](SlabCtlBlk& c, SlabArrays& w) {
             c.NPOIN = 7;
             // The array is allocated anew for seven nodes, so the first six get their coordinates
             // again below. Labels and deck lines are not extended, which is why the expected
             // texts name node 7 by its number alone.
             w.XYNOD.allocate(2, 7);
             w.XYNOD(1, 7) = 5.0;
             for (int n = 1; n <= 6; ++n)
                 w.XYNOD(1, n) = (n - 1) % 3, w.XYNOD(2, n) = (n - 1) / 3;
             // Two records on the unused node count twice under error 20, but make one repeated
             // pair under error 24.
             restraints(c, w, {7, 7});
         },
         {{18, 1}, {19, 1}, {20, 2}, {24, 1}},
         {"NODES, NODE 7: NO ELEMENT USES THE NODE",
          "NODES, NODE 7: NO ELEMENT USES THE NODE, WHICH LIES AT X = 5, Y = 0",
          "DECK LINE 12, RESTRAINTS, RESTRAINT RECORD 1: IT RESTRAINS NODE 7, WHICH NO ELEMENT "
          "USES",
          "DECK LINE 13, RESTRAINTS, RESTRAINT RECORD 2: IT RESTRAINS NODE 7, WHICH NO ELEMENT "
          "USES",
          "DECK LINE 13, RESTRAINTS, RESTRAINT RECORD 2: IT REPEATS NODE NUMBER 7 OF RESTRAINT "
          "RECORD 1 (DECK LINE 12)"}},
        {"restraint on node 0 and node 8",
         [&](SlabCtlBlk& c, SlabArrays& w) {
             // The two numbers lie on either side of the range 1 to 6, 0 just below it and 8
             // above.
             restraints(c, w, {0, 8});
         },
         {{22, 2}},
         {"DECK LINE 12, RESTRAINTS, RESTRAINT RECORD 1: NODE NUMBER 0 IS OUTSIDE 1 TO 6",
          "DECK LINE 13, RESTRAINTS, RESTRAINT RECORD 2: NODE NUMBER 8 IS OUTSIDE 1 TO 6"}},
        {"a restraint without a positive code",
         [](SlabCtlBlk&, SlabArrays& w) { w.KODFIX(3, 1) = 0; },
         {{23, 1}},
         {"DECK LINE 12, RESTRAINTS, RESTRAINT RECORD 1: NO CODE IS POSITIVE: IT RESTRAINS "
          "NOTHING"}},
        {"three records on node 5",
         [&](SlabCtlBlk& c, SlabArrays& w) {
             // Error 24 counts pairs, not records: records 1, 3 and 4 share node 5 and give the
             // pairs 1-3, 1-4 and 3-4, hence 3. Record 2 on another node shows that the records
             // need not be neighbours.
             restraints(c, w, {5, 2, 5, 5});
         },
         {{24, 3}},
         {"DECK LINE 14, RESTRAINTS, RESTRAINT RECORD 3: IT REPEATS NODE NUMBER 5 OF RESTRAINT "
          "RECORD 1 (DECK LINE 12)",
          "DECK LINE 15, RESTRAINTS, RESTRAINT RECORD 4: IT REPEATS NODE NUMBER 5 OF RESTRAINT "
          "RECORD 1 (DECK LINE 12)",
          "DECK LINE 15, RESTRAINTS, RESTRAINT RECORD 4: IT REPEATS NODE NUMBER 5 OF RESTRAINT "
          "RECORD 3 (DECK LINE 14)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        two_elements();
        c.spoil(SLABCTL, SLABWK);
        // A copy to compare with afterwards: CHECK2 must hand back the element nodes as it got
        // them, even when it refuses the mesh.
        const IArr2 before = SLABWK.NODEL;
        EXPECT_EQ(check2(), kStatusInputInconsistent);
        const std::string rep = report();
        // The maps must be equal, so an unexpected extra error fails the case just as a missing
        // one does.
        EXPECT_EQ(diagnoses(rep, "CHECK2"), c.errors) << rep;
        std::vector<std::string> named;
        // The fault lines start with five blanks and contain a colon and a blank. The listed cards
        // have the same blanks but no colon, so they drop out here.
        for (const auto& l : test::lines_of(rep))
            if (l.rfind("     ", 0) == 0 && l.find(": ") != std::string::npos)
                named.push_back(l.substr(5));
        EXPECT_EQ(named, c.named) << rep;
        EXPECT_NE(rep.find(listing()), std::string::npos) << rep;
        for (int k = 1; k <= before.size(); ++k)
            EXPECT_EQ(SLABWK.NODEL.data()[k - 1], before.data()[k - 1]) << "NODEL entry " << k;
        // The runtime log: the first of them in the warning block, with the count of all.
        int all = 0;
        // The runtime log gives the sum over the errors: for the entry 0 case 1 + 1 + 1 = 3
        // faults, with the first named one in the block.
        for (const auto& [err, n] : c.errors)
            all += n;
        EXPECT_EQ(memory_contents(kChStdErr), log_block(c.named.front(), all)) << rep;
    }
}

// More items of one error than are named: the first ten, then their count.
TEST_F(SlabChecks, ManyItemsOfOneErrorAreCounted) {
    // All six nodes fall on one point, which makes 6 x 5 / 2 = 15 coincident pairs: ten are named
    // and five are left for the closing count.
    build_mesh(4, 2, 2, 1, [](int, int) { return Point{0.0, 0.0}; });
    SLABCTL.NVFIX = 0;
    EXPECT_EQ(check2(), kStatusInputInconsistent);
    const auto lines = test::lines_of(report());
    const auto at = std::find(lines.begin(), lines.end(),
                              " *** DIAGNOSIS BY CHECK2, ERROR 13       ASSOCIATED NUMBER   15");
    ASSERT_NE(at, lines.end()) << report();
    // Makes sure that the entries up to at[11] exist before they are read.
    ASSERT_GT(lines.end() - at, 12);
    EXPECT_EQ(at[1], "     NODES, NODE 2 (LABEL 102): IT LIES AT X = 0, Y = 0, AS "
                     "NODE 1 (LABEL 101) DOES");
    // The heading is at[0] and the ten named pairs are at[1] to at[10], so the remainder follows
    // at at[11].
    EXPECT_EQ(at[11], "     AND 5 MORE");
    EXPECT_NE(memory_contents(kChStdErr).find("LISTS 15 FAULTS OF THE SLAB DECK"),
              std::string::npos);
}

TEST_F(SlabChecks, NodeInNoElementIsNamed) {
    two_elements();
    SLABWK.NODEL(4, 1) = 5; // node 4 left out
    EXPECT_EQ(check2(), kStatusInputInconsistent);
    // The front width is still reported for a refused mesh, between the note on the node and the
    // diagnoses. It is 24: when element 2 is assembled, nodes 2 and 5 are still held and 3 and 6
    // join them, and 4 nodes of 6 degrees of freedom make 24.
    const std::string head = "\n CHECK WHY NODE   4 NEVER APPEARS\n\n\n MAXIMUM FRONTWIDTH "
                             "ENCOUNTERED =   24\n\n\n *** DIAGNOSIS BY CHECK2, ERROR 17";
    EXPECT_EQ(report().substr(0, head.size()), head);
    EXPECT_NE(report().find(" *** DIAGNOSIS BY CHECK2, ERROR 17       ASSOCIATED NUMBER    1\n"),
              std::string::npos);
}

// Front widths of 4-node grids numbered row by row: nx + 3 nodes while a middle row is
// assembled; an 8-node element alone holds its 8 nodes.
TEST_F(SlabChecks, FrontWidthSizesTheFront) {
    // The width is in degrees of freedom: a 7 x 3 grid holds 7 + 3 = 10 nodes, times 6 is 60. The
    // expected MFRON is 60 for widths up to 60 and the width plus one above that, so 48 and 60
    // give 60, 61 gives 62 and 66 gives 67.
    struct Case {
        int nnode, nx, ny, ndofn, width, mfron;
    };
    for (const Case c :
         {Case{8, 1, 1, 6, 48, 60}, Case{4, 7, 3, 6, 60, 60}, Case{4, 8, 3, 6, 66, 67},
          Case{4, 58, 3, 1, 61, 62}, Case{4, 57, 3, 1, 60, 60}}) {
        SCOPED_TRACE(testing::Message() << c.nnode << "-node " << c.nx << " x " << c.ny);
        TearDown();
        SetUp();
        build_mesh(c.nnode, 2, c.nx, c.ny, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
        // With one degree of freedom per node the width can pass the limit by a single step, from
        // 60 to 61; with six it moves in steps of six.
        SLABCTL.NDOFN = c.ndofn;
        SLABCTL.NVFIX = 0;
        const IArr2 before = SLABWK.NODEL;
        EXPECT_EQ(check2(), 0) << report();
        char line[64];
        std::snprintf(line, sizeof line, "\n\n MAXIMUM FRONTWIDTH ENCOUNTERED =%5d\n", c.width);
        // The whole report is compared, so a good mesh must leave nothing but the width line.
        EXPECT_EQ(report(), line);
        EXPECT_EQ(SLABCTL.MFRON, c.mfron);
        for (int k = 1; k <= before.size(); ++k)
            ASSERT_EQ(SLABWK.NODEL.data()[k - 1], before.data()[k - 1]);
    }
}

} // namespace
} // namespace pc
