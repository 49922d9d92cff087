// The pile equivalent-stiffness file: its blocks as the solution's extra pass writes them, and
// their read-back into the linear pile springs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "report/report.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

class PileStiffnessFile : public test::RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        open_memory(10);
    }
    // Two piles: 4 segments of 2.0 and 2 segments of 0.5; y and z stiffnesses per node.
    static void make_store(bool space) {
        CONTRL.IANTYP = space ? 3 : 2;
        PILES.NPILE = 2;
        PILES.IPPROP(1) = 1;
        PILES.IPPROP(2) = 2;
        PPROPS.NSEGP(1) = 4;
        PPROPS.NSEGP(2) = 2;
        auto& E = EQKPILE;
        const int len = space ? 4 : 3;
        E.EQKTOP(1, 1) = -1250.5;
        E.EQKTOP(1, 2) = 3.5e6;
        if (space) E.EQKTOP(1, 3) = 42.25;
        E.EQKTOP(1, len) = 2.0;
        E.EQKTOP(2, 1) = 0.0;
        E.EQKTOP(2, 2) = 7.0e-3;
        if (space) E.EQKTOP(2, 3) = 1.0;
        E.EQKTOP(2, len) = 0.5;
        const double y1[5] = {3.0, 10.0, 20.0, 30.0, 40.0};
        const double z1[5] = {5.0, 1.0, 25.0, 0.0, 40.0};
        for (int s = 4; s <= 8; ++s) {
            E.EQKNOD(1, s, 1) = 2.0 * (s - 4);
            E.EQKNOD(1, s, 2) = y1[s - 4];
            E.EQKNOD(1, s, 3) = z1[s - 4];
        }
        for (int s = 4; s <= 6; ++s) {
            E.EQKNOD(2, s, 1) = 0.5 * (s - 4);
            E.EQKNOD(2, s, 2) = 100.0 * (s - 3);
            E.EQKNOD(2, s, 3) = 0.0;
        }
    }
    // The file of one point: the case line, the matrix title and rows, then the pile blocks.
    static std::string write_file(bool space) {
        open_memory(kChPileStf);
        write_record(kChPileStf, "LOAD CASE :     1");
        write_record(kChPileStf, "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
        for (int i = 0; i < (space ? 6 : 3); ++i)
            write_record(kChPileStf, "     row");
        if (space)
            PSTFWR();
        else
            PSTFWR2D();
        close_channel(kChPileStf);
        return memory_contents(kChPileStf);
    }
    static int read_back(const std::string& text) {
        open_memory(kChPileStf, text);
        int kread = -1;
        PRESRD(kread);
        close_channel(kChPileStf);
        return kread;
    }
};

TEST_F(PileStiffnessFile, SpaceBlockLayout) {
    make_store(true);
    const auto lines = test::lines_of(write_file(true));
    // 8 lines ahead, then 4 + 5 node lines + 1 and 4 + 3 + 1.
    ASSERT_EQ(lines.size(), 8u + 10u + 8u);
    EXPECT_EQ(lines[8], "* PILE VARNO *     1");
    EXPECT_EQ(lines[9], "       * PILE TOP EQUIVALENT STIFFNESSES");
    EXPECT_EQ(lines[11], "       * EQUIVALENT STIFFNESSES ALONG PILE");
    EXPECT_EQ(lines[18], "* PILE VARNO *     2");
    // Head values in columns 1-17, 18-34, 35-51; the line ends in one blank.
    const std::string& head = lines[10];
    ASSERT_EQ(head.size(), 52u);
    EXPECT_EQ(std::stod(head.substr(0, 17)), -1250.5);
    EXPECT_EQ(std::stod(head.substr(17, 17)), 3.5e6);
    EXPECT_EQ(std::stod(head.substr(34, 17)), 42.25);
    EXPECT_EQ(lines[12].substr(0, 6), "      ");
    EXPECT_EQ(std::stod(lines[12].substr(6, 16)), 2.0);
    // Node lines, head to tip: depth in 7-22, y in 23-39, z in 40-56.
    EXPECT_EQ(std::stod(lines[13].substr(6, 16)), 0.0);
    EXPECT_EQ(std::stod(lines[17].substr(6, 16)), 8.0);
    EXPECT_EQ(std::stod(lines[13].substr(22, 17)), 3.0);
    EXPECT_EQ(std::stod(lines[13].substr(39, 17)), 5.0);
    EXPECT_EQ(lines[13].size(), 57u);
    EXPECT_EQ(std::stod(lines[25].substr(22, 17)), 300.0);
    // A zero prints as 0 with its decimals.
    EXPECT_EQ(lines[16].substr(39), "       0.00000000 ");
}

