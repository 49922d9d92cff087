// The input reader, sections 1 to 6: what it stores, and how it stops on bad input.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "input/input.hpp"
#include "loads/loads.hpp"
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// A small plane-model deck of the first six sections, one record per line.
std::vector<std::string> base_deck() {
    return test::lines_of(test::data_deck("readin-plane-base"));
}

// A value the reader stored, under the name of its block member, and the value the deck gives.
struct Stored {
    template <class Got, class Want>
    Stored(const char* member, Got g, Want w)
        : name(member), got(static_cast<double>(g)), want(static_cast<double>(w)) {}
    const char* name;
    double got, want;
};

void expect_stored(std::initializer_list<Stored> values) {
    for (const auto& v : values)
        EXPECT_EQ(v.got, v.want) << v.name;
}

class ReadIn : public test::ReadInFixture {
  protected:
    // The base deck for the next read of a table of cases: the blocks reset, the channels closed.
    static std::vector<std::string> fresh_base_deck() {
        reset_blocks();
        close_all_channels();
        return base_deck();
    }
    // A deck of the base deck's lines as a space model (the control record's IANTYP 3), with the
    // empty section 14 that the space model reads; control: the rest of the control record.
    static std::vector<std::string> space_deck(std::vector<std::string> deck,
                                               const std::string& control) {
        deck[3] = "1 3 " + control;
        const auto at = std::find(deck.begin(), deck.end(), "MOMENT-CURVATURE SETS");
        deck.insert(at, {"REPRESENTATIVE PILES OF TORQUE-ROTATION CURVES", "0"});
        return deck;
    }
};

