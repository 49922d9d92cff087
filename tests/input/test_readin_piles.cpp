// The input reader, sections 7 to 22: the complete example decks, what each section stores,
// and every count, value and reference that ends the run on bad input.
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
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// A plane deck in which every optional section of 7 to 22 is present, one record per line.
std::vector<std::string> plane_deck() {
    // One element holds one line without its end, so line n of the deck is element n - 1. The
    // refusal tests below edit the deck by these numbers, and a line added to or taken from the
    // deck file moves every edit and warning line after it.
    return test::lines_of(test::data_deck("readin-plane-sections"));
}

// The base fixture gives read(), which returns the reader's status, log(), which gives the lines
// written, and dir(), where the input file lies. The blocks are globals and outlive a read, so a
// test that reads more than once has to choose between a reset and read_again().
class ReadInPiles : public test::ReadInFixture {
  protected:
    // Reads again in the same process, without the reset of a new run.
    int read_again(const std::string& deck) {
        // Only the channels are closed here. The blocks keep what the last deck stored, so
        // anything empty after this read was emptied by the reader and not by the test.
        close_all_channels();
        return read(deck);
    }
    // Gives the section headers in the order the reader met them, with the prefix and the trailing
    // blanks cut off.
    std::vector<std::string> reading_lines() {
        std::vector<std::string> r;
        // The prefix is 13 characters long, so a header starts at index 13. With its last
        // non-blank at index e its length is e - 13 + 1 = e - 12: for "     READING ABC  " that is
        // 15 - 12 = 3.
        for (const auto& l : log())
            if (l.rfind("     READING ", 0) == 0)
                r.push_back(l.substr(13, l.find_last_not_of(' ') - 12));
        return r;
    }
};

