// Unit labels, column labels, the conversion of the input and the report heading.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/platform.hpp"
#include "common/status.hpp"
#include "input/input.hpp"
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

using InputUnits = test::RunFixture;

// Labels depend on both arguments. Code 1 gives inch, foot and pound labels, -1 gives metre,
// millimetre and kilonewton labels, and 0 and 5 both fall back to the neutral L and F. Kips change
// only UFRP4 and UFRP3, and only for code 1 with the value exactly 1: kips 2 gives the same row as
// 0, and code -1 ignores it.
TEST_F(InputUnits, UnitLabelsBySystemAndKips) {
    struct Case {
        int code, kips;
        std::vector<std::string> labels; // ULEN3 UDEP3 USML3 ULEN2 UDEP2 USML2 UFOR4 UFOR3
                                         // UFRP4 UFRP3 USTRS
    };
    const std::vector<Case> cases = {
        {1, 0, {" IN", " FT", " IN", "IN", "FT", "IN", " LBS", "LBS", " LBS", "LBS", " PSI "}},
        {1, 1, {" IN", " FT", " IN", "IN", "FT", "IN", " LBS", "LBS", "KIPS", "KIP", " PSI "}},
        {1, 2, {" IN", " FT", " IN", "IN", "FT", "IN", " LBS", "LBS", " LBS", "LBS", " PSI "}},
        {-1, 0, {"  M", "  M", " MM", " M", " M", "MM", "  KN", " KN", "  KN", " KN", " KPA "}},
        {-1, 1, {"  M", "  M", " MM", " M", " M", "MM", "  KN", " KN", "  KN", " KN", " KPA "}},
        {0, 1, {"  L", "  L", "  L", " L", " L", " L", "   F", "  F", "   F", "  F", "     "}},
        {5, 0, {"  L", "  L", "  L", " L", " L", " L", "   F", "  F", "   F", "  F", "     "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " kips " + std::to_string(c.kips));
        // Clears the labels of the previous case, so that a label UNITLB fails to set shows up
        // instead of passing on an old value.
        reset_blocks();
        UNITLB(c.code, c.kips);
        const auto& u = ULABEL;
        // The order here must stay that of the expected rows, which are compared by position.
        // Padding blanks count too: the USTRS text of a neutral system is five blanks, not an
        // empty string.
        const std::vector<std::string> got = {
            std::string(u.ULEN3.view()), std::string(u.UDEP3.view()), std::string(u.USML3.view()),
            std::string(u.ULEN2.view()), std::string(u.UDEP2.view()), std::string(u.USML2.view()),
            std::string(u.UFOR4.view()), std::string(u.UFOR3.view()), std::string(u.UFRP4.view()),
            std::string(u.UFRP3.view()), std::string(u.USTRS.view())};
        EXPECT_EQ(got, c.labels);
        // These eleven labels depend on neither argument, so a single joined text serves every
        // case. Blanks inside the labels are part of it, as between the 3 and the 4.
        const std::string fixed =
            std::string(u.CSLASH.view()) + std::string(u.CDASH.view()) +
            std::string(u.CSTAR2.view()) + std::string(u.CSQ.view()) + std::string(u.CCUBE.view()) +
            std::string(u.CFOUR.view()) + std::string(u.URAD.view()) + std::string(u.UDEG.view()) +
            std::string(u.CPOW.view()) + std::string(u.CBLANK.view()) + std::string(u.CSTAR.view());
        EXPECT_EQ(fixed, "/-**23  4RADDEG^ *");
    }
}

// COLLAB is given the model alone, so the units in its headings come from the labels that UNITLB
// stored before it. Calling them in the other order would build the unit row from blank or old
// labels.
TEST_F(InputUnits, ColumnLabelsByModelAndUnits) {
    struct Case {
        int code, kips, model;
        // Columns 1, 9, 12, 15, 19, 20 of the unit row.
        std::vector<std::string> units;
    };
    // Each unit entry is ten characters wide and is put together from the short labels. For code
    // -1, column 20 is a blank, " KN", "-", " M" and "**2", which makes "  KN- M**2". With kips 1
    // the same column takes KIP in place of LBS.
    const std::vector<Case> cases = {
        {1,
         0,
         3,
         {"    IN    ", "  LBS-IN  ", "    LBS   ", "  LBS/IN  ", " LBS/IN**2", " LBS-IN**2"}},
        {1,
         1,
         2,
         {"    IN    ", "  KIP-IN  ", "    KIP   ", "  KIP/IN  ", " KIP/IN**2", " KIP-IN**2"}},
        {-1,
         0,
         3,
         {"     M    ", "   KN- M  ", "     KN   ", "   KN/ M  ", "  KN/ M**2", "  KN- M**2"}},
        {0,
         0,
         1,
         {"     L    ", "    F- L  ", "      F   ", "    F/ L  ", "   F/ L**2", "   F- L**2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " code " + std::to_string(c.code));
        reset_blocks();
        UNITLB(c.code, c.kips);
        COLLAB(c.model);
        const auto& l = COLLBL;
        // The column numbers are one-based and stand in the order of the units member of each
        // case; a column added here needs an entry in every case.
        const int cols[] = {1, 9, 12, 15, 19, 20};
        std::vector<std::string> got;
        for (const int k : cols)
            got.emplace_back(l.COLHD3(k).view());
        EXPECT_EQ(got, c.units);
        // From here to the model branch the expected texts are the same for every model and unit
        // system, including the blank unit of column 24.
        EXPECT_EQ(l.COLHD3(26).view(), "   RAD    ");
        EXPECT_EQ(l.COLHD3(24).view(), "          ");
        EXPECT_EQ(l.COLHD1(24).view(), " DEM./CAP.");
        EXPECT_EQ(l.COLHD2(25).view(), "   SHEAR  ");
        // The rows of asterisks match the widths of the columns they fill: ten characters for a
        // value column, six for the pile column.
        EXPECT_EQ(l.COLSTR.view(), "**********");
        EXPECT_EQ(l.COLPL1.view(), " PILE ");
        EXPECT_EQ(l.COLST6.view(), "******");
        EXPECT_EQ(l.COLDP1.view(), "     x    ");
        // Model 3 relabels shared columns, so column 9 reads MOMENT instead of BENDING, and fills
        // columns the plane leaves empty. Column 17 has to carry the same unit as column 15.
        // Models 1 and 2 both take the other branch.
        if (c.model == 3) {
            EXPECT_EQ(l.COLHD1(9).view(), "  MOMENT  ");
            EXPECT_EQ(l.COLHD2(11).view(), "  y-z-DIR ");
            EXPECT_EQ(l.COLHD1(17).view(), "SOIL REACT");
            EXPECT_EQ(l.COLHD3(17).view(), l.COLHD3(15).view());
            EXPECT_EQ(l.COLHD2(29).view(), "   y-DIR  ");
        } else {
            // Only the plane columns carry labels.
            EXPECT_EQ(l.COLHD1(9).view(), "  BENDING ");
            EXPECT_EQ(l.COLHD2(15).view(), " REACTION ");
            for (const int k : {3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23, 27, 29}) {
                EXPECT_TRUE(l.COLHD1(k).blank()) << k;
                EXPECT_TRUE(l.COLHD3(k).blank()) << k;
            }
        }
    }
    // Depths have a unit of their own: with code 1 the depth column is in feet, while column 1 of
    // the same headings is in inches.
    reset_blocks();
    UNITLB(1, 0);
    COLLAB(3);
    EXPECT_EQ(COLLBL.COLDP3.view(), "    FT    ");
}

// Lengths of the geometry from feet to inches unless SI; the rest as read.
TEST_F(InputUnits, ConversionOfTheFirstSixSections) {
    struct Case {
        int iunits, iantyp;
        double f;   // factor on lengths
        bool third; // Z coordinates converted too
    };
    // IUNITS 2 is SI and keeps a factor of 1; 1 and 3 both convert by 12. IANTYP 2, the plane
    // model, leaves the third coordinate alone even when the other two are converted.
    const Case cases[] = {
        {1, 3, 12.0, true}, {2, 3, 1.0, true}, {3, 2, 12.0, false}, {1, 2, 12.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("IUNITS " + std::to_string(c.iunits) + " IANTYP " + std::to_string(c.iantyp));
        // CONVIN works in place on the shared blocks, so every case starts from cleared blocks and
        // fills them again; otherwise lengths already converted would be multiplied a second time.
        reset_blocks();
        CONTRL.IUNITS = c.iunits;
        CONTRL.IANTYP = c.iantyp;
        CAPDAT.CAPLEN = 10.0;
        CAPDAT.CAPWID = 8.0;
        CAPDAT.CAPTHK = 2.5;
        CAPDAT.CAPDIA = 3.0;
        CAPDAT.FHDYMX = 0.5;
        CAPDAT.CAPYC = 1.0; // the slab record stays as read
        auto& L = LCASES;
        L.NLCASE = 2;
        L.NCLOAD(1) = 1;
        // Each location holds its own index, so a factor applied to the wrong one shows in the
        // comparison, and the failing index is printed.
        for (int k = 1; k <= 9; ++k)
            L.CLOAD(1, 1, k) = k;
        L.CLOAD(1, 2, 7) = 5.0; // beyond NCLOAD
        // Kind 1 makes case 2 a case of specified values, whose coordinates stand in SPCVAL 13 to
        // 15. Case 1 stays a case of loads, with its coordinates in CLOAD 7 to 9.
        L.LCKIND(2) = 1;
        for (int k = 1; k <= 15; ++k)
            L.SPCVAL(2, k) = k;
        L.SPCVAL(1, 13) = 7.0; // a case of loads keeps its unused location
        DLSETS.NDLSET = 1;
        DLSETS.NDLSPT(1) = 2;
        DLSETS.DLSDEP(1, 1) = 1.0;
        DLSETS.DLSDEP(1, 2) = 2.0;
        DLSETS.DLSDEP(1, 3) = 3.0; // beyond the set
        DLSETS.DLSVAL(1, 1) = 4.0;
        // The data stand in the second set, so the conversion has to go through all NSMSET sets,
        // each with its own count of points.
        SMSETS.NSMSET = 2;
        SMSETS.NSMSPT(2) = 1;
        SMSETS.SMSDEP(2, 1) = 6.0;
        SMSETS.SMSVAL(2, 1) = 0.25;

        CONVIN();
        EXPECT_EQ(CAPDAT.CAPLEN, 10.0 * c.f);
        EXPECT_EQ(CAPDAT.CAPWID, 8.0 * c.f);
        EXPECT_EQ(CAPDAT.CAPTHK, 2.5 * c.f);
        EXPECT_EQ(CAPDAT.CAPDIA, 3.0 * c.f);
        EXPECT_EQ(CAPDAT.FHDYMX, 0.5);
        EXPECT_EQ(CAPDAT.CAPYC, 1.0);
        // Locations 1 to 6 are no coordinates and stay as read in every unit system.
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(L.CLOAD(1, 1, k), k) << k;
        EXPECT_EQ(L.CLOAD(1, 1, 7), 7.0 * c.f);
        EXPECT_EQ(L.CLOAD(1, 1, 8), 8.0 * c.f);
        // With IUNITS 1 the third coordinate goes from 9 to 108 in the space model and stays 9 in
        // the plane model.
        EXPECT_EQ(L.CLOAD(1, 1, 9), c.third ? 9.0 * c.f : 9.0);
        EXPECT_EQ(L.CLOAD(1, 2, 7), 5.0);
        for (int k = 1; k <= 12; ++k)
            EXPECT_EQ(L.SPCVAL(2, k), k) << k;
        EXPECT_EQ(L.SPCVAL(2, 13), 13.0 * c.f);
        EXPECT_EQ(L.SPCVAL(2, 14), 14.0 * c.f);
        EXPECT_EQ(L.SPCVAL(2, 15), c.third ? 15.0 * c.f : 15.0);
        EXPECT_EQ(L.SPCVAL(1, 13), 7.0);
        EXPECT_EQ(DLSETS.DLSDEP(1, 1), 1.0 * c.f);
        EXPECT_EQ(DLSETS.DLSDEP(1, 2), 2.0 * c.f);
        EXPECT_EQ(DLSETS.DLSDEP(1, 3), 3.0);
        EXPECT_EQ(DLSETS.DLSVAL(1, 1), 4.0);
        EXPECT_EQ(SMSETS.SMSDEP(2, 1), 6.0 * c.f);
        EXPECT_EQ(SMSETS.SMSVAL(2, 1), 0.25);
    }
}

// In SI the dimensions of cross sections come in millimetres: exactly the listed columns are
// converted, lengths to metres, areas from mm^2, second moments from mm^4 (those about y only in
// the space model), and every entry of the manual bar and strand layouts.
TEST_F(InputUnits, CrossSectionsFromMillimetres) {
    // Columns of XSPROP that hold lengths. Areas (10 and 28) and second moments (11, 12, 29 and
    // 30) are left out because they take other divisors in the check below.
    const std::vector<int> mm = {1, 2, 3, 4, 5, 6, 7, 8, 19, 20, 21, 22, 23, 24, 25, 26, 38, 39};
    // The columns of XSNLD have a numbering of their own: this list holds its lengths and the next
    // one its areas. Columns in neither list must come through unchanged.
    const std::vector<int> mm_nl = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 23, 24, 27, 28};
    const std::vector<int> mm2_nl = {17, 22, 26};
    const auto has = [](const std::vector<int>& v, int k) {
        return std::find(v.begin(), v.end(), k) != v.end();
    };
    struct Case {
        int iunits, iantyp;
    };
    // Only IUNITS 2 may change a section. It is run with both models because the second moments
    // about y depend on the model; IUNITS 1 and 3 show that nothing is divided outside SI.
    for (const Case c : {Case{2, 3}, Case{2, 2}, Case{1, 3}, Case{3, 3}}) {
        SCOPED_TRACE("IUNITS " + std::to_string(c.iunits) + " IANTYP " + std::to_string(c.iantyp));
        reset_blocks();
        CONTRL.IUNITS = c.iunits;
        CONTRL.IANTYP = c.iantyp;
        auto& s = XSECT;
        s.NSECT = 2;
        // Three sections are filled although NSECT is 2; the third shows that the conversion stops
        // at the count.
        for (int x = 1; x <= 3; ++x) {
            for (int k = 1; k <= kNumXsProps; ++k)
                s.XSPROP(x, k) = 1000.0 * k;
            for (int k = 1; k <= kNumXsNlData; ++k)
                s.XSNLD(x, k) = 1000.0 * k;
            for (int k = 1; k <= kMaxBars; ++k) {
                s.RBAREA(x, k) = s.STAREA(x, k) = 5000.0;
                s.RBDIAM(x, k) = s.STDIAM(x, k) = 25.0;
                s.RBCOOR(x, 1, k) = s.STCOOR(x, 2, k) = 300.0;
            }
        }
        TABLED.NPILE3D = 1;
        TABLED.TDX3D(1, 1) = 2.0;
        TABLEE.NPPROP = 1;
        TABLEE.TELEN(1) = 20.0;

        CONVIN();
        const bool si = c.iunits == 2;
        const auto mm1 = [&](double v) { return si ? v / 1000.0 : v; };
        // Divides by 1000 step by step because the results are compared exactly: one division by a
        // million can round differently in the last bit. The fourth powers below are formed the
        // same way. For example, 5000 mm^2 becomes 5 and then 0.005 m^2.
        const auto mm2 = [&](double v) { return si ? (v / 1000.0) / 1000.0 : v; };
        const auto mm4 = [&](double v) {
            return si ? (((v / 1000.0) / 1000.0) / 1000.0) / 1000.0 : v;
        };
        for (int x = 1; x <= 2; ++x) {
            for (int k = 1; k <= kNumXsProps; ++k) {
                const double v = 1000.0 * k;
                double want = v;
                // The three tests pick disjoint columns, so at most one of them replaces the
                // unchanged value. In SI, column 10 holds 10000 and must become 0.01; column 12
                // holds 12000 and keeps it in the plane model.
                if (has(mm, k)) want = mm1(v);
                if (k == 10 || k == 28) want = mm2(v);
                if (k == 11 || k == 29 || (c.iantyp == 3 && (k == 12 || k == 30))) want = mm4(v);
                EXPECT_EQ(s.XSPROP(x, k), want) << x << " " << k;
            }
            for (int k = 1; k <= kNumXsNlData; ++k) {
                const double v = 1000.0 * k;
                const double want = has(mm_nl, k) ? mm1(v) : has(mm2_nl, k) ? mm2(v) : v;
                EXPECT_EQ(s.XSNLD(x, k), want) << x << " " << k;
            }
            // The first entry and entry 100 stand for the whole layout. The test sets no count of
            // bars or strands, so the conversion must not depend on one.
            for (const int k : {1, 100}) {
                EXPECT_EQ(s.RBAREA(x, k), mm2(5000.0));
                EXPECT_EQ(s.STAREA(x, k), mm2(5000.0));
                EXPECT_EQ(s.RBDIAM(x, k), mm1(25.0));
                EXPECT_EQ(s.STDIAM(x, k), mm1(25.0));
                EXPECT_EQ(s.RBCOOR(x, 1, k), mm1(300.0));
                EXPECT_EQ(s.STCOOR(x, 2, k), mm1(300.0));
            }
        }
        EXPECT_EQ(s.XSPROP(3, 1), 1000.0); // beyond NSECT
        // Lengths of the geometry are in metres in SI, in feet otherwise; the plane model has
        // no space piles.
        const bool space = c.iantyp == 3;
        // In SI the pile coordinate is already in metres and stays 2. Otherwise it becomes 24
        // inches, but only in the space model, since the plane model does not go through this
        // table.
        EXPECT_EQ(TABLED.TDX3D(1, 1), si || !space ? 2.0 : 24.0);
        // The pile length is converted in both models: 20 feet become 240 inches.
        EXPECT_EQ(TABLEE.TELEN(1), si ? 20.0 : 240.0);
        // CONVIN also sets the number of piles from the table of the model in use. The plane cases
        // fill no plane pile table, so their count is 0.
        EXPECT_EQ(PILES.NPILE, space ? 1 : 0);
    }
}

// Outside SI: the geometry from feet (each table over its own counts), unit weights per cubic
// foot and cohesion, side friction and tip resistance per square foot; the second value of the
// rock codes 6 and 9 is used as read.
TEST_F(InputUnits, PilesSoilAndCurvesFromFeet) {
    // Two systems in feet and then SI run through the same data; the factor f and the flag ft
    // below carry the difference into the expected values.
    for (const int iunits : {1, 3, 2}) {
        SCOPED_TRACE(iunits);
        reset_blocks();
        auto& k = CONTRL;
        k.IUNITS = iunits;
        k.IANTYP = 2;
        k.IPYPRT = 1;
        k.IPYUSR = 1;
        k.IRFDEP = 1;
        k.ISMOVE = 1;
        const bool ft = iunits != 2;
        const double f = ft ? 12.0 : 1.0;
        auto& t = TABLED;
        // Two piles count, but three rows are filled; the third row must come out as it went in.
        t.NPILE2D = 2;
        for (int i = 1; i <= 3; ++i) {
            for (int c = 1; c <= 5; ++c)
                t.TDR2D(i, c) = c;
            for (int c = 1; c <= 4; ++c)
                t.TDX2D(i, c) = c;
        }
        auto& e = TABLEE;
        e.NPPROP = 1;
        e.TENSEC(1) = 1;
        e.TELEN(1) = 50.0;
        e.TEFROM(1, 1) = 0.0;
        e.TETO(1, 1) = 50.0;
        e.TETO(1, 2) = 7.0; // beyond TENSEC
        auto& l = TABLEF;
        l.NLAYIN = 3;
        // Code 1 is converted in full, while 6 and 9 are the rock codes whose second value is
        // kept. Having all three in one deck shows that the choice is made layer by layer.
        const int codes[] = {1, 6, 9};
        for (int i = 1; i <= 3; ++i) {
            l.LYISOL(i) = codes[i - 1];
            l.LYTOP(i) = 10.0 * (i - 1);
            l.LYBOT(i) = 10.0 * i;
            for (int end = 1; end <= 2; ++end)
                for (int m = 1; m <= kNumLayerValues; ++m)
                    l.LYPROP(i, end, m) = m == 1 ? 120.0 : 1440.0;
        }
        PYPRNT.NPYPRT = 1;
        PYPRNT.PYPDEP(1) = 5.0;
        PYPRNT.PYPYV(1, 1) = 0.5;
        auto& g = TABLEG;
        g.NPYSET = 1;
        // Index 0 is special in these tables: PYINNC(1, 0) holds the number of curves in the set,
        // and PYINP(set, curve, 0) holds a length, while the points of a curve start at index 1.
        g.PYINNC(1, 0) = 1;
        g.PYINP(1, 1, 0) = 3.0;
        g.PYINP(1, 1, 1) = 100.0;
        g.PYINY(1, 1, 1) = 0.5;
        g.PYINP(1, 2, 0) = 4.0; // beyond the set's curves
        auto& r = RFDEPTH;
        r.NRFSET = 2;
        // The two sets have different counts, 1 and 2, so that a count taken from the wrong set
        // would convert RFDEP(1, 2) or miss RFDEP(2, 2).
        r.KRFSET(1, 2) = 1;
        r.KRFSET(2, 2) = 2;
        for (int s = 1; s <= 2; ++s)
            for (int p = 1; p <= 2; ++p)
                r.RFDEP(s, p) = 1.0;
        SOILMOV.NSMOV = 1;
        SOILMOV.SMDEP(1) = 2.0;
        SOILMOV.SMDEP(2) = 3.0;
        SOILMOV.SMOVYIN(1) = 0.5;

        CONVIN();
        EXPECT_EQ(PILES.NPILE, 2);
        for (int i = 1; i <= 2; ++i) {
            // Of the five values in a row of this table, only the second is a length.
            EXPECT_EQ(t.TDR2D(i, 2), 2.0 * f);
            for (const int c : {1, 3, 4, 5})
                EXPECT_EQ(t.TDR2D(i, c), c) << c;
            EXPECT_EQ(t.TDX2D(i, 1), 1.0 * f);
            EXPECT_EQ(t.TDX2D(i, 2), 2.0 * f);
            EXPECT_EQ(t.TDX2D(i, 3), 3.0); // slope in degrees
            EXPECT_EQ(t.TDX2D(i, 4), 4.0 * f);
        }
        EXPECT_EQ(t.TDX2D(3, 1), 1.0);
        EXPECT_EQ(e.TELEN(1), 50.0 * f);
        EXPECT_EQ(e.TETO(1, 1), 50.0 * f);
        EXPECT_EQ(e.TETO(1, 2), 7.0);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(l.LYTOP(i), 10.0 * (i - 1) * f);
            EXPECT_EQ(l.LYBOT(i), 10.0 * i * f);
            for (int end = 1; end <= 2; ++end) {
                if (ft) {
                    // A cubic foot has 1728 cubic inches, and 120 / 1728 has no exact binary form,
                    // so this check allows the few last-place units by which another order of
                    // operations may differ.
                    EXPECT_DOUBLE_EQ(l.LYPROP(i, end, 1), 120.0 / 1728.0);
                } else {
                    EXPECT_EQ(l.LYPROP(i, end, 1), 120.0);
                }
                const bool rock = codes[i - 1] != 1;
                // Outside SI the value drops from 1440 to 10 for code 1 but stays 1440 for codes 6
                // and 9. Values 8 and 9 below are divided for all three codes.
                EXPECT_EQ(l.LYPROP(i, end, 2), ft && !rock ? 10.0 : 1440.0);
                for (const int m : {3, 4, 5, 6, 7, 10})
                    EXPECT_EQ(l.LYPROP(i, end, m), 1440.0) << m;
                EXPECT_EQ(l.LYPROP(i, end, 8), ft ? 10.0 : 1440.0);
                EXPECT_EQ(l.LYPROP(i, end, 9), ft ? 10.0 : 1440.0);
            }
        }
        EXPECT_EQ(PYPRNT.PYPDEP(1), 5.0 * f);
        EXPECT_EQ(PYPRNT.PYPYV(1, 1), 0.5);
        // The test sets NPYSET but never NPYUW; CONVIN must leave it at 1, in SI as well.
        EXPECT_EQ(g.NPYUW, 1);
        // The length at index 0 becomes 36 inches outside SI, while the points of the curve, 100
        // and 0.5, keep their values.
        EXPECT_EQ(g.PYINP(1, 1, 0), 3.0 * f);
        EXPECT_EQ(g.PYINP(1, 1, 1), 100.0);
        EXPECT_EQ(g.PYINY(1, 1, 1), 0.5);
        EXPECT_EQ(g.PYINP(1, 2, 0), 4.0);
        EXPECT_EQ(r.RFDEP(1, 1), f);
        EXPECT_EQ(r.RFDEP(1, 2), 1.0);
        EXPECT_EQ(r.RFDEP(2, 1), f);
        EXPECT_EQ(r.RFDEP(2, 2), f);
        EXPECT_EQ(SOILMOV.SMDEP(1), 2.0 * f);
        EXPECT_EQ(SOILMOV.SMDEP(2), 3.0);
        EXPECT_EQ(SOILMOV.SMOVYIN(1), 0.5);
    }
}

// DATTIM writes the same block to all five channels. A month outside 1 to 12 drops the date line
// but keeps the dashes, the heading and the blank line. Day, hour, minute and second are padded
// with zeros to two digits, the year with blanks to four places, so year 999 has two blanks before
// it.
TEST_F(InputUnits, DateAndTimeBlock) {
    struct Case {
        LocalDateTime t;
        const char* line; // nullptr: no date line
    };
    const Case cases[] = {
        {{2027, 1, 5, 23, 4, 9}, "               Date:  January 05, 2027     Time:  23:04:09"},
        {{999, 9, 30, 0, 0, 0}, "               Date:  September 30,  999     Time:  00:00:00"},
        {{2026, 13, 1, 1, 1, 1}, nullptr},
        {{2026, 0, 1, 1, 1, 1}, nullptr},
    };
    const std::string dashes = "     " + std::string(73, '-');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t.month);
        // The clock function refers to the current case, an element of the local table, so it may
        // be called only while this test is running.
        set_local_date_time_for_test([&c] { return c.t; });
        // Opening the channels again for each case has to empty them, because the check below
        // compares their whole contents and not just the last lines.
        for (const int u : {kChLog, kChCompact, kChResults, kChSummary, kChEcho})
            open_memory(u);
        DATTIM();
        std::vector<std::string> expect = {
            dashes, std::string(26, ' ') + "Time and Date of Analysis", dashes, ""};
        if (c.line) expect.emplace_back(c.line);
        for (const int u : {kChLog, kChCompact, kChResults, kChSummary, kChEcho})
            EXPECT_EQ(test::lines_of(memory_contents(u)), expect) << u;
    }
}

