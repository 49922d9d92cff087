// What each element type needs of its Gauss rule. The shell's stiffness on a mesh keeps only its
// six rigid-body modes when every element is integrated enough; on 2 x 2 points an 8-node element
// alone, and a 9-node element in any mesh, deform in modes without strain energy. A 9-node mesh
// on 2 x 2 points held by piles alone or by its corners then fails, and the run's warning names
// the element and the rule; on 3 x 3 points the same slab runs.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "slab/slab.hpp"
#include "tests/slab/dense_solver.hpp"
#include "tests/slab/slab_fixture.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;
using test::Point;

// Modes without energy of a symmetric matrix: its order less its rank, by Gauss elimination with
// full pivoting, a pivot below 1e-10 of the largest term counting as zero. The modes of the
// elements lie some 1e-16 of the largest term from zero, their softest true modes above 1e-6.
int zero_modes(std::vector<double> a, int n) {
    auto at = [&](int i, int j) -> double& {
        return a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * n];
    };
    double largest = 0.0;
    for (const double v : a)
        largest = std::max(largest, std::fabs(v));
    int rank = 0;
    for (; rank < n; ++rank) {
        int pr = rank, pc = rank;
        for (int j = rank; j < n; ++j)
            for (int i = rank; i < n; ++i)
                if (std::fabs(at(i, j)) > std::fabs(at(pr, pc))) {
                    pr = i;
                    pc = j;
                }
        if (std::fabs(at(pr, pc)) <= 1e-10 * largest) break;
        for (int j = 0; j < n; ++j)
            std::swap(at(rank, j), at(pr, j));
        for (int i = 0; i < n; ++i)
            std::swap(at(i, rank), at(i, pc));
        for (int i = rank + 1; i < n; ++i) {
            const double f = at(i, rank) / at(rank, rank);
            for (int j = rank; j < n; ++j)
                at(i, j) -= f * at(rank, j);
        }
    }
    return n - rank;
}

struct Rule {
    int nnode, ngaus, nx, ny;
    bool distorted;
    int modes; // of the membrane and the plate, the in-plane rotation left out
};

void PrintTo(const Rule& r, std::ostream* os) {
    *os << r.nnode << " nodes on " << r.ngaus << " x " << r.ngaus << " points, " << r.nx << " x "
        << r.ny << (r.distorted ? " distorted" : " rectangles");
}

class SlabElementRule : public test::SlabFixture, public ::testing::WithParamInterface<Rule> {};

