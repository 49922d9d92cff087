// Unit labels and result-column labels of the reports.
#include "common/blocks.hpp"
#include "common/fortran_format.hpp"
#include "input/input.hpp"

namespace pc {

namespace {
// Layouts of the report, made as the library loads, as are all its tables: a process forked
// while a run goes on finds none of them half made.
const Format kL("(4X,A2)");
// With the blanks before it, a force of three characters ends in position 7 of the ten-character
// heading: "    LBS".
const Format kF("(4X,A3)");
const Format kFL("(2X,A3,A1,A2)");
// Fills the heading's ten characters exactly (1 + 3 + 1 + 2 + 2 + 1), as in " KIP-IN**2"; a wider
// piece would no longer fit the FString<10> that COLLAB puts the text in.
const Format kFL2("(1X,A3,A1,A2,A2,A1)");
} // namespace

// code: 1 English, -1 SI, anything else the generic force and length labels; kips = 1 prints
// English forces in kips. The generic system has no stress label.
void UNITLB(int code, int kips) {
    auto& u = ULABEL;
    // These signs are the same in every unit system; COLLAB joins them with the force and length
    // labels into compound units.
    u.CSLASH = "/";
    u.CDASH = "-";
    u.CSTAR2 = "**";
    u.CSQ = "2";
    u.CCUBE = "3  ";
    u.CFOUR = "4";
    u.URAD = "RAD";
    u.UDEG = "DEG";
    u.CPOW = "^";
    u.CBLANK = " ";
    u.CSTAR = "*";
    // READIN passes 1 for IUNITS 1, -1 for IUNITS 2 and 0 for any other value, which ends in the
    // generic branch.
    if (code == 1) {
        // Inches serve for lengths and feet for depths, so a depth heading and a displacement
        // heading differ here, while in SI both are metres.
        u.ULEN3 = " IN";
        u.UDEP3 = " FT";
        u.USML3 = " IN";
        u.ULEN2 = "IN";
        u.UDEP2 = "FT";
        u.USML2 = "IN";
        u.UFOR4 = " LBS";
        u.UFOR3 = "LBS";
        // Only the UFRP pair follows kips; UFOR4 and UFOR3 stay in pounds. COLLAB reads UFRP3, so
        // kips = 1 turns its moment heading from LBS-IN into KIP-IN.
        u.UFRP4 = kips == 1 ? "KIPS" : " LBS";
        u.UFRP3 = kips == 1 ? "KIP" : "LBS";
        u.USTRS = " PSI ";
    } else if (code == -1) {
        u.ULEN3 = "  M";
        u.UDEP3 = "  M";
        u.USML3 = " MM";
        u.ULEN2 = " M";
        u.UDEP2 = " M";
        u.USML2 = "MM";
        u.UFOR4 = "  KN";
        u.UFOR3 = " KN";
        u.UFRP4 = "  KN";
        u.UFRP3 = " KN";
        u.USTRS = " KPA ";
    } else {
        // This branch does not assign USTRS, which keeps whatever it held before the call.
        u.ULEN3 = "  L";
        u.UDEP3 = "  L";
        u.USML3 = "  L";
        u.ULEN2 = " L";
        u.UDEP2 = " L";
        u.USML2 = " L";
        u.UFOR4 = "   F";
        u.UFOR3 = "  F";
        // Copied from the labels set just above, so those two assignments must come first.
        u.UFRP4 = u.UFOR4.view();
        u.UFRP3 = u.UFOR3.view();
    }
}

// model 3 gives the labels of the space model; every other value those of the plane model,
// whose unused columns stay blank. Reads the unit labels, so UNITLB comes first.
void COLLAB(int model) {
    const auto& u = ULABEL;
    const FString<10> lab_l(kL.str({u.ULEN2}).text);
    const FString<10> lab_f(kF.str({u.UFRP3}).text);
    // The labels keep their leading blanks inside the compound: SI gives "   KN- M", English
    // pounds "  LBS-IN".
    const FString<10> lab_fl(kFL.str({u.UFRP3, u.CDASH, u.ULEN2}).text);
    const FString<10> lab_fpl(kFL.str({u.UFRP3, u.CSLASH, u.ULEN2}).text);
    // The stress heading is put together from force and length, not taken from USTRS: pounds give
    // " LBS/IN**2" where USTRS says PSI.
    const FString<10> lab_fpl2(kFL2.str({u.UFRP3, u.CSLASH, u.ULEN2, u.CSTAR2, u.CSQ}).text);
    const FString<10> lab_fl2(kFL2.str({u.UFRP3, u.CDASH, u.ULEN2, u.CSTAR2, u.CSQ}).text);
    const FString<10> blank;
    const FString<10> rad("   RAD    ");

    auto& c = COLLBL;
    // Clearing comes before any column is set: the plane branch skips numbers such as 3, 4 and 7,
    // which would otherwise keep the text of an earlier call for the space model.
    c.COLHD1.fill(blank);
    c.COLHD2.fill(blank);
    c.COLHD3.fill(blank);
    // Writes the three heading lines of one column, numbered from 1; h1 and h2 are given at the
    // full ten characters so that the words stay centred.
    const auto set = [](int col, std::string_view h1, std::string_view h2, const FString<10>& h3) {
        COLLBL.COLHD1(col) = h1;
        COLLBL.COLHD2(col) = h2;
        COLLBL.COLHD3(col) = h3;
    };
    // A quantity has the same column number in both models, 12 for shear and 19 for total stress,
    // so the plane model leaves gaps instead of renumbering. A change of number must be made in
    // both branches.
    if (model == 3) {
        set(1, "  DISPL.  ", "   x-DIR  ", lab_l);
        set(2, "  DISPL.  ", "   y-DIR  ", lab_l);
        set(3, "  DISPL.  ", "   z-DIR  ", lab_l);
        set(4, "  DISPL.  ", "  y-z-DIR ", lab_l);
        set(5, "  DISPL.  ", "   X-DIR  ", lab_l);
        set(6, "  DISPL.  ", "   Y-DIR  ", lab_l);
        set(7, "  DISPL.  ", "   Z-DIR  ", lab_l);
        set(8, "  DISPL.  ", "  Y-Z-DIR ", lab_l);
        set(9, "  MOMENT  ", "   z-DIR  ", lab_fl);
        set(10, "  MOMENT  ", "   y-DIR  ", lab_fl);
        set(11, "  MOMENT  ", "  y-z-DIR ", lab_fl);
        set(12, "   SHEAR  ", "   y-DIR  ", lab_f);
        set(13, "   SHEAR  ", "   z-DIR  ", lab_f);
        set(14, "   SHEAR  ", "  y-z-DIR ", lab_f);
        set(15, "SOIL REACT", "   y-DIR  ", lab_fpl);
        set(16, "SOIL REACT", "   z-DIR  ", lab_fpl);
        set(17, "SOIL REACT", "  y-z-DIR ", lab_fpl);
        set(18, " AXIAL F. ", "   x-DIR  ", lab_f);
        set(19, "   TOTAL  ", "  STRESS  ", lab_fpl2);
        set(20, "FLEX. RIG.", "   z-DIR  ", lab_fl2);
        set(21, "FLEX. RIG.", "   y-DIR  ", lab_fl2);
        set(22, "DIST. LOAD", "   y-DIR  ", lab_fpl);
        set(23, "DIST. LOAD", "   z-DIR  ", lab_fpl);
        set(24, " DEM./CAP.", "  MOMENT  ", blank);
        set(25, " DEM./CAP.", "   SHEAR  ", blank);
        set(26, " ROTATION ", "   z-DIR  ", rad);
        set(27, " ROTATION ", "   y-DIR  ", rad);
        set(28, "  HINGE   ", "   z-DIR  ", blank);
        set(29, "  HINGE   ", "   y-DIR  ", blank);
    } else {
        set(1, "  DISPL.  ", "   x-DIR  ", lab_l);
        set(2, "  DISPL.  ", "   y-DIR  ", lab_l);
        set(5, "  DISPL.  ", "   X-DIR  ", lab_l);
        set(6, "  DISPL.  ", "   Y-DIR  ", lab_l);
        set(9, "  BENDING ", "  MOMENT  ", lab_fl);
        set(12, "   SHEAR  ", "   FORCE  ", lab_f);
        set(15, "   SOIL   ", " REACTION ", lab_fpl);
        set(18, "   AXIAL  ", "   FORCE  ", lab_f);
        set(19, "   TOTAL  ", "  STRESS  ", lab_fpl2);
        set(20, " FLEXURAL ", " RIGIDITY ", lab_fl2);
        set(22, "DISTRIBUT.", "   LOAD   ", lab_fpl);
        set(24, " DEM./CAP.", "  MOMENT  ", blank);
        set(25, " DEM./CAP.", "   SHEAR  ", blank);
        set(26, " ROTATION ", "   z-DIR  ", rad);
        set(28, "  HINGE   ", "   z-DIR  ", blank);
    }
    c.COLDP1 = "     x    ";
    c.COLDP2 = blank.view();
    // The depth column takes the depth unit, so in English units it reads FT beside displacements
    // in IN.
    c.COLDP3 = kL.str({u.UDEP2}).text;
    c.COLSTR = "**********";
    // The pile column is six characters wide, as is its row of stars COLST6; COLSTR has ten for
    // the other columns.
    c.COLPL1 = " PILE ";
    c.COLPL2 = "      ";
    c.COLST6 = "******";
}

} // namespace pc
