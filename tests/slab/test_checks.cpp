// The slab data checks: each control value out of range, each mesh and restraint error of a
// small bad mesh with its count, the front width that sizes the frontal solver, and the listing
// of the rest of the deck after a failed check.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"
#include "tests/slab/slab_fixture.hpp"

namespace pc {
namespace {

using test::Point;

class SlabChecks : public test::SlabFixture {
  protected:
    void SetUp() override {
        SlabFixture::SetUp();
        open_memory(kChSlabLog);
        open_memory(kChStdErr);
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
        set_slab_sizes();
    }

    // The diagnoses of a report: error number -> associated number (0 for CHECK1).
    static std::map<int, int> diagnoses(const std::string& text, const std::string& check) {
        std::map<int, int> out;
        const std::string key = " *** DIAGNOSIS BY " + check + ", ERROR";
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + 1)) {
            const int err = std::stoi(text.substr(at + key.size(), 3));
            int count = 0;
            const std::size_t a = text.find("ASSOCIATED NUMBER", at);
            const std::size_t eol = text.find('\n', at);
            if (a != std::string::npos && a < eol) count = std::stoi(text.substr(a + 17, 5));
            out[err] = count;
        }
        return out;
    }

    static std::string listing() {
        return "\n\n NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS\n\n     1 101 1 1 2 5 4" +
               std::string(80 - 15, ' ') + "\n     short" + std::string(75, ' ') + "\n";
    }

    // Two 4-node elements side by side, nodes 1-2-3 below and 4-5-6 above, node 1 restrained.
    void two_elements() {
        build_mesh(4, 2, 2, 1, [](int i, int j) { return Point{1.0 * i, 1.0 * j}; });
        auto& C = SLABCTL;
        auto& W = SLABWK;
        C.NVFIX = 1;
        W.NODFIX.allocate(1);
        W.KODFIX.allocate(6, 1);
        W.VALFIX.allocate(6, 1);
        W.NODFIX(1) = 1;
        W.KODFIX(3, 1) = 1;
    }

    int check2() {
        auto& W = SLABWK;
        int status = 0;
        CHECK2(W.XYNOD, W.NODFIX, W.KODFIX, W.NODEL, W.MATEL, status);
        return status;
    }
};

