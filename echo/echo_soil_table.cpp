// The soil layers of the input become the layer table LAYERS and the property profiles SOILPR
// (two points per layer), and Table F of the input echo shows each layer with the values its
// soil code uses. Parameters left at zero are shown with the program's estimate and a marker
// letter; the profiles keep the input values (the criteria derive their own defaults).
#include <initializer_list>
#include <string>
#include <string_view>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

// Turns the soil layer input into the layer table and profiles, then writes Table F from them one
// value line at a time. echo_soil drives the work: it builds LAYERS and SOILPR, scans the piles
// once for the kinds present, has echo_layer write the layers in order, and ends with the notes.
// The property table PPROPS has to be filled before this runs, because pile type and pile length
// decide which resistance estimates are shown. One NoteFlags object is passed down to write_field,
// so the notes explain just the marker letters that were printed. A nonzero status from the
// resistance estimator ends the table early.
constexpr int kEcho = kChEcho;

const Format kHeading("(/,/,/,5X,'* TABLE F *   SOIL DATA')");
const Format kNoLayers("(/,5X,'  NO SOIL LAYERS DEFINED')");
const Format kInfo("(/,/,5X,'SOILS INFORMATION')");
const Format kGround("(/,8X,' GROUND SURFACE          =',$)");
const Format kGroundUnit("(' ',A3)");
const Format kLayerCount("(/,9X,I3,' LAYER(S) OF SOIL')");
const Format kLayer("(/,9X,'LAYER',I3)");
const Format kTypeLine("(9X,A)");
const Format kColumns("(9X,30X,15X,' TOP OF LAYER    BOTTOM OF LAYER ')");
// A value line is pieced together from formats ending in $, which keeps the record open. The
// widths are fixed: 8 blanks and a 31-character label make 39, and the 12-character unit part
// brings the first value to column 52. continuation_line relies on this sum of 51.
const Format kLabel("(8X,A31,$)");
const Format kUnitPower("('(',A3,A1,A2,A2,A1,') ',$)");
const Format kUnitDepth("(7X,'(',A2,') ',$)");
const Format kUnitText("(A12,$)");
const Format kNotesHead("(/,5X,'  Notes :  Program estimated values for listed parameters',/,"
                        "5X,'           if zero input values were entered:')");
const Format kNote("(5X,A,A)");

// Marker letters, in the order of the notes.
enum Marker { kE, kK, kC, kP, kS, kR, kT, kNumMarkers };
// Indexed by Marker. Each text is four characters wide, the same as the blanks write_field puts
// after an unmarked first value, so the second value stays in its column.
constexpr const char* kMarkerText[kNumMarkers] = {" (E)", " (K)", " (C)", " (P)",
                                                  " (S)", " (R)", " (T)"};

// One end of a value line: the value and its marker (none: an input value).
struct Field {
    double value = 0.0;
    int marker = -1;
    bool present = true; // false: a continuation line leaves the end blank
};

// Records which marker letters have reached the page. The flags accumulate over the layers, so a
// letter used in several of them gets a single note.
struct NoteFlags {
    bool set[kNumMarkers] = {};
    bool any() const {
        for (const bool b : set)
            if (b) return true;
        return false;
    }
};

bool code_in(int code, std::initializer_list<int> codes) {
    for (const int c : codes)
        if (c == code) return true;
    return false;
}

// A negative layer count is treated as zero. Layers are copied as given, without sorting or
// checking that they adjoin.
void build_layers_and_profiles() {
    const auto& in = TABLEF;
    auto& lay = LAYERS;
    PC_ASSERT(in.NLAYIN <= kMaxSoilLayers);
    const int nl = in.NLAYIN < 0 ? 0 : in.NLAYIN;
    lay.NLAYER = nl;
    for (int l = 1; l <= nl; ++l) {
        lay.ISOIL(l) = in.LYISOL(l);
        lay.LAYTOP(l) = in.LYTOP(l);
        lay.LAYBOT(l) = in.LYBOT(l);
    }
    // The ground surface seen from the top of the cap pseudo-pile.
    const int cap = PILES.NPILE + 1;
    PC_ASSERT(cap >= 1 && cap <= kMaxPileEntries);
    // The cap's entry comes right after the last real pile. Its ground depth is measured from the
    // cap top: a first layer starting at 24 with the cap top at -36 gives 60.
    if (cap >= 1 && cap <= kMaxPileEntries) PILES.PGRND(cap) = lay.LAYTOP(1) - PILES.XCAPTP;

    soil_profile_of(in, SOILPR);
}

