// The cross-reference pass after the last section of the input data file: every number by which
// one table names an entry of another (a pile's property, p-y set, curves and factor set, a
// section's cross section, a cross section's moment-curvature sets) must name an entry that the
// file holds, or the later steps would index outside their tables or read an empty one. The
// first failure ends the run with status 39, naming the item and the place of its value.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "common/blocks.hpp"
#include "common/units.hpp"
#include "input/input.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

std::string num(int n) { return input_num(n); }

// A number that must lie in 1..n; what the table holds is said in the warning. at: the variable
// the number was read into, value: the number (its magnitude, for a set named by its sign).
bool in_table(InputReader& in,
              const void* at,
              std::string_view section,
              const std::string& what,
              int v,
              int n,
              std::string_view table) {
    if (v >= 1 && v <= n) return true;
    return in.inconsistent_at(at, section, what + " = " + num(v),
                              "NO SUCH " + std::string(table) + ": THE FILE HAS " + num(n));
}

// Whether a layer of user p-y curves (soil code 5) lies along the pile, or above a head that
// lies below the top of the soil, where the pile's evaluations visit the points above its head
// up to that top: such a layer interpolates in the curve set of every pile whose points it
// holds. Depths as read, the pile taken vertical from its head down over its property's length
// (a batter pile reaches less deep).
bool crosses_user_curve_layer(double head, double length) {
    const auto& f = TABLEF;
    const bool buried = f.NLAYIN >= 1 && f.LYTOP(1) < head;
    for (int i = 1; i <= f.NLAYIN; ++i)
        if (f.LYISOL(i) == 5 && f.LYTOP(i) < head + length && (f.LYBOT(i) > head || buried))
            return true;
    return false;
}

// The points above a head that lies below the top of the soil, one vertical segment of the pile
// apart up to that top, which every p-y evaluation of the pile visits: at most
// kMaxPointsAboveHead. A pile laid nearly flat (its depths projected on the vertical) or a head
// very far below the soil would make each evaluation endless. batter in degrees from the vertical;
// a pile pointing upward walks no points (its vertical segment is not above 0).
bool check_points_above(InputReader& in,
                        std::string_view section,
                        const std::string& pile,
                        const double& head,
                        double batter,
                        int prop) {
    const auto& f = TABLEF;
    const auto& e = TABLEE;
    if (f.NLAYIN < 1) return true;
    const double below = head - f.LYTOP(1);
    const double lv = CONTRL.IBATTR == 1
                          ? e.TELEN(prop) * std::cos(batter * std::numbers::pi / 180.0)
                          : e.TELEN(prop);
    const double hv = lv / e.TENINC(prop);
    if (!(below > 0.0) || !(hv > 0.0) || below / hv < kMaxPointsAboveHead) return true;
    return in.inconsistent_at(&head, section, pile + ", HEAD X = " + input_num(head),
                              "THE HEAD LIES MORE THAN " + num(kMaxPointsAboveHead) +
                                  " VERTICAL SEGMENTS OF THE PILE BELOW THE TOP OF THE SOIL");
}

// A pile's pile-head curve: > 0 a user curve of its section, 0 the generated curve named in the
// row (which needs soil to be generated from), never negative.
bool check_pile_curve(InputReader& in,
                      std::string_view section,
                      const std::string& pile,
                      const char* kind,
                      const int& curve,
                      bool user_present,
                      int nuser,
                      const int& generated,
                      int ngen) {
    const std::string what = pile + ", " + kind + " CURVE";
    if (curve < 0)
        return in.inconsistent_at(&curve, section, what + " = " + num(curve),
                                  "EXPECTED 0 (A GENERATED CURVE) OR A USER CURVE");
    if (curve > 0)
        return in_table(in, &curve, section, what, curve, user_present ? nuser : 0,
                        std::string("USER ") + kind + " CURVE");
    // Without soil layers nothing is generated, and the pile would follow curve 0.
    if (TABLEF.NLAYIN < 1)
        return in.inconsistent_at(&curve, section, what + " = 0",
                                  "A GENERATED CURVE NEEDS SOIL LAYERS: THE FILE HAS NONE");
    return in_table(in, &generated, section, pile + ", GENERATED " + kind + " CURVE", generated,
                    ngen, std::string("GENERATED ") + kind + " CURVE");
}

