// The slab decks of a rectangular cap and the link's handling of the slab files: the mesh
// numbering, the twist spread over eight forces, refused names and a missing slab deck.
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;

std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line[0] == '*' ? line.substr(1) : line);
    std::vector<double> v;
    double x;
    while (in >> x)
        v.push_back(x);
    return v;
}

class CapDecks : public ::testing::Test {
  protected:
    void SetUp() override {
        close_all_channels();
        forget_memory_channels();
        reset_blocks();
        reset_slab_blocks();
        reset_slab_hooks();
        dir = std::make_unique<test::TempDir>();
        open_memory(kChLog);
        open_memory(kChResults);
        FILES.FNAMES(run_file_index(kChInput)) = "cap.dat";
        FILES.FNAMES(run_file_index(kChPlot)) = "cap.plot";
        auto& c = CAPDAT;
        c.CAPLEN = 8.0;
        c.CAPWID = 99.0; // the echo's replaced width: not the deck's
        c.CAPWIN = 4.0;
        c.CAPTHK = 10.0;
        c.CAPYC = 0.0;
        c.CAPZC = 0.0;
        c.CAPEMOD = 3e7;
        c.CAPPOIS = 0.2;
        CURCAS.DTFAC = 0.5;
        CURCAS.DTFACMIN = 0.01;
        CURCAS.MAXITF = 20;
        CURCAS.TOLCAP = 1e-5;
        PILES.NPILE = 1;
        PILES.ICONZ(1) = 1;
    }
    void TearDown() override {
        close_all_channels();
        forget_memory_channels();
        reset_blocks();
        dir.reset();
    }
    std::unique_ptr<test::TempDir> dir;
};

TEST_F(CapDecks, TheMeshIsNumberedRowByRow) {
    struct Want {
        int a, b, npoin;
        std::vector<std::array<int, 8>> el;
    };
    const std::vector<Want> cases = {
        {1, 1, 8, {{1, 3, 8, 6, 2, 5, 7, 4}}},
        {2, 1, 13, {{1, 3, 11, 9, 2, 7, 10, 6}, {3, 5, 13, 11, 4, 8, 12, 7}}},
    };
    for (const auto& w : cases) {
        std::vector<std::array<double, 2>> xy;
        std::vector<std::array<int, 8>> el;
        cap_mesh(w.a, w.b, xy, el);
        EXPECT_EQ(static_cast<int>(xy.size()), w.npoin) << w.a;
        EXPECT_EQ(el, w.el) << w.a;
        // Full row 0 at y = width / 2 from x = -length / 2; the last node at the far corner.
        EXPECT_DOUBLE_EQ(xy.front()[0], -4.0);
        EXPECT_DOUBLE_EQ(xy.front()[1], 2.0);
        EXPECT_DOUBLE_EQ(xy.back()[0], 4.0);
        EXPECT_DOUBLE_EQ(xy.back()[1], -2.0);
    }
}

// The numeric deck in the order of the slab deck; the twist as eight forces whose moments about
// the vertical sum to it.
TEST_F(CapDecks, TheDecksCarryTheMeshTheLoadAndTheTwist) {
    CAPDAT.NCAPX = 2;
    CAPDAT.NCAPY = 1;
    Vec6 P;
    for (int i = 1; i <= 6; ++i)
        P(i) = 10.0 * i;
    P(4) = 100.0;
    int status = 0;
    CAPDECK(P, status);
    ASSERT_EQ(status, 0) << memory_contents(kChLog);
    const auto l = test::lines_of(test::read_file(dir->path() / "cap.capdeck"));
    ASSERT_EQ(l.size(), 3u + 2u + 13u + 1u + 9u + 1u);
    EXPECT_EQ(l[0], " TEST OF VARNO5_FC");
    EXPECT_EQ(numbers(l[1]),
              (std::vector<double>{13, 2, 1, 8, 2, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 1}));
    EXPECT_EQ(numbers(l[3]), (std::vector<double>{1, 1, 1, 1, 3, 11, 9, 2, 7, 10, 6}));
    // D = 4, the width as read.
    double twist = 0.0;
    for (std::size_t k = 20; k < 28; ++k) {
        const auto v = numbers(l[k]);
        ASSERT_EQ(v.size(), 9u);
        EXPECT_NEAR(std::hypot(v[1], v[2]), 4.0, 1e-4);
        twist += v[1] * v[5] - v[2] * v[4];
    }
    EXPECT_NEAR(twist, 100.0, 1e-3);
    EXPECT_EQ(numbers(l[28]).back(), 0.0); // a pinned head
    const auto kw = test::lines_of(test::read_file(dir->path() / "cap.capdeck.kw"));
    ASSERT_GE(kw.size(), 3u);
    EXPECT_EQ(kw[0], " VARNO5_FC");
    EXPECT_EQ(kw.back(), " END_DATA");
}

// The decks' size is known before they are written, to the byte: it is what the file-size limit
// and the free space of their folder are held against.
TEST_F(CapDecks, TheDecksTakeTheBytesTheirSizeIsComputedAs) {
    struct Mesh {
        int a, b;
        bool twist;
        int npile;
    };
    const Mesh meshes[] = {{1, 1, false, 1}, {2, 1, true, 1}, {3, 2, true, 3}, {7, 4, false, 2}};
    for (const auto& m : meshes) {
        SCOPED_TRACE(std::to_string(m.a) + " x " + std::to_string(m.b));
        CAPDAT.NCAPX = m.a;
        CAPDAT.NCAPY = m.b;
        PILES.NPILE = m.npile;
        Vec6 P{};
        P(3) = -500.0;
        P(4) = m.twist ? 100.0 : 0.0;
        int status = 0;
        CAPDECK(P, status);
        ASSERT_EQ(status, 0) << memory_contents(kChLog);
        const CapDeckBytes want = cap_deck_bytes(m.a, m.b, m.twist ? 9 : 1, m.npile);
        EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(dir->path() / "cap.capdeck")),
                  want.numeric);
        EXPECT_EQ(
            static_cast<long long>(std::filesystem::file_size(dir->path() / "cap.capdeck.kw")),
            want.keyword);
    }
}

TEST_F(CapDecks, AFlexibleCapWithoutItsSlabDeckEndsTheRunWith40) {
    CONTRL.ICAPFE = 1;
    Vec6 P{};
    int status = 0;
    CAPFE(P, status);
    EXPECT_EQ(status, kStatusRunFile);
    EXPECT_NE(memory_contents(kChLog).find("cap.slab"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir->path() / "cap.slabout"));
}

TEST_F(CapDecks, ASlabFileNamedLikeARunFileIsRefused) {
    // The run's plot file under the name the slab report would take.
    FILES.FNAMES(run_file_index(kChPlot)) = "cap.slabout";
    test::write_file(dir->path() / "cap.slab", "NOT READ\n");
    CONTRL.ICAPFE = 1;
    Vec6 P{};
    int status = 0;
    CAPFE(P, status);
    EXPECT_EQ(status, kStatusRunFile);
    EXPECT_NE(memory_contents(kChLog).find("plot output file"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir->path() / "cap.slabout"));
}

} // namespace
} // namespace pc