TEST_F(ReadIn, EveryBranchOfTheFirstSixSections) {
    ASSERT_EQ(read(test::data_deck("readin-space")), 0);

    EXPECT_EQ(TITLE.TITL1.view(),
              "SPACE GROUP UNDER AN EMBEDDED CAP, EVERY BRANCH OF THE FIRST SIX SECTIONS  -- ti");
    EXPECT_EQ(TITLE.TITL2.str(), "SECOND TITLE LINE");
    EXPECT_EQ(TITLE.ENDWRD.view(), "END ");

    // The control record spans three lines, with text after its last value.
    const auto& k = CONTRL;
    const int got[] = {k.IUNITS, k.IANTYP, k.ICAPOP, k.ICAPFE, k.IPYUSR, k.ILSUSR,
                       k.ITRUSR, k.PYMODE, k.IMCSET, k.INSYM,  k.IAXFAC, k.IPYPRT,
                       k.IAVDIA, k.IBATTR, k.ILAYEQ, k.ILAYSM, k.IGENLS, k.IEXTLS,
                       k.IKIPS,  k.IRFDEP, k.ISMOVE, k.ICRVEX, k.ICRVBN};
    const int want[] = {1, 3, 3, 1, 0, 0, 0, 3, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(std::vector<int>(std::begin(got), std::end(got)),
              std::vector<int>(std::begin(want), std::end(want)));
    expect_stored({
        {"PYMOVE(1)", k.PYMOVE(1), 0.5},
        {"PYMOVE(2)", k.PYMOVE(2), 0.25},
        {"KTZREC", CONSTS.KTZREC, 19},
        {"EPS14", CONSTS.EPS14, 1e-14},
        {"EPS5", CONSTS.EPS5, 1e-5},
        {"PMULT(1)", PYMULT.PMULT(1), 1.0},
        {"YMULTY(2501)", PYMULT.YMULTY(2501), 1.0},
    });
    // The curve file is open in record form (ICRVBN 1); the labels are those of English kips.
    EXPECT_TRUE(channel_open(kChCurve));
    EXPECT_EQ(channel_form(kChCurve), ChannelForm::Record);
    EXPECT_EQ(ULABEL.UFRP3.view(), "KIP");
    EXPECT_EQ(COLLBL.COLHD2(4).view(), "  y-z-DIR ");

    // The cap: the discarded blocks are skipped, the model record of ICAPOP 3, the slab record
    // as read.
    const auto& cap = CAPDAT;
    expect_stored({
        {"CAPLEN", cap.CAPLEN, 10.0},
        {"CAPWID", cap.CAPWID, 8.0},
        {"CAPTHK", cap.CAPTHK, 3.0},
        {"CAPDIA", cap.CAPDIA, 0.0},
        {"ICAPSP", cap.ICAPSP, 1},
        {"ICAPSM", cap.ICAPSM, 2},
        {"NCAPIN", cap.NCAPIN, 4},
        {"FHDK50", cap.FHDK50, 1500.0},
        {"FHDFUL", cap.FHDFUL, 20.0},
        {"FHDYMX", cap.FHDYMX, 0.5},
        {"CAPYC", cap.CAPYC, 0.5},
        {"CAPZC", cap.CAPZC, 0.25},
        {"NCAPX", cap.NCAPX, 4},
        {"NCAPY", cap.NCAPY, 3},
        {"CAPEMOD", cap.CAPEMOD, 3.6e6},
        {"CAPPOIS", cap.CAPPOIS, 0.2},
    });

    const auto& L = LCASES;
    const auto& C = LCCTRL;
    expect_stored({
        {"NLCASE", L.NLCASE, 2},
        {"IENVCS", L.IENVCS, 1},
        {"IPRENC", L.IPRENC, 2},
        {"NPRENC", L.NPRENC, 5},
        {"KCOLEC(1)", L.KCOLEC(1), 1},
        {"KCOLEC(3)", L.KCOLEC(3), 0},
        {"KCOLEC(25)", L.KCOLEC(25), 1},
    });

    // Case 1: loads, not incremental (the deck's flexible cap takes no incremental points); 3
    // incremental factors announced in record 5, 0 in record 12.
    expect_stored({
        {"LCNTHR(1)", C.LCNTHR(1), 4},
        {"LCSTAT(1)", C.LCSTAT(1), 1},
        {"LCNCYC(1)", C.LCNCYC(1), 100},
        {"LCMITF(1)", C.LCMITF(1), 100},
        {"LCMITP(1)", C.LCMITP(1), 200},
        {"LCTOLC(1)", C.LCTOLC(1), 1e-5},
        {"LCDTF(1)", C.LCDTF(1), 0.25},
        {"LCDTFM(1)", C.LCDTFM(1), 0.01},
    });
    EXPECT_EQ(L.LCNAME(1).str(), "DEAD LOAD ON THE CAP");
    expect_stored({
        {"LCTYPE(1)", L.LCTYPE(1), 3},
        {"LCKFRM(1)", L.LCKFRM(1), 1},
        {"IDLAXH(1)", L.IDLAXH(1), 1},
        {"LCKIND(1)", L.LCKIND(1), 0},
        {"LCPRT(1)", C.LCPRT(1), 2},
        {"LCPRTN(1)", C.LCPRTN(1), 5},
        {"LCSCAL(1)", L.LCSCAL(1), 1.5},
        {"LCALTT(1)", C.LCALTT(1), 1},
        {"LCTOLD(1)", C.LCTOLD(1), 0.001},
        {"LCTOLR(1)", C.LCTOLR(1), 0.0001},
        {"LCAXV(1)", C.LCAXV(1), 1},
        {"LCSKIP(1)", L.LCSKIP(1), 0},
        {"LCEIP(1)", C.LCEIP(1), 1},
        {"LCINCR(1)", L.LCINCR(1), 0},
        {"LCNPSF(1)", L.LCNPSF(1), 0},
        {"IPUSHV(1, 1)", L.IPUSHV(1, 1), 0},
        {"LCCOLF(1, 1)", L.LCCOLF(1, 1), 1},
        {"LCCOLF(1, 2)", L.LCCOLF(1, 2), 0},
        {"NCLOAD(1)", L.NCLOAD(1), 2},
        {"CLOAD(1, 1, 1)", L.CLOAD(1, 1, 1), -100000.0},
        {"CLOAD(1, 2, 2)", L.CLOAD(1, 2, 2), 10000.0},
        {"CLOAD(1, 2, 7)", L.CLOAD(1, 2, 7), 1.0},
        {"CLOAD(1, 2, 9)", L.CLOAD(1, 2, 9), 2.0},
        {"NDLENT(1)", L.NDLENT(1), 1},
    });
    const int dl[] = {1, 1, 1, 4, 1, 1, 2};
    for (int j = 1; j <= 7; ++j)
        EXPECT_EQ(L.DLENT(1, 1, j), dl[j - 1]) << j;
    expect_stored({
        {"DLEFAC(1, 1, 1)", L.DLEFAC(1, 1, 1), 0.5},
        {"DLEFAC(1, 1, 2)", L.DLEFAC(1, 1, 2), 0.75},
        {"LCNSTL(1)", L.LCNSTL(1), 2},
        {"STFLEV(1, 1)", L.STFLEV(1, 1), 0.5},
        {"STFLEV(1, 2)", L.STFLEV(1, 2), 1.0},
        {"NSMENT(1)", L.NSMENT(1), 1},
        {"SMENT(1, 1, 2)", L.SMENT(1, 1, 2), 0},
        {"SMENT(1, 1, 4)", L.SMENT(1, 1, 4), 4},
        {"SMEFAC(1, 1, 1)", L.SMEFAC(1, 1, 1), 1.0},
    });
    // The file lines of the entries' values, for the checks once the piles are known.
    for (int v = 1; v <= kEntryValues; ++v) {
        EXPECT_EQ(ENTLIN.DLELIN(1, 1, v), 32);
        EXPECT_EQ(ENTLIN.SMELIN(1, 1, v), 38);
    }

    // Case 2: specified displacements and loads, then two incremental factors and their flags.
    EXPECT_EQ(L.LCNAME(2).str(), "SPECIFIED CAP MOVEMENT");
    expect_stored({
        {"LCTYPE(2)", L.LCTYPE(2), 12},
        {"LCANOP(2)", L.LCANOP(2), 1},
        {"LCKIND(2)", L.LCKIND(2), 1},
        {"LCSCAL(2)", L.LCSCAL(2), 2.0},
        {"LCCOLF(2, 25)", L.LCCOLF(2, 25), 25},
        {"NCLOAD(2)", L.NCLOAD(2), 0},
    });
    const int spcflg[] = {1, 0, 1, 0, 1, 0};
    for (int j = 1; j <= 6; ++j)
        EXPECT_EQ(L.SPCFLG(2, j), spcflg[j - 1]) << j;
    expect_stored({
        {"SPCVAL(2, 2)", L.SPCVAL(2, 2), -50000.0},
        {"SPCVAL(2, 3)", L.SPCVAL(2, 3), 0.1},
        {"SPCVAL(2, 7)", L.SPCVAL(2, 7), 0.2},
        {"SPCVAL(2, 13)", L.SPCVAL(2, 13), 1.0},
        {"SPCVAL(2, 15)", L.SPCVAL(2, 15), 3.0},
        {"LCNPSF(2)", L.LCNPSF(2), 2},
        {"PUSHF(2, 1)", L.PUSHF(2, 1), 0.5},
        {"PUSHF(2, 2)", L.PUSHF(2, 2), 1.0},
        {"IPUSHV(2, 1)", L.IPUSHV(2, 1), 1},
        {"IPUSHV(2, 7)", L.IPUSHV(2, 7), 1},
        {"IPUSHV(2, 8)", L.IPUSHV(2, 8), 0},
        {"NSMENT(2)", L.NSMENT(2), 0},
    });

    // The combination: 5 members announced in record 4, 2 before the member records.
    const auto& B = LCOMBS;
    const auto& D = CBCTRL;
    expect_stored({
        {"NLCOMB", B.NLCOMB, 1},
        {"IENVCB", B.IENVCB, 1},
        {"IPRENB", B.IPRENB, 1},
        {"NPRENB", B.NPRENB, 3},
        {"KCOLEB(1)", B.KCOLEB(1), 201},
        {"KCOLEB(25)", B.KCOLEB(25), 225},
        {"CBNTHR(1)", D.CBNTHR(1), 2},
        {"CBNCYC(1)", D.CBNCYC(1), 10},
        {"CBMITP(1)", D.CBMITP(1), 150},
        {"CBDTFM(1)", D.CBDTFM(1), 0.02},
    });
    EXPECT_EQ(B.CBNAME(1).view(),
              "FACTORED DEAD LOAD WITH A NAME THAT RUNS PAST THE EIGHTIETH COLUMN OF ITS LINE A");
    expect_stored({
        {"CBBRF(1)", B.CBBRF(1), 0.8},
        {"CBSRF(1)", B.CBSRF(1), 0.9},
        {"CBPRT(1)", D.CBPRT(1), 1},
        {"CBPRTN(1)", D.CBPRTN(1), 2},
        {"CBTOLD(1)", D.CBTOLD(1), 0.002},
        {"CBAXV(1)", D.CBAXV(1), 1},
        {"CBSKIP(1)", B.CBSKIP(1), 0},
        {"CBEIP(1)", D.CBEIP(1), 1},
        {"CBCOLF(1, 1)", B.CBCOLF(1, 1), 101},
        {"NCBCAS(1)", B.NCBCAS(1), 2},
        {"ICBCAS(1, 2)", B.ICBCAS(1, 2), 2},
        {"CBFAC(1, 1)", B.CBFAC(1, 1), 1.4},
        {"CBFAC(1, 2)", B.CBFAC(1, 2), 0.9},
    });

    expect_stored({
        {"NDLSET", DLSETS.NDLSET, 2},
        {"NDLSPT(1)", DLSETS.NDLSPT(1), 3},
        {"DLSDEP(1, 3)", DLSETS.DLSDEP(1, 3), 10.0},
        {"DLSVAL(1, 2)", DLSETS.DLSVAL(1, 2), 50.0},
    });
    // Two points at one depth make a step in the load.
    expect_stored({
        {"NDLSPT(2)", DLSETS.NDLSPT(2), 4},
        {"DLSDEP(2, 3)", DLSETS.DLSDEP(2, 3), 4.0},
        {"DLSVAL(2, 3)", DLSETS.DLSVAL(2, 3), 20.0},
        {"NSMSET", SMSETS.NSMSET, 1},
        {"NSMSPT(1)", SMSETS.NSMSPT(1), 2},
        {"SMSDEP(1, 2)", SMSETS.SMSDEP(1, 2), 20.0},
        {"SMSVAL(1, 1)", SMSETS.SMSVAL(1, 1), 0.5},
    });

    // One READING line per section present, each header in 80 characters: the first six,
    // then those of an empty space model.
    std::vector<std::string> reading;
    for (const auto& l : log())
        if (l.rfind("     READING ", 0) == 0) reading.push_back(l);
    ASSERT_EQ(reading.size(), 14u);
    EXPECT_EQ(reading[0], "     READING * TITLE AND VERSION");
    const char* headers[] = {"CONTROL RECORD",
                             "PILE CAP (TABLE B)",
                             "LOAD CASES",
                             "LOAD COMBINATIONS",
                             "SETS OF DISTRIBUTED LOAD",
                             "SETS OF SOIL MOVEMENT",
                             "PILE TABLE (TABLE D)",
                             "PILE PROPERTIES (TABLE E)",
                             "CROSS SECTIONS",
                             "SOIL LAYERS (TABLE F)",
                             "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES",
                             "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES",
                             "MOMENT-CURVATURE SETS (TABLE J)"};
    for (int s = 0; s < 13; ++s) {
        std::string expect = std::string("     READING ") + headers[s];
        expect.resize(13 + 80, ' ');
        EXPECT_EQ(reading[static_cast<std::size_t>(s) + 1], expect);
    }
}

// What follows the cap record depends on ICAPOP, ICAPFE and the cap flag; the next section
// must start where it should in every combination.
TEST_F(ReadIn, CapRecordsByOption) {
    struct Case {
        int icapop, icapfe;
        std::vector<std::string> cap; // section 2 after its header
        int icapsp, ncapin, icapsm, ncapx;
    };
    const std::vector<Case> cases = {
        {0, 0, {"1 2 3 4 5 0"}, 0, 2, 0, 0},
        {1, 0, {"1 2 3 4 5 1", "1", "2", "7.5", "8.5"}, 0, 2, 0, 0},
        {2, 0, {"1 2 3 4 5 0", "1 6"}, 1, 6, 0, 0},
        {3, 0, {"1 2 3 4 5 0", "1 0 5 1 2 3"}, 1, 5, 0, 0},
        {7, 2, {"1 2 3 4 5 0", "0 1 3 1 2 3", "0 0 6 2 3.0e7 0.3"}, 0, 3, 1, 6},
        {-1, 1, {"1 2 3 4 5 0", "0 0 6 2 3.0e7 0.3"}, 0, 2, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("ICAPOP " + std::to_string(c.icapop) + " ICAPFE " + std::to_string(c.icapfe) +
                     " lines " + std::to_string(c.cap.size()));
        // The flexible cap and its slab decks are the space model's.
        auto deck = space_deck(fresh_base_deck(), std::to_string(c.icapop) + " " +
                                                      std::to_string(c.icapfe) +
                                                      " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
        deck.erase(deck.begin() + 5);
        deck.insert(deck.begin() + 5, c.cap.begin(), c.cap.end());
        ASSERT_EQ(read(test::text_of(deck)), 0);
        EXPECT_EQ(CAPDAT.CAPLEN, 1.0);
        EXPECT_EQ(CAPDAT.CAPDIA, 4.0);
        EXPECT_EQ(CAPDAT.ICAPSP, c.icapsp);
        EXPECT_EQ(CAPDAT.NCAPIN, c.ncapin);
        EXPECT_EQ(CAPDAT.ICAPSM, c.icapsm);
        EXPECT_EQ(CAPDAT.NCAPX, c.ncapx);
        EXPECT_EQ(LCASES.NLCASE, 1);
        EXPECT_EQ(LCOMBS.NCBCAS(1), 1);
    }
}

// The slab decks (ICAPFE 2) need a mesh of at least one element each way and a cap of non-zero
// least dimension; the slab analysis (ICAPFE 1) reads its own deck and is not refused.
TEST_F(ReadIn, SlabDecksRefuseAMeshOrCapTheyCannotDivide) {
    struct Case {
        int icapfe;
        std::string cap, fe;
        int status;
    };
    const std::vector<Case> cases = {
        {2, "1 2 3 4 5 0", "0 0 0 2 3.0e7 0.3", kStatusInputInconsistent},
        {2, "1 2 3 4 5 0", "0 0 2 0 3.0e7 0.3", kStatusInputInconsistent},
        {2, "1 2 0 4 5 0", "0 0 2 2 3.0e7 0.3", kStatusInputInconsistent},
        {2, "1 2 3 4 5 0", "0 0 2 2 3.0e7 0.3", 0},
        {1, "1 2 3 4 5 0", "0 0 0 0 3.0e7 0.3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.icapfe) + " " + c.cap + " / " + c.fe);
        auto deck = space_deck(fresh_base_deck(), "-1 " + std::to_string(c.icapfe) +
                                                      " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
        deck.erase(deck.begin() + 5);
        deck.insert(deck.begin() + 5, {c.cap, c.fe});
        EXPECT_EQ(read(test::text_of(deck)), c.status);
    }
}

// The predefined-movement record follows the control record for PYMODE 3 and 4 only.
TEST_F(ReadIn, PredefinedMovementByMode) {
    for (const int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        auto deck = fresh_base_deck();
        deck[3] = "1 2 1 0 0 0 0 " + std::to_string(mode) + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
        const bool given = mode == 3 || mode == 4;
        if (given) deck.insert(deck.begin() + 4, "0.5 0.25");
        ASSERT_EQ(read(test::text_of(deck)), 0);
        EXPECT_EQ(CONTRL.PYMODE, mode);
        EXPECT_EQ(CONTRL.PYMOVE(1), given ? 0.5 : 1.0);
        EXPECT_EQ(CONTRL.PYMOVE(2), given ? 0.25 : 1.0);
        EXPECT_EQ(LCASES.NLCASE, 1);
    }
}

TEST_F(ReadIn, CurveFileAsTextAndPlaneLabels) {
    ASSERT_EQ(read(test::text_of(base_deck())), 0);
    EXPECT_EQ(channel_form(kChCurve), ChannelForm::Text);
    EXPECT_EQ(COLLBL.COLHD1(9).view(), "  BENDING ");
    EXPECT_EQ(LCASES.CLOAD(1, 1, 2), -1000.0);
    EXPECT_EQ(CONTRL.PYMOVE(1), 1.0);
    EXPECT_EQ(DLSETS.DLSDEP(1, 2), 10.0);
    EXPECT_EQ(SMSETS.NSMSET, 0);
}

TEST_F(ReadIn, CurveFileThatCannotBeOpened) {
    fs::create_directory(dir() / "run.curves");
    EXPECT_EQ(read(test::text_of(base_deck())), kStatusRunFile);
    const auto l = log();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "     A RUN FILE CANNOT BE OPENED:");
    EXPECT_EQ(l.back(), "     CHANNEL 28 : run.curves");
    EXPECT_EQ(LCASES.NLCASE, 0); // nothing after the control record was read
}

// The example deck of the front end reads without a warning.
TEST_F(ReadIn, ExampleDeck) {
    ASSERT_EQ(read(test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat")), 0);
    EXPECT_EQ(CONTRL.IANTYP, 2);
    EXPECT_EQ(LCASES.NLCASE, 2);
    EXPECT_EQ(LCOMBS.NCBCAS(1), 2);
    for (const auto& l : log())
        EXPECT_EQ(l.find("WARNING"), std::string::npos) << l;
}

// Every input error: its status and the warning that names file, line, section and item.
TEST_F(ReadIn, BadInputEndsTheRunWithAWarning) {
    struct Case {
        const char* what;
        int line;         // 1-based line of the base deck to replace (0: none)
        std::string text; // its replacement (may hold several lines)
        int cut;          // keep only this many lines (0: all)
        int status;
        int warn_line; // line named in the warning
        const char* section;
        const char* item;
    };
    const std::vector<Case> cases = {
        {"load cases over capacity", 8, "101 0 0 0 0", 0, kStatusInputCapacity, 8, "3, LOAD CASES",
         "NLCASE (LOAD CASES) = 101"},
        {"concentrated loads over capacity", 16, "101", 0, kStatusInputCapacity, 16,
         "3, LOAD CASES", "LOAD CASE 1, NCLOAD (CONCENTRATED LOADS) = 101"},
        {"incremental factors over capacity, first reading", 13, "0 1 1.0 0 0 0 0 0 0 0 101", 0,
         kStatusInputCapacity, 13, "3, LOAD CASES",
         "LOAD CASE 1, RECORD 5, LCNPSF (INCREMENTAL FACTORS) = 101"},
        {"incremental factors over capacity, second reading", 20, "101", 0, kStatusInputCapacity,
         20, "3, LOAD CASES", "LOAD CASE 1, LCNPSF (INCREMENTAL FACTORS) = 101"},
        {"distributed-load entries over capacity", 18, "200", 0, kStatusInputCapacity, 18,
         "3, LOAD CASES", "LOAD CASE 1, NDLENT (DISTRIBUTED-LOAD ENTRIES) = 200"},
        {"stiffness levels over capacity", 19, "101", 0, kStatusInputCapacity, 19, "3, LOAD CASES",
         "LOAD CASE 1, LCNSTL (FOUNDATION-STIFFNESS VALUES) = 101"},
        {"soil-movement entries over capacity", 21, "101", 0, kStatusInputCapacity, 21,
         "3, LOAD CASES", "LOAD CASE 1, NSMENT (SOIL-MOVEMENT ENTRIES) = 101"},
        {"combinations over capacity", 23, "101 0 0 0 0", 0, kStatusInputCapacity, 23,
         "4, LOAD COMBINATIONS", "NLCOMB (LOAD COMBINATIONS) = 101"},
        {"members over capacity, first reading", 27, "1 1 101", 0, kStatusInputCapacity, 27,
         "4, LOAD COMBINATIONS", "LOAD COMB. 1, RECORD 4, NCBCAS (MEMBER CASES) = 101"},
        {"members over capacity, second reading", 31, "101", 0, kStatusInputCapacity, 31,
         "4, LOAD COMBINATIONS", "LOAD COMB. 1, NCBCAS (MEMBER CASES) = 101"},
        {"sets over capacity", 34, "2501", 0, kStatusInputCapacity, 34,
         "5, SETS OF DISTRIBUTED LOAD", "NUMBER OF SETS = 2501"},
        {"set points over capacity", 35, "102", 0, kStatusInputCapacity, 35,
         "5, SETS OF DISTRIBUTED LOAD", "DIST. LOAD SET 1, NUMBER OF POINTS = 102"},
        {"soil-movement sets over capacity", 39, "2501", 0, kStatusInputCapacity, 39,
         "6, SETS OF SOIL MOVEMENT", "NUMBER OF SETS = 2501"},
        {"a negative count", 16, "-1", 0, kStatusInputInconsistent, 16, "3, LOAD CASES",
         "LOAD CASE 1, NCLOAD (CONCENTRATED LOADS) = -1"},
        {"an integer written as a real", 16, "1.0", 0, kStatusInputUnreadable, 16, "3, LOAD CASES",
         "LOAD CASE 1, NCLOAD (CONCENTRATED LOADS), VALUE 1"},
        {"a word in a real field", 17, "0 -1000 abc 0 0 0 0 0 0", 0, kStatusInputUnreadable, 17,
         "3, LOAD CASES", "LOAD CASE 1, CONCENTRATED LOAD 1, VALUE 3"},
        {"a word in the control record", 4, "1 2 1 0 0 0 0 0 0 0 0 0 x", 0, kStatusInputUnreadable,
         4, "1, CONTROL", "CONTROL RECORD, VALUE 13"},
        {"the file ends inside a record", 17, "0 -1000 0 0", 17, kStatusInputUnreadable, 17,
         "3, LOAD CASES", "LOAD CASE 1, CONCENTRATED LOAD 1, VALUE 5"},
        {"the file ends before a section", 0, "", 37, kStatusInputUnreadable, 37,
         "6, SETS OF SOIL MOVEMENT", "HEADER LINE"},
        {"the file ends before a count", 0, "", 38, kStatusInputUnreadable, 38,
         "6, SETS OF SOIL MOVEMENT", "NUMBER OF SETS, VALUE 1"},
        {"the file ends before a case name", 0, "", 10, kStatusInputUnreadable, 10, "3, LOAD CASES",
         "LOAD CASE 1, NAME (RECORD 3)"},
        {"the file ends after the first title line", 0, "", 1, kStatusInputUnreadable, 1, "TITLE",
         "TITLE LINE 2"},
        {"a model other than plane or space", 4, "1 4 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
         0, kStatusInputInconsistent, 4, "1, CONTROL", "IANTYP (MODEL) = 4"},
        {"no model", 4, "1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", 0,
         kStatusInputInconsistent, 4, "1, CONTROL", "IANTYP (MODEL) = 0"},
        {"a case kind other than 0 or 1", 12, "0 0 0 0 0 0 0 2", 0, kStatusInputInconsistent, 12,
         "3, LOAD CASES", "LOAD CASE 1, LCKIND (CASE KIND) = 2"},
        {"a member that is no load case", 32, "2 1.5", 0, kStatusInputInconsistent, 32,
         "4, LOAD COMBINATIONS", "LOAD COMB. 1, MEMBER 1, LOAD CASE = 2"},
        {"a member case 0", 32, "0 1.5", 0, kStatusInputInconsistent, 32, "4, LOAD COMBINATIONS",
         "LOAD COMB. 1, MEMBER 1, LOAD CASE = 0"},
        {"depths of a load set going up", 37, "-1 0", 0, kStatusInputInconsistent, 37,
         "5, SETS OF DISTRIBUTED LOAD", "DIST. LOAD SET 1, POINT 2, DEPTH"},
        {"depths of a movement set going up", 39, "1\n3\n0 0\n5 1\n4 2", 0,
         kStatusInputInconsistent, 43, "6, SETS OF SOIL MOVEMENT",
         "SOIL MOVE. SET 1, POINT 3, DEPTH"},
        // Load-increment factors that would run a million steps, halve without end or never
        // try the first step: named at record 2, once the case is known to be analysed.
        {"a smallest load-increment factor of 0", 10, "1e-5 1e-5 1 0", 0, kStatusInputInconsistent,
         10, "3, LOAD CASES", "LOAD CASE 1, RECORD 2, SMALLEST LOAD-INCREMENT FACTOR = 0"},
        {"a smallest load-increment factor below 1e-6", 10, "1e-5 1e-5 1e-6 5e-7", 0,
         kStatusInputInconsistent, 10, "3, LOAD CASES",
         "LOAD CASE 1, RECORD 2, SMALLEST LOAD-INCREMENT FACTOR = 5E-07"},
        {"a load-increment factor below the smallest", 10, "1e-5 1e-5 0.01 0.1", 0,
         kStatusInputInconsistent, 10, "3, LOAD CASES",
         "LOAD CASE 1, RECORD 2, LOAD-INCREMENT FACTOR = 0.01"},
        {"a load-increment factor of 0", 25, "1e-5 1e-5 0 0.01", 0, kStatusInputInconsistent, 25,
         "4, LOAD COMBINATIONS", "LOAD COMB. 1, RECORD 2, LOAD-INCREMENT FACTOR = 0"},
        {"a combination's smallest factor below 1e-6", 25, "1e-5 1e-5 1 -0.01", 0,
         kStatusInputInconsistent, 25, "4, LOAD COMBINATIONS",
         "LOAD COMB. 1, RECORD 2, SMALLEST LOAD-INCREMENT FACTOR = -0.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto deck = fresh_base_deck();
        if (c.line > 0) deck[static_cast<std::size_t>(c.line - 1)] = c.text;
        if (c.cut > 0) deck.resize(static_cast<std::size_t>(c.cut));
        EXPECT_EQ(read(test::text_of(deck)), c.status);
        test::expect_input_warning(log(), "input.dat", c.warn_line, c.section, c.item);
    }
}

// The entries of distributed load and soil movement are checked once the pile table exists;
// the warning names the line of the value at fault and, for an entry over several lines, the line
// where it began.
TEST_F(ReadIn, LoadEntriesAreCheckedAgainstThePilesOnceKnown) {
    const std::string entry = "1 1 1 4 1 1 0.5 2 0.75";
    const struct {
        const char* what;
        std::string record;
        std::vector<std::string> tail; // the last lines of the warning, after the file's name
    } cases[] = {
        {"an entry on one line",
         entry,
         {"     LINE    : 32", "     SECTION : 3, LOAD CASES",
          "     ITEM    : LOAD CASE 1, DISTRIBUTED-LOAD ENTRY 1, INI_PILE = 1, END_PILE = 4",
          "     THE PILES 1 TO 4 ARE NOT ALL IN THE PILE TABLE, WHICH HOLDS PILES 1 TO 3"}},
        {"an entry whose last pile stands on its second line",
         "1 1 1\n4 1 1 0.5 2 0.75",
         {"     LINE    : 33", "     SECTION : 3, LOAD CASES",
          "     ITEM    : LOAD CASE 1, DISTRIBUTED-LOAD ENTRY 1, INI_PILE = 1, END_PILE = 4",
          "     THE PILES 1 TO 4 ARE NOT ALL IN THE PILE TABLE, WHICH HOLDS PILES 1 TO 3",
          "     THIS RECORD BEGINS AT LINE 32"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string deck;
        ASSERT_EQ(read_edited("readin-space", {{entry, c.record}}, deck), 0);
        PILES.NPILE = 4;
        int status = 0;
        check_load_entries(status);
        EXPECT_EQ(status, 0);
        PILES.NPILE = 3;
        check_load_entries(status);
        EXPECT_EQ(status, kStatusInputInconsistent);
        const auto l = log();
        ASSERT_GE(l.size(), c.tail.size());
        EXPECT_EQ(std::vector<std::string>(l.end() - static_cast<long>(c.tail.size()), l.end()),
                  c.tail);
    }
}

// The last lines of the warning: the line it names and what it says was found. The end of the
// file is named at the last line the file holds, whether or not that line is ended; a token is
// quoted with its non-printable bytes escaped; a real beyond the range of a double, as written
// or once converted from feet to inches, is out of range (39), not of the wrong type.
TEST_F(ReadIn, WarningSaysWhatWasExpected) {
    struct Case {
        const char* what;
        int line;         // 1-based line of the base deck to replace (0: none)
        std::string text; // its replacement
        int cut;          // keep only this many lines (0: all; -1: none)
        bool final_newline;
        int status;
        int warn_line; // 0: the warning names no line
        std::string said;
    };
    const std::vector<Case> cases = {
        {"an integer written as a real", 16, "3.0", 0, true, kStatusInputUnreadable, 16,
         "EXPECTED AN INTEGER, FOUND \"3.0\""},
        {"the end of the file inside a record", 0, "", 16, true, kStatusInputUnreadable, 16,
         "THE FILE ENDS AT THIS LINE, BEFORE THIS VALUE"},
        {"the same without a final line end", 0, "", 16, false, kStatusInputUnreadable, 16,
         "THE FILE ENDS AT THIS LINE, BEFORE THIS VALUE"},
        {"the end of the file before a header", 0, "", 21, false, kStatusInputUnreadable, 21,
         "THE FILE ENDS AT THIS LINE, BEFORE THE HEADER LINE OF THIS SECTION"},
        {"the end of the file before a name", 0, "", 10, true, kStatusInputUnreadable, 10,
         "THE FILE ENDS AT THIS LINE, BEFORE THE LINE OF THIS ITEM"},
        {"an empty file", 0, "", -1, false, kStatusInputUnreadable, 0, "THE FILE IS EMPTY"},
        {"a NUL and a control byte in a token", 16, std::string("1\0\0011", 4), 0, true,
         kStatusInputUnreadable, 16, "EXPECTED AN INTEGER, FOUND \"1\\x00\\x011\""},
        {"bytes beyond plain text and a backslash", 17, "0 -1000 \xC3\xA9\\ 0 0 0 0 0 0", 0, true,
         kStatusInputUnreadable, 17, "EXPECTED A REAL NUMBER, FOUND \"\\xC3\\xA9\\x5C\""},
        {"a real beyond the range of a double", 17, "0 -1e999 0 0 0 0 0 0 0", 0, true,
         kStatusInputInconsistent, 17, "THE VALUE -1e999 IS BEYOND THE RANGE OF A REAL NUMBER"},
        {"a length that overflows in inches", 17, "0 -1000 0 0 0 0 1e308 0 0", 0, true,
         kStatusInputInconsistent, 17,
         "THE VALUE 1e308 IS BEYOND THE RANGE OF THE INPUT: OUTSIDE SI EVERY REAL OF THE FILE, A "
         "LENGTH OR NOT, MUST STAY A REAL NUMBER TIMES 12 (FEET TO INCHES)"},
        // A long value is quoted by its first 80 characters, marked as cut, and its length.
        {"a long value", 16, std::string(300000, '7') + "x", 0, true, kStatusInputUnreadable, 16,
         "EXPECTED AN INTEGER, FOUND \"" + std::string(80, '7') + "...\" (300001 CHARACTERS)"},
        {"a value of 80 characters, quoted whole", 16, std::string(79, '7') + "x", 0, true,
         kStatusInputUnreadable, 16,
         "EXPECTED AN INTEGER, FOUND \"" + std::string(79, '7') + "x\""},
        {"a long real beyond the range of a double", 17,
         "0 -1" + std::string(400, '0') + " 0 0 0 0 0 0 0", 0, true, kStatusInputInconsistent, 17,
         "THE VALUE -1" + std::string(78, '0') +
             "... (402 CHARACTERS) IS BEYOND THE RANGE OF A REAL NUMBER"},
        {"a long text without its closing quote", 16, "'" + std::string(5000, 'T'), 0, true,
         kStatusInputUnreadable, 16,
         "EXPECTED AN INTEGER, FOUND \"'" + std::string(79, 'T') + "...\" (5001 CHARACTERS)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto deck = fresh_base_deck();
        if (c.line > 0) deck[static_cast<std::size_t>(c.line - 1)] = c.text;
        if (c.cut != 0) deck.resize(static_cast<std::size_t>(c.cut < 0 ? 0 : c.cut));
        std::string text = test::text_of(deck);
        if (!c.final_newline && !text.empty()) text.pop_back();
        EXPECT_EQ(read(text), c.status);
        const auto l = log();
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l.back(), "     " + c.said);
        const bool named = std::find(l.begin(), l.end(),
                                     "     LINE    : " + std::to_string(c.warn_line)) != l.end();
        EXPECT_EQ(named, c.warn_line > 0);
    }

    // A value of a million characters: the warning quotes its first characters alone, on the
    // log and on the results report.
    auto huge = fresh_base_deck();
    huge[15] = std::string(1'000'000, '7') + "x";
    EXPECT_EQ(read(test::text_of(huge)), kStatusInputUnreadable);
    huge.clear();
    flush_channel(kChLog);
    flush_channel(kChResults);
    EXPECT_LT(file("run.log").size(), 4000u);
    EXPECT_LT(file("run.results").size(), 4000u);

    // The log holds text only, whatever bytes the file held.
    auto deck = fresh_base_deck();
    deck[15] = std::string("\x7f\x1b[2J", 5);
    EXPECT_EQ(read(test::text_of(deck)), kStatusInputUnreadable);
    flush_channel(kChLog);
    for (const char ch : file("run.log"))
        EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << static_cast<int>(ch);

    // In SI a length is not converted, and a number that underflows is the value it rounds to.
    deck = fresh_base_deck();
    deck[3] = "2 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    deck[16] = "0 -1000 0 0 0 0 1e308 1e-310 0";
    EXPECT_EQ(read(test::text_of(deck)), 0);
    EXPECT_EQ(LCASES.CLOAD(1, 1, 7), 1e308);
    EXPECT_GT(LCASES.CLOAD(1, 1, 8), 0.0);
}

// The levels, the incremental factors and the target data of a case are checked as the case is
// read, before any later section and any solution, naming the line and the value the file gives
// (not the ten default levels that a count of 0 stands for). 38 beyond the tables of the
// points, 39 for data that cannot drive them; a case that is not analysed is not checked.
TEST_F(ReadIn, AnalysisPointsAreCheckedWhereTheCaseIsRead) {
    // Record 4 (LCANOP second), record 5 (LCSKIP 8th, LCINCR 10th), LCNSTL and its values.
    const auto option = [](int iopt) { return "0 " + std::to_string(iopt) + " 0 0 0 0 0 0"; };
    const auto values = [](const std::vector<std::string>& v) {
        std::string t = std::to_string(v.size());
        for (const auto& x : v)
            t += "\n" + x;
        return t;
    };
    // One level, then mode, dof, six targets, tolerance, iterations, axial, single component.
    const auto targets = [&](const char* mode, const char* dof, const char* iter) {
        return values({"1", mode, dof, "0", "1", "0", "0", "0", "0", "1", iter, "1", "0"});
    };
    const std::string space = "1 3 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    const std::vector<std::string> half(26, "0.5");
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> lines; // deck line (1-based) and its text
        int status;
        int warn_line;
        const char* item;
    };
    // A case of target data in the space model (or the plane one): the mode, the degree of
    // freedom and the iterations as written.
    const auto target_case = [&](const char* what, const char* mode, const char* dof,
                                 const char* iter, int status, int warn_line, const char* item,
                                 bool plane = false) {
        Case c{what, {{12, option(11)}, {19, targets(mode, dof, iter)}}, status, warn_line, item};
        if (!plane) c.lines.insert(c.lines.begin(), {4, space});
        return c;
    };
    const std::vector<Case> cases = {
        target_case("target mode 2", "2", "2", "5", kStatusInputInconsistent, 21,
                    "LOAD CASE 1, FOUNDATION-STIFFNESS VALUE 2 (TARGET MODE) = 2"),
        target_case("target mode 0.5", "0.5", "2", "5", kStatusInputInconsistent, 21,
                    "LOAD CASE 1, FOUNDATION-STIFFNESS VALUE 2 (TARGET MODE) = 0.5"),
        target_case("dof 0", "1", "0", "5", kStatusInputInconsistent, 22,
                    "LOAD CASE 1, FOUNDATION-STIFFNESS VALUE 3 (DEGREE OF FREEDOM) = 0"),
        target_case("dof 7", "1", "7", "5", kStatusInputInconsistent, 22,
                    "LOAD CASE 1, FOUNDATION-STIFFNESS VALUE 3 (DEGREE OF FREEDOM) = 7"),
        target_case("dof 0 at total load", "0", "0", "5", kStatusInputInconsistent, 22,
                    "LOAD CASE 1, FOUNDATION-STIFFNESS VALUE 3 (DEGREE OF FREEDOM) = 0"),
        target_case("plane dof 4", "1", "4", "5", kStatusInputInconsistent, 22,
                    "LOAD CASE 1, FOUNDATION-STIFFNESS VALUE 3 (DEGREE OF FREEDOM) = 4", true),
        target_case("no iterations", "1", "2", "0", kStatusInputInconsistent, 30,
                    "LOAD CASE 1, FOUNDATION-STIFFNESS VALUE 11 (ITERATIONS) = 0"),
        {"levels without target data",
         {{12, option(11)}, {19, values(std::vector<std::string>(12, "0.5"))}},
         kStatusInputInconsistent,
         19,
         "LOAD CASE 1, LCNSTL (FOUNDATION-STIFFNESS VALUES) = 12"},
        {"no values: the count as written, not the default",
         {{12, option(11)}},
         kStatusInputInconsistent,
         19,
         "LOAD CASE 1, LCNSTL (FOUNDATION-STIFFNESS VALUES) = 0"},
        {"26 levels",
         {{12, option(3)}, {19, values(half)}},
         kStatusInputCapacity,
         19,
         "LOAD CASE 1, LCNSTL (FOUNDATION-STIFFNESS VALUES) = 26"},
        {"26 factors",
         {{13, "0 1 1.0 0 0 0 0 0 0 1 0"}, {20, values(half) + "\n0 0 0 0 0 0 0 0"}},
         kStatusInputCapacity,
         20,
         "LOAD CASE 1, LCNPSF (INCREMENTAL FACTORS) = 26"},
        {"estimation and incremental",
         {{12, option(3)}, {13, "0 1 1.0 0 0 0 0 0 0 1 0"}},
         kStatusInputInconsistent,
         13,
         "LOAD CASE 1, LCANOP = 3, LCINCR = 1"},
        {"a case not analysed", {{12, option(11)}, {13, "0 1 1.0 0 0 0 0 1 0 1 0"}}, 0, 0, ""},
        target_case("the iteration limit unused at total load", "0", "2", "0", 0, 0, "", true),
        {"25 levels",
         {{12, option(3)}, {19, values(std::vector<std::string>(25, "0.5"))}},
         0,
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto deck = fresh_base_deck();
        for (const auto& [line, text] : c.lines)
            deck[static_cast<std::size_t>(line - 1)] = text;
        EXPECT_EQ(read(test::text_of(deck)), c.status);
        if (c.status == 0) continue;
        test::expect_input_warning(log(), "input.dat", c.warn_line, "3, LOAD CASES", c.item);
        // Nothing after the case was read: the load combinations are untouched.
        EXPECT_EQ(LCOMBS.NLCOMB, 0);
    }
}

// A flag of a specified case other than 0 or 1 would echo and apply values never given.
TEST_F(ReadIn, SpecifiedFlagsAreZeroOrOne) {
    std::string deck = test::data_deck("readin-space");
    const std::string flags_line = "\n1 0 1 0 1 0\n";
    const auto at = deck.find(flags_line);
    ASSERT_NE(at, std::string::npos);
    deck.replace(at, flags_line.size(), "\n1 0 1 0 -1 0\n");
    EXPECT_EQ(read(deck), kStatusInputInconsistent);
    const auto l = log();
    bool named = false;
    for (const auto& s : l)
        named = named || s == "     ITEM    : LOAD CASE 2, SPCFLG(5) = -1";
    EXPECT_TRUE(named);
}

// A deck with an error never ends in "ANALYSIS COMPLETED", nor with a status other than its own.
TEST_F(ReadIn, ARunOfABadDeckEndsWithTheInputStatus) {
    auto deck = base_deck();
    deck.resize(30);
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", test::text_of(deck));
    EXPECT_EQ(run_entry(1), kStatusInputUnreadable);
    const std::string l = file("run.log");
    EXPECT_EQ(l.find("ANALYSIS COMPLETED"), std::string::npos);
    EXPECT_NE(l.find("    THE INPUT DATA FILE CANNOT BE READ"), std::string::npos);
    EXPECT_NE(file("run.results").find("**** WARNING ****"), std::string::npos);
}

} // namespace
} // namespace pc