bool check_piles(InputReader& in) {
    const std::string_view section = "7, PILE TABLE";
    const auto& t = TABLED;
    const auto& k = CONTRL;
    const bool plane = k.IANTYP == 2;
    const int n = input_pile_count();
    for (int i = 1; i <= n; ++i) {
        const std::string pile = (plane ? "PILE ROW " : "PILE ") + num(i);
        // The value of a column of record 1, as read.
        const auto col = [&](int k2d, int k3d) -> const int& {
            return plane ? t.TDI2D(i, k2d) : t.TDI3D(i, k3d);
        };

        if (!in_table(in, &col(3, 3), section, pile + ", PILE PROPERTY", col(3, 3), TABLEE.NPPROP,
                      "PILE PROPERTY"))
            return false;

        // A set of input p-y curves: the pile's whole behaviour when positive, and in either
        // sign the set in which its layers of soil code 5 interpolate.
        const int& py = col(4, 4);
        const double& head = plane ? t.TDX2D(i, 1) : t.TDX3D(i, 1);
        const bool py_layer = crosses_user_curve_layer(head, TABLEE.TELEN(col(3, 3)));
        if (py != 0 && k.IPYUSR != 1) {
            if (!in.inconsistent_at(&py, section, pile + ", P-Y CURVE SET = " + num(py),
                                    "NO SUCH P-Y CURVE SET: THE FILE HAS NO INPUT P-Y CURVES "
                                    "(IPYUSR = 0); EXPECTED 0, THE CURVES OF THE SOIL LAYERS"))
                return false;
        } else if (py != 0) {
            // The least integer has no negation: it stays as read, outside the table.
            if (!in_table(in, &py, section, pile + ", P-Y CURVE SET",
                          py < 0 && py != INT_MIN ? -py : py, TABLEG.NPYSET, "P-Y CURVE SET"))
                return false;
        } else if (py_layer) {
            if (!in.inconsistent_at(&py, section, pile + ", P-Y CURVE SET = " + num(py),
                                    k.IPYUSR == 1
                                        ? "A LAYER OF USER P-Y CURVES (SOIL CODE 5) NEEDS A SET"
                                        : "A LAYER OF USER P-Y CURVES (SOIL CODE 5) NEEDS THE "
                                          "INPUT P-Y CURVES (IPYUSR = 1)"))
                return false;
        }

        const double batter = plane ? t.TDX2D(i, 3) : 90.0 - t.TDX3D(i, 5);
        if (!(py > 0 && k.IPYUSR == 1) &&
            !check_points_above(in, section, pile, head, batter, col(3, 3)))
            return false;

        if (!check_pile_curve(in, section, pile, "LOAD-SETTLEMENT", col(5, 5), k.ILSUSR == 1,
                              TABLEH.NLSCRV, col(7, 9), REPPIL.NLSGN))
            return false;
        if (!plane && !check_pile_curve(in, section, pile, "TORQUE-ROTATION", t.TDI3D(i, 6),
                                        k.ITRUSR == 1, TABLEI.NTRCRV, t.TDI3D(i, 10), REPPIL.NTRGN))
            return false;

        // A set of reduction factors along depth, or 0 for none.
        const int& rf = col(6, 7);
        const std::string rf_item = pile + ", REDUCTION-FACTOR SET = " + num(rf);
        if (rf < 0 &&
            !in.inconsistent_at(&rf, section, rf_item, "EXPECTED 0 (NONE) OR A SET OF SECTION 20"))
            return false;
        if (rf > 0 && k.IRFDEP != 1 &&
            !in.inconsistent_at(&rf, section, rf_item,
                                "NO SUCH REDUCTION-FACTOR SET: THE FILE HAS NO REDUCTION FACTORS "
                                "ALONG DEPTH (IRFDEP = 0); EXPECTED 0, NONE"))
            return false;
        if (k.IRFDEP == 1 && rf > 0) {
            if (!in_table(in, &rf, section, pile + ", REDUCTION-FACTOR SET", rf, RFDEPTH.NRFSET,
                          "REDUCTION-FACTOR SET"))
                return false;
            if (RFDEPTH.KRFSET(rf, 2) < 1 &&
                !in.inconsistent_at(&rf, section, rf_item, "THAT SET HAS NO POINTS"))
                return false;
        }
    }
    return true;
}