// Every report opens with the heading: the box, the file lines (not on the summary) and the
// date block.
TEST_F(InputUnits, ReportsOpenWithTheHeading) {
    // The whole program is run here rather than the heading routine alone, so the test also covers
    // the order in which the reports receive their parts.
    const std::string input = (dir() / "input.dat").string();
    test::write_names_file(test::default_run_names(input), "TEST 1.0");
    fs::copy_file(test::data_case("readin-space") / "input.dat", input);
    // An old curve file is put in place first, so that its absence at the end shows the run dealt
    // with it.
    test::write_file(dir() / "run.curves", "old\n");
    // The deck's distributed-load entries name piles that it does not hold: the run ends after
    // the input is read and echoed, with the headings written.
    EXPECT_EQ(run_entry(1), kStatusInputInconsistent);

    const std::string equals = "     " + std::string(73, '=');
    const std::string dashes = "     " + std::string(73, '-');
    // The version text given to the names file ends the title line, and the blanks after it are
    // part of the comparison.
    const std::vector<std::string> box = {
        equals,
        "",
        "                    NONLINEAR ANALYSIS OF PILE FOUNDATIONS   TEST 1.0    ",
        "",
        "                    PILE GROUPS JOINED BY A RIGID OR FLEXIBLE CAP",
        "                    PLANE (3 DOF) OR SPACE (6 DOF) MODEL OF THE CAP",
        "",
        equals,
        "",
        ""};
    // The folder appears once, with a closing slash; the lines after it give bare file names.
    const std::vector<std::string> files = {"     Path to file locations      : " + dir().string() +
                                                "/",
                                            "     Name of input data file     : input.dat",
                                            "     Name of output echo file    : run.echo",
                                            "     Name of output results file : run.results",
                                            "     Name of output summary file : run.summary",
                                            "     Name of plot output file    : run.plot",
                                            "     Name of runtime file        : run.log",
                                            "",
                                            ""};
    // This test sets no clock of its own: the fixed date and time come from the test set-up and
    // must stay in step with it.
    const std::vector<std::string> date = {
        dashes, std::string(26, ' ') + "Time and Date of Analysis", dashes, "",
        "               Date:  December 15, 2026     Time:  09:30:05"};
    // Joins the parts into one list and compares only that many lines from the top, so whatever a
    // report holds further down does not matter.
    const auto starts_with = [](const std::vector<std::string>& l,
                                const std::vector<std::vector<std::string>>& parts) {
        std::vector<std::string> want;
        for (const auto& p : parts)
            want.insert(want.end(), p.begin(), p.end());
        // Must come before the comparison, which would otherwise step past the end of a report
        // that is too short. It leaves only this helper, so the remaining reports are still
        // checked.
        ASSERT_GE(l.size(), want.size());
        EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + static_cast<long>(want.size())),
                  want);
    };
    starts_with(test::lines_of(file("run.summary")), {box, date});
    starts_with(test::lines_of(file("run.results")), {box, files, date});
    // The compact report has one more blank line after the date block than the results and echo
    // reports need to show.
    starts_with(test::lines_of(file("run.compact")), {box, files, date, {""}});
    starts_with(test::lines_of(file("run.echo")), {box, files, date});
    // The log has a short heading without the box or the file lines. The deck's title follows the
    // date block because it is known only once reading has begun, and it is cut at 80 characters,
    // which is why it ends in "ti".
    starts_with(test::lines_of(file("run.log")),
                {{"", "          NONLINEAR ANALYSIS OF PILE FOUNDATIONS   TEST 1.0    ", ""},
                 date,
                 {"",
                  "            SPACE GROUP UNDER AN EMBEDDED CAP, EVERY BRANCH OF THE FIRST SIX "
                  "SECTIONS  -- ti",
                  "", "", "     READING * TITLE AND VERSION"}});
    // The curve file was opened (its old content is gone) and held nothing: the run that did not
    // complete leaves it not behind.
    EXPECT_FALSE(fs::exists(dir() / "run.curves"));
}

} // namespace
} // namespace pc