// The property row of pile p, 0 when it names none.
int property_of(int p) {
    const int b = PILES.IPPROP(p);
    return b >= 1 && b <= kMaxPropRows ? b : 0;
}

// ---- value lines

// The unit part "(force/length**n) " in 12 characters.
void unit_power(std::string_view length, bool cube) {
    const auto& u = ULABEL;
    // The cube exponent is cut to one character to fit the A1 field that ends the format; the
    // whole part then fills 1+3+1+2+2+1+2 = 12 characters.
    const std::string exp = cube ? std::string(u.CCUBE.view().substr(0, 1)) : u.CSQ.str();
    write_fmt(kEcho, kUnitPower, {u.UFRP3, u.CSLASH, length, u.CSTAR2, exp});
}

// The PerDepth units are labelled with UDEP2 and the PerLength units with ULEN2. The unit converts
// nothing, so the caller must pass values already converted to match: per_area goes with
// PerDepthSquare, TOKIP alone with the PerLength units.
enum class Unit {
    Depth,
    PerDepthCube,
    PerDepthSquare,
    PerLengthSquare,
    PerLengthCube,
    Degrees,
    None,
    Percent
};

// Every case writes exactly 12 characters, blanks included, and leaves the record open. A new unit
// must keep that width or the values shift out of their columns.
void write_unit(Unit unit) {
    const auto& u = ULABEL;
    switch (unit) {
    case Unit::Depth:
        write_fmt(kEcho, kUnitDepth, {u.UDEP2});
        break;
    case Unit::PerDepthCube:
        unit_power(u.UDEP2.view(), true);
        break;
    case Unit::PerDepthSquare:
        unit_power(u.UDEP2.view(), false);
        break;
    case Unit::PerLengthSquare:
        unit_power(u.ULEN2.view(), false);
        break;
    case Unit::PerLengthCube:
        unit_power(u.ULEN2.view(), true);
        break;
    case Unit::Degrees:
        write_fmt(kEcho, kUnitText, {"  (DEGREES) "});
        break;
    case Unit::None:
        write_fmt(kEcho, kUnitText, {"            "});
        break;
    case Unit::Percent:
        write_fmt(kEcho, kUnitText, {"        (%) "});
        break;
    }
}

// A field: the value in 14 characters, then its marker, or 4 blanks unless it ends the line.
void write_field(const Field& f, bool last, NoteFlags& notes) {
    if (!f.present) {
        // 14 for the value and 4 for the marker, so that a second value after a blank first one
        // still falls under its own column.
        WRBLNK(kEcho, 18);
        return;
    }
    WRREAL(kEcho, 14, 5, f.value);
    if (f.marker >= 0) {
        append_text(kEcho, kMarkerText[f.marker]);
        notes.set[f.marker] = true;
    } else if (!last) {
        WRBLNK(kEcho, 4);
    }
}

// Writes one complete record. Labels are spelled out to the full 31 characters of their field.
void value_line(
    std::string_view label, Unit unit, const Field& top, const Field& bottom, NoteFlags& notes) {
    write_fmt(kEcho, kLabel, {label});
    write_unit(unit);
    write_field(top, false, notes);
    write_field(bottom, true, notes);
    WREOL(kEcho);
}

// The second line of a value: under the label and unit parts, the ends that have one.
void continuation_line(const Field& top, const Field& bottom, NoteFlags& notes) {
    WRBLNK(kEcho, 51);
    write_field(top, false, notes);
    write_field(bottom, true, notes);
    WREOL(kEcho);
}

Field input_value(double v) { return Field{v, -1, true}; }
Field estimate(double v, int marker) { return Field{v, marker, true}; }
// Used for an end that has nothing to show on a second line, because its value was given in the
// input.
constexpr Field kNoField{0.0, -1, false};

double per_area(double v) { return TOKIP(TOPSF(v)); }

// ---- one layer

struct PileKinds {
    bool driven = false;
    bool drilled = false;
    bool generated_ls = false; // some pile asks for a generated load-settlement curve
};

// A pile without a valid property counts as neither driven nor drilled, yet it can still ask for a
// generated curve, since ILSCRV is tested on its own.
PileKinds pile_kinds() {
    PileKinds k;
    for (int p = 1; p <= PILES.NPILE; ++p) {
        const int b = property_of(p);
        if (b != 0 && PPROPS.IPTYPE(b) == 1) k.driven = true;
        if (b != 0 && PPROPS.IPTYPE(b) == 2) k.drilled = true;
        if (PILES.ILSCRV(p) == 0) k.generated_ls = true;
    }
    return k;
}