// The assembled stiffness of the membrane (UX, UY) and the plate (UZ, ROTX, ROTY) of every node:
// the in-plane rotation has a diagonal stiffness of its own and takes no part in the modes.
TEST_P(SlabElementRule, ModesWithoutStrainEnergy) {
    const Rule& r = GetParam();
    const auto corner = [&r](int i, int j) {
        if (!r.distorted) return Point{2.5 * i, 2.0 * j};
        return Point{2.5 * i + 0.3 * std::sin(1.0 + i * j), 2.1 * j + 0.2 * std::cos(2.0 * i + j)};
    };
    build_mesh(r.nnode, r.ngaus, r.nx, r.ny, corner, 3.0e7, 0.2, 1.5);
    ASSERT_EQ(stiffness(), 0);
    const auto sys = test::assemble_dense(SLABWK.ELSTIF, SLABWK.ELRHS, SLABWK.NODEL);
    std::vector<int> shell;
    for (int i = 1; i <= sys.n; ++i)
        if ((i - 1) % 6 != 5) shell.push_back(i);
    const int n = static_cast<int>(shell.size());
    std::vector<double> k(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            k[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * n] =
                sys.k(shell[static_cast<std::size_t>(i)], shell[static_cast<std::size_t>(j)]);
    EXPECT_EQ(zero_modes(k, n), r.modes);
}

// Six: the rigid translations and rotations of the shell. An 8-node element on 2 x 2 points keeps
// one mode in its plane and one in bending, which a second element stiffens; a 9-node element
// keeps three and four in every mesh of rectangles, and two and three of them in a distorted one.
INSTANTIATE_TEST_SUITE_P(EveryElement,
                         SlabElementRule,
                         ::testing::Values(Rule{4, 2, 1, 1, false, 6},
                                           Rule{4, 2, 2, 2, true, 6},
                                           Rule{4, 3, 1, 1, false, 6},
                                           Rule{8, 2, 1, 1, false, 8},
                                           Rule{8, 2, 1, 1, true, 8},
                                           Rule{8, 2, 2, 1, false, 6},
                                           Rule{8, 2, 2, 2, true, 6},
                                           Rule{8, 3, 1, 1, false, 6},
                                           Rule{9, 2, 1, 1, false, 13},
                                           Rule{9, 2, 1, 1, true, 13},
                                           Rule{9, 2, 3, 1, false, 13},
                                           Rule{9, 2, 2, 2, false, 13},
                                           Rule{9, 2, 2, 2, true, 11},
                                           Rule{9, 3, 1, 1, false, 6},
                                           Rule{9, 3, 2, 2, true, 6}));

// The example's 5 x 5 m cap as 2 x 2 nine-node elements of 2.5 m, its load of 6000 down at the
// centre node: coupled to the four piles of the example, or held at its four corners alone.
std::string nine_node_cap(int ngaus, bool piles) {
    std::string deck = "CAP OF 2 X 2 NINE-NODE ELEMENTS\n";
    deck += "25 4 1 9 " + std::to_string(ngaus) + (piles ? " 0" : " 4") + " 0 0 0 0 1 0 0 0 4 " +
            (piles ? "1" : "0") + "\n";
    deck += "1.0 0.0 1.0 0.01 20 1.0E-4\n";
    // Node (i, j), i and j from 0 to 4 along x and y, is number 5 j + i + 1.
    const auto node = [](int i, int j) { return std::to_string(5 * j + i + 1); };
    int e = 0;
    for (int ey = 0; ey < 2; ++ey)
        for (int ex = 0; ex < 2; ++ex) {
            const int i = 2 * ex, j = 2 * ey;
            ++e;
            deck += std::to_string(e) + " " + std::to_string(e) + " 1 " + node(i, j) + " " +
                    node(i + 2, j) + " " + node(i + 2, j + 2) + " " + node(i, j + 2) + " " +
                    node(i + 1, j) + " " + node(i + 2, j + 1) + " " + node(i + 1, j + 2) + " " +
                    node(i, j + 1) + " " + node(i + 1, j + 1) + "\n";
        }
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            deck += node(i, j) + " " + node(i, j) + " " + std::to_string(-2.5 + 1.25 * i) + " " +
                    std::to_string(-2.5 + 1.25 * j) + "\n";
    if (!piles)
        for (const int n : {1, 5, 21, 25})
            deck += std::to_string(n) + " 1 1 1 1 1 1 0 0 0 0 0 0\n";
    deck += "1 3.0E7 0.2 1.5\n";
    deck += "0.0 0.0 0.0 0.0 -6000.0 0.0 0.0 0.0\n";
    deck += "-1.5 -1.5\n-1.5 1.5\n1.5 -1.5\n1.5 1.5\n";
    return deck;
}

struct NineNodeSlab {
    const char* name;
    int ngaus;
    bool piles;
    int code;
    std::vector<std::string> says; // the warning's first lines, each as it begins
};

void PrintTo(const NineNodeSlab& c, std::ostream* os) { *os << c.name; }

class NineNodeCap : public ::testing::TestWithParam<NineNodeSlab> {};

const char* kModes = "THE SLAB'S 9-NODE ELEMENTS ON NGAUS 2 (2 X 2 GAUSS POINTS) HAVE MODES OF "
                     "DEFORMATION WITHOUT STRAIN ENERGY, IN ANY MESH:";
const char* kNoEquilibrium = "A LOAD ON ONE THAT NO RESTRAINT, SPRING OR PILE HOLDS HAS NO "
                             "EQUILIBRIUM; NGAUS 3 GIVES THEM STIFFNESS";

// The flexible-cap example's pile deck with this slab deck, through the front end: the exit code
// and the lines of the terminal's warning after its heading.
TEST_P(NineNodeCap, TheWarningNamesTheElementsRule) {
    const auto& c = GetParam();
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "cap.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat", deck);
    test::write_file(tmp.path() / "cap.slab", nine_node_cap(c.ngaus, c.piles));
    int rc = -1;
    const std::string said =
        test::command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>&1", rc);
    EXPECT_EQ(rc, c.code) << said;
    if (c.says.empty()) {
        EXPECT_EQ(said.find("**** WARNING ****"), std::string::npos) << said;
        return;
    }
    const auto shown = test::lines_of(said);
    std::size_t at = 0;
    while (at < shown.size() && shown[at].find("**** WARNING ****") == std::string::npos)
        ++at;
    // The warning's lines in their order; the lines of the step that did not converge may
    // stand between them.
    for (const auto& want : c.says) {
        ++at;
        while (at < shown.size() && !shown[at].starts_with("     " + want))
            ++at;
        ASSERT_LT(at, shown.size()) << want << "\n" << said;
    }
    EXPECT_EQ(said.find("ANALYSIS COMPLETED"), std::string::npos) << said;
}

// On its piles the slab keeps a bending mode that they do not hold and that moves the loaded
// node: the iterations drift along it and no step converges. Held at its corners alone, the
// modes in its plane leave its equations singular.
INSTANTIATE_TEST_SUITE_P(
    TwoAndThreePoints,
    NineNodeCap,
    ::testing::Values(NineNodeSlab{"on the piles, 2 x 2 points",
                                   2,
                                   true,
                                   44,
                                   {"NO LOAD STEP OF THE SLAB ANALYSIS CONVERGED",
                                    "THE FIRST STEP WAS HALVED BELOW THE SMALLEST INCREMENT DTMIN",
                                    kModes, kNoEquilibrium}},
                      NineNodeSlab{"on the piles, 3 x 3 points", 3, true, 0, {}},
                      NineNodeSlab{
                          "held at the corners, 2 x 2 points",
                          2,
                          false,
                          44,
                          {"THE SLAB EQUATIONS ARE SINGULAR AT NODE", "PIVOT",
                           "NO RESTRAINT, SPRING, PILE OR STIFFNESS OF THE SLAB HOLDS A MODE",
                           kModes, kNoEquilibrium}},
                      NineNodeSlab{"held at the corners, 3 x 3 points", 3, false, 0, {}}),
    [](const auto& param_info) {
        std::string name = param_info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

} // namespace
} // namespace pc
