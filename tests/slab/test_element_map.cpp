// The map of a slab element checked as the deck is read: one element of 4, 8 or 9 nodes listed
// in every order of its corners, its corners and mid-side nodes turned together, and with any
// two of its nodes swapped. Only the orders that run counter-clockwise from some corner are a
// map of the element; every other crosses its sides or folds, and the deck is refused with the
// element and its line named, whether or not the determinant is positive at the Gauss points.
// Curved and distorted elements whose determinant only touches 0 still run.
#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "slab/slab.hpp"
#include "tests/slab/slab_run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Order = std::vector<int>; // order[k]: the node (0-based) listed at local position k

// A distorted quadrilateral: its corners, the middles of its sides, the mean of its corners.
const std::array<std::array<double, 2>, 9> kNodes = {{{0.0, 0.0},
                                                      {2.0, 0.2},
                                                      {2.3, 1.9},
                                                      {-0.2, 1.6},
                                                      {1.0, 0.1},
                                                      {2.15, 1.05},
                                                      {1.05, 1.75},
                                                      {-0.1, 0.8},
                                                      {1.025, 0.925}}};

std::string real(double x) {
    std::ostringstream o;
    o.precision(17);
    o << x;
    return o.str();
}

class SlabElementMap : public test::SlabRunTest {
  protected:
    // One element of nnode nodes listed in the given order, the nodes as placed, the side of
    // nodes 1 and 2 (and 5) clamped, node 3 loaded; line 4 holds the element record.
    static std::string
    deck(int nnode, const Order& order, std::array<std::array<double, 2>, 9> nodes = kNodes) {
        const int nfix = nnode == 4 ? 2 : 3;
        std::string d = "ONE ELEMENT\n" + std::to_string(nnode) + " 1 1 " + std::to_string(nnode) +
                        " 2 " + std::to_string(nfix) +
                        " 1 0 0 0 0 0 0 0 0 0\n1.0 0.0 1.0 0.1 5 0.0001\n1 1 1";
        for (const int k : order)
            d += " " + std::to_string(k + 1);
        d += "\n";
        for (int n = 0; n < nnode; ++n)
            d += std::to_string(n + 1) + " " + std::to_string(101 + n) + " " +
                 real(nodes[static_cast<std::size_t>(n)][0]) + " " +
                 real(nodes[static_cast<std::size_t>(n)][1]) + "\n";
        for (const int n : {1, 2, 5})
            if (n <= 2 || nnode > 4)
                d += std::to_string(n) + " 1 1 1 1 1 1 0.0 0.0 0.0 0.0 0.0 0.0\n";
        d += "1 3.0E7 0.2 0.5\n3 0.0 0.0 -10.0 0.0 0.0 0.0\n";
        return d;
    }
};

// The orders of the table: every order of the corners with the other nodes in place, the
// counter-clockwise order turned and reversed, and every swap of two nodes.
std::vector<Order> orders(int nnode) {
    std::set<Order> all;
    Order base(static_cast<std::size_t>(nnode));
    for (int k = 0; k < nnode; ++k)
        base[static_cast<std::size_t>(k)] = k;
    Order corners = {0, 1, 2, 3};
    do {
        Order o = base;
        std::copy(corners.begin(), corners.end(), o.begin());
        all.insert(o);
    } while (std::next_permutation(corners.begin(), corners.end()));
    for (int r = 0; r < 4; ++r) {
        Order turned = base;
        Order reversed = base;
        for (int k = 0; k < 4; ++k) {
            turned[static_cast<std::size_t>(k)] = (k + r) % 4;
            reversed[static_cast<std::size_t>(k)] = (r - k + 4) % 4;
            if (nnode > 4) {
                turned[static_cast<std::size_t>(k + 4)] = 4 + (k + r) % 4;
                reversed[static_cast<std::size_t>(k + 4)] = 4 + (r - k + 3) % 4;
            }
        }
        all.insert(turned);
        all.insert(reversed);
    }
    for (int i = 0; i < nnode; ++i)
        for (int j = i + 1; j < nnode; ++j) {
            Order o = base;
            std::swap(o[static_cast<std::size_t>(i)], o[static_cast<std::size_t>(j)]);
            all.insert(o);
        }
    return {all.begin(), all.end()};
}

// Counter-clockwise from some corner: the corners and the mid-side nodes turned together.
bool counter_clockwise(const Order& o) {
    for (int r = 0; r < 4; ++r) {
        bool same = true;
        for (std::size_t k = 0; k < o.size(); ++k) {
            const int at = static_cast<int>(k);
            const int expect = at < 4 ? (at + r) % 4 : at < 8 ? 4 + (at - 4 + r) % 4 : 8;
            same = same && o[k] == expect;
        }
        if (same) return true;
    }
    return false;
}

std::string listed(const Order& o) {
    std::string s;
    for (const int k : o)
        s += " " + std::to_string(k + 1);
    return s;
}

