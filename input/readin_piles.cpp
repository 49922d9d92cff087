// Sections 7 to 12 of the input data file: the pile table, the pile properties, the cross
// sections, the soil layers, the generated p-y curves to print and the input p-y curves. Every
// count is checked against its table before its records are stored; values that would make a
// later step divide by zero or interpolate on the wrong side are refused where they are read.
#include <climits>
#include <cmath>
#include <span>

#include "common/blocks.hpp"
#include "input/input.hpp"

namespace pc {
namespace {

std::string num(int n) { return input_num(n); }

// The property columns of a nonlinear cross section and the bottom columns they are copied to.
constexpr int kNlTop[9] = {1, 10, 11, 12, 14, 15, 16, 17, 38};
constexpr int kNlBottom[9] = {19, 28, 29, 30, 32, 33, 34, 35, 39};

// Pile connection codes: 1 pinned, 2 fixed, 3 restrained by a rotational spring.
bool check_connection(InputReader& in, const std::string& what, int code) {
    return in.check_code(what, code, {1, 2, 3});
}

// A y-multiplier divides the deflection of every p-y curve of the pile.
bool check_y_multiplier(InputReader& in, const std::string& what, const double& y) {
    if (y > 0.0) return true;
    return in.inconsistent(what + " = " + input_num(y), "A Y-MULTIPLIER MUST BE GREATER THAN 0",
                           &y);
}

// A p-multiplier scales the soil's resistance along the pile: a negative one would make the soil
// pull the pile toward its load. 0 leaves the pile without lateral soil resistance.
bool check_p_multiplier(InputReader& in, const std::string& what, const double& p) {
    if (!(p < 0.0)) return true;
    return in.inconsistent(what + " = " + input_num(p),
                           "A P-MULTIPLIER CANNOT BE NEGATIVE: 0 REMOVES THE SOIL'S RESISTANCE",
                           &p);
}

// The factor of a pile's axial load counts where IAXFAC is not 0, where the echo shows it; the
// head forces take it in every run. A factor other than 1 while IAXFAC is 0 would change an
// analysis whose echo does not show it: refused.
bool check_axial_factor(InputReader& in, const std::string& pile, const double& f) {
    if (CONTRL.IAXFAC != 0 || f == 1.0) return true;
    return in.inconsistent(pile + ", AXIAL-LOAD FACTOR = " + input_num(f),
                           "WITH IAXFAC 0 (CONTROL RECORD) THE FACTOR OF THE PILE'S AXIAL LOAD "
                           "MUST BE 1: IAXFAC 1 MAKES IT COUNT",
                           &f);
}

// The rotational spring of a head restrained by one (connection 3) passes the moment spring x
// rotation: a negative one would turn the head against the cap. 0 acts as a pinned head.
bool check_head_spring(InputReader& in, const std::string& what, int connection, const double& k) {
    if (connection != 3 || !(k < 0.0)) return true;
    return in.inconsistent(what + " = " + input_num(k),
                           "A ROTATIONAL SPRING CANNOT BE NEGATIVE: 0 ACTS AS A PINNED HEAD", &k);
}

// What a dimension of a cross section is, for the warning that refuses it.
enum class Kind { Diameter, Width, Depth, Thickness, Cover, Spacing, Area, Inertia, Perimeter };

// Indexed by Kind.
constexpr const char* kRefusal[] = {"A DIAMETER CANNOT BE NEGATIVE",
                                    "A WIDTH CANNOT BE NEGATIVE",
                                    "A DEPTH OF A SECTION CANNOT BE NEGATIVE",
                                    "A THICKNESS CANNOT BE NEGATIVE",
                                    "A COVER CANNOT BE NEGATIVE",
                                    "A SPACING CANNOT BE NEGATIVE",
                                    "AN AREA CANNOT BE NEGATIVE",
                                    "A SECOND MOMENT OF AREA CANNOT BE NEGATIVE",
                                    "A PERIMETER CANNOT BE NEGATIVE"};

// A dimension of a cross section may be 0 (not given, not used by its shape, or replaced from
// another value) but never negative: the p-y criteria, the t-z curves, the rigidities and the
// stresses scale by the diameters, areas, second moments and perimeters, and the rest are
// echoed as the section's.
bool check_not_negative(InputReader& in, const std::string& what, const double& v, Kind kind) {
    if (!(v < 0.0)) return true;
    return in.inconsistent(what + " = " + input_num(v), kRefusal[static_cast<int>(kind)], &v);
}

// The dimensions of a record: its values by column of the table they are read into.
struct Dimension {
    int column;
    const char* name;
    Kind kind;
};
template <class Table>
bool check_dimensions(InputReader& in,
                      const std::string& xs,
                      const Table& t,
                      int x,
                      std::span<const Dimension> dims,
                      const char* where = "") {
    for (const auto& d : dims)
        if (!check_not_negative(in, xs + ", " + d.name + where, t(x, d.column), d.kind))
            return false;
    return true;
}

// A modulus of elasticity gives the axial stiffness E A (and E I) of a section, or the stiffness
// of a material of a nonlinear section: it must be above 0.
bool check_modulus(InputReader& in, const std::string& what, const double& e) {
    if (e > 0.0) return true;
    return in.inconsistent(what + " = " + input_num(e),
                           "A MODULUS OF ELASTICITY MUST BE GREATER THAN 0", &e);
}

// The sections of a property run from the pile head down: each ends below its own top (the
// lookups divide by its height) and starts no higher than the bottom of the one before. A gap
// between two sections is allowed.
bool check_section_depths(InputReader& in, const std::string& sec, int p, int j) {
    const auto& e = TABLEE;
    if (!(e.TETO(p, j) > e.TEFROM(p, j)))
        return in.inconsistent(sec + ", FROM " + input_num(e.TEFROM(p, j)) + " TO " +
                                   input_num(e.TETO(p, j)),
                               "A SECTION MUST END BELOW ITS TOP", &e.TETO(p, j));
    if (j > 1 && e.TEFROM(p, j) < e.TETO(p, j - 1))
        return in.inconsistent(sec + ", FROM " + input_num(e.TEFROM(p, j)),
                               "SECTIONS MUST FOLLOW FROM THE PILE HEAD DOWN WITHOUT OVERLAP: THIS "
                               "ONE STARTS ABOVE THE BOTTOM OF SECTION " +
                                   num(j - 1) + ", AT " + input_num(e.TETO(p, j - 1)),
                               &e.TEFROM(p, j));
    return true;
}

void read_pile_table(InputReader& in) {
    if (!in.section("7, PILE TABLE")) return;
    auto& t = TABLED;
    const int model = CONTRL.IANTYP;
    if (model != 2 && model != 3) return; // no pile rows for any other model
    const bool plane = model == 2;
    int& n = plane ? t.NPILE2D : t.NPILE3D;
    if (!in.count(plane ? "NPILE2D (PILE ROWS)" : "NPILE3D (PILES)", n, kMaxPiles)) return;
    int like = 0; // like piles of the rows read so far (plane)
    for (int i = 1; i <= n; ++i) {
        const std::string pile = (plane ? "PILE ROW " : "PILE ") + num(i);
        {
            auto r = in.record(pile + ", RECORD 1");
            for (int k = 1; k <= (plane ? 7 : 10); ++k)
                r(plane ? t.TDI2D(i, k) : t.TDI3D(i, k));
            if (!r.finish()) return;
        }
        if (plane) {
            if (!check_connection(in, pile + ", CONNECTION", t.TDI2D(i, 1))) return;
            // Each like pile of a row is one line of the group of closely spaced piles.
            if (!in.check_range(pile + ", NUMBER OF LIKE PILES", t.TDI2D(i, 2), 1, kMaxPiles))
                return;
            like += t.TDI2D(i, 2);
            if (!in.check_count("TOTAL OF LIKE PILES OF ROWS 1 TO " + num(i), like, kMaxPiles,
                                &t.TDI2D(i, 2)))
                return;
        } else {
            if (!check_connection(in, pile + ", CONNECTION Z-Z", t.TDI3D(i, 1))) return;
            if (!check_connection(in, pile + ", CONNECTION Y-Y", t.TDI3D(i, 2))) return;
        }
        {
            auto r = in.record(pile + ", RECORD 2");
            for (int k = 1; k <= (plane ? 5 : 7); ++k)
                r(plane ? t.TDR2D(i, k) : t.TDR3D(i, k));
            if (!r.finish()) return;
        }
        if (plane) {
            if (!check_head_spring(in, pile + ", ROTATIONAL SPRING", t.TDI2D(i, 1), t.TDR2D(i, 1)))
                return;
            // The like piles of a row stand this far apart out of the plane.
            if (!check_not_negative(in, pile + ", SPACING", t.TDR2D(i, 2), Kind::Spacing)) return;
            if (!check_p_multiplier(in, pile + ", P-MULTIPLIER", t.TDR2D(i, 3))) return;
            if (!check_y_multiplier(in, pile + ", Y-MULTIPLIER", t.TDR2D(i, 4))) return;
            if (!check_axial_factor(in, pile, t.TDR2D(i, 5))) return;
        } else {
            if (!check_head_spring(in, pile + ", ROTATIONAL SPRING Z-Z", t.TDI3D(i, 1),
                                   t.TDR3D(i, 1)) ||
                !check_head_spring(in, pile + ", ROTATIONAL SPRING Y-Y", t.TDI3D(i, 2),
                                   t.TDR3D(i, 2)))
                return;
            if (!check_p_multiplier(in, pile + ", P-MULTIPLIER ALONG Y", t.TDR3D(i, 3))) return;
            if (!check_y_multiplier(in, pile + ", Y-MULTIPLIER ALONG Y", t.TDR3D(i, 4))) return;
            if (!check_p_multiplier(in, pile + ", P-MULTIPLIER ALONG Z", t.TDR3D(i, 5))) return;
            if (!check_y_multiplier(in, pile + ", Y-MULTIPLIER ALONG Z", t.TDR3D(i, 6))) return;
            if (!check_axial_factor(in, pile, t.TDR3D(i, 7))) return;
        }
        auto r = in.record(pile + ", RECORD 3");
        for (int k = 1; k <= (plane ? 4 : 7); ++k)
            r(plane ? t.TDX2D(i, k) : t.TDX3D(i, k));
        if (!r.finish()) return;
        // A plane pile laid flat or beyond has no depth below its head.
        if (plane && !(std::fabs(t.TDX2D(i, 3)) < 90.0)) {
            in.inconsistent(pile + ", SLOPE = " + input_num(t.TDX2D(i, 3)),
                            "A PILE MUST BE BATTERED LESS THAN 90 DEGREES FROM THE VERTICAL",
                            &t.TDX2D(i, 3));
            return;
        }
    }
}

void read_pile_properties(InputReader& in) {
    if (!in.section("8, PILE PROPERTIES")) return;
    auto& e = TABLEE;
    if (!in.count("NPPROP (PILE PROPERTIES)", e.NPPROP, kMaxPileProps)) return;
    for (int p = 1; p <= e.NPPROP; ++p) {
        const std::string prop = "PILE PROPERTY " + num(p);
        if (!in.record(prop + ", RECORD 1").skip_int()(e.TENSEC(p)).finish()) return;
        if (!in.check_range(prop + ", TENSEC (SECTIONS)", e.TENSEC(p), 1, kMaxPropSections)) return;
        if (!in.record(prop + ", RECORD 2")(e.TENINC(p))(e.TELEN(p))(e.TETYPE(p)).finish()) return;
        // The pile model has TENINC + 1 nodes in tables of 101.
        if (!in.check_range(prop + ", TENINC (INCREMENTS)", e.TENINC(p), 1, kMaxNodeSegments))
            return;
        // The node spacing is the length over the increments.
        if (!(e.TELEN(p) > 0.0)) {
            in.inconsistent(prop + ", TELEN (LENGTH) = " + input_num(e.TELEN(p)),
                            "THE LENGTH OF A PILE MUST BE GREATER THAN 0", &e.TELEN(p));
            return;
        }
        // The side friction and the tip resistance of the soil are those of the pile's type.
        if (!in.check_code(prop + ", TETYPE (PILE TYPE)", e.TETYPE(p), {1, 2},
                           "1 DRIVEN PILE, 2 DRILLED SHAFT"))
            return;
        for (int j = 1; j <= e.TENSEC(p); ++j) {
            const std::string sec = prop + ", SECTION " + num(j);
            if (!in.record(sec)(e.TEFROM(p, j))(e.TETO(p, j))(e.TEXSEC(p, j)).finish()) return;
            if (!check_section_depths(in, sec, p, j)) return;
        }
        // The sections describe the pile down to its tip: none may reach below it.
        const double last = e.TETO(p, e.TENSEC(p));
        if (e.TELEN(p) < last) {
            in.inconsistent(prop + ", TELEN (LENGTH) = " + input_num(e.TELEN(p)),
                            "THE PILE IS SHORTER THAN ITS LAST SECTION, WHICH ENDS AT " +
                                input_num(last),
                            &e.TELEN(p));
            return;
        }
    }
}

// The dimensions of an elastic cross section: record 3, and record 5 at the bottom of a tapered
// one (each column 18 on); the area, second moments and perimeter of record 4 (record 6 at the
// bottom, the perimeter in column 39); the wall of a round rolled section.
constexpr Dimension kElasticDimensions[] = {{1, "EQUIVALENT OR EXTERNAL DIAMETER", Kind::Diameter},
                                            {2, "INTERNAL DIAMETER", Kind::Diameter},
                                            {3, "EXTERNAL WIDTH", Kind::Width},
                                            {4, "EXTERNAL DEPTH", Kind::Depth},
                                            {5, "INTERNAL WIDTH", Kind::Width},
                                            {6, "INTERNAL DEPTH", Kind::Depth},
                                            {7, "FLANGE THICKNESS", Kind::Thickness},
                                            {8, "WEB THICKNESS", Kind::Thickness}};
constexpr Dimension kElasticBottomDimensions[] = {
    {19, "EQUIVALENT OR EXTERNAL DIAMETER", Kind::Diameter},
    {20, "INTERNAL DIAMETER", Kind::Diameter},
    {21, "EXTERNAL WIDTH", Kind::Width},
    {22, "EXTERNAL DEPTH", Kind::Depth},
    {23, "INTERNAL WIDTH", Kind::Width},
    {24, "INTERNAL DEPTH", Kind::Depth},
    {25, "FLANGE THICKNESS", Kind::Thickness},
    {26, "WEB THICKNESS", Kind::Thickness}};
constexpr Dimension kElasticProperties[] = {{10, "AREA", Kind::Area},
                                            {11, "SECOND MOMENT OF AREA ABOUT Z", Kind::Inertia},
                                            {12, "SECOND MOMENT OF AREA ABOUT Y", Kind::Inertia},
                                            {38, "PERIMETER", Kind::Perimeter}};
constexpr Dimension kElasticBottomProperties[] = {
    {28, "AREA", Kind::Area},
    {29, "SECOND MOMENT OF AREA ABOUT Z", Kind::Inertia},
    {30, "SECOND MOMENT OF AREA ABOUT Y", Kind::Inertia},
    {39, "PERIMETER", Kind::Perimeter}};
constexpr Dimension kRolledWall[] = {
    {37, "THICKNESS OR INTERNAL DIAMETER OF A ROUND SECTION", Kind::Thickness}};
// Those of a nonlinear cross section: of XSPROP in record 3, of XSNLD in records 4, 5, 7, 8
// and 10.
constexpr Dimension kNonlinearProperties[] = {{1, "EQUIVALENT DIAMETER", Kind::Diameter},
                                              {10, "AREA", Kind::Area},
                                              {11, "SECOND MOMENT OF AREA ABOUT Z", Kind::Inertia},
                                              {12, "SECOND MOMENT OF AREA ABOUT Y", Kind::Inertia},
                                              {38, "PERIMETER", Kind::Perimeter}};
constexpr Dimension kNonlinearDimensions[] = {{1, "EXTERNAL WIDTH", Kind::Width},
                                              {2, "EXTERNAL DEPTH", Kind::Depth},
                                              {3, "EXTERNAL DIAMETER", Kind::Diameter},
                                              {4, "VOID DIAMETER", Kind::Diameter},
                                              {5, "CHAMFER", Kind::Width},
                                              {6, "WEB THICKNESS", Kind::Thickness},
                                              {7, "FLANGE THICKNESS", Kind::Thickness},
                                              {8, "CASING DIAMETER", Kind::Diameter},
                                              {9, "CASING THICKNESS", Kind::Thickness},
                                              {10, "STEEL-SECTION DIAMETER", Kind::Diameter}};
constexpr Dimension kSteelDimensions[] = {{11, "STEEL-SECTION THICKNESS", Kind::Thickness}};
constexpr Dimension kRebarDimensions[] = {{17, "REBAR AREA", Kind::Area},
                                          {18, "REBAR DIAMETER", Kind::Diameter},
                                          {19, "REBAR COVER", Kind::Cover}};
constexpr Dimension kTransverseDimensions[] = {{22, "TRANSVERSE-BAR AREA", Kind::Area},
                                               {23, "TRANSVERSE-BAR DIAMETER", Kind::Diameter},
                                               {24, "TRANSVERSE-BAR SPACING", Kind::Spacing}};
constexpr Dimension kStrandDimensions[] = {{26, "STRAND AREA", Kind::Area},
                                           {27, "STRAND DIAMETER", Kind::Diameter},
                                           {28, "STRAND COVER", Kind::Cover}};

// A column of a cross section copied from another: its value and its place in the file.
void copy_column(InputReader& in, int x, int to, int from) {
    auto& s = XSECT;
    s.XSPROP(x, to) = s.XSPROP(x, from);
    in.same_place(&s.XSPROP(x, to), &s.XSPROP(x, from));
}

// Steps 3 to 7 of an elastic cross section; the bottom columns are copied from the top ones
// unless the section is tapered.
bool read_elastic_section(InputReader& in, int x, const std::string& xs) {
    auto& s = XSECT;
    {
        auto r = in.record(xs + ", RECORD 3");
        for (int k = 1; k <= 8; ++k)
            r(s.XSPROP(x, k));
        if (!r.finish()) return false;
    }
    if (!check_dimensions(in, xs, s.XSPROP, x, kElasticDimensions, " AT THE TOP")) return false;
    {
        auto r = in.record(xs + ", RECORD 4");
        for (int k = 9; k <= 18; ++k)
            r(s.XSPROP(x, k));
        r(s.XSPROP(x, 38))(s.IXSMN(x))(s.XSPROP(x, 40))(s.XSPROP(x, 42))(s.IXSTAP(x));
        if (!r.finish()) return false;
    }
    if (!check_dimensions(in, xs, s.XSPROP, x, std::span(kElasticProperties).first(3),
                          " AT THE TOP"))
        return false;
    if (!check_modulus(in, xs + ", YOUNG'S MODULUS E AT THE TOP", s.XSPROP(x, 17))) return false;
    if (!check_dimensions(in, xs, s.XSPROP, x, std::span(kElasticProperties).last(1),
                          " AT THE TOP"))
        return false;
    // The echo and the section table read a specified moment capacity for 1 alone; the reader
    // takes the bottom values for a taper above 0, the echo for any other than 0.
    if (!in.check_flag(xs + ", IXSMN (SPECIFIED MOMENT CAPACITY)", s.IXSMN(x),
                       "1 ELASTIC WITH A SPECIFIED MOMENT CAPACITY") ||
        !in.check_code_range(xs + ", IXSTAP (TAPERED)", s.IXSTAP(x), 0, INT_MAX,
                             "0 UNIFORM, 1 OR MORE TAPERED"))
        return false;
    if (s.IXSTAP(x) > 0) {
        auto r5 = in.record(xs + ", RECORD 5 (BOTTOM DIMENSIONS)");
        for (int k = 19; k <= 26; ++k)
            r5(s.XSPROP(x, k));
        if (!r5.finish()) return false;
        if (!check_dimensions(in, xs, s.XSPROP, x, kElasticBottomDimensions, " AT THE BOTTOM"))
            return false;
        auto r6 = in.record(xs + ", RECORD 6 (BOTTOM PROPERTIES)");
        for (int k = 27; k <= 36; ++k)
            r6(s.XSPROP(x, k));
        r6(s.XSPROP(x, 39))(s.XSPROP(x, 41))(s.XSPROP(x, 43));
        if (!r6.finish()) return false;
        if (!check_dimensions(in, xs, s.XSPROP, x, std::span(kElasticBottomProperties).first(3),
                              " AT THE BOTTOM"))
            return false;
        if (!check_modulus(in, xs + ", YOUNG'S MODULUS E AT THE BOTTOM", s.XSPROP(x, 35)))
            return false;
        if (!check_dimensions(in, xs, s.XSPROP, x, std::span(kElasticBottomProperties).last(1),
                              " AT THE BOTTOM"))
            return false;
    } else {
        for (int k = 1; k <= 18; ++k)
            copy_column(in, x, k + 18, k);
        for (const int k : {38, 40, 42})
            copy_column(in, x, k + 1, k);
    }
    if (!in.record(xs + ", AISC RECORD")(s.IXSAIF(x))
             .skip_int()(s.XSPROP(x, 37))(s.IXSEQD(x))
             .skip_int()
             .skip_int()
             .finish())
        return false;
    if (!check_dimensions(in, xs, s.XSPROP, x, kRolledWall)) return false;
    return in.record(xs + ", AISC NAME")(s.XSAISN(x)).finish();
}

// The rebars or strands of a manual layout: per bar an unused integer, the area, the
// coordinates Y and Z, and the diameter.
bool read_bars(InputReader& in,
               const std::string& what,
               int x,
               int n,
               FArray2<double, kMaxCrossSects, kMaxBars>& area,
               FArray3<double, kMaxCrossSects, 2, kMaxBars>& coor,
               FArray2<double, kMaxCrossSects, kMaxBars>& diam) {
    for (int k = 1; k <= n; ++k) {
        const std::string bar = what + " " + num(k);
        if (!in.record(bar)
                 .skip_int()(area(x, k))(coor(x, 1, k))(coor(x, 2, k))(diam(x, k))
                 .finish())
            return false;
        if (!check_not_negative(in, bar + ", AREA", area(x, k), Kind::Area) ||
            !check_not_negative(in, bar + ", DIAMETER", diam(x, k), Kind::Diameter))
            return false;
    }
    return true;
}

// Steps 3 to 14 of a nonlinear cross section: only the nine property columns and their bottom
// copies of XSPROP are filled.
bool read_nonlinear_section(InputReader& in, int x, const std::string& xs) {
    auto& s = XSECT;
    {
        auto r = in.record(xs + ", RECORD 3");
        for (const int k : kNlTop)
            r(s.XSPROP(x, k));
        if (!r.finish()) return false;
    }
    if (!check_dimensions(in, xs, s.XSPROP, x, std::span(kNonlinearProperties).first(4)) ||
        !check_modulus(in, xs + ", YOUNG'S MODULUS E", s.XSPROP(x, 17)) ||
        !check_dimensions(in, xs, s.XSPROP, x, std::span(kNonlinearProperties).last(1)))
        return false;
    for (int m = 0; m < 9; ++m)
        copy_column(in, x, kNlBottom[m], kNlTop[m]);
    {
        auto r = in.record(xs + ", RECORD 4");
        r(s.NLTYPE(x));
        for (int k = 1; k <= 10; ++k)
            r(s.XSNLD(x, k));
        if (!r.finish()) return false;
    }
    if (!in.check_code_range(xs + ", NLTYPE (NONLINEAR TYPE)", s.NLTYPE(x), 1, 10,
                             "1 TO 9 THE TYPES OF SECTION, 10 A USER MOMENT-CURVATURE SET"))
        return false;
    if (!check_dimensions(in, xs, s.XSNLD, x, kNonlinearDimensions)) return false;
    {
        auto r = in.record(xs + ", RECORD 5");
        for (int k = 11; k <= 16; ++k)
            r(s.XSNLD(x, k));
        r(s.NLSTL(x))(s.NLIORH(x))(s.NLAISF(x)).skip_int();
        if (!r.finish()) return false;
    }
    const int type = s.NLTYPE(x);
    // The codes are checked where the type reads them.
    if (!check_dimensions(in, xs, s.XSNLD, x, kSteelDimensions)) return false;
    if (type == 3 && !in.check_code_range(xs + ", NLSTL (EMBEDDED STEEL)", s.NLSTL(x), 0, 3,
                                          "0 NONE, 1 PIPE, 2 I OR H SECTION, 3 ROLLED SECTION"))
        return false;
    if ((type == 8 || (type == 3 && s.NLSTL(x) == 2)) &&
        !in.check_flag(xs + ", NLIORH (I OR H SECTION)", s.NLIORH(x), "0 I SECTION, 1 H SECTION"))
        return false;
    if (type == 3 && s.XSNLD(x, 8) > 0.0 && s.XSNLD(x, 9) > 0.0 &&
        !check_modulus(in, xs + ", MODULUS OF THE CASING", s.XSNLD(x, 13)))
        return false;
    if ((type >= 7 && type <= 9) || (type == 3 && s.NLSTL(x) >= 1)) {
        if (!check_modulus(in, xs + ", MODULUS OF THE STEEL SECTION", s.XSNLD(x, 15))) return false;
    }
    if (!in.record(xs + ", STEEL SECTION NAME")(s.NLAISN(x)).finish()) return false;
    {
        auto r = in.record(xs + ", RECORD 7");
        r.skip_int()(s.IRBLAY(x)).skip_int().skip_int()(s.NREBAR(x));
        for (int k = 17; k <= 21; ++k)
            r(s.XSNLD(x, k));
        r(s.ICONF(x));
        if (!r.finish()) return false;
    }
    const bool reinforced = type >= 1 && type <= 3;
    if (reinforced && s.NREBAR(x) >= 1 &&
        !in.check_code_range(xs + ", IRBLAY (REINFORCEMENT LAYOUT)", s.IRBLAY(x), 0, 2,
                             "0 CIRCULAR, 1 RECTANGULAR, 2 BAR BY BAR"))
        return false;
    if (!in.check_count(xs + ", NREBAR (REBARS)", s.NREBAR(x), kMaxBars)) return false;
    if (!check_dimensions(in, xs, s.XSNLD, x, kRebarDimensions)) return false;
    if (type >= 1 && type <= 3 && s.NREBAR(x) >= 1 &&
        !check_modulus(in, xs + ", MODULUS OF THE REINFORCEMENT", s.XSNLD(x, 20)))
        return false;
    {
        auto r = in.record(xs + ", RECORD 8");
        r(s.ITRTYP(x)).skip_int().skip_int()(s.NTRBAR(x))(s.NLEGY(x))(s.NLEGZ(x));
        for (int k = 22; k <= 25; ++k)
            r(s.XSNLD(x, k));
        if (!r.finish()) return false;
    }
    // The transverse reinforcement of a confined type 1 (hoops with legs) or type 2 section.
    if ((type == 1 || type == 2) && s.ICONF(x) >= 1) {
        if (type == 2 && !in.check_flag(xs + ", ITRTYP (TRANSVERSE REINFORCEMENT)", s.ITRTYP(x),
                                        "0 SPIRAL, 1 HOOPS"))
            return false;
        if (!in.check_code_range(xs + ", NTRBAR (TRANSVERSE BARS)", s.NTRBAR(x), 0)) return false;
        if (type == 1 && (!in.check_code_range(xs + ", NLEGY (LEGS ALONG Y)", s.NLEGY(x), 0) ||
                          !in.check_code_range(xs + ", NLEGZ (LEGS ALONG Z)", s.NLEGZ(x), 0)))
            return false;
    }
    if (!check_dimensions(in, xs, s.XSNLD, x, kTransverseDimensions)) return false;
    if (!read_bars(in, xs + ", REBAR", x, s.NREBAR(x), s.RBAREA, s.RBCOOR, s.RBDIAM)) return false;
    {
        auto r = in.record(xs + ", RECORD 10");
        r(s.ISTTYP(x)).skip_int()(s.ISTLAY(x)).skip_int()(s.NSTRND(x));
        for (int k = 26; k <= 30; ++k)
            r(s.XSNLD(x, k));
        if (!r.finish()) return false;
    }
    if (type >= 4 && type <= 6 && s.NSTRND(x) >= 1 &&
        !in.check_code_range(xs + ", ISTLAY (STRAND LAYOUT)", s.ISTLAY(x), 0, 2,
                             "0 CIRCULAR, 1 SQUARE, 2 STRAND BY STRAND"))
        return false;
    if (!in.check_count(xs + ", NSTRND (STRANDS)", s.NSTRND(x), kMaxBars)) return false;
    if (!check_dimensions(in, xs, s.XSNLD, x, kStrandDimensions)) return false;
    if (!read_bars(in, xs + ", STRAND", x, s.NSTRND(x), s.STAREA, s.STCOOR, s.STDIAM)) return false;
    int n = 0;
    if (!in.record(xs + ", RECORD 12")(n)
             .skip_int()
             .skip_int()(s.XSNLD(x, 31))(s.XSNLD(x, 32))
             .finish())
        return false;
    // A list that the analysis does not use: its values are read and discarded.
    if (!in.check_count(xs + ", RECORD 12, NUMBER OF VALUES", n, 1 << 30)) return false;
    for (int k = 1; k <= n; ++k)
        if (!in.record(xs + ", RECORD 13, VALUE " + num(k)).skip_real().finish()) return false;
    {
        auto r = in.record(xs + ", RECORD 14");
        r.skip_int()
            .skip_int()(s.MCSETZ(x))(s.MCSETY(x))(s.NLEQDF(x))
            .skip_int()
            .skip_int()(s.ISHARD(x));
        for (int k = 33; k <= 35; ++k)
            r(s.XSNLD(x, k));
        r.skip_int();
        for (int k = 36; k <= 38; ++k)
            r(s.XSNLD(x, k));
        r(s.NLKEYP(x));
        if (!r.finish()) return false;
    }
    // Every type but 10 makes a moment-curvature set, which takes a bilinear copy for 1 alone.
    if (type != 10 && !in.check_flag(xs + ", NLKEYP (KEY POINTS)", s.NLKEYP(x),
                                     "1 THE CURVES ARE USED THROUGH THEIR KEY POINTS"))
        return false;
    if (type >= 4 && type <= 6 && s.NSTRND(x) >= 1 &&
        !check_modulus(in, xs + ", MODULUS OF THE STRANDS", s.XSNLD(x, 38)))
        return false;
    return true;
}

void read_cross_sections(InputReader& in) {
    if (!in.section("9, CROSS SECTIONS")) return;
    auto& s = XSECT;
    if (!in.count("NSECT (CROSS SECTIONS)", s.NSECT, kMaxCrossSects)) return;
    // The tables of the sections about to be read start empty: a column that a section does
    // not read holds 0.
    for (int x = 1; x <= s.NSECT; ++x) {
        for (int k = 1; k <= kNumXsProps; ++k)
            s.XSPROP(x, k) = 0.0;
        for (int k = 1; k <= kNumXsNlData; ++k)
            s.XSNLD(x, k) = 0.0;
        for (int k = 1; k <= kMaxBars; ++k) {
            s.RBAREA(x, k) = s.RBDIAM(x, k) = s.RBCOOR(x, 1, k) = s.RBCOOR(x, 2, k) = 0.0;
            s.STAREA(x, k) = s.STDIAM(x, k) = s.STCOOR(x, 1, k) = s.STCOOR(x, 2, k) = 0.0;
        }
    }
    for (int x = 1; x <= s.NSECT; ++x) {
        const std::string xs = "CROSS SECTION " + num(x);
        if (!in.record(xs + ", RECORD 1").skip_int().skip_int()(s.IXSHAP(x))(s.IXSNL(x)).finish())
            return;
        if (!in.check_flag(xs + ", IXSNL (NONLINEAR)", s.IXSNL(x), "0 ELASTIC, 1 NONLINEAR"))
            return;
        // The shape is that of an elastic section.
        if (s.IXSNL(x) == 0 &&
            !in.check_code_range(xs + ", IXSHAP (SHAPE)", s.IXSHAP(x), 0, 5,
                                 "0 GENERAL, 1 CIRCULAR PIPE, 2 RECTANGULAR PIPE, 3 I SECTION, "
                                 "4 H SECTION, 5 ROLLED SECTION"))
            return;
        if (!in.record(xs + ", NAME")(s.XSNAME(x)).finish()) return;
        if (s.IXSNL(x) == 0) {
            if (!read_elastic_section(in, x, xs)) return;
        } else {
            if (!read_nonlinear_section(in, x, xs)) return;
        }
    }
}

// Layers come from the top down; a gap between two layers is allowed, an overlap is not.
void read_soil_layers(InputReader& in) {
    if (!in.section("10, SOIL LAYERS")) return;
    auto& f = TABLEF;
    if (!in.count("NLAYIN (SOIL LAYERS)", f.NLAYIN, kMaxSoilLayers)) return;
    for (int i = 1; i <= f.NLAYIN; ++i) {
        const std::string lay = "SOIL LAYER " + num(i);
        if (!in.record(lay + ", RECORD 1").skip_int()(f.LYISOL(i)).finish()) return;
        // Each code names a criterion, which takes its own values from the property records.
        if (!in.check_code_range(lay + ", SOIL CODE", f.LYISOL(i), 1, 14,
                                 "EACH NAMES A SOIL CRITERION"))
            return;
        if (!in.record(lay + ", TOP AND BOTTOM")(f.LYTOP(i))(f.LYBOT(i)).finish()) return;
        if (!(f.LYBOT(i) > f.LYTOP(i))) {
            in.inconsistent(lay + ", BOTTOM", "THE BOTTOM OF A LAYER MUST BE BELOW ITS TOP",
                            &f.LYBOT(i));
            return;
        }
        if (i > 1 && f.LYTOP(i) < f.LYBOT(i - 1)) {
            in.inconsistent(lay + ", TOP",
                            "LAYERS MUST FOLLOW FROM THE TOP DOWN WITHOUT OVERLAP: THIS ONE "
                            "STARTS ABOVE THE BOTTOM OF LAYER " +
                                num(i - 1),
                            &f.LYTOP(i));
            return;
        }
        if (!in.record(lay + ", RECORD 3")(f.LYNREC(i))(f.LYNVAL(i)).finish()) return;
        if (!in.check_count(lay + ", LYNREC (PROPERTY RECORDS)", f.LYNREC(i), 2)) return;
        if (!in.check_count(lay + ", LYNVAL (VALUES PER RECORD)", f.LYNVAL(i), kNumLayerValues))
            return;
        for (int e = 1; e <= f.LYNREC(i); ++e) {
            auto r = in.record(lay + (e == 1 ? ", PROPERTIES AT THE TOP"
                                             : ", PROPERTIES AT THE "
                                               "BOTTOM"));
            for (int m = 1; m <= f.LYNVAL(i); ++m)
                r(f.LYPROP(i, e, m));
            if (!r.finish()) return;
        }
    }
}

void read_py_print(InputReader& in) {
    if (!in.section("11, P-Y CURVES TO PRINT")) return;
    auto& q = PYPRNT;
    if (!in.count("NPYPRT (CURVES TO PRINT)", q.NPYPRT, kMaxPyPrint)) return;
    const int npile = input_pile_count();
    for (int i = 1; i <= q.NPYPRT; ++i) {
        const std::string crv = "P-Y CURVE TO PRINT " + num(i);
        if (!in.record(crv + ", PILE AND DEPTH")(q.KPYPIL(i))(q.PYPDEP(i)).finish()) return;
        if (q.KPYPIL(i) < 1 || q.KPYPIL(i) > npile) {
            in.inconsistent(crv + ", PILE = " + num(q.KPYPIL(i)),
                            "NO SUCH PILE: THE PILE TABLE HAS " + num(npile), &q.KPYPIL(i));
            return;
        }
        if (!in.count(crv + ", PYPNY (DEFLECTIONS)", q.PYPNY(i), kMaxPyDefl)) return;
        if (q.PYPNY(i) > 0) {
            auto r = in.record(crv + ", DEFLECTIONS");
            for (int k = 1; k <= q.PYPNY(i); ++k)
                r(q.PYPYV(i, k));
            if (!r.finish()) return;
        }
    }
}

// The first pile that takes its whole lateral soil behaviour from set s (its reference positive);
// 0 when none does.
int pile_of_set(int s) {
    const bool plane = CONTRL.IANTYP == 2;
    const int n = input_pile_count();
    for (int i = 1; i <= n; ++i)
        if ((plane ? TABLED.TDI2D(i, 4) : TABLED.TDI3D(i, 4)) == s) return i;
    return 0;
}

// A pile that takes its soil from a set has no soil resistance above X = 0: a curve of the set
// above X = 0 serves at most the interpolation toward the curve after it, below X = 0.
void note_curves_above_zero(const InputReader& in, int s, const std::string& set) {
    const auto& g = TABLEG;
    const int pile = pile_of_set(s);
    if (pile == 0) return;
    const std::string name = (CONTRL.IANTYP == 2 ? "PILE ROW " : "PILE ") + num(pile);
    const int n = g.PYINNC(s, 0);
    for (int c = 1; c <= n && g.PYINP(s, c, 0) < 0.0; ++c) {
        std::string why = "THE CURVE LIES ABOVE X = 0, WHERE " + name +
                          ", WHICH TAKES ITS SOIL FROM THE SET, HAS NO SOIL RESISTANCE: ";
        if (c < n && g.PYINP(s, c + 1, 0) > 0.0)
            why +=
                "IT ONLY SERVES THE INTERPOLATION TOWARD THE CURVE AFTER IT, FROM X = 0 TO X = " +
                input_num(g.PYINP(s, c + 1, 0));
        else if (c < n)
            why += "IT IS NOT USED, FOR THE CURVE AFTER IT IS NOT BELOW X = 0 EITHER";
        else
            why += "IT IS NOT USED, AND NO CURVE OF THE SET LIES BELOW X = 0";
        in.note(in.line_of(&g.PYINP(s, c, 0)),
                set + ", CURVE " + num(c) + ", DEPTH = " + input_num(g.PYINP(s, c, 0)), why);
    }
}

// Curves of a set come from the top down: the p-y lookups interpolate between the two curves
// that bracket a depth and divide by their distance.
void read_input_py(InputReader& in) {
    if (!in.section("12, INPUT P-Y CURVES")) return;
    auto& g = TABLEG;
    if (!in.count("NPYSET (P-Y CURVE SETS)", g.NPYSET, kMaxPySets)) return;
    for (int s = 1; s <= g.NPYSET; ++s) {
        const std::string set = "P-Y SET " + num(s);
        if (!in.record(set + ", RECORD 1").skip_int()(g.PYINNC(s, 0)).finish()) return;
        if (!in.check_count(set + ", NUMBER OF CURVES", g.PYINNC(s, 0), kMaxPyCurves)) return;
        for (int c = 1; c <= g.PYINNC(s, 0); ++c) {
            const std::string crv = set + ", CURVE " + num(c);
            if (!in.record(crv + ", DEPTH")(g.PYINP(s, c, 0)).finish()) return;
            if (c > 1 && !(g.PYINP(s, c, 0) > g.PYINP(s, c - 1, 0))) {
                in.inconsistent(crv + ", DEPTH",
                                "THE CURVES OF A SET MUST BE GIVEN AT INCREASING DEPTHS",
                                &g.PYINP(s, c, 0));
                return;
            }
            if (!in.count(crv + ", NUMBER OF POINTS", g.PYINNC(s, c), kMaxCurvePoints)) return;
            for (int k = 1; k <= g.PYINNC(s, c); ++k) {
                const std::string point = crv + ", POINT " + num(k);
                if (!in.record(point)(g.PYINP(s, c, k))(g.PYINY(s, c, k)).finish()) return;
                // The lookup takes the first point at or beyond a deflection and interpolates
                // from the point before: two points at one deflection make a vertical step.
                if (k > 1 && !in.check_not_below(point + ", Y",
                                                 "THE DEFLECTIONS OF A CURVE MUST NOT DECREASE: "
                                                 "THIS ONE IS BELOW THE POINT BEFORE, ",
                                                 g.PYINY(s, c, k), g.PYINY(s, c, k - 1)))
                    return;
            }
        }
        note_curves_above_zero(in, s, set);
    }
}

} // namespace

int input_pile_count() {
    if (CONTRL.IANTYP == 2) return TABLED.NPILE2D;
    if (CONTRL.IANTYP == 3) return TABLED.NPILE3D;
    return 0;
}

void read_piles_sections_soil(InputReader& in) {
    read_pile_table(in);
    read_pile_properties(in);
    read_cross_sections(in);
    read_soil_layers(in);
    if (CONTRL.IPYPRT == 1) read_py_print(in);
    if (CONTRL.IPYUSR == 1) read_input_py(in);
}

void read_piles_and_soil(InputReader& in) {
    read_piles_sections_soil(in);
    read_curves_factors_export(in);
}

} // namespace pc
