// Sections 13 to 22 of the input data file: the representative piles of the generated pile-head
// curves, the user load-settlement and torque-rotation curves, the moment-curvature sets and the
// curves of the nonlinear cross sections, the reduction factors along depth, the soil movement
// and the curve-export record.
#include "common/blocks.hpp"
#include "input/input.hpp"

namespace pc {
namespace {

std::string num(int n) { return input_num(n); }

bool space_model() { return CONTRL.IANTYP == 3; }

// The load-settlement (column 5) or torque-rotation (column 6, space only) curve reference of
// pile i: > 0 a user curve, 0 the generated curve of the row.
int pile_curve(int i, int column) {
    return CONTRL.IANTYP == 2 ? TABLED.TDI2D(i, column) : TABLED.TDI3D(i, column);
}

// The generated curves are built, for the representative piles, only when there is soil and
// some pile asks for one.
bool curves_generated(int column) {
    if (TABLEF.NLAYIN < 1) return false;
    const int n = input_pile_count();
    for (int i = 1; i <= n; ++i)
        if (pile_curve(i, column) == 0) return true;
    return false;
}

// Sections 13 and 14: a count, then one representative pile per record. When the curves are
// generated, each must be a pile of the table.
template <int N>
void read_representatives(InputReader& in,
                          std::string_view section,
                          const char* count_name,
                          int& n,
                          FArray1<int, N>& piles,
                          bool used) {
    if (!in.section(section)) return;
    if (!in.count(count_name, n, N)) return;
    const int npile = input_pile_count();
    for (int w = 1; w <= n; ++w) {
        const std::string what = "GENERATED CURVE " + num(w) + ", REPRESENTATIVE PILE";
        int& p = piles(w);
        if (!in.record(what)(p).finish()) return;
        if (used && (p < 1 || p > npile)) {
            in.inconsistent(what + " = " + num(p), "NO SUCH PILE: THE PILE TABLE HAS " + num(npile),
                            &p);
            return;
        }
    }
}

// Sections 15 and 16: per curve its number (not used), its points and the points, the force-like
// value first. The pile-head lookups take the first point at or beyond a displacement and
// interpolate from the point before, and the initial slope divides by the displacement between
// two points: the displacements of a curve increase from point to point.
void read_user_curves(InputReader& in,
                      std::string_view section,
                      const char* count_name,
                      const char* motion_name,
                      int& n,
                      FArray1<int, kMaxUserCurves>& npt,
                      FArray2<double, kMaxUserCurves, kMaxCurvePoints>& force,
                      FArray2<double, kMaxUserCurves, kMaxCurvePoints>& motion) {
    if (!in.section(section)) return;
    if (!in.count(count_name, n, kMaxUserCurves)) return;
    for (int c = 1; c <= n; ++c) {
        const std::string crv = "USER CURVE " + num(c);
        if (!in.record(crv + ", RECORD 1").skip_int()(npt(c)).finish()) return;
        if (!in.check_count(crv + ", NUMBER OF POINTS", npt(c), kMaxCurvePoints)) return;
        // The pile-head lookups interpolate between neighbouring points: a curve needs two, at
        // distinct displacements.
        if (npt(c) < 2) {
            in.inconsistent(crv + ", NUMBER OF POINTS = " + num(npt(c)),
                            "A CURVE NEEDS AT LEAST TWO POINTS", &npt(c));
            return;
        }
        for (int k = 1; k <= npt(c); ++k) {
            const std::string point = crv + ", POINT " + num(k);
            if (!in.record(point)(force(c, k))(motion(c, k)).finish()) return;
            if (k == 1) continue;
            const std::string item = point + ", " + motion_name;
            if (motion(c, k) == motion(c, k - 1)) {
                in.inconsistent(item + " = " + input_num(motion(c, k)),
                                "THE SAME " + std::string(motion_name) +
                                    " AS THE POINT BEFORE: THE CURVE WOULD DIVIDE BY ZERO",
                                &motion(c, k));
                return;
            }
            if (!in.check_not_below(item,
                                    "THE " + std::string(motion_name) +
                                        "S OF A CURVE MUST INCREASE: THIS ONE IS BELOW THE POINT "
                                        "BEFORE, ",
                                    motion(c, k), motion(c, k - 1)))
                return;
        }
    }
}

// Sets generated later from the nonlinear cross sections: one per section (two in space),
// numbered after the user sets. Type 10 makes none.
int generated_mc_sets() {
    int n = 0;
    for (int x = 1; x <= XSECT.NSECT; ++x)
        if (XSECT.IXSNL(x) == 1 && XSECT.NLTYPE(x) != 10) n += space_model() ? 2 : 1;
    return n;
}

// The moment-curvature laws of the lateral analysis (IMCSET 1) take, for the axial force of a
// node, the curve of its set below that force and interpolate toward the next; along a curve they
// take the first point at or beyond the node's curvature and interpolate from the point before.
// So the curves of a set come at axial loads, and the points of a curve at curvatures, that do not
// decrease (two at one value make a step).
constexpr const char* kAxialOrder =
    "THE CURVES OF A SET MUST COME AT AXIAL LOADS THAT DO NOT DECREASE: THIS ONE IS BELOW THE "
    "CURVE BEFORE, ";
constexpr const char* kCurvatureOrder =
    "THE CURVATURES OF A CURVE MUST NOT DECREASE: THIS ONE IS BELOW THE POINT BEFORE, ";

// Whether the analysis follows user set s: a section of type 10 names it, with IMCSET 1.
bool follows_user_set(int s) {
    if (CONTRL.IMCSET < 1) return false;
    const auto& x = XSECT;
    for (int i = 1; i <= x.NSECT; ++i)
        if (x.IXSNL(i) == 1 && x.NLTYPE(i) == 10 &&
            (x.MCSETZ(i) == s || (space_model() && x.MCSETY(i) == s)))
            return true;
    return false;
}

void read_mc_sets(InputReader& in) {
    if (!in.section("17, MOMENT-CURVATURE SETS")) return;
    auto& j = TABLEJ;
    if (!in.count("NMCSET (MOMENT-CURVATURE SETS)", j.NMCSET, kMaxMcSets)) return;
    const int generated = generated_mc_sets();
    if (j.NMCSET + generated > kMaxMcSets) {
        in.check_count("NMCSET (MOMENT-CURVATURE SETS) WITH THE " + num(generated) +
                           " SETS OF THE NONLINEAR CROSS SECTIONS",
                       j.NMCSET + generated, kMaxMcSets, &j.NMCSET);
        return;
    }
    for (int s = 1; s <= j.NMCSET; ++s) {
        const std::string set = "MOMENT-CURVATURE SET " + num(s);
        const bool followed = follows_user_set(s);
        if (!in.record(set + ", RECORD 1").skip_int()(j.MCINNC(s, 0)).finish()) return;
        if (!in.check_count(set + ", NUMBER OF CURVES", j.MCINNC(s, 0), kMaxMcCurves)) return;
        for (int c = 1; c <= j.MCINNC(s, 0); ++c) {
            const std::string crv = set + ", CURVE " + num(c);
            if (!in.record(crv + ", AXIAL LOAD")(j.MCINM(s, c, 0)).finish()) return;
            if (followed && c > 1 &&
                !in.check_not_below(crv + ", AXIAL LOAD", kAxialOrder, j.MCINM(s, c, 0),
                                    j.MCINM(s, c - 1, 0)))
                return;
            // Both integers go to one slot: the second, the number of points, is kept.
            if (!in.record(crv + ", NUMBER OF POINTS")(j.MCINNC(s, c))(j.MCINNC(s, c)).finish())
                return;
            if (!in.check_count(crv + ", NUMBER OF POINTS", j.MCINNC(s, c), kMaxMcPoints)) return;
            for (int k = 1; k <= j.MCINNC(s, c); ++k) {
                const std::string point = crv + ", POINT " + num(k);
                if (!in.record(point)(j.MCINM(s, c, k))(j.MCINC(s, c, k)).finish()) return;
                if (followed && k > 1 &&
                    !in.check_not_below(point + ", CURVATURE", kCurvatureOrder, j.MCINC(s, c, k),
                                        j.MCINC(s, c, k - 1)))
                    return;
            }
        }
    }
}

// Whether cross section x makes a moment-curvature set from its entry of sections 18 and 19.
bool makes_mc_set(int x) {
    return x >= 1 && x <= XSECT.NSECT && XSECT.IXSNL(x) == 1 && XSECT.NLTYPE(x) != 10;
}

// Whether the set of cross section x takes a bilinear copy from its key points, which index the
// points of the key-point curves.
bool uses_key_points(int x) { return makes_mc_set(x) && x <= MCSECT.NMCGZ && XSECT.NLKEYP(x) == 1; }

using CurveCounts = FArray2<int, kMaxCrossSects, kMaxMcCurves + 1, 1, 0>;
using CurveValues = FArray2<double, kMaxCrossSects, kMaxMcCurves>;
using CurveIndex = FArray2<int, kMaxCrossSects, kMaxMcCurves>;
using PointMoments = FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints + 1, 1, 1, 0>;
using PointCurvatures = FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints>;

// The points of one curve of an entry: the record of two integers (the second the number of
// points), then moment and curvature per point. ordered: the analysis interpolates along the
// curve (check_mc_order).
bool read_mc_points(InputReader& in,
                    const std::string& crv,
                    int x,
                    int j,
                    CurveCounts& nc,
                    PointMoments& m,
                    PointCurvatures& c,
                    bool ordered = false) {
    if (!in.record(crv + ", NUMBER OF POINTS").skip_int()(nc(x, j)).finish()) return false;
    if (!in.check_count(crv + ", NUMBER OF POINTS", nc(x, j), kMaxMcPoints)) return false;
    for (int k = 1; k <= nc(x, j); ++k) {
        const std::string point = crv + ", POINT " + num(k);
        if (!in.record(point)(m(x, j, k))(c(x, j, k)).finish()) return false;
        if (ordered && k > 1 &&
            !in.check_not_below(point + ", CURVATURE", kCurvatureOrder, c(x, j, k), c(x, j, k - 1)))
            return false;
    }
    return true;
}

// One bending direction of an entry of section 18.
bool read_mc_part(InputReader& in,
                  const std::string& part,
                  int x,
                  CurveCounts& nc,
                  CurveValues& axial,
                  PointMoments& m,
                  PointCurvatures& c) {
    if (!in.record(part + ", RECORD 1").skip_int()(nc(x, 0)).finish()) return false;
    if (!in.check_count(part + ", NUMBER OF CURVES", nc(x, 0), kMaxMcCurves)) return false;
    // With nonlinear bending stiffness the set numbered for this cross section is filled from
    // these curves alone: an empty set would leave the section silently elastic.
    const bool followed = CONTRL.IMCSET >= 1 && makes_mc_set(x);
    if (followed && nc(x, 0) < 1)
        return in.inconsistent(part + ", NUMBER OF CURVES = " + num(nc(x, 0)),
                               "NONLINEAR CROSS SECTION " + num(x) +
                                   " NEEDS AT LEAST ONE MOMENT-CURVATURE CURVE HERE",
                               &nc(x, 0));
    for (int j = 1; j <= nc(x, 0); ++j) {
        const std::string crv = part + ", CURVE " + num(j);
        if (!in.record(crv + ", AXIAL LOAD")(axial(x, j)).finish()) return false;
        if (followed && j > 1 &&
            !in.check_not_below(crv + ", AXIAL LOAD", kAxialOrder, axial(x, j), axial(x, j - 1)))
            return false;
        if (!in.record(crv + ", RECORD 2").skip_real().finish()) return false;
        if (CONTRL.INSYM == 1 && !in.record(crv + ", MOMENT AHEAD OF POINT 1")(m(x, j, 0)).finish())
            return false;
        if (!read_mc_points(in, crv, x, j, nc, m, c, followed)) return false;
    }
    return true;
}

void read_section_mc_curves(InputReader& in) {
    if (!in.section("18, MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS")) return;
    auto& g = MCSECT;
    if (!in.count("NMCGZ (ENTRIES)", g.NMCGZ, kMaxCrossSects)) return;
    for (int x = 1; x <= g.NMCGZ; ++x) {
        const std::string ent = "ENTRY " + num(x);
        if (!read_mc_part(in, ent + " ABOUT Z", x, g.MGZNC, g.MGZAX, g.MGZM, g.MGZC)) return;
        g.MGYNC(x, 0) = 0;
        if (space_model() &&
            !read_mc_part(in, ent + " ABOUT Y", x, g.MGYNC, g.MGYAX, g.MGYM, g.MGYC))
            return;
    }
    // With nonlinear bending stiffness every set that a cross section makes must have its curves.
    if (CONTRL.IMCSET < 1) return;
    for (int x = g.NMCGZ + 1; x <= XSECT.NSECT; ++x)
        if (makes_mc_set(x)) {
            in.inconsistent("NMCGZ (ENTRIES) = " + num(g.NMCGZ),
                            "NONLINEAR CROSS SECTION " + num(x) +
                                " HAS NO MOMENT-CURVATURE CURVES HERE",
                            &g.NMCGZ);
            return;
        }
}

// One bending direction of an entry of section 19; the key-point indices are checked against
// the points of their curve when the cross section uses them.
bool read_key_part(InputReader& in,
                   const std::string& part,
                   int x,
                   int curves_needed,
                   CurveCounts& nc,
                   CurveIndex& ix,
                   CurveIndex& ix2,
                   PointMoments& m,
                   PointCurvatures& c) {
    if (!in.record(part + ", RECORD 1").skip_int()(nc(x, 0)).finish()) return false;
    if (!in.check_count(part + ", NUMBER OF CURVES", nc(x, 0), kMaxMcCurves)) return false;
    const bool keys = uses_key_points(x);
    if (keys && nc(x, 0) < curves_needed)
        return in.inconsistent(part + ", NUMBER OF CURVES = " + num(nc(x, 0)),
                               "THE SECTION'S MOMENT-CURVATURE CURVES NEED " + num(curves_needed) +
                                   " KEY-POINT CURVES",
                               &nc(x, 0));
    const bool insym = CONTRL.INSYM == 1;
    for (int j = 1; j <= nc(x, 0); ++j) {
        const std::string crv = part + ", CURVE " + num(j);
        if (!in.record(crv + ", RECORD 1").skip_real().finish()) return false;
        if (!in.record(crv + ", RECORD 2").skip_real().finish()) return false;
        if (insym && !in.record(crv + ", MOMENT AHEAD OF POINT 1")(m(x, j, 0)).finish())
            return false;
        if (!in.record(crv + ", KEY POINT")(ix(x, j)).finish()) return false;
        if (insym && !in.record(crv + ", SECOND KEY POINT")(ix2(x, j)).finish()) return false;
        // The key points are taken by their index alone: the curve is not interpolated.
        if (!read_mc_points(in, crv, x, j, nc, m, c)) return false;
        if (!keys) continue;
        const auto check = [&](const char* what, const int& k) {
            if (k >= 1 && k <= nc(x, j)) return true;
            return in.inconsistent(crv + what + " = " + num(k),
                                   "NO SUCH POINT: THE CURVE HAS " + num(nc(x, j)), &k);
        };
        if (!check(", KEY POINT", ix(x, j))) return false;
        if (insym && !check(", SECOND KEY POINT", ix2(x, j))) return false;
    }
    return true;
}

void read_section_key_curves(InputReader& in) {
    if (!in.section("19, KEY-POINT CURVES OF THE CROSS SECTIONS")) return;
    auto& k = MCKEYP;
    const auto& g = MCSECT;
    if (!in.count("NMCKZ (ENTRIES)", k.NMCKZ, kMaxCrossSects)) return;
    for (int x = 1; x <= k.NMCKZ; ++x) {
        const std::string ent = "ENTRY " + num(x);
        if (!read_key_part(in, ent + " ABOUT Z", x, g.MGZNC(x, 0), k.MKZNC, k.MKZIX, k.MKZIX2,
                           k.MKZM, k.MKZC))
            return;
        k.MKYNC(x, 0) = 0;
        if (space_model() && !read_key_part(in, ent + " ABOUT Y", x, g.MGYNC(x, 0), k.MKYNC,
                                            k.MKYIX, k.MKYIX2, k.MKYM, k.MKYC))
            return;
    }
    for (int x = k.NMCKZ + 1; x <= XSECT.NSECT; ++x)
        if (uses_key_points(x)) {
            in.inconsistent("NMCKZ (ENTRIES) = " + num(k.NMCKZ),
                            "CROSS SECTION " + num(x) + " USES KEY POINTS AND HAS NO ENTRY",
                            &k.NMCKZ);
            return;
        }
}

// Depths of a set must not decrease: the lookups take the first point at or below a depth and
// interpolate towards the point before it.
bool check_depth_order(InputReader& in,
                       const std::string& point,
                       const double& depth,
                       double before) {
    if (depth >= before) return true;
    return in.inconsistent(point + ", DEPTH",
                           "DEPTHS MUST NOT DECREASE: THIS ONE IS ABOVE THE POINT BEFORE", &depth);
}

void read_reduction_factors(InputReader& in) {
    if (!in.section("20, REDUCTION FACTORS ALONG DEPTH")) return;
    auto& r = RFDEPTH;
    if (!in.count("NRFSET (FACTOR SETS)", r.NRFSET, kMaxRfSets)) return;
    for (int s = 1; s <= r.NRFSET; ++s) {
        const std::string set = "FACTOR SET " + num(s);
        if (!in.record(set + ", RECORD 1")(r.KRFSET(s, 1))(r.KRFSET(s, 2)).finish()) return;
        if (!in.check_count(set + ", NUMBER OF POINTS", r.KRFSET(s, 2), kMaxRfPoints)) return;
        for (int k = 1; k <= r.KRFSET(s, 2); ++k) {
            const std::string point = set + ", POINT " + num(k);
            if (!in.record(point)(r.RFDEP(s, k))(r.RFP(s, k))(r.RFY(s, k)).finish()) return;
            if (k > 1 && !check_depth_order(in, point, r.RFDEP(s, k), r.RFDEP(s, k - 1))) return;
            // The p-factor scales the soil's resistance: below 0 the soil would pull the pile
            // toward its load; 0 leaves no resistance at that depth.
            if (r.RFP(s, k) < 0.0) {
                in.inconsistent(point + ", P-FACTOR = " + input_num(r.RFP(s, k)),
                                "A P-FACTOR CANNOT BE NEGATIVE: 0 REMOVES THE SOIL'S RESISTANCE",
                                &r.RFP(s, k));
                return;
            }
            // The y-factor divides the deflection of the p-y curves at that depth.
            if (!(r.RFY(s, k) > 0.0)) {
                in.inconsistent(point + ", Y-FACTOR = " + input_num(r.RFY(s, k)),
                                "A Y-FACTOR MUST BE GREATER THAN 0", &r.RFY(s, k));
                return;
            }
        }
    }
}

void read_soil_movement(InputReader& in) {
    if (!in.section("21, SOIL MOVEMENT")) return;
    auto& m = SOILMOV;
    int n = 0;
    if (!in.count("NSMOV (POINTS)", n, kMaxSoilMovePts)) return;
    // A node takes the movement between two points of the profile: one point would move no node
    // but one lying exactly at its depth.
    if (n == 1) {
        in.inconsistent("NSMOV (POINTS) = 1",
                        "A PROFILE OF ONE POINT MOVES NO SOIL: EXPECTED 0 OR 2 OR MORE POINTS", &n);
        return;
    }
    for (int k = 1; k <= n; ++k) {
        const std::string point = "POINT " + num(k);
        if (!in.record(point)(m.SMDEP(k))(m.SMOVY(k))(m.SMOVZ(k)).finish()) return;
        if (k > 1 && !check_depth_order(in, point, m.SMDEP(k), m.SMDEP(k - 1))) return;
    }
    // The profile counts only once it is read whole.
    m.NSMOV = n;
    for (int k = 1; k <= n; ++k) {
        m.SMOVY0(k) = m.SMOVYIN(k) = m.SMOVY(k);
        m.SMOVZ0(k) = m.SMOVZIN(k) = m.SMOVZ(k);
    }
}

void read_curve_export(InputReader& in) {
    if (!in.section("22, CURVE EXPORT")) return;
    auto& e = CRVEXP;
    if (!in.record("EXPORT RECORD")(e.NSEGEX)(e.KYEXP)(e.KYEXP2).finish()) return;
    // The exported curves lie at NSEGEX + 1 stations of NSEGEX equal segments of each pile.
    if (!in.check_range("NSEGEX (SEGMENTS)", e.NSEGEX, 1, 1 << 30)) return;
    // A list announced by another value would be left unread while the export asks for it.
    if (!in.check_flag("KYEXP (DEFLECTIONS OF THE EXPORTED CURVES)", e.KYEXP,
                       "0 THE DEFAULT DEFLECTIONS, 1 A LIST FOLLOWS") ||
        !in.check_flag("KYEXP2 (SECOND LIST)", e.KYEXP2, "1 A SECOND LIST FOLLOWS"))
        return;
    if (e.KYEXP == 1) {
        if (!in.count("NYEXP (DEFLECTIONS)", e.NYEXP, kMaxPyDefl)) return;
        for (int k = 1; k <= e.NYEXP; ++k) {
            const std::string what = "DEFLECTION " + num(k);
            if (!in.record(what)(e.YEXP(k)).finish()) return;
            // The spring of a station adds the curves of its two half segments, each taken at
            // the other's deflections from the first of its points at or beyond them: the list
            // may repeat a deflection, never go back.
            if (k > 1 && !in.check_not_below(what,
                                             "THE DEFLECTIONS OF THE EXPORTED CURVES MUST NOT "
                                             "DECREASE: THIS ONE IS BELOW THE ONE BEFORE, ",
                                             e.YEXP(k), e.YEXP(k - 1)))
                return;
        }
    }
    if (e.KYEXP2 == 1) {
        if (!in.count("NYEXP2 (SECOND DEFLECTIONS)", e.NYEXP2, kMaxExportDefl2)) return;
        for (int k = 1; k <= e.NYEXP2; ++k)
            if (!in.record("SECOND DEFLECTION " + num(k))(e.YEXP2(k)).finish()) return;
    }
    // The curves of a layer of input p-y curves are the piles' sets, which the curve file does
    // not hold: its stations there carry no spring.
    const auto& f = TABLEF;
    for (int l = 1; l <= f.NLAYIN; ++l)
        if (f.LYISOL(l) == 5)
            in.note(in.line_of(&f.LYISOL(l)), "SOIL LAYER " + num(l) + ", SOIL CODE 5",
                    "THE CURVE EXPORT (ICRVEX = 1) TAKES NO P-Y CURVE FROM A LAYER OF INPUT P-Y "
                    "CURVES: A STATION WHOSE SEGMENTS HAVE THEIR MIDDLES IN IT HAS NO SPRING (ITS "
                    "FLAG 0), ONE NEXT TO ANOTHER LAYER THE HALF SPRING OF THAT LAYER ALONE");
}

} // namespace

void read_curves_factors_export(InputReader& in) {
    const auto& k = CONTRL;
    auto& rep = REPPIL;
    read_representatives(in, "13, REPRESENTATIVE PILES OF LOAD-SETTLEMENT CURVES",
                         "NLSGN (GENERATED CURVES)", rep.NLSGN, rep.LSGPIL, curves_generated(5));
    if (k.IANTYP == 3)
        read_representatives(in, "14, REPRESENTATIVE PILES OF TORQUE-ROTATION CURVES",
                             "NTRGN (GENERATED CURVES)", rep.NTRGN, rep.TRGPIL,
                             curves_generated(6));
    if (k.ILSUSR == 1) {
        auto& h = TABLEH;
        read_user_curves(in, "15, USER LOAD-SETTLEMENT CURVES", "NLSCRV (CURVES)", "DISPLACEMENT",
                         h.NLSCRV, h.LSINNP, h.LSINL, h.LSIND);
    }
    if (k.ITRUSR == 1) {
        auto& t = TABLEI;
        read_user_curves(in, "16, USER TORQUE-ROTATION CURVES", "NTRCRV (CURVES)", "ROTATION",
                         t.NTRCRV, t.TRINNP, t.TRINT, t.TRINR);
    }
    read_mc_sets(in);
    if (XSECT.NSECT > 0) {
        read_section_mc_curves(in);
        read_section_key_curves(in);
    }
    if (k.IRFDEP == 1) read_reduction_factors(in);
    SOILMOV.NSMOV = 0;
    if (k.ISMOVE == 1) read_soil_movement(in);
    if (k.ICRVEX == 1) read_curve_export(in);
}

} // namespace pc
