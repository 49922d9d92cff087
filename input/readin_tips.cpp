// The tip values of the driven piles, after the cross-reference pass: a driven pile whose tip
// curve is the clay curve (a tip in clay, or in a layer whose strength goes without a friction
// angle) reads e50 and a strength at its tip, wherever the run builds that curve: the generated
// load-settlement and torque-rotation curves, the axial load along the piles of a case that asks
// for it, and the curve export (in the order in which the run reaches them). A layer that leaves
// one of them 0 there (after the default that the soil code gives) is refused, 39, naming the
// layer, the value and the place, as those steps would end the run later (32 to 35). The tips are
// found as the analysis will find them: on the layers converted to the internal units and the
// profiles they give, by the lookups and rules that the tip curves use.
#include <cmath>
#include <numbers>
#include <string>

#include "common/blocks.hpp"
#include "common/units.hpp"
#include "input/input.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

std::string num(int n) { return input_num(n); }

// The layers and profiles in the internal units, as the echo will build them.
struct Soil {
    SoilLayerBlk layers;
    SoilProfileBlk profile;
};

// The layer whose bottom lies first below x, the last one when none does (a tip on a layer
// bottom belongs to the layer below).
int layer_below(const SoilLayerBlk& f, double x) {
    for (int l = 1; l <= f.NLAYIN; ++l)
        if (f.LYBOT(l) > x) return l;
    return f.NLAYIN;
}

// A pile of the pile table as the tip curves see it: head X, ground below the head, batter
// (radians from the vertical), property; lengths in the internal units.
struct TipPile {
    int prop = 0;
    double head = 0.0;
    double ground = 0.0;
    double batter = 0.0;
};

TipPile tip_pile(int i) {
    const auto& t = TABLED;
    constexpr double pi = std::numbers::pi;
    TipPile p;
    if (CONTRL.IANTYP == 2) {
        p.prop = t.TDI2D(i, 3);
        p.head = FROMFT(t.TDX2D(i, 1));
        p.ground = FROMFT(t.TDX2D(i, 4));
        p.batter = t.TDX2D(i, 3) * pi / 180.0;
    } else {
        p.prop = t.TDI3D(i, 3);
        p.head = FROMFT(t.TDX3D(i, 1));
        p.ground = FROMFT(t.TDX3D(i, 7));
        p.batter = pi / 2.0 - pi * t.TDX3D(i, 5) / 180.0;
    }
    return p;
}

// The pile's length along the vertical, as the tip curves take it.
double vertical_length(const TipPile& p) {
    const double length = FROMFT(TABLEE.TELEN(p.prop));
    return CONTRL.IBATTR == 1 ? length * std::cos(p.batter) : length;
}

// What a place reads at one tip: its depth, the code that its tip curve starts from, and
// whether the place is a torque-rotation curve (which takes the layer's code as it is).
struct Tip {
    double x = 0.0;
    int code = 0;
    bool torque = false;
};

// The variable that holds value m of layer l at the end nearer to x, for the warning to name
// its line; the record count, or the values-per-record count, when the layer read none there.
const void* value_place(int l, int m, double x, const Soil& s) {
    const auto& f = TABLEF;
    if (f.LYNREC(l) < 1) return &f.LYNREC(l);
    if (f.LYNVAL(l) < m) return &f.LYNVAL(l);
    const auto& c = s.layers;
    const bool lower = f.LYNREC(l) >= 2 && x - c.LYTOP(l) > c.LYBOT(l) - x;
    return &f.LYPROP(l, lower ? 2 : 1, m);
}

// Refuses the tip when its curve is the clay curve and lacks e50 or a strength.
bool check_tip(InputReader& in,
               const Soil& s,
               const Tip& t,
               const std::string& pile,
               const std::string& place) {
    TipSoil v;
    if (!tip_soil_at(s.profile, t.x, v)) return true; // below the soil: refused by the analysis
    const int units = CONTRL.IUNITS;
    const int layer = layer_below(s.layers, t.x);
    const int layer_code = TABLEF.LYISOL(layer);
    double e50 = v.e50;
    if (e50 <= 0.0) DEFE50M(v.c, e50, t.code, units);
    const int code = t.torque ? t.code : tip_soil_code(t.code, v.c, v.phi, units);
    if (!clay_tip_curve(code)) return true;
    const std::string at = " AT THE TIP OF " + pile + " = ";
    const std::string as_clay =
        place + " TAKES THE TIP AS A CLAY" +
        (code != t.code ? std::string(" (STRENGTH, NO FRICTION ANGLE)") : "");
    if (std::fabs(e50) < 1e-14)
        return in.inconsistent_at(value_place(layer, 6, t.x, s), "10, SOIL LAYERS",
                                  "SOIL LAYER " + num(layer) +
                                      (layer_code == 9 ? ", KRM (VALUE 6)" : ", E50 (VALUE 6)") +
                                      at + input_num(e50),
                                  as_clay + ": ITS CURVE NEEDS E50 ABOVE 0");
    // The torque curves of the clay codes take 9 c A; the others, and the load curves, a given
    // tip resistance first.
    const bool cohesive_torque = t.torque && code != 6;
    if (v.c != 0.0 || (!cohesive_torque && v.tip != 0.0)) return true;
    const bool rock = layer_code == 6 || layer_code == 9;
    return in.inconsistent_at(
        value_place(layer, 2, t.x, s), "10, SOIL LAYERS",
        "SOIL LAYER " + num(layer) +
            (rock ? ", COMPRESSIVE STRENGTH (VALUE 2)" : ", COHESION (VALUE 2)") + at +
            input_num(v.c),
        as_clay + ": ITS CURVE NEEDS A STRENGTH" +
            (cohesive_torque ? std::string() : " OR A TIP RESISTANCE (VALUE 9)") + " ABOVE 0");
}