bool check_sections(InputReader& in) {
    const auto& e = TABLEE;
    for (int p = 1; p <= e.NPPROP; ++p)
        for (int j = 1; j <= e.TENSEC(p); ++j)
            if (!in_table(in, &e.TEXSEC(p, j), "8, PILE PROPERTIES",
                          "PILE PROPERTY " + num(p) + ", SECTION " + num(j) + ", CROSS SECTION",
                          e.TEXSEC(p, j), XSECT.NSECT, "CROSS SECTION"))
                return false;
    return true;
}

// A cross section of type 10 ("user defined EI") gives its own moment-curvature sets. With
// nonlinear bending stiffness the section follows them, about z and in the space model about y:
// each must be a user set of the file (0, none, would leave the section elastic). Without it no
// section follows a moment-curvature law and the sets are not read.
bool check_user_mc_sets(InputReader& in) {
    if (CONTRL.IMCSET < 1) return true;
    const auto& s = XSECT;
    const int nset = TABLEJ.NMCSET;
    for (int x = 1; x <= s.NSECT; ++x) {
        if (s.IXSNL(x) != 1 || s.NLTYPE(x) != 10) continue;
        const std::string xs = "CROSS SECTION " + num(x);
        const auto check = [&](const char* what, const int& set) {
            if (set != 0)
                return in_table(in, &set, "9, CROSS SECTIONS", xs + what, set, nset,
                                "MOMENT-CURVATURE SET");
            return in.inconsistent_at(
                &set, "9, CROSS SECTIONS", xs + what + " = 0",
                "WITH IMCSET 1 A SECTION OF TYPE 10 (USER DEFINED EI) FOLLOWS A MOMENT-CURVATURE "
                "SET OF SECTION 17: " +
                    (nset > 0 ? "EXPECTED 1 TO " + num(nset) : std::string("THE FILE HAS NONE")));
        };
        if (!check(", MCSETZ (SET ABOUT Z)", s.MCSETZ(x))) return false;
        if (CONTRL.IANTYP == 3 && !check(", MCSETY (SET ABOUT Y)", s.MCSETY(x))) return false;
    }
    return true;
}

// The cross sections that the pile properties use, each once, in the order of their first use.
std::vector<int> used_cross_sections() {
    const auto& e = TABLEE;
    std::vector<bool> seen(static_cast<std::size_t>(XSECT.NSECT) + 1, false);
    std::vector<int> used;
    for (int p = 1; p <= e.NPPROP; ++p)
        for (int j = 1; j <= e.TENSEC(p); ++j) {
            const int x = e.TEXSEC(p, j);
            if (seen[static_cast<std::size_t>(x)]) continue;
            seen[static_cast<std::size_t>(x)] = true;
            used.push_back(x);
        }
    return used;
}

