// The echo "* PILE CROSS SECTIONS *" of the elastic cross sections, and the labelled value
// lines that the echo of every cross section is built from. Nothing is computed here: values
// are converted for printing only (lengths in in or mm, forces in lb, kips or kN).
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "echo/echo_xsect.hpp"

namespace pc {
namespace {

const Format kEchoHead("(/,5X,'* PILE CROSS SECTIONS *')");
const Format kLabel("(5X,A,$)");
const Format kText("(5X,A)");
const Format kChoice("(5X,A,5X,A)");
const Format kUnitLength("(' ',A2)");
const Format kUnitArea("(' ',A2,A2,A1)");
const Format kUnitStress("(' ',A3,A1,A2,A2,A1)");
const Format kUnitMoment("(' ',A3,A1,A2)");
const Format kUnitForce("(' ',A3)");
const Format kHeadNumber("(/,5X,' CROSS SECTION       : ',I5)");
const Format kHeadName("(5X,' SECTION NAME        : ',A32)");
const Format kTypeElastic("(5X,' TYPE                : ',' ELASTIC')");
const Format kTypeElasticMn("(5X,' TYPE',16X,': ',' ELASTIC WITH',/,"
                            "28X,' SPEC. MOMENT CAPACITY')");
const Format kShapeType("(5X,' CROSS SECTION TYPE  :',A)");
const Format kAiscName("(5X,' AISC SECTION NAME   : ',A32)");
const Format kTaperHead("(5X,' TAPERED SECTION       ',"
                        "'         TOP                  BOTTOM')");

constexpr const char* kEquivalentDiameter = " EQUIVALENT DIAMETER : ";
constexpr const char* kExternalDiameter = " EXTERNAL DIAMETER   : ";
constexpr const char* kInternalDiameter = " INTERNAL DIAMETER   : ";
constexpr const char* kExternalWidth = " EXTERNAL WIDTH      : ";
constexpr const char* kExternalDepth = " EXTERNAL DEPTH      : ";
constexpr const char* kInternalWidth = " INTERNAL WIDTH      : ";
constexpr const char* kInternalDepth = " INTERNAL DEPTH      : ";
constexpr const char* kFlangeThickness = " FLANGE THICKNESS    : ";
constexpr const char* kWebThickness = " WEB THICKNESS       : ";
constexpr const char* kYoungModulus = " YOUNG MODULUS       : ";
constexpr const char* kShearModulus = " SHEAR MODULUS       : ";
constexpr const char* kPlasticMoment = " PLASTIC MOMENT      : ";
constexpr const char* kPlasticMomentZ = " PLASTIC MOMENT ZZ   : ";
constexpr const char* kPlasticMomentY = " PLASTIC MOMENT YY   : ";

struct Dimension {
    const char* label;
    int column; // of XSPROP; the bottom value 18 columns further
};

const std::vector<Dimension>& kGeneralDimensions =
    *new std::vector<Dimension>{{kEquivalentDiameter, 1}};
const std::vector<Dimension>& kPipeDimensions =
    *new std::vector<Dimension>{{kExternalDiameter, 1}, {kInternalDiameter, 2}};
const std::vector<Dimension>& kRectangularDimensions =
    *new std::vector<Dimension>{{kEquivalentDiameter, 1},
                                {kExternalWidth, 3},
                                {kExternalDepth, 4},
                                {kInternalWidth, 5},
                                {kInternalDepth, 6}};
const std::vector<Dimension>& kIShapeDimensions =
    *new std::vector<Dimension>{{kEquivalentDiameter, 1},
                                {kExternalWidth, 3},
                                {kExternalDepth, 4},
                                {kFlangeThickness, 7},
                                {kWebThickness, 8}};

// The dimension lines of the shapes 0 to 3 (4, the H section, prints those of 3); made once,
// never destroyed.
const std::vector<Dimension>& dimensions_of(int shape) {
    switch (shape) {
    case 0:
        return kGeneralDimensions;
    case 1:
        return kPipeDimensions;
    case 2:
        return kRectangularDimensions;
    default:
        return kIShapeDimensions;
    }
}

const char* shape_text(int shape) {
    switch (shape) {
    case 0:
        return " GENERAL SECTION  ";
    case 1:
        return " CIRCULAR PIPE    ";
    case 2:
        return " RECTANGULAR PIPE ";
    case 3:
        return " I SECTION        ";
    default:
        return " H SECTION        ";
    }
}

const char* aisc_text(int family) {
    switch (family) {
    case 0:
        return " AISC SECTION (W) ";
    case 1:
        return " AISC SECTION (M) ";
    case 2:
        return " AISC SECTION (S) ";
    case 3:
        return " AISC SECTION (HP)";
    case 11:
        return " AISC SECTION (HSS) ";
    case 12:
        return " AISC SECTION (PIPE)";
    default:
        return " AISC SECTION       ";
    }
}

double prop(int x, int k) { return XSECT.XSPROP(x, k); }

// The dimensions of a uniform elastic section by shape; shapes above 5 print none.
void uniform_dimensions(int x) {
    const auto& s = XSECT;
    const int shape = s.IXSHAP(x);
    if (shape >= 0 && shape <= 4) {
        write_fmt(kChEcho, kShapeType, {shape_text(shape)});
        for (const auto& d : dimensions_of(shape))
            echo_length_line(d.label, prop(x, d.column));
    } else if (shape == 5) {
        write_fmt(kChEcho, kShapeType, {aisc_text(s.IXSAIF(x))});
        write_fmt(kChEcho, kAiscName, {s.XSAISN(x)});
        echo_length_line(s.IXSEQD(x) != 0 ? kExternalDiameter : kEquivalentDiameter, prop(x, 1));
        if (s.IXSAIF(x) >= 12) {
            echo_length_line(kInternalDiameter, prop(x, 2));
            echo_length_line(" THICKNESS           : ", prop(x, 37));
        } else {
            for (const int k : {1, 2, 3, 4}) {
                const auto& d = dimensions_of(3)[static_cast<std::size_t>(k)];
                echo_length_line(d.label, prop(x, d.column));
            }
        }
    }
}

// A uniform section: the dimensions, the moduli (the shear modulus in the space model for a
// shape of its own) and, with a specified moment capacity, the capacities.
void echo_uniform(int x) {
    const auto& s = XSECT;
    const bool space = CONTRL.IANTYP == 3;
    uniform_dimensions(x);
    echo_stress_line(kYoungModulus, prop(x, 17));
    if (space && s.IXSHAP(x) != 0) echo_stress_line(kShearModulus, prop(x, 9));
    if (s.IXSMN(x) == 1) {
        echo_moment_line(space ? kPlasticMomentZ : kPlasticMoment, prop(x, 15));
        if (space) echo_moment_line(kPlasticMomentY, prop(x, 40));
    }
}

// The unit texts in the middle of a tapered line, the line left open.
void open_unit_stress() {
    const auto& u = ULABEL;
    WRS3(kChEcho, u.UFRP3.view());
    WRS1(kChEcho, u.CSLASH.view());
    WRS2(kChEcho, u.ULEN2.view());
    WRS2(kChEcho, u.CSTAR2.view());
    WRS1(kChEcho, u.CSQ.view());
}
void open_unit_moment() {
    const auto& u = ULABEL;
    WRS3(kChEcho, u.UFRP3.view());
    WRS1(kChEcho, u.CDASH.view());
    WRS2(kChEcho, u.ULEN2.view());
}

// A tapered section: the type line (shapes above 3 as an H section) with the dimensions of the
// I section, the moduli at both ends and, when it has no specified moment capacity, the moment
// capacities at both ends.
void echo_tapered(int x) {
    const auto& s = XSECT;
    const bool space = CONTRL.IANTYP == 3;
    const int shape = s.IXSHAP(x);
    write_fmt(kChEcho, kShapeType, {shape_text(shape)});
    write_fmt(kChEcho, kTaperHead, {});
    const int rows = shape >= 0 && shape <= 3 ? shape : 3;
    for (const auto& d : dimensions_of(rows)) {
        echo_label(d.label);
        WRREAL(kChEcho, 13, 5, TOMM(prop(x, d.column)));
        WRBLNK(kChEcho, 1);
        WRS2(kChEcho, ULABEL.USML2.view());
        WRBLNK(kChEcho, 7);
        WRREAL(kChEcho, 13, 5, TOMM(prop(x, d.column + 18)));
        echo_unit_length();
    }
    const auto modulus = [&](const char* label, int top, int bottom) {
        echo_label(label);
        WRREAL(kChEcho, 13, 5, TOKIP(prop(x, top)));
        WRBLNK(kChEcho, 1);
        open_unit_stress();
        WRREAL(kChEcho, 13, 5, TOKIP(prop(x, bottom)));
        echo_unit_stress();
    };
    modulus(kYoungModulus, 17, 35);
    if (space && shape != 0) modulus(kShearModulus, 9, 27);
    // Here the capacities appear for a section without a specified moment capacity.
    if (s.IXSMN(x) != 0) return;
    const auto moment = [&](const char* label, int top, int bottom) {
        echo_label(label);
        WRREAL(kChEcho, 13, 5, TOKIP(prop(x, top)));
        WRBLNK(kChEcho, 1);
        open_unit_moment();
        WRBLNK(kChEcho, 3);
        WRREAL(kChEcho, 13, 5, TOKIP(prop(x, bottom)));
        echo_unit_moment();
    };
    moment(space ? kPlasticMomentZ : kPlasticMoment, 15, 33);
    if (space) moment(kPlasticMomentY, 40, 41);
}

} // namespace

// The heading of an elastic cross section, then its uniform or tapered lines.
void echo_elastic_section(int x) {
    const auto& s = XSECT;
    write_fmt(kChEcho, kHeadNumber, {x});
    write_fmt(kChEcho, kHeadName, {s.XSNAME(x)});
    write_fmt(kChEcho, s.IXSMN(x) != 0 ? kTypeElasticMn : kTypeElastic, {});
    if (s.IXSTAP(x) == 0)
        echo_uniform(x);
    else
        echo_tapered(x);
}

void echo_cross_sections() {
    write_fmt(kChEcho, kEchoHead, {});
    for (int x = 1; x <= XSECT.NSECT; ++x) {
        if (XSECT.IXSNL(x) != 0)
            echo_nonlinear_section(x);
        else
            echo_elastic_section(x);
    }
}

// ---- Line pieces, shared with the nonlinear echo.

void echo_label(std::string_view label) { write_fmt(kChEcho, kLabel, {label}); }

void echo_unit_length() { write_fmt(kChEcho, kUnitLength, {ULABEL.USML2}); }
void echo_unit_area() {
    const auto& u = ULABEL;
    write_fmt(kChEcho, kUnitArea, {u.USML2, u.CSTAR2, u.CSQ});
}
void echo_unit_stress() {
    const auto& u = ULABEL;
    write_fmt(kChEcho, kUnitStress, {u.UFRP3, u.CSLASH, u.ULEN2, u.CSTAR2, u.CSQ});
}
void echo_unit_moment() {
    const auto& u = ULABEL;
    write_fmt(kChEcho, kUnitMoment, {u.UFRP3, u.CDASH, u.ULEN2});
}

void echo_length_line(std::string_view label, double v) {
    echo_label(label);
    WRREAL(kChEcho, 13, 5, TOMM(v));
    echo_unit_length();
}
void echo_area_line(std::string_view label, double v) {
    echo_label(label);
    WRREAL(kChEcho, 13, 5, TOMM2(v));
    echo_unit_area();
}
void echo_stress_line(std::string_view label, double v) {
    echo_label(label);
    WRREAL(kChEcho, 13, 5, TOKIP(v));
    echo_unit_stress();
}
void echo_moment_line(std::string_view label, double v) {
    echo_label(label);
    WRREAL(kChEcho, 13, 5, TOKIP(v));
    echo_unit_moment();
}
void echo_force_line(std::string_view label, double v) {
    echo_label(label);
    WRREAL(kChEcho, 13, 5, TOKIP(v));
    write_fmt(kChEcho, kUnitForce, {ULABEL.UFRP3});
}
void echo_count_line(std::string_view label, int n) {
    echo_label(label);
    WRINT(kChEcho, 13, n);
    WREOL(kChEcho);
}
void echo_plain_line(std::string_view label, double v) {
    echo_label(label);
    WRREAL(kChEcho, 13, 5, v);
    WREOL(kChEcho);
}
void echo_text_line(std::string_view text) { write_fmt(kChEcho, kText, {text}); }
void echo_choice_line(std::string_view label, std::string_view text) {
    write_fmt(kChEcho, kChoice, {label, text});
}

} // namespace pc
