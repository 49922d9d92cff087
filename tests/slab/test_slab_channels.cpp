// The flexible cap keeps to channels of its own. With every run file open (channel 12 as the
// record file a stiffness estimation holds open, the others in memory, but the stop-request file,
// which each stop check opens and closes), the slab analysis and the deck writer leave each run
// channel open on its own file with what it held, add only what the link writes there (the two
// headings to the results and summary, two records to the plot file, the slab's messages to the
// runtime log), and close every channel they opened.
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_files.hpp"
#include "slab/slab.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;
using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

// A 4 x 4 m slab of four 4-node elements on four piles at its corners.
constexpr const char* kSlabDeck = "SLAB ON FOUR PILES\n"
                                  "9 4 1 4 2 0 0 0 0 0 1 0 0 0 4 1\n"
                                  "1.0 0.0 1.0 0.01 10 1.0e-4\n"
                                  "1 1 1 1 2 5 4\n"
                                  "2 2 1 2 3 6 5\n"
                                  "3 3 1 4 5 8 7\n"
                                  "4 4 1 5 6 9 8\n"
                                  "1 1 0 0\n2 2 2 0\n3 3 4 0\n"
                                  "4 4 0 2\n5 5 2 2\n6 6 4 2\n"
                                  "7 7 0 4\n8 8 2 4\n9 9 4 4\n"
                                  "1 3.0e6 0.2 0.5\n"
                                  "2 2 300 -200 -1000 400 -500 250\n"
                                  "0 0\n4 0\n0 4\n4 4\n";

const std::string kHeadings = std::string("\n\n\n") + std::string(17, ' ') +
                              "*****     COMPUTATION RESULTS     *****\n\n\n\n\n" +
                              "     * TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n";

const std::array<double, 3> kKPointRecord = {1.5, -2.5, 3.5};

class SlabChannels : public ::testing::Test {
  protected:
    void SetUp() override {
        close_all_channels();
        forget_memory_channels();
        reset_blocks();
        reset_slab_blocks();
        reset_slab_hooks();
        dir = std::make_unique<test::TempDir>();
        for (const auto& f : kRunFiles)
            FILES.FNAMES(run_file_index(f.channel)) =
                (dir->path() / (std::string("t") + (*f.ext ? f.ext : ".dat"))).string();
        // The stop-request file is opened and closed at each check of a run, never held open.
        for (const auto& f : kRunFiles) {
            if (f.channel == kChKPoint || f.channel == kChStop) continue;
            open_memory(f.channel, before(f.channel));
        }
        ASSERT_TRUE(open_channel(kChKPoint, run_file_name(kChKPoint), OpenMode::Output,
                                 ChannelForm::Record));
        write_binary(kChKPoint, std::span<const double>(kKPointRecord));
        CONTRL.IUNITS = 2;
        CURCAS.ICUR = 1;
        CURCAS.IANOPT = 0;
    }
    void TearDown() override {
        close_all_channels();
        forget_memory_channels();
        reset_slab_hooks();
        reset_slab_blocks();
        reset_blocks();
        dir.reset();
    }
    static std::string before(int unit) {
        return "HELD BY THE RUN ON " + std::to_string(unit) + "\n";
    }