TEST_F(PileStiffnessFile, PlaneBlockLayout) {
    make_store(false);
    const auto lines = test::lines_of(write_file(false));
    ASSERT_EQ(lines.size(), 5u + 10u + 8u);
    EXPECT_EQ(lines[7].size(), 35u); // two head values
    EXPECT_EQ(std::stod(lines[9].substr(6, 16)), 2.0);
    EXPECT_EQ(lines[10].size(), 40u); // depth and one stiffness
}

TEST_F(PileStiffnessFile, NothingWhenReadBackOrNoPiles) {
    make_store(true);
    CONSTS.IREADK = 1;
    EXPECT_EQ(test::lines_of(write_file(true)).size(), 8u);
    CONSTS.IREADK = 0;
    PILES.NPILE = 0;
    EXPECT_EQ(test::lines_of(write_file(true)).size(), 8u);
}

TEST_F(PileStiffnessFile, RoundTripIntoTheSprings) {
    for (bool space : {true, false}) {
        SCOPED_TRACE(space ? "space" : "plane");
        reset_blocks();
        make_store(space);
        EQSPR.SEQTR(1) = -7.0; // the plane model keeps it
        ASSERT_EQ(read_back(write_file(space)), 1);
        const auto& S = EQSPR;
        EXPECT_EQ(S.SEQ1(1), -1250.5);
        EXPECT_EQ(S.SEQAX(1), 3.5e6);
        EXPECT_EQ(S.SEQTR(1), space ? 42.25 : -7.0);
        // Segment length 2: weights 1, 2, 2, 2, 1; space takes the larger of y and z.
        const std::vector<double> space1 = {5.0 * 1, 10.0 * 2, 25.0 * 2, 30.0 * 2, 40.0 * 1};
        const std::vector<double> plane1 = {3.0 * 1, 10.0 * 2, 20.0 * 2, 30.0 * 2, 40.0 * 1};
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(S.SEQNOD(1, k), (space ? space1 : plane1)[static_cast<std::size_t>(k - 1)])
                << k;
        EXPECT_EQ(S.SEQ1(2), 0.0);
        EXPECT_DOUBLE_EQ(S.SEQAX(2), 7.0e-3);
        // Segment length 0.5: weights 0.25, 0.5, 0.25.
        EXPECT_EQ(S.SEQNOD(2, 1), 25.0);
        EXPECT_EQ(S.SEQNOD(2, 2), 100.0);
        EXPECT_EQ(S.SEQNOD(2, 3), 75.0);
    }
}

// A point that ran no equivalent-stiffness pass leaves only the lines ahead of the blocks; a
// damaged field does not read as a number. Either way: a warning naming the line, kread 0.
TEST_F(PileStiffnessFile, EarlyEndAndDamagedField) {
    make_store(true);
    const std::string full = write_file(true);
    const auto lines = test::lines_of(full);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int line;
        const char* item;
    };
    std::vector<std::string> header(lines.begin(), lines.begin() + 8);
    std::vector<std::string> cut(lines.begin(),
                                 lines.begin() + 22); // pile 2 ends before its length
    std::vector<std::string> bad = lines;
    bad[14].replace(22, 17, "     1.0X0000000 ");
    std::vector<std::string> empty;
    const std::vector<Case> cases = {
        {"only the matrix", header, 9, "PILE 1, TITLE LINES"},
        {"cut in pile 2", cut, 23, "PILE 2, SEGMENT LENGTH"},
        {"damaged field", bad, 15, "PILE 1, NODE 2"},
        {"empty file", empty, 1, "EQUIVALENT STIFFNESS MATRIX AT THE ORIGIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_memory(10);
        EXPECT_EQ(read_back(test::text_of(c.lines)), 0);
        const auto log = test::lines_of(memory_contents(10));
        test::expect_input_warning(log, "<memory>", c.line, "PILE EQUIVALENT STIFFNESSES", c.item);
    }
}

} // namespace
} // namespace pc