// A section with a specified moment capacity reaches it at the curvature Mn / EI, so its
// rigidity E x I must not be zero at either end: about z, and about y in the space model. The
// values are taken as the conversion to internal units will leave them, with the inertia
// replaced from the width as the section table replaces it. Only cross sections that a pile
// property uses are expanded into the section table.
bool check_capacity_rigidity(InputReader& in) {
    const auto& s = XSECT;
    const bool space = CONTRL.IANTYP == 3;
    for (const int x : used_cross_sections()) {
        if (s.IXSMN(x) < 1) continue;
        for (const int end : {0, 18}) {
            const double width = FROMMM(s.XSPROP(x, 1 + end));
            const double modulus = s.XSPROP(x, 17 + end);
            const double eiz = section_inertia(FROMMM4(s.XSPROP(x, 11 + end)), width) * modulus;
            const double eiy =
                space ? section_inertia(FROMMM4(s.XSPROP(x, 12 + end)), width) * modulus : 1.0;
            if (eiz != 0.0 && eiy != 0.0) continue;
            // The modulus is above 0 (checked where it is read): the second moment is 0 and
            // there is no width to replace it from.
            return in.inconsistent_at(
                &s.XSPROP(x, (eiz == 0.0 ? 11 : 12) + end), "9, CROSS SECTIONS",
                "CROSS SECTION " + num(x) + ", RIGIDITY EI" +
                    (eiz == 0.0 ? " ABOUT Z" : " ABOUT Y") +
                    (end == 0 ? " AT THE TOP" : " AT THE BOTTOM") + " = 0",
                "A SPECIFIED MOMENT CAPACITY (IXSMN = 1) NEEDS A NON-ZERO RIGIDITY: ITS "
                "CURVATURE AT THE CAPACITY IS MN / EI");
        }
    }
    return true;
}

// The stress along a pile divides the axial force by the section's area and, for an elastic
// section, the moment by its second moments (about z, and about y in the space model): neither
// may be zero at either end of a cross section that a pile property uses, nor may the area be
// negative. The inertias are taken as the section table will hold them (replaced from the width
// when not given).
bool check_stress_section_values(InputReader& in) {
    const auto& s = XSECT;
    const bool space = CONTRL.IANTYP == 3;
    for (const int x : used_cross_sections()) {
        for (const int end : {0, 18}) {
            const char* where = end == 0 ? " AT THE TOP" : " AT THE BOTTOM";
            const std::string xs = "CROSS SECTION " + num(x);
            const double area = s.XSPROP(x, 10 + end);
            if (!(area > 0.0))
                return in.inconsistent_at(&s.XSPROP(x, 10 + end), "9, CROSS SECTIONS",
                                          xs + ", AREA" + where + " = " + input_num(area),
                                          "THE AREA MUST BE POSITIVE: THE STRESS ALONG THE "
                                          "PILE DIVIDES THE AXIAL FORCE BY IT");
            if (s.IXSNL(x) != 0) continue;
            const double width = FROMMM(s.XSPROP(x, 1 + end));
            const double iz = section_inertia(FROMMM4(s.XSPROP(x, 11 + end)), width);
            const double iy = space ? section_inertia(FROMMM4(s.XSPROP(x, 12 + end)), width) : 1.0;
            if (iz != 0.0 && iy != 0.0) continue;
            return in.inconsistent_at(
                &s.XSPROP(x, (iz == 0.0 ? 11 : 12) + end), "9, CROSS SECTIONS",
                xs + ", MOMENT OF INERTIA" + (iz == 0.0 ? " ABOUT Z" : " ABOUT Y") + where + " = 0",
                "AN ELASTIC SECTION NEEDS A MOMENT OF INERTIA OR A WIDTH: THE STRESS ALONG "
                "THE PILE DIVIDES THE MOMENT BY IT");
        }
    }
    return true;
}