// Both limits are inclusive, so a tip exactly on a boundary counts for both layers: with the pile
// top at 0 and a length of 600, layers 0 to 600 and 600 to 900 both return true.
bool tip_in_layer(int l) {
    for (int p = 1; p <= PILES.NPILE; ++p) {
        const int b = property_of(p);
        if (b == 0) continue;
        const double tip = PILES.PCORX(p) + PPROPS.PLENG(b);
        if (LAYERS.LAYTOP(l) <= tip && tip <= LAYERS.LAYBOT(l)) return true;
    }
    return false;
}

// top and bottom are point numbers in the profiles, not depths. An unknown code gives an empty
// text, and echo_layer then leaves the line out.
std::string type_line(int code, int top, int bottom) {
    switch (code) {
    case 1:
        return "THE SOIL IS A SOFT CLAY";
    case 2:
        return "THE SOIL IS A STIFF CLAY WITH FREE WATER";
    case 3:
        return "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER";
    case 4:
        return "THE SOIL IS A SAND";
    case 5:
        return "THE SOIL-RESISTANCE CURVES SPECIFIED BY THE USER";
    case 6:
        return "THE LAYER IS A VUGGY LIMESTONE";
    case 7:
        return "THE SOIL IS A SILT";
    case 8:
        return "THE SOIL IS A SAND USING API CRITERIA";
    case 9:
        return "THE LAYER IS A WEAK ROCK";
    case 10:
        return "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER, USING INITIAL K VALUE";
    case 11:
        return "THE SOIL IS A LIQUEFIED SAND";
    case 12:
        // The same test decides in echo_layer whether the maximum stress transfer is printed; the
        // two must change together or the heading and the values will disagree.
        if (SOILPR.SPCOH(top) > 0.0 || SOILPR.SPCOH(bottom) > 0.0)
            return "THE SOIL IS AN ELASTIC SUBGRADE WITH MAXIMUM STRESS TRANSFER";
        return "THE SOIL IS AN ELASTIC SUBGRADE";
    case 13:
        return "THE SOIL IS A SOFT CLAY WITH USER DEFINED J";
    case 14:
        return "THE SOIL IS A MOD. SOFT CLAY WITH INITIAL K VALUE";
    default:
        return "";
    }
}

// The estimates of unit side friction and tip resistance at one end of a layer.
struct UnitResEnd {
    int iside = 0;
    double side_driven = 0.0;
    double side_drilled = 0.0;
    int itip = 0;
    double tip_driven = 0.0;
    double tip_drilled = 0.0;
};

// The side-friction or tip-resistance lines: the input values, or at each estimated end the
// driven-pile estimate (the drilled-shaft one when no driven pile is present), and a second line
// with the drilled-shaft estimates when both kinds of pile are present.
void resistance_lines(std::string_view label,
                      const FArray1<double, kMaxProfilePoints>& column,
                      int top,
                      int bottom,
                      const UnitResEnd (&est)[2],
                      bool tip,
                      const PileKinds& kinds,
                      NoteFlags& notes) {
    const int pts[2] = {top, bottom};
    bool estimated[2];
    for (int e = 0; e < 2; ++e)
        estimated[e] = (tip ? est[e].itip : est[e].iside) != 0;
    // With no estimate at either end a single line of input values is enough, whatever kinds of
    // pile are present.
    if (!estimated[0] && !estimated[1]) {
        value_line(label, Unit::PerDepthSquare, input_value(per_area(column(top))),
                   input_value(per_area(column(bottom))), notes);
        return;
    }
    Field first[2];
    Field second[2];
    // The ends are handled separately. If just the top is estimated and both pile kinds are
    // present, the first line shows the driven value with (P) or (R) beside the bottom's input
    // value, and the second shows the drilled value with (S) or (T) and a blank bottom.
    for (int e = 0; e < 2; ++e) {
        if (!estimated[e]) {
            first[e] = input_value(per_area(column(pts[e])));
            second[e] = kNoField;
            continue;
        }
        const double driven = tip ? est[e].tip_driven : est[e].side_driven;
        const double drilled = tip ? est[e].tip_drilled : est[e].side_drilled;
        const int mark_driven = tip ? kR : kP;
        const int mark_drilled = tip ? kT : kS;
        // When no driven pile exists the drilled value moves up to the first line with its own
        // marker, and the second line is not written.
        first[e] = kinds.driven ? estimate(per_area(driven), mark_driven)
                                : estimate(per_area(drilled), mark_drilled);
        second[e] = estimate(per_area(drilled), mark_drilled);
    }
    value_line(label, Unit::PerDepthSquare, first[0], first[1], notes);
    if (kinds.driven && kinds.drilled) continuation_line(second[0], second[1], notes);
}