TEST_F(SlabChecks, ControlValuesOutOfRange) {
    struct Case {
        const char* what;
        std::function<void(SlabCtlBlk&)> set;
        int error;
    };
    const std::vector<Case> cases = {
        {"no nodes",
         [](SlabCtlBlk& c) {
             c.NPOIN = 0;
             c.NVFIX = 0;
         },
         1},
        {"more nodes than element entries", [](SlabCtlBlk& c) { c.NPOIN = 9; }, 2},
        {"negative restraint count", [](SlabCtlBlk& c) { c.NVFIX = -1; }, 3},
        {"restraints beyond the nodes", [](SlabCtlBlk& c) { c.NVFIX = 7; }, 3},
        {"no load case", [](SlabCtlBlk& c) { c.NCASE = 0; }, 4},
        {"problem type 3", [](SlabCtlBlk& c) { c.NTYPE = 3; }, 5},
        {"6-node elements", [](SlabCtlBlk& c) { c.NNODE = 6; }, 6},
        {"5-node elements", [](SlabCtlBlk& c) { c.NNODE = 5; }, 6},
        {"10-node elements", [](SlabCtlBlk& c) { c.NNODE = 10; }, 6},
        {"7 dofs per node", [](SlabCtlBlk& c) { c.NDOFN = 7; }, 7},
        {"no material", [](SlabCtlBlk& c) { c.NMATS = 0; }, 8},
        {"more materials than elements", [](SlabCtlBlk& c) { c.NMATS = 3; }, 8},
        {"2 properties", [](SlabCtlBlk& c) { c.NPROP = 2; }, 9},
        {"4 Gauss points", [](SlabCtlBlk& c) { c.NGAUS = 4; }, 10},
        {"0 Gauss points", [](SlabCtlBlk& c) { c.NGAUS = 0; }, 10},
        {"no coordinates", [](SlabCtlBlk& c) { c.NDIME = 0; }, 11},
        {"9 stress resultants", [](SlabCtlBlk& c) { c.NSTRE = 9; }, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        good_controls();
        c.set(SLABCTL);
        int status = 0;
        CHECK1(status);
        EXPECT_EQ(status, kStatusSlabFailed);
        char line[64];
        std::snprintf(line, sizeof line, "\n\n *** DIAGNOSIS BY CHECK1, ERROR%3d\n", c.error);
        EXPECT_EQ(memory_contents(kChSlabLog), line);
        EXPECT_EQ(memory_contents(kChStdErr), line);
        EXPECT_EQ(report(), line + listing());
    }
    // Valid values, each element type: no message, the deck untouched.
    for (const int nnode : {4, 8, 9}) {
        TearDown();
        SetUp();
        good_controls();
        SLABCTL.NNODE = nnode;
        int status = 0;
        CHECK1(status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(report(), "");
        EXPECT_EQ(memory_contents(kChSlabLog), "");
    }
}

TEST_F(SlabChecks, MeshErrorsWithTheirCounts) {
    struct Case {
        const char* what;
        std::function<void(SlabCtlBlk&, SlabArrays&)> spoil;
        std::map<int, int> errors;
    };
    auto restraints = [](SlabCtlBlk& c, SlabArrays& w, std::vector<int> nodes) {
        c.NVFIX = static_cast<int>(nodes.size());
        w.NODFIX.allocate(c.NVFIX);
        w.KODFIX.allocate(6, c.NVFIX);
        w.VALFIX.allocate(6, c.NVFIX);
        for (int r = 1; r <= c.NVFIX; ++r) {
            w.NODFIX(r) = nodes[static_cast<std::size_t>(r - 1)];
            w.KODFIX(1, r) = 1;
        }
    };
    const std::vector<Case> cases = {
        {"coincident nodes 3 and 6",
         [](SlabCtlBlk&, SlabArrays& w) { w.XYNOD(1, 6) = w.XYNOD(1, 3), w.XYNOD(2, 6) = 0.0; },
         {{13, 1}}},
        {"materials 0 and 2 of 1",
         [](SlabCtlBlk&, SlabArrays& w) { w.MATEL(1) = 0, w.MATEL(2) = 2; },
         {{14, 2}}},
        {"node entry 0: the restrained node 1 then in no element",
         [](SlabCtlBlk&, SlabArrays& w) { w.NODEL(1, 1) = 0; },
         {{15, 1}, {18, 1}, {20, 1}}},
        {"node entries -3 and 99, nodes 1 and 2 left out",
         [](SlabCtlBlk&, SlabArrays& w) { w.NODEL(1, 1) = -3, w.NODEL(2, 1) = 99; },
         {{16, 2}, {18, 1}, {20, 1}}},
        {"node 5 twice in element 1, node 4 left out",
         [](SlabCtlBlk&, SlabArrays& w) { w.NODEL(4, 1) = 5; },
         {{17, 1}, {18, 1}, {19, 1}}},
        {"a seventh node in no element, restrained twice",
         [&](SlabCtlBlk& c, SlabArrays& w) {
             c.NPOIN = 7;
             w.XYNOD.allocate(2, 7);
             w.XYNOD(1, 7) = 5.0;
             for (int n = 1; n <= 6; ++n)
                 w.XYNOD(1, n) = (n - 1) % 3, w.XYNOD(2, n) = (n - 1) / 3;
             restraints(c, w, {7, 7});
         },
         {{18, 1}, {19, 1}, {20, 2}, {24, 1}}},
        {"restraint on node 0 and node 8",
         [&](SlabCtlBlk& c, SlabArrays& w) {
             restraints(c, w, {0, 8});
         },
         {{22, 2}}},
        {"a restraint without a positive code",
         [](SlabCtlBlk&, SlabArrays& w) { w.KODFIX(3, 1) = 0; },
         {{23, 1}}},
        {"three records on node 5",
         [&](SlabCtlBlk& c, SlabArrays& w) {
             restraints(c, w, {5, 2, 5, 5});
         },
         {{24, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        two_elements();
        c.spoil(SLABCTL, SLABWK);
        const IArr2 before = SLABWK.NODEL;
        EXPECT_EQ(check2(), kStatusSlabFailed);
        EXPECT_EQ(diagnoses(report(), "CHECK2"), c.errors) << report();
        EXPECT_NE(report().find(listing()), std::string::npos) << report();
        for (int k = 1; k <= before.size(); ++k)
            EXPECT_EQ(SLABWK.NODEL.data()[k - 1], before.data()[k - 1]) << "NODEL entry " << k;
    }
}

TEST_F(SlabChecks, NodeInNoElementIsNamed) {
    two_elements();
    SLABWK.NODEL(4, 1) = 5; // node 4 left out
    EXPECT_EQ(check2(), kStatusSlabFailed);
    const std::string head = "\n CHECK WHY NODE   4 NEVER APPEARS\n\n\n MAXIMUM FRONTWIDTH "
                             "ENCOUNTERED =   24\n\n\n *** DIAGNOSIS BY CHECK2, ERROR 17";
    EXPECT_EQ(report().substr(0, head.size()), head);
    EXPECT_NE(report().find(" *** DIAGNOSIS BY CHECK2, ERROR 17       ASSOCIATED NUMBER    1\n"),
              std::string::npos);
}

// Front widths of 4-node grids numbered row by row: nx + 3 nodes while a middle row is
// assembled; an 8-node element alone holds its 8 nodes.
TEST_F(SlabChecks, FrontWidthSizesTheFront) {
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
        SLABCTL.NDOFN = c.ndofn;
        SLABCTL.NVFIX = 0;
        const IArr2 before = SLABWK.NODEL;
        EXPECT_EQ(check2(), 0) << report();
        char line[64];
        std::snprintf(line, sizeof line, "\n\n MAXIMUM FRONTWIDTH ENCOUNTERED =%5d\n", c.width);
        EXPECT_EQ(report(), line);
        EXPECT_EQ(SLABCTL.MFRON, c.mfron);
        for (int k = 1; k <= before.size(); ++k)
            ASSERT_EQ(SLABWK.NODEL.data()[k - 1], before.data()[k - 1]);
    }
}

} // namespace
} // namespace pc
