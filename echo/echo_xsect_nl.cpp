// The echo of a nonlinear cross section under "* PILE CROSS SECTIONS *": its type, dimensions,
// materials, reinforcement, confinement and strands, as the type asks. Codes outside their
// ranges print fewer lines; nothing is checked or computed.
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "echo/echo_xsect.hpp"

namespace pc {
namespace {

// The leading slash leaves a blank line ahead of each section, so consecutive sections stand
// apart.
const Format kHeadNumber("(/,5X,' CROSS SECTION       : ',I5)");
const Format kHeadName("(5X,' SECTION NAME        : ',A32)");
const Format kTypeNonlinear("(5X,' TYPE                : ',' NONLINEAR')");
const Format kTypeLine("(5X,' CROSS SECTION TYPE  :',A)");
const Format kAiscName("(5X,' AISC SECTION NAME   : ',A32)");
// The closing $ keeps the line open after the bar number. bar_table relies on this: WRREAL puts
// the values on the same line and WREOL ends it.
const Format kBarLabel("(5X,A,I4,A,$)");
// Takes the heading text and four unit labels of two characters each. Only the first is followed
// by ^2, because the area column comes before the diameter and the two coordinates.
const Format kManualHead("(5X,A,6X,' ',A2,'^2',12X,' ',A2,13X,' ',A2,13X,' ',A2)");
const Format kCoordHead("(5X,A,7X,' ',A2,13X,' ',A2)");
const Format kOneBlank("(' ')");
const Format kEmbeddedSteel("(5X,' EMBEDDED STEEL SECT : ',A)");

// Labels used for more than one section type. Each is padded to the 23 characters that the value
// lines expect, so a changed text must keep that width or its value leaves the column.
constexpr const char* kEquivalentDiameter = " EQUIVALENT DIAMETER : ";
constexpr const char* kExternalDiameter = " EXTERNAL DIAMETER   : ";
constexpr const char* kExternalWidth = " EXTERNAL WIDTH      : ";
constexpr const char* kVoidDiameter = " VOID DIAMETER       : ";
constexpr const char* kEqYoungModulus = " EQ. YOUNG MODULUS   : ";
constexpr const char* kCover = " COVER               : ";

// Returns null for a code outside 1 to 10, and type_and_dimensions then leaves the type line out.
const char* type_text(int x) {
    switch (XSECT.NLTYPE(x)) {
    case 1:
        return " RECTANGULAR CONCRETE PILE  ";
    case 2:
        return " ROUND CONCRETE SHAFT       ";
    case 3:
        return " ROUND CONC. SHAFT, CASING (AND STEEL SECTION)";
    case 4:
        return " ROUND PRESTRESSED PILE     ";
    case 5:
        return " SQUARE PRESTRESSED PILE    ";
    case 6:
        return " OCTOGONAL PRESTRESSED PILE ";
    case 7:
        return " STEEL PIPE PILE            ";
    case 8:
        return XSECT.NLIORH(x) == 0 ? " STEEL I SECTION PILE       "
                                    : " STEEL H SECTION PILE       ";
    case 9:
        return " STEEL AISC SECTION PILE    ";
    case 10:
        return " USER DEFINED EI            ";
    default:
        return nullptr;
    }
}

// Every code gets a text, since the default covers whatever is not 1 to 9. That is why strands()
// hands the result straight to echo_choice_line, without the null test of choice().
const char* strand_type_text(int code) {
    switch (code) {
    case 1:
        return " GRADE 250 LO-LAX      ";
    case 2:
        return " GRADE 270 LO-LAX      ";
    case 3:
        return " GRADE 300 LO-LAX      ";
    case 4:
        return " SMOOTH 145            ";
    case 5:
        return " SMOOTH 160            ";
    case 6:
        return " DEFORMED 150          ";
    case 7:
        return " DEFORMED 157          ";
    case 8:
        return " DEFORMED 160          ";
    case 9:
        return " CARBON FIBER COMPOSITE CABLE(CFCC)";
    default:
        return " USER-DEFINED          ";
    }
}

// A choice line whose code has no text prints the label alone.
void choice(const char* label, const char* text) {
    if (text != nullptr)
        echo_choice_line(label, text);
    else
        echo_text_line(label);
}

// Code 1 is the only one whose wording differs between callers: reinforcement() passes RECTANGULAR
// and strands() passes SQUARE. A code outside 0 to 2 gives null, so choice() prints the label
// alone.
const char* layout_text(int code, const char* second) {
    switch (code) {
    case 0:
        return " CIRCULAR    ";
    case 1:
        return second;
    case 2:
        return " MANUAL      ";
    default:
        return nullptr;
    }
}

// Reads one column of the nonlinear section data as stored; the echo_*_line helpers convert it for
// printing. The meaning of a column can depend on the section type: column 36 is the FU/FY ratio
// in confinement() and the initial prestress force in strands().
double nld(int x, int k) { return XSECT.XSNLD(x, k); }
double prop(int x, int k) { return XSECT.XSPROP(x, k); }

// The four dimensions of an I or H steel section.
void i_section(int x) {
    echo_length_line(kExternalWidth, nld(x, 1));
    echo_length_line(" EXTERNAL DEPTH      : ", nld(x, 2));
    echo_length_line(" FLANGE THICKNESS    : ", nld(x, 7));
    echo_length_line(" WEB THICKNESS       : ", nld(x, 6));
}

// The type line and the outer dimensions of the concrete types.
void type_and_dimensions(int x) {
    const char* text = type_text(x);
    if (text != nullptr) write_fmt(kChEcho, kTypeLine, {text});
    // Types 1, 5 and 6 also show an equivalent diameter, which comes from XSPROP and not from the
    // XSNLD dimensions. Types 7 to 10 print nothing here; echo_nonlinear_section writes their
    // dimensions further on.
    switch (XSECT.NLTYPE(x)) {
    case 1:
        echo_length_line(kEquivalentDiameter, prop(x, 1));
        echo_length_line(kExternalWidth, nld(x, 1));
        echo_length_line(" EXTERNAL DEPTH      : ", nld(x, 2));
        break;
    case 2:
        echo_length_line(kExternalDiameter, nld(x, 3));
        break;
    case 3:
        echo_length_line(" CONCRETE DIAMETER   : ", nld(x, 3));
        break;
    case 4:
        echo_length_line(kExternalDiameter, nld(x, 3));
        echo_length_line(kVoidDiameter, nld(x, 4));
        break;
    case 5:
        echo_length_line(kEquivalentDiameter, prop(x, 1));
        echo_length_line(kExternalWidth, nld(x, 1));
        echo_length_line(" CORNER CHAMFER      : ", nld(x, 5));
        echo_length_line(kVoidDiameter, nld(x, 4));
        break;
    case 6:
        echo_length_line(kEquivalentDiameter, prop(x, 1));
        echo_length_line(kExternalWidth, nld(x, 1));
        echo_length_line(kVoidDiameter, nld(x, 4));
        break;
    default:
        break;
    }
}

// The casing of a type-3 shaft and the kind of its embedded steel section.
void casing(int x) {
    const auto& s = XSECT;
    // A casing needs both a diameter and a thickness above zero. With a diameter of 30 and a
    // thickness of 0 the section is echoed as NO CASING, and the casing's ES and FY are left out
    // too.
    if (nld(x, 8) > 0.0 && nld(x, 9) > 0.0) {
        echo_length_line(" DIAMETER CASING     : ", nld(x, 8));
        echo_length_line(" THICKNESS CASING    : ", nld(x, 9));
        echo_stress_line(" ES CASING           : ", nld(x, 13));
        echo_stress_line(" FY CASING           : ", nld(x, 14));
    } else {
        echo_text_line(" DIAMETER CASING     : NO CASING");
    }
    // Stays null for a steel code outside 0 to 3, and for code 2 when NLIORH is neither 0 nor 1;
    // the embedded steel line is then not printed.
    const char* steel = nullptr;
    switch (s.NLSTL(x)) {
    case 0:
        steel = "NONE";
        break;
    case 1:
        steel = "PIPE";
        break;
    case 2:
        if (s.NLIORH(x) == 0) steel = "I   ";
        if (s.NLIORH(x) == 1) steel = "H   ";
        break;
    case 3:
        steel = "AISC";
        break;
    default:
        break;
    }
    if (steel != nullptr) write_fmt(kChEcho, kEmbeddedSteel, {steel});
}

// The bar table of the rebars or strands: manual layouts (code 2 and above) give area, diameter
// and both coordinates of each bar, the others the coordinates alone.
void bar_table(int x,
               int layout,
               int n,
               const char* manual_head,
               const char* coord_head,
               const char* bar_label,
               const char* after_number,
               const FArray2<double, kMaxCrossSects, kMaxBars>& area,
               const FArray2<double, kMaxCrossSects, kMaxBars>& diam,
               const FArray3<double, kMaxCrossSects, 2, kMaxBars>& coor) {
    const auto& u = ULABEL;
    // The same threshold decides in reinforcement() and strands() whether a common diameter, area
    // and cover are printed. The tests must agree, or those values would appear twice or not at
    // all.
    const bool manual = layout >= 2;
    if (manual)
        write_fmt(kChEcho, kManualHead, {manual_head, u.USML2, u.USML2, u.USML2, u.USML2});
    else
        write_fmt(kChEcho, kCoordHead, {coord_head, u.USML2, u.USML2});
    // Bars are numbered from 1, and n must not exceed kMaxBars, the extent of the arrays. Both
    // callers come here only with at least one bar, so the heading never stands without rows.
    for (int k = 1; k <= n; ++k) {
        // The label pieces add up to the 23 characters of the heading: 9 + 4 + 10 for rebars and
        // 10 + 4 + 9 for strands. This keeps the colons in line.
        write_fmt(kChEcho, kBarLabel, {bar_label, k, after_number});
        if (manual) {
            // Each value takes 13 characters and 3 blanks separate them, a step of 16 that matches
            // the spacing of the unit labels in the heading. The order of the writes must follow
            // kManualHead.
            WRREAL(kChEcho, 13, 5, TOMM2(area(x, k)));
            WRBLNK(kChEcho, 3);
            WRREAL(kChEcho, 13, 5, TOMM(diam(x, k)));
            WRBLNK(kChEcho, 3);
        }
        WRREAL(kChEcho, 13, 5, TOMM(coor(x, 1, k)));
        WRBLNK(kChEcho, 3);
        WRREAL(kChEcho, 13, 5, TOMM(coor(x, 2, k)));
        WREOL(kChEcho);
    }
}

void reinforcement(int x) {
    const auto& s = XSECT;
    const int layout = s.IRBLAY(x);
    echo_count_line(" NUMBER REBARS       : ", s.NREBAR(x));
    // Layouts below 2 share one diameter and one area among all bars. A manual layout gives them
    // bar by bar in the table instead.
    if (layout < 2) {
        echo_length_line(" DIAMETER REINF.     : ", nld(x, 18));
        echo_area_line(" AREA REINFORCEMENT  : ", nld(x, 17));
    }
    echo_stress_line(" ES REINFORCEMENT    : ", nld(x, 20));
    echo_stress_line(" FY REINFORCEMENT    : ", nld(x, 21));
    choice(" REINF. LAYOUT       : ", layout_text(layout, " RECTANGULAR "));
    if (layout < 2) echo_length_line(kCover, nld(x, 19));
    bar_table(x, layout, s.NREBAR(x),
              " REINF. A , D, COORDS: ", " REINF. COORDS       : ", " - REBAR ", "        : ",
              s.RBAREA, s.RBDIAM, s.RBCOOR);
}

// Confinement of a type-1 (hoops with legs) or type-2 (spiral or hoop) section, with the
// strain-hardening values of the reinforcement (two strains and a ratio: no unit).
void confinement(int x) {
    const auto& s = XSECT;
    const int type = s.NLTYPE(x);
    echo_text_line(" CONFINED SECTION      ");
    if (type == 2) {
        const int t = s.ITRTYP(x);
        // A code other than 0 or 1 gives null, so the label is printed without a choice.
        choice(" TRANSV. REINF. TYPE : ",
               t == 0 ? " SPIRAL      " : (t == 1 ? " HOOP        " : nullptr));
    }
    echo_count_line(" NUMBER TR. REBARS   : ", s.NTRBAR(x));
    if (type == 1) {
        echo_count_line(" NUMBER LEGS Y       : ", s.NLEGY(x));
        echo_count_line(" NUMBER LEGS Z       : ", s.NLEGZ(x));
    }
    echo_length_line(" DIAMETER TR. REINF. : ", nld(x, 23));
    echo_area_line(" AREA TRANSV. REINF. : ", nld(x, 22));
    echo_length_line(" SPACING TR. REINF.  : ", nld(x, 24));
    echo_stress_line(" FY TRANSV. REINF.   : ", nld(x, 25));
    if (s.ISHARD(x) >= 1) {
        echo_text_line(" USE STRAIN HARDENING MODEL ");
        // These go out as stored, since a unit conversion would falsify strains and a ratio.
        echo_plain_line(" ESH                 : ", nld(x, 34));
        echo_plain_line(" ESU                 : ", nld(x, 35));
        echo_plain_line(" FU/FY               : ", nld(x, 36));
    }
}

// Strands of a prestressed pile; the fraction of prestress losses carries no unit.
void strands(int x) {
    const auto& s = XSECT;
    const int layout = s.ISTLAY(x);
    echo_count_line(" NUMBER STRANDS      : ", s.NSTRND(x));
    if (layout < 2) {
        echo_length_line(" DIAMETER STRAND     : ", nld(x, 27));
        echo_area_line(" AREA STRAND         : ", nld(x, 26));
    }
    echo_choice_line(" STRAND TYPE         : ", strand_type_text(s.ISTTYP(x)));
    echo_stress_line(" FU STRAND           : ", nld(x, 29));
    echo_stress_line(" ES STRAND           : ", nld(x, 38));
    echo_force_line(" INITIAL PRESS. FORCE: ", nld(x, 36));
    // This line is put together from pieces: the label opens it, WRREAL adds the fraction
    // unconverted, and the one-blank format takes the place of a unit and ends the line.
    echo_label(" FRACT. PRESS. LOSSES: ");
    WRREAL(kChEcho, 13, 5, nld(x, 37));
    write_fmt(kChEcho, kOneBlank, {});
    echo_force_line(" FORCE AFTER LOSSES  : ", nld(x, 30));
    choice(" STRAND LAYOUT       : ", layout_text(layout, " SQUARE      "));
    if (layout < 2) echo_length_line(kCover, nld(x, 28));
    bar_table(x, layout, s.NSTRND(x),
              " STRAND A , D, COORDS: ", " STRAND COORDS       : ", " - STRAND ", "       : ",
              s.STAREA, s.STDIAM, s.STCOOR);
}

} // namespace

void echo_nonlinear_section(int x) {
    const auto& s = XSECT;
    const int type = s.NLTYPE(x);
    const int steel = s.NLSTL(x);
    // The ranges split the concrete types into those with rebars (1 to 3) and those with strands
    // (4 to 6), so a section never prints both blocks. A type outside 1 to 10 fails every test
    // below and gets only the three heading lines.
    const bool concrete = type >= 1 && type <= 6;
    const bool reinforced = type >= 1 && type <= 3;
    const bool prestressed = type >= 4 && type <= 6;
    const bool shaft3 = type == 3;
    write_fmt(kChEcho, kHeadNumber, {x});
    write_fmt(kChEcho, kHeadName, {s.XSNAME(x)});
    write_fmt(kChEcho, kTypeNonlinear, {});
    type_and_dimensions(x);

    if (concrete) echo_stress_line(" CONCRETE FC         : ", nld(x, 12));
    if (shaft3) casing(x);
    if (type == 7 || (shaft3 && steel == 1)) {
        echo_length_line(" DIAMETER STEEL      : ", nld(x, 10));
        echo_length_line(" THICKNESS STEEL     : ", nld(x, 11));
    }
    if (type == 8) echo_length_line(kEquivalentDiameter, prop(x, 1));
    if (type == 8 || (shaft3 && steel == 2)) i_section(x);
    const bool aisc = type == 9 || (shaft3 && steel == 3);
    if (aisc) write_fmt(kChEcho, kAiscName, {s.NLAISN(x)});
    // Only a type-9 section with NLEQDF 0 shows this diameter; an AISC shape inside a shaft does
    // not.
    if (type == 9 && s.NLEQDF(x) == 0) echo_length_line(kEquivalentDiameter, prop(x, 1));
    if (aisc) {
        if (s.NLAISF(x) >= 12) {
            echo_length_line(" DIAMETER STEEL      : ", nld(x, 10));
            echo_length_line(" THICKNESS STEEL     : ", nld(x, 11));
        } else {
            i_section(x);
        }
    }
    if (type == 7 || type == 8 || type == 9 || (shaft3 && steel >= 1)) {
        echo_stress_line(" ES STEEL            : ", nld(x, 15));
        echo_stress_line(" FY STEEL            : ", nld(x, 16));
    }
    // With no rebars the whole block is skipped, table heading included, but the equivalent
    // modulus below is still printed. Strands are treated the same way.
    if (reinforced && s.NREBAR(x) >= 1) reinforcement(x);
    if (reinforced) echo_stress_line(kEqYoungModulus, prop(x, 17));
    // Type 3 has rebars but no confinement block, whatever its ICONF.
    if ((type == 1 || type == 2) && s.ICONF(x) >= 1) confinement(x);
    if (prestressed && s.NSTRND(x) >= 1) strands(x);
    if (prestressed) echo_stress_line(kEqYoungModulus, prop(x, 17));
    if (type == 10) {
        echo_length_line(kEquivalentDiameter, prop(x, 1));
        // The modulus is shown when a bending direction in use has no moment-curvature set of its
        // own. With MCSETZ 2 and MCSETY 0 it is printed only if IANTYP is 3, the space analysis;
        // in the other analyses the y set is not looked at.
        if (s.MCSETZ(x) == 0 || (CONTRL.IANTYP == 3 && s.MCSETY(x) == 0))
            echo_stress_line(" YOUNG MODULUS       : ", prop(x, 17));
    }
}

} // namespace pc