// Returns false when the estimator set the status (the table then stops).
bool echo_layer(int l, const PileKinds& kinds, NoteFlags& notes, int& status) {
    const auto& lay = LAYERS;
    const auto& s = SOILPR;
    const int code = lay.ISOIL(l);
    // Two profile points per layer, numbered from 1: layer 3 has its top at point 5 and its bottom
    // at point 6.
    const int top = 2 * l - 1;
    const int bottom = 2 * l;
    const int iunits = CONTRL.IUNITS;
    const bool tip_here = tip_in_layer(l);

    write_fmt(kEcho, kLayer, {l});
    const std::string type = type_line(code, top, bottom);
    if (!type.empty()) write_fmt(kEcho, kTypeLine, {type});
    write_fmt(kEcho, kColumns, {});

    value_line(" X COORDINATE                  ", Unit::Depth, input_value(TOFT(lay.LAYTOP(l))),
               input_value(TOFT(lay.LAYBOT(l))), notes);
    value_line(" EFFECTIVE UNIT WEIGHT         ", Unit::PerDepthCube,
               input_value(TOKIP(TOPCF(s.SPGAM(top)))), input_value(TOKIP(TOPCF(s.SPGAM(bottom)))),
               notes);
    if (code_in(code, {1, 2, 3, 7, 10, 13, 14}))
        value_line(" UNDRAINED COHESION, C         ", Unit::PerDepthSquare,
                   input_value(per_area(s.SPCOH(top))), input_value(per_area(s.SPCOH(bottom))),
                   notes);
    if (code_in(code, {6, 9}))
        value_line(" UNIAXIAL COMPRESSIVE STRENGTH ", Unit::PerLengthSquare,
                   input_value(TOKIP(s.SPCOH(top))), input_value(TOKIP(s.SPCOH(bottom))), notes);
    // The profile holds the angle in radians; 0.5236 is printed as 30 degrees.
    if (code_in(code, {4, 7, 8}))
        value_line(" FRICTION ANGLE                ", Unit::Degrees,
                   input_value(s.SPPHI(top) * 180.0 / CONSTS.PI),
                   input_value(s.SPPHI(bottom) * 180.0 / CONSTS.PI), notes);
    if (code_in(code, {2, 4, 7, 8, 10, 14})) {
        Field stat[2];
        Field cycl[2];
        bool any = false;
        for (int e = 0; e < 2; ++e) {
            const int n = e == 0 ? top : bottom;
            double ks = 0.0;
            double kc = 0.0;
            int kdef = 0;
            int kboth = 0;
            // DEFKREP returns a static and a cyclic modulus and sets kdef when they are defaults.
            // Without kdef the first value is shown unmarked and the cyclic one is dropped.
            DEFKREP(s.SPCOH(n), s.SPPHI(n), s.SPGAM(n), s.SPK(n), ks, kc, iunits, code, kdef,
                    kboth);
            stat[e] = kdef ? estimate(TOKIP(ks), kK) : input_value(TOKIP(ks));
            cycl[e] = kdef ? estimate(TOKIP(kc), kC) : kNoField;
            any = any || kdef != 0;
        }
        value_line(" P-Y SUBGRADE MODULUS          ", Unit::PerLengthCube, stat[0], stat[1], notes);
        // Codes 4 and 8 get the static estimate only; for the other codes the cyclic estimates
        // follow on a second line, blank at an end whose modulus was given.
        if (any && code_in(code, {2, 7, 10, 14})) continuation_line(cycl[0], cycl[1], notes);
    }
    if (code_in(code, {1, 2, 3, 7, 10, 13, 14})) {
        Field f[2];
        for (int e = 0; e < 2; ++e) {
            const int n = e == 0 ? top : bottom;
            double e50 = 0.0;
            int edef = 0;
            DEFE50R(s.SPCOH(n), s.SPE50(n), e50, iunits, code, edef);
            f[e] = edef ? estimate(e50, kE) : input_value(e50);
        }
        value_line(" STRAIN AT 50% STRESS          ", Unit::None, f[0], f[1], notes);
    }
    if (code == 9) {
        value_line(" YOUNG MODULUS,ER              ", Unit::PerLengthSquare,
                   input_value(TOKIP(s.SPER(top))), input_value(TOKIP(s.SPER(bottom))), notes);
        value_line(" KRM                           ", Unit::None, input_value(s.SPE50(top)),
                   input_value(s.SPE50(bottom)), notes);
        value_line(" RQD                           ", Unit::Percent, input_value(s.SPRQD(top)),
                   input_value(s.SPRQD(bottom)), notes);
    }
    if (code == 12) {
        if (s.SPCOH(top) > 0.0 || s.SPCOH(bottom) > 0.0)
            value_line(" MAXIMUM STRESS TRANSFER       ", Unit::PerDepthSquare,
                       input_value(per_area(s.SPCOH(top))), input_value(per_area(s.SPCOH(bottom))),
                       notes);
        value_line(" ELASTIC SUBGRADE MODULUS      ", Unit::PerLengthCube,
                   input_value(TOKIP(s.SPK(top))), input_value(TOKIP(s.SPK(bottom))), notes);
    }
    if (code_in(code, {13, 14}))
        value_line(" J FACTOR                      ", Unit::None, input_value(s.SPRQD(top)),
                   input_value(s.SPRQD(bottom)), notes);

    UnitResEnd est[2];
    // The estimator is called only if some pile needs a generated load-settlement curve. Otherwise
    // est keeps its zero flags, and the input friction and tip resistance are printed even where
    // they are zero.
    if (kinds.generated_ls) {
        for (int e = 0; e < 2; ++e) {
            UnitResEnd& r = est[e];
            axial_hooks().unitres(code, e == 0 ? lay.LAYTOP(l) : lay.LAYBOT(l), r.iside,
                                  r.side_driven, r.side_drilled, r.itip, r.tip_driven,
                                  r.tip_drilled, status);
            // The lines of this layer written so far stay in the echo; its resistance lines, the
            // later layers and the notes are left out.
            if (status != 0) return false;
        }
    }
    resistance_lines(" ULTIMATE UNIT SIDE FRICTION   ", s.SPFS, top, bottom, est, false, kinds,
                     notes);
    // Clearing the flag makes the tip line fall back to the input values in a layer where no pile
    // ends. This must come after the estimator call, which sets the flag; the side friction
    // estimates are not affected.
    if (!tip_here)
        for (auto& r : est)
            r.itip = 0;
    resistance_lines(" ULTIMATE UNIT TIP RESISTANCE  ", s.SPQT, top, bottom, est, true, kinds,
                     notes);
    return true;
}