// The example decks read every section they hold, and a run of each ends at the input echo
// with the pile count set.
TEST_F(ReadInPiles, CompleteExampleDecks) {
    // The headers are compared whole and in order, so rewording a title line in an example deck
    // means changing it here too. npile is what the run leaves in PILES, not something the read
    // stores.
    struct Case {
        const char* deck;
        int npile;
        std::vector<std::string> sections; // headers after the six first sections
    };
    // The two decks differ in the sections they hold: only the plane one lists p-y curves to
    // print, and only the space one has torque curves, a user load-settlement curve, reduction
    // factors and a soil movement.
    const std::vector<Case> cases = {
        {"plane-group",
         3,
         {"PILE TABLE (TABLE D): THREE ROWS OF TWO PIPE PILES, OUTER ROWS BATTERED 1H:4V",
          "PILE PROPERTIES (TABLE E): DRIVEN PIPE PILE, 60 FT, ONE SECTION",
          "CROSS SECTIONS: 16 IN X 0.5 IN STEEL PIPE, ELASTIC",
          "SOIL LAYERS (TABLE F): SOFT CLAY OVER MEDIUM DENSE SAND",
          "GENERATED P-Y CURVES TO PRINT",
          "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES",
          "MOMENT-CURVATURE SETS (TABLE J)",
          "MOMENT-CURVATURE CURVES OF THE NONLINEAR CROSS SECTIONS",
          "KEY POINTS OF THE MOMENT-CURVATURE CURVES", "CURVE EXPORT"}},
        {"space-group",
         4,
         {"PILE TABLE (TABLE D): 2 X 2 VERTICAL PILES AT 3.0 M, FIXED HEADS",
          "PILE PROPERTIES (TABLE E): BORED PILE, 20 M, ONE SECTION",
          "CROSS SECTIONS: 900 MM REINFORCED CONCRETE, ELASTIC",
          "SOIL LAYERS (TABLE F): SOFT CLAY OVER DENSE SAND",
          "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES",
          "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES",
          "USER LOAD-SETTLEMENT CURVES (TABLE H): STATIC LOAD TEST OF PILE 1",
          "MOMENT-CURVATURE SETS (TABLE J)",
          "MOMENT-CURVATURE CURVES OF THE NONLINEAR CROSS SECTIONS",
          "KEY POINTS OF THE MOMENT-CURVATURE CURVES",
          "REDUCTION FACTORS ALONG DEPTH (TABLE J1): TRAILING ROW",
          "SOIL MOVEMENT (TABLE J2): LATERAL SPREADING OF THE SOFT CLAY ALONG Y", "CURVE EXPORT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        // Both steps are needed before each deck: without the reset the tables of the plane group
        // would still be there when the space group is read, and the log of the first read would
        // still be open.
        reset_blocks();
        close_all_channels();
        const std::string deck = test::data_deck(c.deck);
        // The deck of the test data and the one in the examples directory must be the same text.
        // An edit to one alone fails here, before anything is read.
        EXPECT_EQ(deck,
                  test::read_file(fs::path(PILECAP_EXAMPLES) / (std::string(c.deck) + ".dat")));
        ASSERT_EQ(read(deck), 0);
        const auto r = reading_lines();
        // Seven READING lines come before the listed ones. The size is asserted and not merely
        // expected because r.begin() + 7 in the next check would lie past the end of a shorter
        // list.
        ASSERT_EQ(r.size(), 7 + c.sections.size());
        EXPECT_EQ(std::vector<std::string>(r.begin() + 7, r.end()), c.sections);
        // A status of 0 alone would not show a warning that lets the run go on, so the log is
        // searched as well.
        for (const auto& l : log())
            EXPECT_EQ(l.find("WARNING"), std::string::npos) << l;

        // The channels of the direct read are closed before the whole run starts from its names
        // file. NPILE can be checked only after that run: the reader by itself leaves it at 0, as
        // WhatEachSectionStores confirms.
        close_all_channels();
        test::write_names_file(test::default_run_names());
        EXPECT_EQ(run_entry(1), kStatusOk);
        EXPECT_EQ(PILES.NPILE, c.npile);
    }
}

// One read fills every block checked here. Indices start at 1, as in the input. In several tables
// index 0 is not an unused slot but holds a count or a value of the whole curve, so a loop over
// curves or points must start at 1.
TEST_F(ReadInPiles, WhatEachSectionStores) {
    ASSERT_EQ(read(test::text_of(plane_deck())), 0);
    const auto& t = TABLED;
    EXPECT_EQ(t.NPILE2D, 2);
    // In the order of the record: connection, like piles, pile property, p-y set, load-settlement
    // curve, reduction-factor set, generated load-settlement curve. A 0 in a reference means that
    // none is given. The C array starts at 0, hence row2[k - 1] for column k.
    const int row2[] = {3, 2, 1, 0, 0, 1, 1};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(t.TDI2D(2, k), row2[k - 1]) << k;
    EXPECT_EQ(t.TDR2D(2, 1), 1e9);
    EXPECT_EQ(t.TDR2D(2, 4), 1.5);
    // Column 1 is the head's X and column 3 the slope. The slope is still in degrees as written,
    // 10 for row 2.
    EXPECT_EQ(t.TDX2D(2, 3), 10.0);
    EXPECT_EQ(t.TDX2D(1, 2), -3.0);
    EXPECT_EQ(PILES.NPILE, 0); // set by the conversion

    const auto& e = TABLEE;
    EXPECT_EQ(e.NPPROP, 1);
    EXPECT_EQ(e.TENSEC(1), 2);
    EXPECT_EQ(e.TENINC(1), 50);
    // Lengths are stored as written, in feet: the pile is 40 long in 50 increments, so one segment
    // is 0.8. Section 2 runs from 20 to 40 and so ends exactly at the pile's length, which may be
    // longer than the last section but not shorter.
    EXPECT_EQ(e.TELEN(1), 40.0);
    EXPECT_EQ(e.TETYPE(1), 1);
    EXPECT_EQ(e.TEFROM(1, 2), 20.0);
    EXPECT_EQ(e.TETO(1, 2), 40.0);
    EXPECT_EQ(e.TEXSEC(1, 2), 2);

    const auto& s = XSECT;
    EXPECT_EQ(s.NSECT, 2);
    EXPECT_EQ(s.XSNAME(1).str(), "PIPE ONE");
    EXPECT_EQ(s.IXSHAP(1), 1);
    EXPECT_EQ(s.IXSAIF(1), 12);
    EXPECT_EQ(s.XSPROP(1, 37), 0.5);
    EXPECT_EQ(s.IXSEQD(1), 1);
    EXPECT_EQ(s.XSAISN(1).str(), "NONE");
    EXPECT_EQ(s.XSNAME(2).str(), "RC 24 IN");
    // Section 2 is the nonlinear one. Its properties go to XSNLD, while the few it shares with the
    // elastic kind go to XSPROP, which CrossSectionColumns checks column by column.
    EXPECT_EQ(s.NLTYPE(2), 1);
    EXPECT_EQ(s.XSNLD(2, 10), 10.0);
    EXPECT_EQ(s.XSNLD(2, 12), 4000.0);
    EXPECT_EQ(s.XSNLD(2, 18), 1.0);
    EXPECT_EQ(s.XSNLD(2, 25), 60000.0);

    const auto& f = TABLEF;
    EXPECT_EQ(f.NLAYIN, 2);
    EXPECT_EQ(f.LYISOL(2), 4);
    EXPECT_EQ(f.LYTOP(2), 10.0);
    EXPECT_EQ(f.LYBOT(2), 60.0);
    EXPECT_EQ(f.LYNVAL(2), 9);
    // The indices are the layer, the record of that layer (at most 2) and the value in the record
    // (at most 10). So 700 is the second value of the second record of layer 1, and 34 the third
    // value of the first record of layer 2.
    EXPECT_EQ(f.LYPROP(1, 2, 2), 700.0);
    EXPECT_EQ(f.LYPROP(2, 1, 3), 34.0);

    EXPECT_EQ(PYPRNT.NPYPRT, 1);
    EXPECT_EQ(PYPRNT.KPYPIL(1), 1);
    EXPECT_EQ(PYPRNT.PYPDEP(1), 5.0);
    // PYPNY gives how many deflections of PYPYV belong to the curve; the second index of PYPYV
    // counts them from 1.
    EXPECT_EQ(PYPRNT.PYPNY(1), 2);
    EXPECT_EQ(PYPRNT.PYPYV(1, 2), 0.5);

    // p first, then y.
    const auto& g = TABLEG;
    EXPECT_EQ(g.NPYSET, 1);
    // Index 0 of PYINNC holds the number of curves of the set, and index c the number of points of
    // curve c. In PYINP point 0 holds the depth of the curve, here 30 for curve 2, and its points
    // follow from 1.
    EXPECT_EQ(g.PYINNC(1, 0), 2);
    EXPECT_EQ(g.PYINP(1, 2, 0), 30.0);
    EXPECT_EQ(g.PYINNC(1, 2), 2);
    EXPECT_EQ(g.PYINP(1, 2, 2), 500.0);
    EXPECT_EQ(g.PYINY(1, 2, 2), 1.0);

    // The generated curve 1 takes pile 2 as its representative. A pile row refers to the number of
    // the generated curve, not to the number of this pile.
    EXPECT_EQ(REPPIL.NLSGN, 1);
    EXPECT_EQ(REPPIL.LSGPIL(1), 2);
    // Load first, then displacement; torque first, then rotation.
    EXPECT_EQ(TABLEH.LSINNP(1), 2);
    EXPECT_EQ(TABLEH.LSINL(1, 2), 100000.0);
    EXPECT_EQ(TABLEH.LSIND(1, 2), 0.5);
    EXPECT_EQ(TABLEI.TRINT(1, 2), 1e6);
    EXPECT_EQ(TABLEI.TRINR(1, 2), 0.01);

    // The second of the two integers before the points is the point count.
    const auto& j = TABLEJ;
    EXPECT_EQ(j.NMCSET, 1);
    // Laid out like the p-y sets: index 0 counts the curves, index c the points of curve c. The
    // record before the points reads "9 3", and the 3 is what must be stored.
    EXPECT_EQ(j.MCINNC(1, 0), 1);
    EXPECT_EQ(j.MCINNC(1, 1), 3);
    // Points 2 and 3 both have the moment 5e6, so the moment cannot tell them apart. The curvature
    // can: 0.002 for the third point against 0.0002 for the second.
    EXPECT_EQ(j.MCINM(1, 1, 3), 5e6);
    EXPECT_EQ(j.MCINC(1, 1, 3), 0.002);

    const auto& m = MCSECT;
    // There is one entry for each cross section, the elastic ones included. Section 1 is elastic
    // and has an entry with 0 curves; section 2 has one curve of three points.
    EXPECT_EQ(m.NMCGZ, 2);
    EXPECT_EQ(m.MGZNC(1, 0), 0);
    EXPECT_EQ(m.MGZNC(2, 0), 1);
    EXPECT_EQ(m.MGZNC(2, 1), 3);
    EXPECT_EQ(m.MGZC(2, 1, 3), 0.001);
    EXPECT_EQ(m.MGYNC(2, 0), 0);
    // The key point is stored as an index into the points of its curve and not as a moment or
    // curvature. It is 2 of 3 here, and the reader refuses 4.
    EXPECT_EQ(MCKEYP.MKZIX(2, 1), 2);
    EXPECT_EQ(MCKEYP.MKZNC(2, 1), 3);
    EXPECT_EQ(MCKEYP.MKZM(2, 1, 3), 5e6);

    EXPECT_EQ(RFDEPTH.NRFSET, 1);
    // The second column is the number of points of the set, so RFDEP and RFP are filled for points
    // 1 and 2 only.
    EXPECT_EQ(RFDEPTH.KRFSET(1, 1), 1);
    EXPECT_EQ(RFDEPTH.KRFSET(1, 2), 2);
    EXPECT_EQ(RFDEPTH.RFDEP(1, 2), 20.0);
    EXPECT_EQ(RFDEPTH.RFP(1, 1), 0.8);

    // The movements are copied twice: the input values and those of the case at full load.
    const auto& v = SOILMOV;
    EXPECT_EQ(v.NSMOV, 2);
    EXPECT_EQ(v.SMDEP(2), 10.0);
    EXPECT_EQ(v.SMOVY(1), 1.0);
    EXPECT_EQ(v.SMOVYIN(1), 1.0);
    EXPECT_EQ(v.SMOVY0(1), 1.0);
    EXPECT_EQ(v.SMOVZIN(1), 0.5);
    EXPECT_EQ(v.SMOVZ0(1), 0.5);

    // With both lists the first keeps its own count.
    const auto& x = CRVEXP;
    EXPECT_EQ(x.NSEGEX, 10);
    EXPECT_EQ(x.NYEXP, 2);
    EXPECT_EQ(x.YEXP(2), 1.0);
    EXPECT_EQ(x.NYEXP2, 1);
    EXPECT_EQ(x.YEXP2(1), 0.5);

    // NPILE counts the rows of the plane table and not the piles they stand for: row 2 alone has
    // two like piles, yet two rows give 2.
    CONVIN();
    EXPECT_EQ(PILES.NPILE, 2);
}

// An elastic cross section copies its top columns to the bottom unless it is tapered; a
// nonlinear one fills only its nine property columns and their bottoms. The tables of the
// sections read start empty.
TEST_F(ReadInPiles, CrossSectionColumns) {
    // Two traces are planted where this deck writes nothing: a column that a nonlinear section
    // leaves alone, and the nonlinear table of an elastic section. No reset follows, so they
    // vanish only if the reader empties the tables itself.
    XSECT.XSPROP(2, 5) = 99.0; // left from an earlier file
    XSECT.XSNLD(1, 3) = 99.0;
    ASSERT_EQ(read(test::text_of(plane_deck())), 0);
    // This is a reference to the global block, not a copy. It stays good through the reset and the
    // second read below, and the checks after them see the new values.
    const auto& s = XSECT;
    // Columns 1 to 18 are values at the top and 19 to 36 the same values at the bottom, so column
    // 1 pairs with 19 and column 18 with 36. The second check is needed because two columns left
    // at 0 would also be equal.
    for (int k = 1; k <= 18; ++k) {
        EXPECT_EQ(s.XSPROP(1, k + 18), s.XSPROP(1, k)) << k;
        EXPECT_NE(s.XSPROP(1, k), 0.0) << k;
    }
    // These pairs lie outside the two blocks of 18 and stand side by side instead: 38 with 39, 40
    // with 41, 42 with 43.
    for (const int k : {38, 40, 42}) {
        EXPECT_EQ(s.XSPROP(1, k + 1), s.XSPROP(1, k)) << k;
        EXPECT_NE(s.XSPROP(1, k), 0.0) << k;
    }
    // The first of the two planted values: section 1 is elastic and gives nothing for XSNLD, so
    // its row must have been emptied.
    EXPECT_EQ(s.XSNLD(1, 3), 0.0);

    // The three arrays run in step: given[m] must appear in column top[m] and again in bottom[m].
    // The bottom is 18 further on, as in 10 and 28, but for the last pair, 38 and 39.
    const int top[] = {1, 10, 11, 12, 14, 15, 16, 17, 38};
    const int bottom[] = {19, 28, 29, 30, 32, 33, 34, 35, 39};
    const double given[] = {24, 450, 16000, 16500, 1e10, 5e6, 3e5, 3.6e6, 75};
    // There are 44 flags so that a column number from 1 to 43 can index them directly; element 0
    // is not used.
    std::vector<bool> filled(44, false);
    for (int m = 0; m < 9; ++m) {
        EXPECT_EQ(s.XSPROP(2, top[m]), given[m]) << top[m];
        EXPECT_EQ(s.XSPROP(2, bottom[m]), given[m]) << bottom[m];
        filled[static_cast<std::size_t>(top[m])] = filled[static_cast<std::size_t>(bottom[m])] =
            true;
    }
    // Nine tops and nine bottoms leave 25 of the 43 columns, and each must be 0. Column 5 is one
    // of them and held 99 before the read.
    for (int k = 1; k <= 43; ++k)
        if (!filled[static_cast<std::size_t>(k)]) {
            EXPECT_EQ(s.XSPROP(2, k), 0.0) << k;
        }

    // The tapered section of the space deck reads its bottom values in two more records.
    reset_blocks();
    close_all_channels();
    ASSERT_EQ(read(test::data_deck("readin-nonlinear")), 0);
    EXPECT_EQ(s.IXSTAP(1), 1);
    // A tapered section must keep the bottom values it was given: column 19 is 1000, where a copy
    // of the top would make it 1200. The same holds for the pair 38 and 39.
    EXPECT_EQ(s.XSPROP(1, 1), 1200.0);
    EXPECT_EQ(s.XSPROP(1, 19), 1000.0);
    EXPECT_EQ(s.XSPROP(1, 28), 785398.0);
    EXPECT_EQ(s.XSPROP(1, 35), 30.0e6);
    EXPECT_EQ(s.XSPROP(1, 38), 3769.9);
    EXPECT_EQ(s.XSPROP(1, 39), 3141.6);
    EXPECT_EQ(s.XSPROP(1, 41), 2500.0);
    EXPECT_EQ(s.XSPROP(1, 43), 1500.0);
    EXPECT_EQ(s.XSAISN(1).str(), "NONE");
    // The nonlinear section after it: rebars, strands, the discarded list and the last record.
    EXPECT_EQ(s.XSNAME(2).str(), "RC 1000 MM, TWO BARS, ONE STRAND");
    EXPECT_EQ(s.NLTYPE(2), 3);
    EXPECT_EQ(s.IRBLAY(2), 2);
    EXPECT_EQ(s.NREBAR(2), 2);
    EXPECT_EQ(s.ICONF(2), 1);
    EXPECT_EQ(s.ITRTYP(2), 1);
    EXPECT_EQ(s.NTRBAR(2), 10);
    EXPECT_EQ(s.NLEGZ(2), 2);
    // The first index is the cross section and the second the bar, so this is the area of bar 2 of
    // section 2. The strand arrays below are laid out alike.
    EXPECT_EQ(s.RBAREA(2, 2), 491.0);
    EXPECT_EQ(s.RBCOOR(2, 1, 2), -300.0);
    EXPECT_EQ(s.RBDIAM(2, 2), 25.0);
    EXPECT_EQ(s.ISTLAY(2), 2);
    EXPECT_EQ(s.NSTRND(2), 1);
    EXPECT_EQ(s.STAREA(2, 1), 140.0);
    EXPECT_EQ(s.STDIAM(2, 1), 15.2);
    EXPECT_EQ(s.XSNLD(2, 30), 150.0);
    EXPECT_EQ(s.ISHARD(2), 1);
    EXPECT_EQ(s.XSNLD(2, 34), 0.01);
    EXPECT_EQ(s.XSNLD(2, 36), 1.5);
    EXPECT_EQ(s.XSNLD(2, 38), 195.0e6);
    EXPECT_EQ(s.NLKEYP(2), 1);
    // The soil layers follow the cross sections in the deck. Finding their values in place shows
    // that the reader took exactly as many records for the tapered and the nonlinear section as
    // they have; one too many or too few would shift everything after them.
    EXPECT_EQ(TABLEF.LYNVAL(1), 4);
    EXPECT_EQ(TABLEF.LYPROP(1, 2, 4), 34000.0);
}

// Non-symmetric sections (INSYM 1) carry one more real per curve in section 18 and a real and
// a second key point per curve in section 19; the space model reads a y part for each entry.
TEST_F(ReadInPiles, SectionCurvesNonSymmetricAndSpace) {
    ASSERT_EQ(read(test::data_deck("readin-nonlinear")), 0);
    const auto& m = MCSECT;
    EXPECT_EQ(m.NMCGZ, 2);
    EXPECT_EQ(m.MGZNC(1, 0), 0);
    EXPECT_EQ(m.MGYNC(1, 0), 0);
    // Index 0 counts the curves, two about z here. MGZAX holds the axial load of each curve, 5000
    // for the second.
    EXPECT_EQ(m.MGZNC(2, 0), 2);
    EXPECT_EQ(m.MGZAX(2, 2), 5000.0);
    // Point 0 of the moments holds the extra real of a non-symmetric curve. It is not a point:
    // curve 1 has three points from index 1 on, and the first of them happens to carry the same
    // -3000.
    EXPECT_EQ(m.MGZM(2, 1, 0), -3000.0);
    EXPECT_EQ(m.MGZM(2, 2, 0), -3500.0);
    EXPECT_EQ(m.MGZNC(2, 1), 3);
    EXPECT_EQ(m.MGZM(2, 1, 1), -3000.0);
    EXPECT_EQ(m.MGZC(2, 1, 3), 0.003);
    EXPECT_EQ(m.MGZNC(2, 2), 2);
    // The y part has counts of its own and need not match the z part: one curve about y against
    // two about z. Its curve has two points, the second at a moment of 2900.
    EXPECT_EQ(m.MGYNC(2, 0), 1);
    EXPECT_EQ(m.MGYM(2, 1, 0), -2900.0);
    EXPECT_EQ(m.MGYNC(2, 1), 2);
    EXPECT_EQ(m.MGYM(2, 1, 2), 2900.0);

    const auto& k = MCKEYP;
    EXPECT_EQ(k.NMCKZ, 2);
    EXPECT_EQ(k.MKZNC(2, 0), 2);
    // As in the curve tables, point 0 holds the extra real, here -2000, and the points themselves
    // start at 1.
    EXPECT_EQ(k.MKZM(2, 1, 0), -2000.0);
    // MKZIX is the first key point of a curve and MKZIX2 the second one that only a non-symmetric
    // section gives. Both are indices of points: on curve 2 they are 1 and 2, the latter being the
    // last of its two points.
    EXPECT_EQ(k.MKZIX(2, 1), 2);
    EXPECT_EQ(k.MKZIX2(2, 1), 3);
    EXPECT_EQ(k.MKZIX(2, 2), 1);
    EXPECT_EQ(k.MKZIX2(2, 2), 2);
    EXPECT_EQ(k.MKZNC(2, 2), 2);
    EXPECT_EQ(k.MKZC(2, 2, 2), 0.004);
    EXPECT_EQ(k.MKYNC(2, 0), 1);
    EXPECT_EQ(k.MKYM(2, 1, 0), -2800.0);
    EXPECT_EQ(k.MKYIX(2, 1), 1);
    EXPECT_EQ(k.MKYIX2(2, 1), 2);
    EXPECT_EQ(k.MKYM(2, 1, 2), 2900.0);
    EXPECT_EQ(REPPIL.NTRGN, 1);
    EXPECT_EQ(REPPIL.TRGPIL(1), 1);

    // The plane model has no y part: its counts are 0 whatever the tables held.
    reset_blocks();
    close_all_channels();
    // The counts are planted after the reset, which would otherwise wipe them. A plane deck holds
    // no record that could overwrite them, so the reader has to write the zeros itself; a 7 left
    // here would announce curves that were never read.
    MCSECT.MGYNC(2, 0) = 7;
    MCKEYP.MKYNC(2, 0) = 7;
    ASSERT_EQ(read(test::text_of(plane_deck())), 0);
    EXPECT_EQ(MCSECT.MGYNC(2, 0), 0);
    EXPECT_EQ(MCKEYP.MKYNC(2, 0), 0);
}

// Without its section the soil-movement profile is empty, also after a file that had one.
TEST_F(ReadInPiles, NoSoilMovementWithoutItsSection) {
    ASSERT_EQ(read(test::data_deck("space-group")), 0);
    // This must hold first. Were the profile empty already, the check after the second deck would
    // pass without showing anything.
    EXPECT_EQ(SOILMOV.NSMOV, 3);
    // The deck with the section comes first and the one without it second, with the blocks kept in
    // between: in the other order a profile that stays behind would go unnoticed.
    ASSERT_EQ(read_again(test::data_deck("plane-group")), 0);
    EXPECT_EQ(SOILMOV.NSMOV, 0);

    // Two whole runs in one process.
    close_all_channels();
    // The names file is written once and serves both runs; only input.dat changes. Nothing is
    // reset or closed between the two calls, so it is run_entry that must start from empty tables.
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", test::data_deck("space-group"));
    EXPECT_EQ(run_entry(1), kStatusOk);
    EXPECT_EQ(SOILMOV.NSMOV, 3);
    EXPECT_EQ(SOILMOV.SMOVYIN(1), 0.10);
    test::write_file(dir() / "input.dat", test::data_deck("plane-group"));
    EXPECT_EQ(run_entry(1), kStatusOk);
    EXPECT_EQ(SOILMOV.NSMOV, 0);
    EXPECT_EQ(SOILMOV.SMOVYIN(1), 0.0);
}

// One case per count, value and reference that the reader refuses: its status and the warning
// naming file, line, section and item.
TEST_F(ReadInPiles, BadPileAndSoilInput) {
    struct Edit {
        int line;  // 1-based line of the plane deck
        int count; // lines replaced
        std::string text;
    };
    struct Case {
        const char* what;
        std::vector<Edit> edits; // applied from the last line up
        int status;
        int warn_line;
        const char* section;
        const char* item;
    };
    // cap is for a number beyond what a table can hold, bad for one that fits but cannot be used.
    // The same item can give either: 21 sections of a property is cap, 0 sections is bad.
    const int cap = kStatusInputCapacity;
    const int bad = kStatusInputInconsistent;
    const char* s7 = "7, PILE TABLE";
    const char* s8 = "8, PILE PROPERTIES";
    const char* s9 = "9, CROSS SECTIONS";
    const char* s10 = "10, SOIL LAYERS";
    const char* s11 = "11, P-Y CURVES TO PRINT";
    const char* s12 = "12, INPUT P-Y CURVES";
    const char* s13 = "13, REPRESENTATIVE PILES OF LOAD-SETTLEMENT CURVES";
    const char* s17 = "17, MOMENT-CURVATURE SETS";
    const char* s18 = "18, MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS";
    const char* s19 = "19, KEY-POINT CURVES OF THE CROSS SECTIONS";
    const char* s20 = "20, REDUCTION FACTORS ALONG DEPTH";
    const std::string nl_keys = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1"; // section 2 uses key points
    // Three limits come from more than one number. The 150 moment-curvature sets fit alone, but
    // the set of the nonlinear section makes 151. Rows of 2000 and 501 like piles each fit, but
    // together make 2501. A head 9000 ft down needs 11250 points even at the full segment of 0.8
    // ft, over the 10000 allowed.
    const std::vector<Case> cases = {
        // Counts over their tables.
        {"piles", {{29, 1, "2501"}}, cap, 29, s7, "NPILE2D (PILE ROWS) = 2501"},
        {"pile properties", {{37, 1, "51"}}, cap, 37, s8, "NPPROP (PILE PROPERTIES) = 51"},
        {"sections of a property",
         {{38, 1, "1 21"}},
         cap,
         38,
         s8,
         "PILE PROPERTY 1, TENSEC (SECTIONS) = 21"},
        {"a property without sections",
         {{38, 1, "1 0"}},
         bad,
         38,
         s8,
         "PILE PROPERTY 1, TENSEC (SECTIONS) = 0"},
        {"increments of a property",
         {{39, 1, "101 40.0 1"}},
         cap,
         39,
         s8,
         "PILE PROPERTY 1, TENINC (INCREMENTS) = 101"},
        {"no increments",
         {{39, 1, "0 40.0 1"}},
         bad,
         39,
         s8,
         "PILE PROPERTY 1, TENINC (INCREMENTS) = 0"},
        // The pile length and the sections along it, as written (feet).
        {"a pile length of 0",
         {{39, 1, "50 0 1"}},
         bad,
         39,
         s8,
         "PILE PROPERTY 1, TELEN (LENGTH) = 0"},
        {"a negative pile length",
         {{39, 1, "50 -40 1"}},
         bad,
         39,
         s8,
         "PILE PROPERTY 1, TELEN (LENGTH) = -40"},
        {"a pile shorter than its last section",
         {{39, 1, "50 30 1"}},
         bad,
         39,
         s8,
         "PILE PROPERTY 1, TELEN (LENGTH) = 30"},
        {"a length beyond the reals once in inches",
         {{39, 1, "50 1e308 1"}},
         bad,
         39,
         s8,
         "PILE PROPERTY 1, RECORD 2, VALUE 2"},
        {"a length beyond the reals as written",
         {{39, 1, "50 1e400 1"}},
         bad,
         39,
         s8,
         "PILE PROPERTY 1, RECORD 2, VALUE 2"},
        {"a section upside down",
         {{41, 1, "60 0 2"}},
         bad,
         41,
         s8,
         "PILE PROPERTY 1, SECTION 2, FROM 60 TO 0"},
        {"a section of no height",
         {{41, 1, "20 20 2"}},
         bad,
         41,
         s8,
         "PILE PROPERTY 1, SECTION 2, FROM 20 TO 20"},
        {"a section that starts inside the one above",
         {{41, 1, "10 40 2"}},
         bad,
         41,
         s8,
         "PILE PROPERTY 1, SECTION 2, FROM 10"},
        {"sections out of order",
         {{40, 2, "20 40 1\n0 20 2"}},
         bad,
         41,
         s8,
         "PILE PROPERTY 1, SECTION 2, FROM 0"},
        {"cap increments",
         {{4, 1, "1 2 2 0 1 1 1 0 1 0 0 1 0 0 0 0 0 0 0 0 1 1 1 0"}, {6, 1, "0 0 0 0 0 0\n1 101"}},
         cap,
         7,
         "2, PILE CAP",
         "NCAPIN (CAP INCREMENTS) = 101"},
        {"no cap increments",
         {{4, 1, "1 2 2 0 1 1 1 0 1 0 0 1 0 0 0 0 0 0 0 0 1 1 1 0"}, {6, 1, "0 0 0 0 0 0\n1 0"}},
         bad,
         7,
         "2, PILE CAP",
         "NCAPIN (CAP INCREMENTS) = 0"},
        {"cross sections", {{43, 1, "101"}}, cap, 43, s9, "NSECT (CROSS SECTIONS) = 101"},
        {"rebars",
         {{56, 1, "0 0 0 0 101 0.79 1 3 29e6 60000 0"}},
         cap,
         56,
         s9,
         "CROSS SECTION 2, NREBAR (REBARS) = 101"},
        {"strands",
         {{58, 1, "0 0 0 0 101 0 0 0 0 0"}},
         cap,
         58,
         s9,
         "CROSS SECTION 2, NSTRND (STRANDS) = 101"},
        {"soil layers", {{62, 1, "21"}}, cap, 62, s10, "NLAYIN (SOIL LAYERS) = 21"},
        {"records of a layer",
         {{65, 1, "3 10"}},
         cap,
         65,
         s10,
         "SOIL LAYER 1, LYNREC (PROPERTY RECORDS) = 3"},
        {"values of a layer record",
         {{65, 1, "2 11"}},
         cap,
         65,
         s10,
         "SOIL LAYER 1, LYNVAL (VALUES PER RECORD) = 11"},
        {"p-y curves to print", {{74, 1, "51"}}, cap, 74, s11, "NPYPRT (CURVES TO PRINT) = 51"},
        {"deflections of a printed curve",
         {{76, 1, "26"}},
         cap,
         76,
         s11,
         "P-Y CURVE TO PRINT 1, PYPNY (DEFLECTIONS) = 26"},
        {"p-y sets", {{79, 1, "51"}}, cap, 79, s12, "NPYSET (P-Y CURVE SETS) = 51"},
        {"curves of a p-y set",
         {{80, 1, "1 21"}},
         cap,
         80,
         s12,
         "P-Y SET 1, NUMBER OF CURVES = 21"},
        {"points of a p-y curve",
         {{82, 1, "51"}},
         cap,
         82,
         s12,
         "P-Y SET 1, CURVE 1, NUMBER OF POINTS = 51"},
        {"representative piles",
         {{90, 1, "2502"}},
         cap,
         90,
         s13,
         "NLSGN (GENERATED CURVES) = 2502"},
        {"user load-settlement curves",
         {{93, 1, "51"}},
         cap,
         93,
         "15, USER LOAD-SETTLEMENT CURVES",
         "NLSCRV (CURVES) = 51"},
        {"points of a user curve",
         {{94, 1, "1 51"}},
         cap,
         94,
         "15, USER LOAD-SETTLEMENT CURVES",
         "USER CURVE 1, NUMBER OF POINTS = 51"},
        // The pile-head lookups interpolate between two points at distinct displacements.
        {"a user curve of one point",
         {{94, 1, "1 1"}},
         bad,
         94,
         "15, USER LOAD-SETTLEMENT CURVES",
         "USER CURVE 1, NUMBER OF POINTS = 1"},
        {"a user curve without points",
         {{94, 1, "1 0"}},
         bad,
         94,
         "15, USER LOAD-SETTLEMENT CURVES",
         "USER CURVE 1, NUMBER OF POINTS = 0"},
        {"a repeated displacement",
         {{96, 1, "100000 0"}},
         bad,
         96,
         "15, USER LOAD-SETTLEMENT CURVES",
         "USER CURVE 1, POINT 2, DISPLACEMENT = 0"},
        {"a repeated rotation",
         {{101, 1, "1e6 0"}},
         bad,
         101,
         "16, USER TORQUE-ROTATION CURVES",
         "USER CURVE 1, POINT 2, ROTATION = 0"},
        {"user torque-rotation curves",
         {{98, 1, "51"}},
         cap,
         98,
         "16, USER TORQUE-ROTATION CURVES",
         "NTRCRV (CURVES) = 51"},
        {"moment-curvature sets",
         {{103, 1, "151"}},
         cap,
         103,
         s17,
         "NMCSET (MOMENT-CURVATURE SETS) = 151"},
        {"moment-curvature sets with those of the cross sections",
         {{103, 1, "150"}},
         cap,
         103,
         s17,
         "NMCSET (MOMENT-CURVATURE SETS) WITH THE 1 SETS OF THE NONLINEAR CROSS SECTIONS = 151"},
        {"curves of a set",
         {{104, 1, "1 26"}},
         cap,
         104,
         s17,
         "MOMENT-CURVATURE SET 1, NUMBER OF CURVES = 26"},
        {"points of a moment-curvature curve",
         {{106, 1, "9 401"}},
         cap,
         106,
         s17,
         "MOMENT-CURVATURE SET 1, CURVE 1, NUMBER OF POINTS = 401"},
        {"entries of section 18", {{111, 1, "101"}}, cap, 111, s18, "NMCGZ (ENTRIES) = 101"},
        {"curves of an entry",
         {{113, 1, "2 26"}},
         cap,
         113,
         s18,
         "ENTRY 2 ABOUT Z, NUMBER OF CURVES = 26"},
        {"points of an entry's curve",
         {{116, 1, "7 401"}},
         cap,
         116,
         s18,
         "ENTRY 2 ABOUT Z, CURVE 1, NUMBER OF POINTS = 401"},
        {"entries of section 19", {{121, 1, "101"}}, cap, 121, s19, "NMCKZ (ENTRIES) = 101"},
        {"reduction-factor sets", {{132, 1, "101"}}, cap, 132, s20, "NRFSET (FACTOR SETS) = 101"},
        {"points of a factor set",
         {{133, 1, "1 51"}},
         cap,
         133,
         s20,
         "FACTOR SET 1, NUMBER OF POINTS = 51"},
        {"soil-movement points",
         {{137, 1, "26"}},
         cap,
         137,
         "21, SOIL MOVEMENT",
         "NSMOV (POINTS) = 26"},
        {"export deflections",
         {{142, 1, "26"}},
         cap,
         142,
         "22, CURVE EXPORT",
         "NYEXP (DEFLECTIONS) = 26"},
        {"second export deflections",
         {{145, 1, "51"}},
         cap,
         145,
         "22, CURVE EXPORT",
         "NYEXP2 (SECOND DEFLECTIONS) = 51"},
        // Values out of range where they are read.
        {"a connection code",
         {{30, 1, "4 1 1 1 1 0 1"}},
         bad,
         30,
         s7,
         "PILE ROW 1, CONNECTION = 4"},
        // A plane pile laid flat, or past flat, has no depth below its head.
        {"a pile laid flat", {{32, 1, "0 -3 90 0"}}, bad, 32, s7, "PILE ROW 1, SLOPE = 90"},
        {"a pile battered past flat",
         {{35, 1, "0 3 -120 0"}},
         bad,
         35,
         s7,
         "PILE ROW 2, SLOPE = -120"},
        // Each p-y evaluation visits the points one vertical segment apart from the head up to
        // the top of the soil: at most 10000 (0.8 ft segments; a head 9000 ft down, or a pile
        // of 89.999 degrees projected on the vertical with its head 1 ft down, would have more).
        {"a head too far below the top of the soil",
         {{35, 1, "9000 3 10 0"}},
         bad,
         35,
         s7,
         "PILE ROW 2, HEAD X = 9000"},
        {"a pile nearly flat below the top of the soil",
         {{4, 1, "1 2 0 0 1 1 1 0 1 0 0 1 0 0 1 0 0 0 0 0 1 1 1 0"}, {35, 1, "1 3 89.999 0"}},
         bad,
         35,
         s7,
         "PILE ROW 2, HEAD X = 1"},
        {"a y-multiplier of 0",
         {{31, 1, "0 3 1 0 1"}},
         bad,
         31,
         s7,
         "PILE ROW 1, Y-MULTIPLIER = 0"},
        {"a row without like piles",
         {{30, 1, "2 0 1 1 1 0 1"}},
         bad,
         30,
         s7,
         "PILE ROW 1, NUMBER OF LIKE PILES = 0"},
        {"like piles of one row beyond the group's capacity",
         {{30, 1, "2 2501 1 1 1 0 1"}},
         cap,
         30,
         s7,
         "PILE ROW 1, NUMBER OF LIKE PILES = 2501"},
        {"like piles of the rows together beyond the group's capacity",
         {{30, 1, "2 2000 1 1 1 0 1"}, {33, 1, "3 501 1 0 0 1 1"}},
         cap,
         33,
         s7,
         "TOTAL OF LIKE PILES OF ROWS 1 TO 2 = 2501"},
        {"a nonlinear code other than 0 or 1",
         {{50, 1, "2 2 0 2"}},
         bad,
         50,
         s9,
         "CROSS SECTION 2, IXSNL (NONLINEAR) = 2"},
        {"a layer upside down", {{64, 1, "10 0"}}, bad, 64, s10, "SOIL LAYER 1, BOTTOM"},
        {"overlapping layers", {{69, 1, "5 60"}}, bad, 69, s10, "SOIL LAYER 2, TOP"},
        {"p-y curves not deeper one by one",
         {{85, 1, "0.0"}},
         bad,
         85,
         s12,
         "P-Y SET 1, CURVE 2, DEPTH"},
        {"factor depths going up",
         {{135, 1, "-1 1 1"}},
         bad,
         135,
         s20,
         "FACTOR SET 1, POINT 2, DEPTH"},
        {"a y-factor of 0",
         {{134, 1, "0 0.8 0"}},
         bad,
         134,
         s20,
         "FACTOR SET 1, POINT 1, Y-FACTOR = 0"},
        {"soil-movement depths going up",
         {{139, 1, "-1 0 0"}},
         bad,
         139,
         "21, SOIL MOVEMENT",
         "POINT 2, DEPTH"},
        {"no export segment",
         {{141, 1, "0 1 1"}},
         bad,
         141,
         "22, CURVE EXPORT",
         "NSEGEX (SEGMENTS) = 0"},
        {"cyclic loading without cycles",
         {{9, 1, "0 0 0 0 0 100 100"}},
         bad,
         9,
         "3, LOAD CASES",
         "LOAD CASE 1, RECORD 1, NUMBER OF CYCLES = 0"},
        // References to entries that do not exist.
        {"a pile to print that does not exist",
         {{75, 1, "3 5.0"}},
         bad,
         75,
         s11,
         "P-Y CURVE TO PRINT 1, PILE = 3"},
        {"a representative pile that does not exist",
         {{91, 1, "3"}},
         bad,
         91,
         s13,
         "GENERATED CURVE 1, REPRESENTATIVE PILE = 3"},
        {"a pile property that does not exist",
         {{30, 1, "2 1 2 1 1 0 1"}},
         bad,
         30,
         s7,
         "PILE ROW 1, PILE PROPERTY = 2"},
        {"a cross section that does not exist",
         {{40, 1, "0 20 3"}},
         bad,
         40,
         s8,
         "PILE PROPERTY 1, SECTION 1, CROSS SECTION = 3"},
        {"a p-y set that does not exist",
         {{30, 1, "2 1 1 2 1 0 1"}},
         bad,
         30,
         s7,
         "PILE ROW 1, P-Y CURVE SET = 2"},
        {"no p-y set for a layer of user curves",
         {{68, 1, "2 5"}},
         bad,
         33,
         s7,
         "PILE ROW 2, P-Y CURVE SET = 0"},
        {"a user curve that does not exist",
         {{30, 1, "2 1 1 1 2 0 1"}},
         bad,
         30,
         s7,
         "PILE ROW 1, LOAD-SETTLEMENT CURVE = 2"},
        {"a negative curve number",
         {{30, 1, "2 1 1 1 -1 0 1"}},
         bad,
         30,
         s7,
         "PILE ROW 1, LOAD-SETTLEMENT CURVE = -1"},
        {"a generated curve that does not exist",
         {{33, 1, "3 2 1 0 0 1 2"}},
         bad,
         33,
         s7,
         "PILE ROW 2, GENERATED LOAD-SETTLEMENT CURVE = 2"},
        {"a generated curve without soil layers",
         {{62, 11, "0"}},
         bad,
         33,
         s7,
         "PILE ROW 2, LOAD-SETTLEMENT CURVE = 0"},
        {"a factor set that does not exist",
         {{33, 1, "3 2 1 0 0 2 1"}},
         bad,
         33,
         s7,
         "PILE ROW 2, REDUCTION-FACTOR SET = 2"},
        {"a user moment-curvature set that does not exist",
         {{53, 1, "10 1 2 24 4 5 6 7 8 9 10"}, {60, 1, "0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0"}},
         bad,
         60,
         s9,
         "CROSS SECTION 2, MCSETZ (SET ABOUT Z) = 2"},
        {"a nonlinear cross section without curves",
         {{111, 9, "1\n1 0"}},
         bad,
         111,
         s18,
         "NMCGZ (ENTRIES) = 1"},
        {"a key point beyond its curve",
         {{60, 1, nl_keys}, {126, 1, "4"}},
         bad,
         126,
         s19,
         "ENTRY 2 ABOUT Z, CURVE 1, KEY POINT = 4"},
        {"fewer key-point curves than curves",
         {{60, 1, nl_keys}, {123, 8, "2 0"}},
         bad,
         123,
         s19,
         "ENTRY 2 ABOUT Z, NUMBER OF CURVES = 0"},
        {"no key-point entry for a section that uses them",
         {{60, 1, nl_keys}, {121, 10, "1\n1 0"}},
         bad,
         121,
         s19,
         "NMCKZ (ENTRIES) = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The blocks are emptied for every case, because a case that is refused halfway leaves its
        // tables partly filled.
        reset_blocks();
        close_all_channels();
        auto deck = plane_deck();
        auto edits = c.edits;
        std::sort(edits.begin(), edits.end(),
                  [](const Edit& a, const Edit& b) { return a.line > b.line; });
        for (const auto& e : edits) {
            // The erase makes this iterator invalid, so the insert works out its place again from
            // begin(). Replacement text of several lines goes in as a single element; it becomes
            // separate lines once the deck is joined and read.
            const auto at = deck.begin() + (e.line - 1);
            deck.erase(at, at + e.count);
            deck.insert(deck.begin() + (e.line - 1), e.text);
        }
        EXPECT_EQ(read(test::text_of(deck)), c.status);
        // The status alone would not tell which check refused the deck, as many cases share one.
        // The line, section and item tie it to the intended one.
        test::expect_input_warning(log(), "input.dat", c.warn_line, c.section, c.item);
    }

    // A gap between two sections, and a pile longer than its sections, are sound.
    reset_blocks();
    close_all_channels();
    auto deck = plane_deck();
    deck[38] = "50 45.0 1";
    deck[40] = "25 40 2";
    EXPECT_EQ(read(test::text_of(deck)), 0);
    // So are a pile battered 89.9 degrees with its head 1 ft below the top of the soil (about 716
    // points above the head) and a head 7000 ft down (8885 points at 10 degrees).
    for (const char* row : {"1 3 89.9 0", "7000 3 10 0"}) {
        // The points above the head are its depth over the vertical part of a segment. At 89.9
        // degrees that part is 0.8 times the cosine, about 0.0014 ft, and 1 ft holds some 716. At
        // 10 degrees it is about 0.788 ft, and 7000 ft hold 8885. Both stay under 10000.
        SCOPED_TRACE(row);
        reset_blocks();
        close_all_channels();
        deck = plane_deck();
        // The fifteenth value is 1, as in the refused case of 89.999 degrees, so that the slope
        // counts in the vertical spacing. The deck is taken afresh for each row, without the gap
        // and the longer pile tried above.
        deck[3] = "1 2 0 0 1 1 1 0 1 0 0 1 0 0 1 0 0 0 0 0 1 1 1 0";
        deck[34] = row;
        EXPECT_EQ(read(test::text_of(deck)), 0);
    }
}

// The same for what only the space model reads.
// The plane model generates no torque curve: a cross section without torsional rigidity reads.
TEST_F(ReadInPiles, PlaneDeckWithoutTorsionalRigidity) {
    std::string deck = test::data_deck("plane-group");
    // The last number of this record is the torsional rigidity at the top, and the replacement
    // sets it alone to 0. The same change in the space deck is refused in BadSpaceInput, where a
    // generated torque curve needs it.
    const std::string gj = "11.2E6 24.35 731.9 731.9 0.0 1.639E10";
    const auto at = deck.find(gj);
    // The deck must still hold this record. Without the assertion a reworded deck would make
    // replace() throw at npos instead of failing with a plain message.
    ASSERT_NE(at, std::string::npos);
    deck.replace(at, gj.size(), "11.2E6 24.35 731.9 731.9 0.0 0.0");
    EXPECT_EQ(read(deck), 0);
}

// These edits go by the text of a record and not by its line number, so lines may be added to the
// space deck without renumbering the cases. In return, each text has to stay in the deck as
// written here, to the last blank.
TEST_F(ReadInPiles, BadSpaceInput) {
    struct Case {
        const char* what;
        std::string find; // a text of the space example, from the start of a line
        std::string replace;
        int status;
        const char* section;
        const char* item;
    };
    const int bad = kStatusInputInconsistent;
    const char* s7 = "7, PILE TABLE";
    // Where a record is as short as "1", the search text takes in the title above it, which fixes
    // the section meant. In the case of the torque representative both the count and the pile are
    // 1, and only the second becomes 5, one more than the group's four piles.
    const std::vector<Case> cases = {
        {"a connection code about y", "2 2 1 0 1 0 1 0 1 1", "2 0 1 0 1 0 1 0 1 1", bad, s7,
         "PILE 1, CONNECTION Y-Y = 0"},
        {"a y-multiplier along Z", "0.0 0.0 1.0 1.0 1.0 1.0 1.0", "0.0 0.0 1.0 1.0 1.0 -1.0 1.0",
         bad, s7, "PILE 1, Y-MULTIPLIER ALONG Z = -1"},
        {"a head too far below the top of the soil", "0.0 -1.5 -1.5 0.0 90.0 0.0 0.0",
         "3000.0 -1.5 -1.5 0.0 90.0 0.0 0.0", bad, s7, "PILE 1, HEAD X = 3000"},
        {"a user torque curve without the section", "2 2 1 0 0 0 0 0 1 1", "2 2 1 0 0 1 0 0 1 1",
         bad, s7, "PILE 2, TORQUE-ROTATION CURVE = 1"},
        {"a generated torque curve that does not exist", "2 2 1 0 0 0 0 0 1 1",
         "2 2 1 0 0 0 0 0 1 2", bad, s7, "PILE 2, GENERATED TORQUE-ROTATION CURVE = 2"},
        {"generated torque curves over capacity",
         "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES\n1\n",
         "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES\n51\n", kStatusInputCapacity,
         "14, REPRESENTATIVE PILES OF TORQUE-ROTATION CURVES", "NTRGN (GENERATED CURVES) = 51"},
        {"a torque representative that is no pile",
         "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES\n1\n1\n",
         "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES\n1\n5\n", bad,
         "14, REPRESENTATIVE PILES OF TORQUE-ROTATION CURVES",
         "GENERATED CURVE 1, REPRESENTATIVE PILE = 5"},
        {"no torsional rigidity under a generated torque curve",
         "12.5E6 636173.0 3.2206E10 3.2206E10 0.0 8.0515E5",
         "12.5E6 636173.0 3.2206E10 3.2206E10 0.0 0.0", bad, "9, CROSS SECTIONS",
         "CROSS SECTION 1, TORSIONAL RIGIDITY GJ AT THE TOP = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_blocks();
        close_all_channels();
        std::string deck = test::data_deck("space-group");
        // The newline in front ties the match to the start of a line, so the text cannot be found
        // in the middle of a longer record. Only the first match is replaced. The first line of
        // the deck has no newline before it and cannot be edited this way.
        const auto at = deck.find("\n" + c.find);
        ASSERT_NE(at, std::string::npos);
        // Starting at at + 1 keeps the newline that was matched; replacing from at would join the
        // record to the line before it.
        deck.replace(at + 1, c.find.size(), c.replace);
        EXPECT_EQ(read(deck), c.status);
        // The item must equal a whole line of the log, so the value at its end counts too: a
        // warning for curve 22 would not pass for curve 2.
        bool named = false;
        for (const auto& l : log())
            named = named || l == std::string("     ITEM    : ") + c.item;
        EXPECT_TRUE(named);
        // The log gives the section on a line of its own, so it needs a second search. Several
        // cases differ in the item alone and share the pile table as their section.
        bool in_section = false;
        for (const auto& l : log())
            in_section = in_section || l == std::string("     SECTION : ") + c.section;
        EXPECT_TRUE(in_section);
    }
}

} // namespace
} // namespace pc
