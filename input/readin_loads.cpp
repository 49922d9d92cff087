// Sections 1 to 6 of the input data file: the control record, the pile cap, the load cases, the
// load combinations and the sets of distributed load and of soil movement. Each count is
// checked against its table before its records are stored; codes that the later steps test in
// different ways ("= 1" here, "> 0" there) must be 0 or 1.
#include "common/blocks.hpp"
#include "common/fortran_format.hpp"
#include "input/input.hpp"
#include <climits>
#include <span>
#include <utility>

namespace pc {
namespace {

std::string num(int n) { return fmt_i(n, 0); }

// The most nodes that the slab decks of ICAPFE 2 can number in their I8 fields.
constexpr long long kMaxCapDeckNodes = 99'999'999;

// "LOAD CASE 3, RECORD 5" and the like.
std::string case_rec(std::string_view what, int c, int rec) {
    return std::string(what) + " " + num(c) + ", RECORD " + num(rec);
}

// Under a flexible cap that the slab analyses (ICAPFE above 0 but 2) the slab takes the slab
// deck's loads and restraints: of a case's loads only those along the piles (its distributed
// loads and soil movement) act, through the piles; what the case or combination puts on the cap
// is read and not used. The decks of ICAPFE 2 carry the load at the cap origin.
bool slab_takes_its_own_loads() { return CONTRL.ICAPFE > 0 && CONTRL.ICAPFE != 2; }

std::string under_slab() {
    return "UNDER A FLEXIBLE CAP (ICAPFE = " + num(CONTRL.ICAPFE) +
           ") THE SLAB TAKES THE SLAB DECK'S LOADS";
}

// "LOAD CASE 2, CONCENTRATED LOAD 1" or "..., CONCENTRATED LOADS 1 TO 3".
std::string concentrated_loads_item(const std::string& lc, int n) {
    return lc + (n == 1 ? ", CONCENTRATED LOAD 1" : ", CONCENTRATED LOADS 1 TO " + num(n));
}

// Whether the concentrated loads of case c put a force or a moment on the cap.
bool gives_concentrated_load(int c) {
    const auto& L = LCASES;
    if (L.LCKIND(c) == 1 || L.LCSCAL(c) == 0.0) return false;
    for (int l = 1; l <= L.NCLOAD(c); ++l)
        for (int k = 1; k <= 6; ++k)
            if (L.CLOAD(c, l, k) != 0.0) return true;
    return false;
}

// Whether the specified degrees of freedom of case c (kind 1) hold the cap or load it: a
// displacement given (0 included) or a load given that is not 0.
bool gives_specified_values(int c) {
    const auto& L = LCASES;
    for (int k = 1; k <= 6; ++k) {
        if (L.SPCFLG(c, k) == 0) return true;
        if (L.LCSCAL(c) != 0.0 && L.SPCVAL(c, 2 * k) != 0.0) return true;
    }
    return false;
}

// The flags and codes of records 1 and 5 of a load case or combination, tested by the later
// steps for one value or the other: record 1's loading, record 5's print option and flags.
bool check_loading(InputReader& in, const std::string& what, const int& loading) {
    return in.check_flag(what + ", LOADING", loading, "0 CYCLIC, 1 STATIC");
}

bool check_print_option(InputReader& in, const std::string& what, const int& option) {
    return in.check_code_range(what, option, 0, 2,
                               "0 AT THE CAP, 1 ALSO AT THE PILE HEADS, 2 ALSO ALONG THE PILES");
}

bool check_record5_flags(InputReader& in,
                         const std::string& what,
                         const int& print,
                         const int& tolerances,
                         const int& axial,
                         const int& skip,
                         const int& eip) {
    return check_print_option(in, what + ", PRINT OPTION", print) &&
           in.check_flag(what + ", ABSOLUTE TOLERANCES", tolerances, "1 THEY ALSO COUNT") &&
           in.check_flag(what + ", AXIAL VARIATION", axial,
                         "1 THE AXIAL LOAD VARIES ALONG THE PILES") &&
           in.check_flag(what + ", NOT ANALYSED", skip, "1 NOT ANALYSED") &&
           in.check_flag(what + ", EI OF THE PREVIOUS ITERATION", eip, "1 USED");
}

// The smallest load-increment factor a case may give.
constexpr double kSmallestIncrement = 1e-6;

// Under cyclic loading (any loading type other than 1, static) the soil criteria take the
// logarithm of the number of cycles: at least 1. Checked once the case is known to be analysed.
bool check_cycles(InputReader& in, const std::string& what, int loading, const int& cycles) {
    if (loading == 1 || cycles >= 1) return true;
    return in.inconsistent(what + ", RECORD 1, NUMBER OF CYCLES = " + num(cycles),
                           "CYCLIC LOADING NEEDS AT LEAST 1 CYCLE", &cycles);
}

// The demand/capacity ratios of a combination divide the moment by the bending reduction factor
// and the shear by the shear reduction factor: both must be above 0. Checked once the
// combination is known to be analysed.
bool check_reduction_factors(InputReader& in,
                             const std::string& what,
                             const double& bending,
                             const double& shear) {
    const auto check = [&](const char* name, const double& f) {
        return f > 0.0 || in.inconsistent(what + ", RECORD 4, " + name + " = " + input_num(f),
                                          "A REDUCTION FACTOR MUST BE GREATER THAN 0: THE "
                                          "DEMAND/CAPACITY RATIOS DIVIDE BY IT",
                                          &f);
    };
    return check("BENDING REDUCTION FACTOR", bending) && check("SHEAR REDUCTION FACTOR", shear);
}

// The load is applied in steps of the load-increment factor, a failing step halved down to the
// smallest factor: a smallest factor below 1e-6 lets a case run a million steps or halve without
// end, and a first step below the smallest one is never tried. Checked once the case is known to
// be analysed.
bool check_increments(InputReader& in,
                      const std::string& what,
                      const double& factor,
                      const double& smallest) {
    const std::string rec = what + ", RECORD 2, ";
    if (!(smallest >= kSmallestIncrement))
        return in.inconsistent(rec + "SMALLEST LOAD-INCREMENT FACTOR = " + input_num(smallest),
                               "THE SMALLEST LOAD-INCREMENT FACTOR MUST BE AT LEAST 1E-6",
                               &smallest);
    if (!(factor >= smallest))
        return in.inconsistent(rec + "LOAD-INCREMENT FACTOR = " + input_num(factor),
                               "THE LOAD-INCREMENT FACTOR MUST NOT BE BELOW THE SMALLEST ONE, " +
                                   input_num(smallest),
                               &factor);
    return true;
}

void read_cap(InputReader& in) {
    if (!in.section("2, PILE CAP")) return;
    auto& cap = CAPDAT;
    int flag = 0;
    if (!in.record("CAP RECORD")(cap.CAPLEN)(cap.CAPWID)(cap.CAPTHK)(cap.CAPDIA)
             .skip_real()(flag)
             .finish())
        return;
    // The dimensions of the cap may be 0 (a cap not considered, a diameter not given), never
    // negative: the embedded cap's height and width are taken from them.
    const std::pair<const double*, const char*> dims[] = {{&cap.CAPLEN, "CAPLEN (LENGTH)"},
                                                          {&cap.CAPWID, "CAPWID (WIDTH)"},
                                                          {&cap.CAPTHK, "CAPTHK (THICKNESS)"},
                                                          {&cap.CAPDIA, "CAPDIA (DIAMETER)"}};
    for (const auto& [v, name] : dims)
        if (*v < 0.0 && !in.inconsistent("CAP RECORD, " + std::string(name) + " = " + input_num(*v),
                                         "A DIMENSION OF THE CAP CANNOT BE NEGATIVE", v))
            return;
    if (!in.check_flag("CAP RECORD, FLAG", flag, "1 BLOCKS OF UNUSED VALUES FOLLOW")) return;
    // Blocks that the analysis does not use: read and discarded.
    if (flag == 1) {
        int nblock = 0;
        if (!in.record("CAP RECORD, NUMBER OF BLOCKS")(nblock).finish()) return;
        for (int b = 1; b <= nblock; ++b) {
            const std::string blk = "CAP RECORD, BLOCK " + num(b);
            int m = 0;
            if (!in.record(blk + ", NUMBER OF VALUES")(m).finish()) return;
            for (int j = 1; j <= m; ++j)
                if (!in.record(blk + ", RECORD " + num(j)).skip_real().finish()) return;
        }
    }
    cap.ICAPSP = 0;
    cap.NCAPIN = 2;
    const int op = CONTRL.ICAPOP;
    if (op == 2) {
        if (!in.record("CAP MODEL RECORD")(cap.ICAPSP)(cap.NCAPIN).finish()) return;
    } else if (op > 2) {
        if (!in.record("CAP MODEL RECORD")(cap.ICAPSP)(cap.ICAPSM)(cap.NCAPIN)(cap.FHDK50)(
                   cap.FHDFUL)(cap.FHDYMX)
                 .finish())
            return;
    }
    // The echo names the cap's own soil model and its values; the passive resistance on the cap
    // comes from the soil's p-y curves whatever they are.
    if (op > 2)
        in.note(
            in.line_of(&cap.ICAPSM),
            "CAP MODEL RECORD, ICAPSM (SOIL MODEL OF THE CAP) = " + num(cap.ICAPSM) +
                ", K50 = " + input_num(cap.FHDK50) + ", F ULT = " + input_num(cap.FHDFUL) +
                ", Y MAX = " + input_num(cap.FHDYMX),
            "THE CAP'S OWN SOIL MODEL AND ITS THREE VALUES ARE READ AND NOT USED: THE PASSIVE "
            "RESISTANCE ON THE CAP COMES FROM THE P-Y CURVES OF THE SOIL, WHATEVER ICAPSM SAYS");
    // The cap solutions model the passive resistance for 0 and 1 alone.
    if (op >= 2 && !in.check_flag("ICAPSP (PASSIVE RESISTANCE OF THE CAP)", cap.ICAPSP,
                                  "0 AN EQUIVALENT LATERAL LOAD, 1 EQUIVALENT LATERAL SPRINGS"))
        return;
    // The cap's pseudo-pile has NCAPIN + 1 nodes in tables of 101.
    if (op >= 2 && !in.check_range("NCAPIN (CAP INCREMENTS)", cap.NCAPIN, 1, kMaxNodeSegments))
        return;
    // The slab program reads this record as it stands.
    if (CONTRL.ICAPFE > 0 && !in.record("CAP FINITE-ELEMENT RECORD")(cap.CAPYC)(cap.CAPZC)(
                                    cap.NCAPX)(cap.NCAPY)(cap.CAPEMOD)(cap.CAPPOIS)
                                  .finish())
        return;
    // The slab decks mesh the cap in NCAPX x NCAPY elements and spread its twist over a circle
    // of the cap's least dimension.
    if (CONTRL.ICAPFE == 2) {
        if (!in.check_code_range("NCAPX (SLAB ELEMENTS ALONG THE LENGTH)", cap.NCAPX, 1, INT_MAX,
                                 "THE SLAB DECKS NEED AT LEAST 1 ELEMENT EACH WAY") ||
            !in.check_code_range("NCAPY (SLAB ELEMENTS ALONG THE WIDTH)", cap.NCAPY, 1, INT_MAX,
                                 "THE SLAB DECKS NEED AT LEAST 1 ELEMENT EACH WAY"))
            return;
        // The decks number the mesh's nodes in fields of eight digits: a mesh of more nodes would
        // be written as asterisks. a x b elements have (2a + 1)(b + 1) + (a + 1) b nodes, more
        // than either count: each count is bounded first, so that the product is formed of
        // numbers that it holds.
        const std::string mesh =
            "NCAPX = " + input_num(cap.NCAPX) + ", NCAPY = " + input_num(cap.NCAPY);
        const std::string digits =
            "THE SLAB DECKS NUMBER THEIR NODES IN 8 DIGITS: THESE ELEMENTS GIVE ";
        const std::string most = std::to_string(kMaxCapDeckNodes);
        for (const int* count : {&cap.NCAPX, &cap.NCAPY})
            if (*count > kMaxCapDeckNodes) {
                in.capacity_at(count, in.section_name(), mesh,
                               digits + "MORE THAN " + most + " NODES");
                return;
            }
        const long long a = cap.NCAPX;
        const long long b = cap.NCAPY;
        const long long nodes = (2 * a + 1) * (b + 1) + (a + 1) * b;
        if (nodes > kMaxCapDeckNodes) {
            in.capacity_at(&cap.NCAPY, in.section_name(), mesh,
                           digits + std::to_string(nodes) + " NODES, AT MOST " + most);
            return;
        }
        // The dimensions as the cap record gives them.
        for (const auto& [v, name] : std::span(dims).first(3))
            if (*v == 0.0) {
                in.inconsistent("CAP RECORD, " + std::string(name) + " = " + input_num(*v),
                                "THE SLAB DECKS NEED A CAP OF NON-ZERO LENGTH, WIDTH AND THICKNESS",
                                v);
                return;
            }
    }
}

// Entries of distributed load (section 5 sets) or of soil movement (section 6 sets) of a case:
// NL, AXIS, INI_PILE, END_PILE, INC_PILE, SET_Y, FACTOR_Y, SET_Z, FACTOR_Z. The file line of
// each value is kept for the checks against the pile table and the sets, which come later.
bool read_entries(InputReader& in,
                  const std::string& what,
                  const char* sets_section,
                  int c,
                  int n,
                  FArray3<int, kMaxCases, kMaxCaseItems, 7>& ent,
                  FArray3<double, kMaxCases, kMaxCaseItems, 2>& fac,
                  FArray3<int, kMaxCases, kMaxCaseItems, kEntryValues>& lines) {
    for (int e = 1; e <= n; ++e) {
        const std::string entry = what + " " + num(e);
        const void* values[kEntryValues] = {&ent(c, e, 1), &ent(c, e, 2), &ent(c, e, 3),
                                            &ent(c, e, 4), &ent(c, e, 5), &ent(c, e, 6),
                                            &fac(c, e, 1), &ent(c, e, 7), &fac(c, e, 2)};
        auto r = in.record(entry);
        for (int k = 1; k <= 6; ++k)
            r(ent(c, e, k));
        r(fac(c, e, 1))(ent(c, e, 7))(fac(c, e, 2));
        if (!r.finish()) return false;
        for (int k = 1; k <= kEntryValues; ++k)
            lines(c, e, k) = in.line_of(values[k - 1]);
        // A set is one of the section's, or 0 for none; the plane model reads no SET_Z. That
        // the section holds it is checked once it is read.
        if (!in.check_code_range(entry + ", SET_Y", ent(c, e, 6), 0, INT_MAX,
                                 "0 NONE, OR A SET OF SECTION " + std::string(sets_section)))
            return false;
        if (CONTRL.IANTYP == 3 &&
            !in.check_code_range(entry + ", SET_Z", ent(c, e, 7), 0, INT_MAX,
                                 "0 NONE, OR A SET OF SECTION " + std::string(sets_section)))
            return false;
    }
    return true;
}

bool read_load_case(InputReader& in, int c) {
    auto& L = LCASES;
    auto& C = LCCTRL;
    const std::string lc = "LOAD CASE " + num(c);
    if (!in.record(case_rec("LOAD CASE", c, 1))
             .skip_int()
             .skip_int()(C.LCNTHR(c))(C.LCSTAT(c))(C.LCNCYC(c))(C.LCMITF(c))(C.LCMITP(c))
             .finish())
        return false;
    if (!check_loading(in, case_rec("LOAD CASE", c, 1), C.LCSTAT(c))) return false;
    if (!in.record(case_rec("LOAD CASE", c, 2))(C.LCTOLC(c))(C.LCTOLP(c))(C.LCDTF(c))(C.LCDTFM(c))
             .finish())
        return false;
    if (!in.text_line(lc + ", NAME (RECORD 3)", L.LCNAME(c))) return false;
    if (!in.record(case_rec("LOAD CASE", c, 4))(L.LCTYPE(c))(L.LCANOP(c))(L.LCKFLX(c))(L.LCKFRM(c))
             .skip_int()
             .skip_int()(L.IDLAXH(c))(L.LCKIND(c))
             .finish())
        return false;
    const std::string rec4 = case_rec("LOAD CASE", c, 4);
    if (!in.check_code_range(rec4 + ", ANALYSIS OPTION", L.LCANOP(c), 0, INT_MAX,
                             "0 ORDINARY, 1 TO 10 CAP STIFFNESS DEGREE OF FREEDOM BY DEGREE OF "
                             "FREEDOM, 11 OR MORE TOWARD A TARGET DISPLACEMENT") ||
        !in.check_flag(rec4 + ", CAP STIFFNESS TABLE", L.LCKFLX(c),
                       "1 THE TABLE IS PRODUCED AT THE END OF A DEGREE-OF-FREEDOM ESTIMATION") ||
        !in.check_flag(rec4 + ", AXIAL PART AT THE PILE HEAD", L.IDLAXH(c),
                       "1 AS A CONCENTRATED LOAD AT THE PILE HEAD") ||
        !in.check_code(lc + ", LCKIND (CASE KIND)", L.LCKIND(c), {0, 1},
                       "0 LOADS, 1 SPECIFIED DISPLACEMENTS AND LOADS"))
        return false;
    if (!in.record(case_rec("LOAD CASE", c, 5))(C.LCPRT(c))(C.LCPRTN(c))(L.LCSCAL(c))(C.LCALTT(c))(
               C.LCTOLD(c))(C.LCTOLR(c))(C.LCAXV(c))(L.LCSKIP(c))(C.LCEIP(c))(L.LCINCR(c))(
               L.LCNPSF(c))
             .finish())
        return false;
    if (!check_record5_flags(in, case_rec("LOAD CASE", c, 5), C.LCPRT(c), C.LCALTT(c), C.LCAXV(c),
                             L.LCSKIP(c), C.LCEIP(c)))
        return false;
    if (!in.check_count(case_rec("LOAD CASE", c, 5) + ", LCNPSF (INCREMENTAL FACTORS)", L.LCNPSF(c),
                        kMaxCaseItems))
        return false;
    if (L.LCSKIP(c) != 1 && !check_cycles(in, lc, C.LCSTAT(c), C.LCNCYC(c))) return false;
    if (L.LCSKIP(c) != 1 && !check_increments(in, lc, C.LCDTF(c), C.LCDTFM(c))) return false;
    if (!in.record(case_rec("LOAD CASE", c, 6)).skip_int().finish()) return false;
    {
        auto r = in.record(case_rec("LOAD CASE", c, 7) + " (COLUMN FLAGS)");
        for (int k = 1; k <= kNumColumns; ++k)
            r(L.LCCOLF(c, k));
        if (!r.finish()) return false;
    }

    if (!in.count(lc + ", NCLOAD (CONCENTRATED LOADS)", L.NCLOAD(c), kMaxCaseItems)) return false;
    for (int l = 1; l <= L.NCLOAD(c); ++l) {
        auto r = in.record(lc + ", CONCENTRATED LOAD " + num(l));
        for (int k = 1; k <= 9; ++k)
            r(L.CLOAD(c, l, k));
        if (!r.finish()) return false;
    }
    // A case of specified displacements and loads takes its loads from its specified values.
    if (L.LCKIND(c) == 1 && L.NCLOAD(c) > 0)
        in.note(in.line_of(&L.CLOAD(c, 1, 1)), concentrated_loads_item(lc, L.NCLOAD(c)),
                "A CASE OF KIND 1 (LCKIND 1, SPECIFIED DISPLACEMENTS AND LOADS) DOES NOT APPLY ITS "
                "CONCENTRATED LOADS: THEY ARE READ AND NOT USED, HERE AND IN EVERY COMBINATION");

    if (!in.count(lc + ", NDLENT (DISTRIBUTED-LOAD ENTRIES)", L.NDLENT(c), kMaxCaseItems))
        return false;
    if (!read_entries(in, lc + ", DISTRIBUTED-LOAD ENTRY", "5", c, L.NDLENT(c), L.DLENT, L.DLEFAC,
                      ENTLIN.DLELIN))
        return false;
    // What the case puts on the cap, noted in the order of its lines: the axial part of its
    // distributed loads in global axes (AXIS not 0) that the flag of record 4 puts on the cap at
    // the pile heads (their lateral parts act along the piles all the same), its concentrated
    // loads, its specified degrees of freedom (below).
    const bool on_slab = slab_takes_its_own_loads() && L.LCSKIP(c) != 1;
    if (on_slab && L.IDLAXH(c) == 1)
        for (int e = 1; e <= L.NDLENT(c); ++e)
            if (L.DLENT(c, e, 2) != 0) {
                in.note(in.line_of(&L.IDLAXH(c)), rec4 + ", AXIAL PART AT THE PILE HEAD",
                        under_slab() +
                            ": THE AXIAL PART OF THE CASE'S DISTRIBUTED LOADS IN GLOBAL AXES, "
                            "WHICH THIS FLAG PUTS ON THE CAP AT THE PILE HEADS, IS NOT APPLIED");
                break;
            }
    if (on_slab && gives_concentrated_load(c))
        in.note(in.line_of(&L.CLOAD(c, 1, 1)), concentrated_loads_item(lc, L.NCLOAD(c)),
                under_slab() + ": THE CASE'S CONCENTRATED LOADS ARE READ AND NOT USED");

    if (!in.count(lc + ", LCNSTL (FOUNDATION-STIFFNESS VALUES)", L.LCNSTL(c), kMaxCaseItems))
        return false;
    for (int i = 1; i <= L.LCNSTL(c); ++i)
        if (!in.record(lc + ", FOUNDATION-STIFFNESS VALUE " + num(i))(L.STFLEV(c, i)).finish())
            return false;

    if (L.LCKIND(c) == 1) {
        {
            auto r = in.record(lc + ", SPECIFIED FLAGS");
            for (int k = 1; k <= 6; ++k)
                r(L.SPCFLG(c, k));
            if (!r.finish()) return false;
        }
        for (int k = 1; k <= 6; ++k)
            if (!in.check_code(lc + ", SPCFLG(" + num(k) + ")", L.SPCFLG(c, k), {0, 1}))
                return false;
        const char* names[3] = {", SPECIFIED VALUES X, Y, RZ", ", SPECIFIED VALUES Z, RY, RX",
                                ", SPECIFIED LOCATION"};
        const int first[4] = {1, 7, 13, 16};
        for (int g = 0; g < 3; ++g) {
            auto r = in.record(lc + names[g]);
            for (int k = first[g]; k < first[g + 1]; ++k)
                r(L.SPCVAL(c, k));
            if (!r.finish()) return false;
        }
        if (on_slab && gives_specified_values(c))
            in.note(in.line_of(&L.SPCFLG(c, 1)), lc + ", SPECIFIED DISPLACEMENTS AND LOADS",
                    under_slab() +
                        " AND RESTRAINTS: THE CASE'S SPECIFIED DISPLACEMENTS AND LOADS ARE READ "
                        "AND NOT USED");
    }

    // The count of incremental factors again: this reading is the one that holds.
    if (!in.count(lc + ", LCNPSF (INCREMENTAL FACTORS)", L.LCNPSF(c), kMaxCaseItems)) return false;
    for (int i = 1; i <= L.LCNPSF(c); ++i)
        if (!in.record(lc + ", INCREMENTAL FACTOR " + num(i))(L.PUSHF(c, i)).finish()) return false;
    if (L.LCNPSF(c) > 0) {
        auto r = in.record(lc + ", CONSTANT-COMPONENT FLAGS");
        for (int k = 1; k <= 8; ++k)
            r(L.IPUSHV(c, k));
        if (!r.finish()) return false;
    }

    if (!check_case_points(in, c)) return false;

    if (!in.count(lc + ", NSMENT (SOIL-MOVEMENT ENTRIES)", L.NSMENT(c), kMaxCaseItems))
        return false;
    return read_entries(in, lc + ", SOIL-MOVEMENT ENTRY", "6", c, L.NSMENT(c), L.SMENT, L.SMEFAC,
                        ENTLIN.SMELIN);
}

void read_load_cases(InputReader& in) {
    if (!in.section("3, LOAD CASES")) return;
    auto& L = LCASES;
    if (!in.record("HEADER RECORD")(L.NLCASE)(L.IENVCS)(L.IPRENC)(L.NPRENC).skip_int().finish())
        return;
    if (!in.check_count("NLCASE (LOAD CASES)", L.NLCASE, kMaxCases)) return;
    if (!check_print_option(in, "HEADER RECORD, ENVELOPE PRINT OPTION", L.IPRENC)) return;
    if (L.IENVCS > 0) {
        auto r = in.record("ENVELOPE COLUMN FLAGS");
        for (int k = 1; k <= kNumColumns; ++k)
            r(L.KCOLEC(k));
        if (!r.finish()) return;
    }
    for (int c = 1; c <= L.NLCASE; ++c)
        if (!read_load_case(in, c)) return;
}

bool read_load_comb(InputReader& in, int b) {
    auto& B = LCOMBS;
    auto& C = CBCTRL;
    const std::string lb = "LOAD COMB. " + num(b);
    if (!in.record(case_rec("LOAD COMB.", b, 1))
             .skip_int()
             .skip_int()(C.CBNTHR(b))(C.CBSTAT(b))(C.CBNCYC(b))(C.CBMITF(b))(C.CBMITP(b))
             .finish())
        return false;
    if (!check_loading(in, case_rec("LOAD COMB.", b, 1), C.CBSTAT(b))) return false;
    if (!in.record(case_rec("LOAD COMB.", b, 2))(C.CBTOLC(b))(C.CBTOLP(b))(C.CBDTF(b))(C.CBDTFM(b))
             .finish())
        return false;
    if (!in.text_line(lb + ", NAME (RECORD 3)", B.CBNAME(b))) return false;
    if (!in.record(case_rec("LOAD COMB.", b, 4))(B.CBBRF(b))(B.CBSRF(b))(B.NCBCAS(b)).finish())
        return false;
    if (!in.check_count(case_rec("LOAD COMB.", b, 4) + ", NCBCAS (MEMBER CASES)", B.NCBCAS(b),
                        kMaxMembers))
        return false;
    if (!in.record(case_rec("LOAD COMB.", b, 5))(C.CBPRT(b))(C.CBPRTN(b))(C.CBALTT(b))(C.CBTOLD(b))(
               C.CBTOLR(b))(C.CBAXV(b))(B.CBSKIP(b))(C.CBEIP(b))
             .finish())
        return false;
    if (!check_record5_flags(in, case_rec("LOAD COMB.", b, 5), C.CBPRT(b), C.CBALTT(b), C.CBAXV(b),
                             B.CBSKIP(b), C.CBEIP(b)))
        return false;
    if (B.CBSKIP(b) != 1 && !check_cycles(in, lb, C.CBSTAT(b), C.CBNCYC(b))) return false;
    if (B.CBSKIP(b) != 1 && !check_increments(in, lb, C.CBDTF(b), C.CBDTFM(b))) return false;
    if (B.CBSKIP(b) != 1 && !check_reduction_factors(in, lb, B.CBBRF(b), B.CBSRF(b))) return false;
    if (!in.record(case_rec("LOAD COMB.", b, 6)).skip_int().finish()) return false;
    {
        auto r = in.record(case_rec("LOAD COMB.", b, 7) + " (COLUMN FLAGS)");
        for (int k = 1; k <= kNumColumns; ++k)
            r(B.CBCOLF(b, k));
        if (!r.finish()) return false;
    }
    // The member count again: this reading is the one that holds.
    if (!in.count(lb + ", NCBCAS (MEMBER CASES)", B.NCBCAS(b), kMaxMembers)) return false;
    for (int m = 1; m <= B.NCBCAS(b); ++m) {
        const std::string member = lb + ", MEMBER " + num(m);
        if (!in.record(member)(B.ICBCAS(b, m))(B.CBFAC(b, m)).finish()) return false;
        const int c = B.ICBCAS(b, m);
        if (c < 1 || c > LCASES.NLCASE)
            return in.inconsistent(member + ", LOAD CASE = " + num(c),
                                   "NO SUCH LOAD CASE: THE FILE HAS " + num(LCASES.NLCASE),
                                   &B.ICBCAS(b, m));
        if (LCASES.LCKIND(c) == 1)
            in.note(in.line_of(&B.ICBCAS(b, m)), member + ", LOAD CASE = " + num(c),
                    "THE CASE IS OF KIND 1 (SPECIFIED DISPLACEMENTS AND LOADS): THE COMBINATION "
                    "TAKES FROM IT ONLY ITS DISTRIBUTED LOADS AND SOIL MOVEMENT, NOT ITS "
                    "CONCENTRATED LOADS NOR ITS SPECIFIED DISPLACEMENTS AND LOADS");
        else if (slab_takes_its_own_loads() && B.CBSKIP(b) != 1 && B.CBFAC(b, m) != 0.0 &&
                 gives_concentrated_load(c))
            in.note(in.line_of(&B.ICBCAS(b, m)), member + ", LOAD CASE = " + num(c),
                    under_slab() +
                        ": THE COMBINATION TAKES FROM THE CASE ONLY ITS DISTRIBUTED LOADS AND SOIL "
                        "MOVEMENT, THROUGH THE PILES, NOT ITS CONCENTRATED LOADS");
    }
    return true;
}

void read_load_combs(InputReader& in) {
    if (!in.section("4, LOAD COMBINATIONS")) return;
    auto& B = LCOMBS;
    if (!in.record("HEADER RECORD")(B.NLCOMB)(B.IENVCB)(B.IPRENB)(B.NPRENB).skip_int().finish())
        return;
    if (!in.check_count("NLCOMB (LOAD COMBINATIONS)", B.NLCOMB, kMaxCombs)) return;
    if (!check_print_option(in, "HEADER RECORD, ENVELOPE PRINT OPTION", B.IPRENB)) return;
    if (B.IENVCB > 0) {
        auto r = in.record("ENVELOPE COLUMN FLAGS");
        for (int k = 1; k <= kNumColumns; ++k)
            r(B.KCOLEB(k));
        if (!r.finish()) return;
    }
    for (int b = 1; b <= B.NLCOMB; ++b)
        if (!read_load_comb(in, b)) return;
}

// Sets of value against depth (sections 5 and 6). Depths must not decrease: the lookups by
// depth take the first point deeper than the node. The nodes take a set's value between two of
// its points alone, so a set of one point would give nothing anywhere: one_point says so.
void read_sets(InputReader& in,
               std::string_view section,
               std::string_view set_name,
               std::string_view one_point,
               int& nset,
               FArray1<int, kMaxSets>& npt,
               FArray2<double, kMaxSets, kMaxSetPoints>& dep,
               FArray2<double, kMaxSets, kMaxSetPoints>& val) {
    if (!in.section(section)) return;
    if (!in.count("NUMBER OF SETS", nset, kMaxSets)) return;
    for (int s = 1; s <= nset; ++s) {
        const std::string set = std::string(set_name) + " " + num(s);
        if (!in.count(set + ", NUMBER OF POINTS", npt(s), kMaxSetPoints)) return;
        if (npt(s) == 1) {
            in.inconsistent(set + ", NUMBER OF POINTS = 1", one_point, &npt(s));
            return;
        }
        for (int k = 1; k <= npt(s); ++k) {
            const std::string point = set + ", POINT " + num(k);
            if (!in.record(point)(dep(s, k))(val(s, k)).finish()) return;
            if (k > 1 && dep(s, k) < dep(s, k - 1)) {
                in.inconsistent(point + ", DEPTH",
                                "DEPTHS MUST NOT DECREASE: THIS ONE IS ABOVE THE POINT BEFORE",
                                &dep(s, k));
                return;
            }
        }
    }
}

} // namespace

// Section 1: the control record and, for PYMODE 3 or 4, the predefined movement. Each code
// and flag of the record is checked against its values in the order of the record: a flag
// that a later step tests for 1 alone is 0 or 1, so that a 2 typed for a 1 never drops the
// section it announces; IAVDIA too, which the factors of closely spaced piles take as the mean
// diameter for 1 alone where the echo says so for every value but 0. The items defined by a
// sign or by "not 0" (ICAPOP, ICAPFE, IAXFAC, ILAYEQ, ICRVBN) take every value.
void read_control(InputReader& in) {
    if (!in.section("1, CONTROL")) return;
    auto& k = CONTRL;
    if (!in.record("CONTROL RECORD")(k.IUNITS)(k.IANTYP)(k.ICAPOP)(k.ICAPFE)(k.IPYUSR)(k.ILSUSR)(
               k.ITRUSR)(k.PYMODE)(k.IMCSET)(k.INSYM)(k.IAXFAC)(k.IPYPRT)
             .skip_int()(k.IAVDIA)(k.IBATTR)(k.ILAYEQ)(k.ILAYSM)(k.IGENLS)(k.IEXTLS)(k.IKIPS)(
                 k.IRFDEP)(k.ISMOVE)(k.ICRVEX)(k.ICRVBN)
             .finish())
        return;
    if (!in.check_code_range("IUNITS (UNIT SYSTEM)", k.IUNITS, 1, 3,
                             "1 ENGLISH, 2 SI, 3 GENERIC LABELS"))
        return;
    // Only the plane and the space model read pile rows and have a cap solution.
    if (!in.check_code("IANTYP (MODEL)", k.IANTYP, {2, 3})) return;
    // The plane model's cap solution is rigid: it would read the finite-element record and
    // leave the slab unanalysed.
    if (k.IANTYP == 2 && k.ICAPFE > 0 &&
        !in.inconsistent("ICAPFE (FLEXIBLE CAP) = " + input_num(k.ICAPFE),
                         "A FLEXIBLE CAP AND ITS SLAB DECKS BELONG TO THE SPACE MODEL (IANTYP 3): "
                         "EXPECTED 0 OR BELOW IN THE PLANE MODEL",
                         &k.ICAPFE))
        return;
    struct Code {
        const int* v;
        const char* name;
        int lo, hi;
        const char* note;
    };
    const Code codes[] = {
        {&k.IPYUSR, "IPYUSR (INPUT P-Y CURVES)", 0, 1, "1 SECTION 12 IS PRESENT"},
        {&k.ILSUSR, "ILSUSR (USER LOAD-SETTLEMENT CURVES)", 0, 1, "1 SECTION 15 IS PRESENT"},
        {&k.ITRUSR, "ITRUSR (USER TORQUE-ROTATION CURVES)", 0, 1, "1 SECTION 16 IS PRESENT"},
        {&k.PYMODE, "PYMODE (REDUCTION FACTORS OF CLOSELY SPACED PILES)", 0, 4,
         "0 NONE, 1 COMPUTED, 2 USER, 3 COMPUTED FOR A PREDEFINED MOVEMENT, 4 USER WITH A "
         "PREDEFINED MOVEMENT"},
        {&k.IMCSET, "IMCSET (NONLINEAR BENDING STIFFNESS)", 0, 1, "1 MOMENT-CURVATURE SETS"},
        {&k.INSYM, "INSYM (NON-SYMMETRIC SECTIONS)", 0, 1, "1 NON-SYMMETRIC"},
        {&k.IPYPRT, "IPYPRT (P-Y CURVES TO PRINT)", 0, 1, "1 SECTION 11 IS PRESENT"},
        {&k.IAVDIA, "IAVDIA (DIAMETER OF THE SPACING RATIO)", 0, 1,
         "0 THE TOP DIAMETER OF THE FIRST PILE, 1 THE MEAN DIAMETER OF EACH PAIR"},
        {&k.IBATTR, "IBATTR (DEPTHS ALONG BATTER PILES)", 0, 1, "1 ADJUSTED BY THE BATTER"},
        {&k.ILAYSM, "ILAYSM (LAYERS OF THE SAME SOIL CODE)", 0, 1, "1 PLAIN DEPTH KEPT"},
        {&k.IGENLS, "IGENLS (GENERATED PILE-HEAD CURVES)", 0, 1, "1 FROM THE SOIL PROFILE"},
        {&k.IEXTLS, "IEXTLS (EXTENDED PILE-HEAD CURVES)", 0, 1, "1 EXTENDED BEYOND THEIR ENDS"},
        {&k.IKIPS, "IKIPS (FORCES IN KIPS)", 0, 1, "1 KIPS"},
        {&k.IRFDEP, "IRFDEP (REDUCTION FACTORS ALONG DEPTH)", 0, 1, "1 SECTION 20 IS PRESENT"},
        {&k.ISMOVE, "ISMOVE (SOIL MOVEMENT)", 0, 1, "1 SECTION 21 IS PRESENT"},
        {&k.ICRVEX, "ICRVEX (CURVE EXPORT)", 0, 1, "1 SECTION 22 IS PRESENT"},
    };
    for (const auto& c : codes)
        if (!in.check_code_range(c.name, *c.v, c.lo, c.hi, c.note)) return;
    k.PYMOVE(1) = 1.0;
    k.PYMOVE(2) = 1.0;
    if (k.PYMODE == 3 || k.PYMODE == 4)
        in.record("PREDEFINED-MOVEMENT RECORD")(k.PYMOVE(1))(k.PYMOVE(2)).finish();
}

// Sections 2 to 6.
void read_cap_and_loads(InputReader& in) {
    read_cap(in);
    read_load_cases(in);
    read_load_combs(in);
    auto& d = DLSETS;
    read_sets(in, "5, SETS OF DISTRIBUTED LOAD", "DIST. LOAD SET",
              "A SET OF ONE POINT CARRIES NO LOAD: EXPECTED 0 (AN EMPTY SET) OR 2 OR MORE POINTS",
              d.NDLSET, d.NDLSPT, d.DLSDEP, d.DLSVAL);
    auto& m = SMSETS;
    read_sets(in, "6, SETS OF SOIL MOVEMENT", "SOIL MOVE. SET",
              "A SET OF ONE POINT MOVES NO SOIL: EXPECTED 0 (AN EMPTY SET) OR 2 OR MORE POINTS",
              m.NSMSET, m.NSMSPT, m.SMSDEP, m.SMSVAL);
}

} // namespace pc