void write_notes(const NoteFlags& notes) {
    if (!notes.any()) return;
    static const char* const kSide = "           ";
    struct Note {
        const char* text;
        const char* tail;
    };
    // Indexed by Marker, so the rows must keep the order of the enum and of kMarkerText, or a
    // letter would be explained by the wrong text.
    static const Note kNotes[kNumMarkers] = {
        {"(E) STRAIN AT 50% STRESS", ""},
        {"(K) P-Y SUBGRADE MODULUS for Static Loading", ""},
        {"(C) P-Y SUBGRADE MODULUS for Cyclic Loading", ""},
        {"(P) ULTIMATE UNIT SIDE FRICTION for ", "Driven Piles"},
        {"(S) ULTIMATE UNIT SIDE FRICTION for ", "Drilled Shafts"},
        {"(R) ULTIMATE UNIT TIP RESISTANCE for ", "Driven Piles"},
        {"(T) ULTIMATE UNIT TIP RESISTANCE for ", "Drilled Shafts"},
    };
    write_fmt(kEcho, kNotesHead, {});
    for (int m = 0; m < kNumMarkers; ++m)
        if (notes.set[m])
            write_fmt(kEcho, kNote, {std::string(kSide) + kNotes[m].text, kNotes[m].tail});
}

} // namespace

void echo_soil(int& status) {
    if (status != 0) return;
    // Done before the test for an empty table, so the layer count and the cap's ground depth are
    // stored even when there is nothing to list.
    build_layers_and_profiles();

    write_fmt(kEcho, kHeading, {});
    const auto& lay = LAYERS;
    if (lay.NLAYER == 0) {
        write_fmt(kEcho, kNoLayers, {});
        return;
    }
    write_fmt(kEcho, kInfo, {});
    write_fmt(kEcho, kGround, {});
    WRREAL(kEcho, 13, 5, TOFT(lay.LAYTOP(1)));
    write_fmt(kEcho, kGroundUnit, {ULABEL.UDEP3});
    write_fmt(kEcho, kLayerCount, {lay.NLAYER});

    const PileKinds kinds = pile_kinds();
    NoteFlags notes;
    for (int l = 1; l <= lay.NLAYER; ++l)
        if (!echo_layer(l, kinds, notes, status)) return;
    write_notes(notes);
}

} // namespace pc