TEST_F(SlabElementMap, OnlyCounterClockwiseOrdersRunEveryOtherIsRefusedNamingTheElement) {
    for (const int nnode : {4, 8, 9}) {
        int valid = 0;
        int refused_between_gauss_points = 0;
        for (const Order& o : orders(nnode)) {
            SCOPED_TRACE(testing::Message() << nnode << "-node element listed" << listed(o));
            TearDown();
            SetUp();
            const int status = run_text(deck(nnode, o));
            if (counter_clockwise(o)) {
                ++valid;
                EXPECT_EQ(status, 0) << runtime_log();
                EXPECT_EQ(outcome, SlabOutcome::Completed);
                continue;
            }
            ASSERT_EQ(status, kStatusInputInconsistent) << report();
            const std::string log = runtime_log();
            EXPECT_NE(log.find("LINE    : 4\n"), std::string::npos) << log;
            EXPECT_NE(log.find("SECTION : ELEMENTS\n"), std::string::npos) << log;
            EXPECT_NE(log.find("ITEM    : ELEMENT 1\n"), std::string::npos) << log;
            EXPECT_NE(report().find("*** DIAGNOSIS BY SLABIN, ERROR 42      ELEMENT 1 (DECK LINE "
                                    "4): "),
                      std::string::npos);
            if (log.find("NEGATIVE AREA AT GAUSS POINT") == std::string::npos)
                ++refused_between_gauss_points;
        }
        EXPECT_EQ(valid, 4) << nnode;
        // The orders that the Gauss points alone would let run: none for 4 nodes (the
        // determinant is linear), some for 8 and 9.
        if (nnode == 4) {
            EXPECT_EQ(refused_between_gauss_points, 0);
        } else {
            EXPECT_GT(refused_between_gauss_points, 0) << nnode;
        }
    }
}

// The 8-node element whose corners are listed 1 3 2 4: positive at its 2 x 2 Gauss points,
// negative over a fifth of it, at its node 2 first.
TEST_F(SlabElementMap, CrossedEightNodeElementPositiveAtItsGaussPointsIsRefused) {
    ASSERT_EQ(run_text(deck(8, {0, 2, 1, 3, 4, 5, 6, 7})), kStatusInputInconsistent);
    const std::string log = runtime_log();
    EXPECT_NE(log.find("     ITEM    : ELEMENT 1\n     NEGATIVE AREA AT ITS NODE 2 OF 8, NODE 3 "
                       "(LABEL 103) (X = 2.3, Y = 1.9): ITS SIDES CROSS OR ITS MAP "
                       "FOLDS; ITS CORNERS MUST RUN COUNTER-CLOCKWISE AROUND A CONVEX SHAPE, ITS "
                       "MID-SIDE NODES NEAR THE MIDDLE OF THEIR SIDES\n"),
              std::string::npos)
        << log;
}

// Elements that are a map of their square run: sides bowed by a mid-side node off their middle,
// a mid-side node at the quarter point of its side and three corners in line (the determinant 0
// at a node, positive inside). A mid-side node beyond the quarter point (negative at a corner),
// a side bowed in until it folds (negative at its mid-side node) and mid-side nodes pulled in so
// that the map folds between the nodes and the Gauss points are refused.
TEST_F(SlabElementMap, CurvedAndDegenerateElementsRunFoldedOnesAreRefused) {
    constexpr int kRefused = kStatusInputInconsistent;
    struct Case {
        const char* what;
        int nnode;
        std::vector<std::pair<int, std::array<double, 2>>> moved; // node (0-based), place
        int status;
        const char* where; // refused: where the diagnosis finds the area negative
    };
    const Case cases[] = {
        {"8 nodes, the lower side bowed out", 8, {{4, {1.0, -0.35}}}, 0, ""},
        {"9 nodes, a side bowed in, the centre moved",
         9,
         {{4, {1.0, 0.45}}, {8, {1.2, 1.0}}},
         0,
         ""},
        {"8 nodes, a mid-side node at the quarter point", 8, {{4, {0.5, 0.05}}}, 0, ""},
        {"4 nodes, three corners in line", 4, {{3, {1.15, 0.95}}}, 0, ""},
        {"8 nodes, a mid-side node past the quarter point",
         8,
         {{4, {0.3, 0.03}}},
         kRefused,
         "NEGATIVE AREA AT ITS NODE 1 OF 8, NODE 1 (LABEL 101) (X = 0, Y = 0)"},
        {"9 nodes, a side bowed in until it folds",
         9,
         {{4, {1.0, 1.2}}},
         kRefused,
         "NEGATIVE AREA AT ITS NODE 5 OF 9, NODE 5 (LABEL 105) (X = 1, Y = 1.2)"},
        {"8 nodes, a mid-side node pulled in",
         8,
         {{4, {1.7, 1.3}}},
         kRefused,
         "NEGATIVE AREA AT LOCAL S = "},
        {"9 nodes, a mid-side node pulled in",
         9,
         {{4, {0.6, 0.6}}},
         kRefused,
         "NEGATIVE AREA AT LOCAL S = "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto nodes = kNodes;
        for (const auto& [n, p] : c.moved)
            nodes[static_cast<std::size_t>(n)] = p;
        Order o(static_cast<std::size_t>(c.nnode));
        for (int k = 0; k < c.nnode; ++k)
            o[static_cast<std::size_t>(k)] = k;
        EXPECT_EQ(run_text(deck(c.nnode, o, nodes)), c.status) << runtime_log();
        if (c.status != 0) {
            EXPECT_NE(runtime_log().find("ITEM    : ELEMENT 1\n     " + std::string(c.where)),
                      std::string::npos)
                << runtime_log();
        }
    }
}

} // namespace
} // namespace pc