    // Every run channel still open on its file with what it held and what the link adds; the
    // estimation's record file takes a second record and reads both back; nothing else open.
    void expect_run_channels_kept(const std::string& results_added, const std::string& plot_added) {
        for (const auto& f : kRunFiles) {
            const int u = f.channel;
            if (u == kChStop) {
                EXPECT_FALSE(channel_open(u)) << f.role;
                continue;
            }
            ASSERT_TRUE(channel_open(u)) << f.role;
            if (u == kChKPoint) continue;
            EXPECT_EQ(channel_path(u), "<memory>") << f.role;
            const std::string text = memory_contents(u);
            if (u == kChLog) {
                EXPECT_EQ(text.rfind(before(u), 0), 0u) << f.role;
            } else if (u == kChResults || u == kChSummary) {
                EXPECT_EQ(text, before(u) + results_added) << f.role;
            } else if (u == kChPlot) {
                EXPECT_EQ(text, before(u) + plot_added) << f.role;
            } else {
                EXPECT_EQ(text, before(u)) << f.role;
            }
        }
        EXPECT_EQ(channel_path(kChKPoint), run_file_name(kChKPoint));
        write_binary(kChKPoint, std::span<const double>(kKPointRecord));
        rewind_channel(kChKPoint);
        for (int r = 0; r < 2; ++r) {
            std::string payload;
            ASSERT_TRUE(read_binary(kChKPoint, payload)) << r;
            ASSERT_EQ(payload.size(), sizeof(kKPointRecord)) << r;
            std::array<double, 3> v{};
            std::memcpy(v.data(), payload.data(), sizeof(v));
            EXPECT_EQ(v, kKPointRecord) << r;
        }
        for (int u = 0; u <= kMaxChannel; ++u) {
            bool run = false;
            for (const auto& f : kRunFiles)
                run = run || f.channel == u;
            if (!run) {
                EXPECT_FALSE(channel_open(u)) << "channel " << u << " left open";
            }
        }
    }

    std::unique_ptr<test::TempDir> dir;
};

TEST_F(SlabChannels, TheSlabAnalysisKeepsToItsOwnChannels) {
    CONTRL.ICAPFE = 1;
    PILES.NPILE = 4;
    test::write_file(dir->path() / "t.slab", kSlabDeck);
    // Linear piles: the head force on the cap is -k p.
    slab_hooks().pile_stiffness = [](int, Mat6& K, const Vec6&, int&) {
        K.fill(0.0);
        for (int i = 1; i <= 6; ++i)
            K(i, i) = i <= 3 ? -1e4 : -1e5;
    };
    slab_hooks().pile_forces = [](int, Vec6& f, const Vec6& p, int&) {
        for (int i = 1; i <= 6; ++i)
            f(i) = (i <= 3 ? -1e4 : -1e5) * p(i);
    };
    Vec6 P{};
    int status = 0;
    CAPFE(P, status);
    ASSERT_EQ(status, 0) << memory_contents(kChLog);
    EXPECT_NE(test::read_file(dir->path() / "t.slabout").find("DISPLACEMENTS"), std::string::npos);
    EXPECT_NE(test::read_file(dir->path() / "t.slabstep").find("END_STEP_DATA"), std::string::npos);
    EXPECT_NE(memory_contents(kChLog).find("ITER ="), std::string::npos);
    // The list file and the scratch files (in the working directory) are gone.
    for (const char* own : {"cslab.dat", "fort2", "fort3", "fort4"})
        EXPECT_FALSE(fs::exists(own)) << own;
    expect_run_channels_kept(kHeadings, "           0\n           4           1           2\n");
}

TEST_F(SlabChannels, TheDeckWriterKeepsToItsOwnChannels) {
    CONTRL.ICAPFE = 2;
    auto& c = CAPDAT;
    c.NCAPX = 2;
    c.NCAPY = 1;
    c.CAPLEN = 8.0;
    c.CAPWID = c.CAPWIN = 4.0;
    c.CAPTHK = 1.0;
    c.CAPEMOD = 3e7;
    c.CAPPOIS = 0.2;
    CURCAS.DTFAC = 0.5;
    CURCAS.DTFACMIN = 0.01;
    CURCAS.MAXITF = 20;
    CURCAS.TOLCAP = 1e-5;
    PILES.NPILE = 1;
    PILES.ICONZ(1) = 1;
    Vec6 P{};
    P(1) = 1000.0;
    P(4) = 100.0;
    int status = 0;
    CAPFE(P, status);
    ASSERT_EQ(status, 0) << memory_contents(kChLog);
    EXPECT_NE(test::read_file(dir->path() / "t.capdeck").find("TEST OF VARNO5_FC"),
              std::string::npos);
    EXPECT_NE(test::read_file(dir->path() / "t.capdeck.kw").find("END_DATA"), std::string::npos);
    expect_run_channels_kept("", "");
}

} // namespace
} // namespace pc