// The tip of pile i as the load-settlement and torque-rotation curves and the axial load along
// the pile take it: below the head by the vertical length, in the layer holding it.
Tip pile_tip(const Soil& s, int i, bool torque) {
    const TipPile p = tip_pile(i);
    Tip t;
    t.x = p.head + vertical_length(p);
    t.code = TABLEF.LYISOL(layer_below(s.layers, t.x));
    t.torque = torque;
    return t;
}

// Whether a pile of the table asks for a generated curve: column k2d of a plane row, k3d of a
// space pile (0 in the model that has no such column).
bool asks(int k2d, int k3d) {
    const auto& t = TABLED;
    const bool plane = CONTRL.IANTYP == 2;
    if (plane && k2d == 0) return false;
    for (int i = 1; i <= input_pile_count(); ++i)
        if ((plane ? t.TDI2D(i, k2d) : t.TDI3D(i, k3d)) == 0) return true;
    return false;
}

// Whether a case or combination that the run analyses asks for the axial load along the piles.
bool axial_load_along() {
    for (int c = 1; c <= LCASES.NLCASE; ++c)
        if (LCASES.LCSKIP(c) != 1 && LCCTRL.LCAXV(c) == 1) return true;
    for (int b = 1; b <= LCOMBS.NLCOMB; ++b)
        if (LCOMBS.CBSKIP(b) != 1 && CBCTRL.CBAXV(b) == 1) return true;
    return false;
}

} // namespace

bool check_tip_values(InputReader& in) {
    const auto& f = TABLEF;
    if (f.NLAYIN < 1) return true;
    Soil s;
    s.layers = f;
    convert_soil_layers(s.layers);
    soil_profile_of(s.layers, s.profile);

    const bool plane = CONTRL.IANTYP == 2;
    const int n = input_pile_count();
    const auto name = [&](int i) { return (plane ? "PILE ROW " : "PILE ") + num(i); };
    const auto driven = [&](int i) {
        const int p = tip_pile(i).prop;
        return p >= 1 && p <= TABLEE.NPPROP && TABLEE.TETYPE(p) == 1;
    };
    const auto listed = [&](int i, bool torque, const std::string& place) {
        if (i < 1 || i > n || !driven(i)) return true;
        return check_tip(in, s, pile_tip(s, i, torque), name(i), place);
    };

    if (asks(5, 5))
        for (int w = 1; w <= REPPIL.NLSGN; ++w)
            if (!listed(REPPIL.LSGPIL(w), false, "THE GENERATED LOAD-SETTLEMENT CURVE " + num(w)))
                return false;
    if (!plane && asks(0, 6))
        for (int w = 1; w <= REPPIL.NTRGN; ++w)
            if (!listed(REPPIL.TRGPIL(w), true, "THE GENERATED TORQUE-ROTATION CURVE " + num(w)))
                return false;
    if (axial_load_along())
        for (int i = 1; i <= n; ++i)
            if ((plane ? TABLED.TDI2D(i, 5) : TABLED.TDI3D(i, 5)) == 0 &&
                !listed(i, false, "THE AXIAL LOAD ALONG THE PILE (IAXVAR = 1)"))
                return false;
    // The export takes the tip below the head by the whole length, with the code of the layer
    // that holds the middle of the last segment, when that middle lies below the ground.
    if (CONTRL.ICRVEX == 1 && CRVEXP.NSEGEX >= 1)
        for (int i = 1; i <= n; ++i) {
            if (!driven(i)) continue;
            const TipPile p = tip_pile(i);
            const double length = FROMFT(TABLEE.TELEN(p.prop));
            const int nseg = CRVEXP.NSEGEX;
            const double hs = length / nseg;
            const double a = p.head + (nseg - 1) * hs + hs / 2.0;
            if (!(a - p.head - p.ground >= 1e-6)) continue;
            Tip t;
            t.x = p.head + length;
            t.code = TABLEF.LYISOL(1);
            for (int l = 1; l <= s.layers.NLAYIN; ++l)
                if (s.layers.LYBOT(l) > a) {
                    t.code = TABLEF.LYISOL(l);
                    break;
                }
            if (!check_tip(in, s, t, name(i), "THE CURVE EXPORT (ICRVEX = 1)")) return false;
        }
    return true;
}

} // namespace pc