// A generated torque-rotation curve twists its pile by the torque over GJ: every cross section
// of a pile that asks for one, and of the pile it is generated from, needs a torsional rigidity
// above 0 at both ends.
bool check_torsional_rigidity(InputReader& in) {
    if (CONTRL.IANTYP != 3) return true;
    const auto& t = TABLED;
    const auto& e = TABLEE;
    const auto& s = XSECT;
    const int n = input_pile_count();
    const auto check_pile = [&](int i, const std::string& why) {
        const int p = t.TDI3D(i, 3);
        for (int j = 1; j <= e.TENSEC(p); ++j) {
            const int x = e.TEXSEC(p, j);
            for (const int end : {0, 18}) {
                if (s.XSPROP(x, 14 + end) > 0.0) continue;
                return in.inconsistent_at(&s.XSPROP(x, 14 + end), "9, CROSS SECTIONS",
                                          "CROSS SECTION " + num(x) + ", TORSIONAL RIGIDITY GJ" +
                                              (end == 0 ? " AT THE TOP" : " AT THE BOTTOM") +
                                              " = " + input_num(s.XSPROP(x, 14 + end)),
                                          "PILE " + num(i) + why + ", WHICH NEEDS GJ ABOVE 0");
            }
        }
        return true;
    };
    for (int i = 1; i <= n; ++i)
        if (t.TDI3D(i, 6) == 0 && !check_pile(i, " HAS A GENERATED TORQUE-ROTATION CURVE"))
            return false;
    for (int w = 1; w <= REPPIL.NTRGN; ++w) {
        const int i = REPPIL.TRGPIL(w);
        if (i >= 1 && i <= n && !check_pile(i, " GENERATES THE TORQUE-ROTATION CURVE " + num(w)))
            return false;
    }
    return true;
}

// The springs along the face of an embedded cap (ICAPOP 2 or more, ICAPSP 1) come from the
// criteria of the soil layers at the face, also where piles take their p-y curves from sets of
// input curves: a set belongs to its piles, and a layer of soil code 5 interpolates in the set of
// the pile it holds, which the face has not. The face runs from the top of the cap (the highest
// head less the thickness) down to the highest head; a layer whose top lies above the face's
// bottom and whose bottom is at or below its top holds a node of it (the face's bottom node on a
// boundary belongs to the layer above). Depths as read. A flexible cap (ICAPFE above 0) hands
// its solution to the slab program, which has no face.
bool check_cap_face(InputReader& in) {
    const auto& cap = CAPDAT;
    if (CONTRL.ICAPOP < 2 || cap.ICAPSP != 1 || CONTRL.ICAPFE > 0) return true;
    const auto& t = TABLED;
    const bool plane = CONTRL.IANTYP == 2;
    const int n = input_pile_count();
    double bottom = n >= 1 ? (plane ? t.TDX2D(1, 1) : t.TDX3D(1, 1)) : 0.0;
    for (int i = 2; i <= n; ++i)
        bottom = std::min(bottom, plane ? t.TDX2D(i, 1) : t.TDX3D(i, 1));
    const double top = bottom - cap.CAPTHK;
    const auto& f = TABLEF;
    for (int l = 1; l <= f.NLAYIN; ++l) {
        if (f.LYISOL(l) != 5 || !(f.LYTOP(l) < bottom && f.LYBOT(l) >= top)) continue;
        return in.inconsistent_at(&cap.ICAPSP, "2, PILE CAP",
                                  "ICAPSP (PASSIVE RESISTANCE OF THE CAP) = 1",
                                  "THE CAP'S FACE, X = " + input_num(top) + " TO " +
                                      input_num(bottom) + ", REACHES LAYER " + num(l) +
                                      " OF INPUT P-Y CURVES (SOIL CODE 5): THE FACE TAKES ITS "
                                      "SPRINGS FROM THE CRITERIA OF THE SOIL LAYERS, AND A SET "
                                      "OF INPUT CURVES BELONGS TO ITS PILES");
    }
    return true;
}

} // namespace

void check_references(InputReader& in) {
    if (!in.ok()) return;
    if (!check_piles(in)) return;
    if (!check_sections(in)) return;
    if (!check_user_mc_sets(in)) return;
    if (!check_capacity_rigidity(in)) return;
    if (!check_stress_section_values(in)) return;
    if (!check_torsional_rigidity(in)) return;
    if (!check_cap_face(in)) return;
    check_tip_values(in);
}

} // namespace pc
