// The echo of the p-y print data, the input p-y curves (Table G), the load-settlement curves
// (Table H) and, in the space model, the torque-rotation curves (Table I), with the working tables
// of the user curves and the generation of the curves that the piles ask for.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/lines.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"
#include "pile/pile.hpp"

namespace pc {
namespace {

constexpr int kEcho = kChEcho;
constexpr int kPlot = kChPlot;
constexpr int kDump = kChLSDump;

const Format kPyPrintHead("(/,/,5X,'* DATA TO PRINT GENERATED P-Y CURVES *')");
const Format kPyPrintCount("(/,5X,' NUMBER OF CURVES TO PRINT : ',I5)");
const Format kPyPrintCols("(/,5X,'  CURVE NUMBER  ','   PILE VARNO   ','      DEPTH (',A2,')   ')");

const Format kTableG("(/,/,/,5X,'* TABLE G *   INPUT P-Y CURVES')");
const Format kSetCount("(/,7X,'NUM OF SETS :',I3)");
const Format kPySet("(/,/,7X,'SET',I3,10X,'NUM OF CURVES',I3,/)");
const Format kPyCurveOpen("(/,8X,'CURVE',$)");
const Format kPyDistance("('DISTANCE FROM ORIGIN (X-COORD.)',$)");
const Format kA3("(A3)");
const Format kPyCols("(12X,'POINT',13X,'P',A4,17X,'Y',A3)");

const Format kTableH("(/,/,/,5X,'* TABLE H *   AXIAL LOAD VS DISPLACEMENT ')");
const Format kUserLs("(/,5X,'USER DEFINED',' AXIAL LOAD-DISPLACEMENT CURVES')");
const Format kCurveCount("(/,7X,'NUM OF CURVES',I3)");
const Format kCurveHead("(/,8X,'CURVE',I3,10X,'NUM OF POINTS',I3,/)");
const Format kLsCols("(7X,'DISPLACEMENT,',A3,7X,'AXIAL LOAD,',A3)");
const Format kGenLs("(/,5X,'AXIAL LOAD-DISPLACEMENT CURVES',' GENERATED INTERNALLY ')");
const Format kPlotLs("(5X,'* AXIAL LOAD-DISPLACEMENT CURVES *')");
const Format kPlotCount("(5X,I5)");
const Format kPlotCurve("(5X,3I5)");

const Format kTableI("(/,/,/,5X,'* TABLE I *   TORS. MOM. VS ANGLE ROT. ')");
const Format kUserTr("(/,5X,'USER DEFINED TORQUE-ROTATION CURVE',$)");
const Format kTrCols("(9X,'ROT. ANGLE,','Rad.',5X,'TORS.MOMEN,',A3,A1,A2)");
const Format kGenTr("(/,5X,'TORQUE-ROTATION CURVES',' GENERATED INTERNALLY ')");
const Format kPlotTr("(5X,'* TORQUE-ROTATION CURVES *')");

void put(int u, const Format& f) { write_fmt(u, f, std::span<const FItem>{}); }

std::string num(long long n) { return fmt_i(n, 0); }

// One point of a curve echo: two values of width 12 with 5 digits after ten leading blanks.
void echo_point(double a, double b) {
    WRBLNK(kEcho, 10);
    WRREAL(kEcho, 12, 5, a);
    WRBLNK(kEcho, 9);
    WRREAL(kEcho, 12, 5, b);
    WREOL(kEcho);
}

// One point of a generated curve on the plot output file: its number, force-like value first.
void plot_point(int j, double force, double motion) {
    WRBLNK(kPlot, 10);
    WRINT(kPlot, 5, j);
    WRBLNK(kPlot, 11);
    WRREAL(kPlot, 15, 8, force);
    WRBLNK(kPlot, 9);
    WRREAL(kPlot, 15, 8, motion);
    WREOL(kPlot);
}

void echo_py_print_data() {
    if (CONTRL.IPYPRT != 1) return;
    put(kEcho, kPyPrintHead);
    const auto& q = PYPRNT;
    if (q.NPYPRT < 1) return;
    write_fmt(kEcho, kPyPrintCount, {q.NPYPRT});
    write_fmt(kEcho, kPyPrintCols, {ULABEL.UDEP2});
    for (int i = 1; i <= q.NPYPRT; ++i) {
        WRBLNK(kEcho, 5);
        WRINT(kEcho, 8, i);
        WRBLNK(kEcho, 8);
        WRINT(kEcho, 8, q.KPYPIL(i));
        WRBLNK(kEcho, 10);
        WRREAL(kEcho, 14, 5, TOFT(q.PYPDEP(i)));
        WREOL(kEcho);
    }
}

// Table G: the input p-y curves into PYUSR (p and y of each point apart), then their echo.
void echo_user_py_curves() {
    if (CONTRL.IPYUSR != 1) return;
    const auto& g = TABLEG;
    auto& u = PYUSR;
    u.NPYSW = g.NPYSET;
    for (int s = 1; s <= u.NPYSW; ++s) {
        u.NPYCRV(s) = g.PYINNC(s, 0);
        for (int c = 1; c <= u.NPYCRV(s); ++c) {
            u.NPYPT(s, c) = g.PYINNC(s, c);
            u.PYY(s, c, 0) = g.PYINP(s, c, 0);
            for (int k = 1; k <= u.NPYPT(s, c); ++k) {
                u.PYP(s, c, k) = g.PYINP(s, c, k);
                u.PYY(s, c, k) = g.PYINY(s, c, k);
            }
        }
    }
    if (u.NPYSW < 1) return;
    const auto& l = ULABEL;
    put(kEcho, kTableG);
    write_fmt(kEcho, kSetCount, {u.NPYSW});
    for (int s = 1; s <= u.NPYSW; ++s) {
        write_fmt(kEcho, kPySet, {s, u.NPYCRV(s)});
        for (int c = 1; c <= u.NPYCRV(s); ++c) {
            put(kEcho, kPyCurveOpen);
            WRINT(kEcho, 8, c);
            WRBLNK(kEcho, 6);
            put(kEcho, kPyDistance);
            WRBLNK(kEcho, 3);
            WRREAL(kEcho, 10, 5, TOFT(u.PYY(s, c, 0)));
            write_fmt(kEcho, kA3, {l.UDEP3});
            WREOL(kEcho);
            write_fmt(kEcho, kPyCols, {l.UFOR4, l.ULEN3});
            for (int k = 1; k <= u.NPYPT(s, c); ++k) {
                WRBLNK(kEcho, 10);
                WRINT(kEcho, 5, k);
                WRBLNK(kEcho, 11);
                WRREAL(kEcho, 12, 5, u.PYP(s, c, k));
                WRBLNK(kEcho, 9);
                WRREAL(kEcho, 12, 5, u.PYY(s, c, k));
                WREOL(kEcho);
            }
        }
    }
}

void echo_user_ls_curves() {
    if (CONTRL.ILSUSR != 1) return;
    const auto& h = TABLEH;
    auto& u = LSUSR;
    u.NLSUW = h.NLSCRV;
    for (int c = 1; c <= u.NLSUW; ++c) {
        u.NLSUPT(c) = h.LSINNP(c);
        for (int k = 1; k <= u.NLSUPT(c); ++k) {
            u.LSULOD(c, k) = h.LSINL(c, k);
            u.LSUDSP(c, k) = h.LSIND(c, k);
        }
    }
    if (u.NLSUW < 1) return;
    put(kEcho, kUserLs);
    write_fmt(kEcho, kCurveCount, {u.NLSUW});
    for (int c = 1; c <= u.NLSUW; ++c) {
        write_fmt(kEcho, kCurveHead, {c, u.NLSUPT(c)});
        write_fmt(kEcho, kLsCols, {ULABEL.ULEN3, ULABEL.UFRP3});
        for (int k = 1; k <= u.NLSUPT(c); ++k)
            echo_point(u.LSUDSP(c, k), TOKIP(u.LSULOD(c, k)));
    }
}

void echo_user_tr_curves() {
    if (CONTRL.ITRUSR != 1) return;
    const auto& t = TABLEI;
    auto& u = TRUSR;
    u.NTRUW = t.NTRCRV;
    for (int c = 1; c <= u.NTRUW; ++c) {
        u.NTRUPT(c) = t.TRINNP(c);
        for (int k = 1; k <= u.NTRUPT(c); ++k) {
            u.TRUTOR(c, k) = t.TRINT(c, k);
            u.TRUROT(c, k) = t.TRINR(c, k);
        }
    }
    if (u.NTRUW < 1) return;
    const auto& l = ULABEL;
    put(kEcho, kUserTr);
    write_fmt(kEcho, kCurveCount, {u.NTRUW});
    for (int c = 1; c <= u.NTRUW; ++c) {
        write_fmt(kEcho, kCurveHead, {c, u.NTRUPT(c)});
        write_fmt(kEcho, kTrCols, {l.UFRP3, l.CDASH, l.ULEN2});
        for (int k = 1; k <= u.NTRUPT(c); ++k)
            echo_point(u.TRUROT(c, k), TOKIP(u.TRUTOR(c, k)));
    }
}

// What differs between the generation of the load-settlement and the torque-rotation curves.
template <int NCurves, int NList> struct Generation {
    const char* kind;                                      // "LOAD-SETTLEMENT" or "TORQUE-ROTATION"
    HeadCurveBranch& branch;                               // LSCURVE or TRCURVE
    FArray1<int, kMaxPileEntries>& curve;                  // ILSCRV or ITRCRV
    const FArray1<int, kMaxPileEntries>& generated;        // ILSGEN or ITRGEN
    int count;                                             // NLSGN or NTRGN
    const FArray1<int, NList>& representative;             // LSGPIL or TRGPIL
    FArray1<int, NCurves>& npt;                            // NGLSPT or NGTRPT
    FArray2<double, NCurves, kMaxHeadCurvePoints>& motion; // GLSDISP or GTRROT
    FArray2<double, NCurves, kMaxHeadCurvePoints>& force;  // GLSLOAD or GTRTORQ
    bool load_settlement;                                  // channel 34 and LSTAB take part
};

std::string pile_name(int p) { return (CONTRL.IANTYP == 2 ? "PILE ROW " : "PILE ") + num(p); }

// Whether some pile asks for a generated curve.
bool asked(const FArray1<int, kMaxPileEntries>& curve) {
    for (int p = 1; p <= PILES.NPILE; ++p)
        if (curve(p) == 0) return true;
    return false;
}

// The input reader has checked every curve reference of the pile rows and the list of
// representative piles, so a pile table whose references lead outside the curve tables was not
// built from that input: the library is at fault (43), and nothing is generated from it.
bool table_fault(const std::string& what, const std::string& problem, int& status) {
    warning_block({"THE PILE TABLE DOES NOT HOLD THE CURVE REFERENCES OF THE INPUT:", what, problem,
                   "NO PILE-HEAD CURVE IS GENERATED"});
    status = kStatusInternal;
    return false;
}

// Every asking pile names a generated curve of the list, within the curve table, and every curve
// of the list a pile of the table with a property of the file.
template <int NCurves, int NList>
bool references_sound(const Generation<NCurves, NList>& g, int& status) {
    const std::string kind = g.kind;
    constexpr int capacity = std::min(NCurves, NList);
    if (g.count < 0 || g.count > capacity)
        return table_fault("NUMBER OF GENERATED " + kind + " CURVES = " + num(g.count),
                           "THE CURVE TABLE HOLDS " + num(capacity), status);
    for (int p = 1; p <= PILES.NPILE; ++p) {
        const int w = g.generated(p);
        if (g.curve(p) == 0 && (w < 1 || w > g.count))
            return table_fault(pile_name(p) + ", GENERATED " + kind + " CURVE = " + num(w),
                               "THE LIST HAS " + num(g.count) + " CURVES", status);
    }
    for (int w = 1; w <= g.count; ++w) {
        const int pile = g.representative(w);
        const std::string item = kind + " CURVE " + num(w) + ", REPRESENTATIVE PILE = " + num(pile);
        if (pile < 1 || pile > PILES.NPILE)
            return table_fault(item, "THE PILE TABLE HAS " + num(PILES.NPILE) + " PILES", status);
        const int pp = PILES.IPPROP(pile);
        if (pp < 1 || pp > TABLEE.NPPROP)
            return table_fault(
                item, "ITS PILE PROPERTY IS " + num(pp) + ", THE FILE HAS " + num(TABLEE.NPPROP),
                status);
    }
    return true;
}

// A generator that returns a branch of a size the stored curve cannot hold, or two branches of
// different sizes, breaks its contract: the run ends rather than storing a misaligned curve.
bool branch_sound(const char* kind, int w, int pass, int n, int n_first, int& status) {
    if (n >= 0 && n <= kMaxBranchPoints && (pass == 1 || n == n_first)) return true;
    warning_block({std::string("THE GENERATION OF ") + kind + " CURVE " + num(w) + ", PASS " +
                       num(pass) + ", RETURNED " + num(n) + " POINTS",
                   pass == 1 ? "AT MOST " + num(kMaxBranchPoints) + " ARE ALLOWED"
                             : "THE FIRST PASS RETURNED " + num(n_first)});
    status = kStatusInternal;
    return false;
}

// A representative pile whose tip lies below the deepest soil layer takes the soil profile beyond
// its end (statuses 22 to 27): the warning after the profile's names the pile and its property
// with their lines, its tip and the bottom of the soil.
void below_the_soil(const char* kind, int w, int pile, int status) {
    if (status < 22 || status > 27) return;
    const double length = PPROPS.PLENG(PILES.IPPROP(pile));
    const double tip =
        PILES.PCORX(pile) + (CONTRL.IBATTR == 1 ? length * std::cos(PILES.PBATT(pile)) : length);
    const int nl = LAYERS.NLAYER;
    if (nl >= 1 && !(tip > LAYERS.LAYBOT(nl))) return;
    warn_pile_below_soil(pile, "THE GENERATED " + std::string(kind) + " CURVE " + num(w) +
                                   " OF THIS REPRESENTATIVE PILE CANNOT BE MADE");
}

// Generates every curve of the list for its representative pile: the pull-out branch negated in
// reverse order, the exact origin, then the compression branch. A status from the generator ends
// the generation at once; the curves before it stay stored.
template <int NCurves, int NList> void generate(Generation<NCurves, NList>& g, int& status) {
    for (int w = 1; w <= g.count; ++w) {
        const int pile = g.representative(w);
        const int pp = PILES.IPPROP(pile);
        if (g.load_settlement) {
            auto& t = LSTAB;
            t.TOPMOV(pp, 10) = t.TOPLOD(pp, 10) = t.TIPMOV(pp, 10) = t.TIPLOD(pp, 10) = 0.0;
        }
        int n = 0;
        int n_first = 0;
        for (const int pass : {1, 2}) {
            if (g.load_settlement && pass == 1) {
                write_list(kDump, {});
                write_list(kDump, {w, pile, pp});
            }
            if (!g.load_settlement) flush_channel(kChLog);
            BranchPoints f{};
            BranchPoints u{};
            n = 0;
            g.branch(pp, pass, w, pile, status, n, f, u);
            if (status != 0) {
                below_the_soil(g.kind, w, pile, status);
                return;
            }
            if (!branch_sound(g.kind, w, pass, n, n_first, status)) return;
            g.npt(w) = 2 * n + 1;
            if (pass == 1) {
                n_first = n;
                for (int j = 1; j <= n; ++j) {
                    g.force(w, j) = -f(n + 1 - j);
                    g.motion(w, j) = -u(n + 1 - j);
                }
            } else {
                for (int j = 1; j <= n; ++j) {
                    g.force(w, n + 1 + j) = f(j);
                    g.motion(w, n + 1 + j) = u(j);
                }
            }
        }
        g.force(w, n + 1) = 0.0;
        g.motion(w, n + 1) = 0.0;
    }
}

// The echo of the generated curves (channel 32, forces converted for printing) and their plain
// numeric copy on the plot output file (channel 17, internal units).
template <int NCurves, int NList> void echo_generated(const Generation<NCurves, NList>& g) {
    const auto& l = ULABEL;
    put(kEcho, g.load_settlement ? kGenLs : kGenTr);
    write_fmt(kEcho, kCurveCount, {g.count});
    put(kPlot, g.load_settlement ? kPlotLs : kPlotTr);
    write_fmt(kPlot, kPlotCount, {g.count});
    for (int w = 1; w <= g.count; ++w) {
        write_fmt(kEcho, kCurveHead, {w, g.npt(w)});
        if (g.load_settlement)
            write_fmt(kEcho, kLsCols, {l.ULEN3, l.UFRP3});
        else
            write_fmt(kEcho, kTrCols, {l.UFRP3, l.CDASH, l.ULEN2});
        for (int j = 1; j <= g.npt(w); ++j)
            echo_point(g.motion(w, j), TOKIP(g.force(w, j)));
        write_fmt(kPlot, kPlotCurve, {w, w, g.npt(w)});
        for (int j = 1; j <= g.npt(w); ++j)
            plot_point(j, g.force(w, j), g.motion(w, j));
    }
}

// The curves that the piles ask for: only with soil layers and a pile whose reference is 0 (the
// reader refuses a pile that asks without soil). Each asking pile's reference becomes minus its
// generated curve number.
template <int NCurves, int NList> void generated_curves(Generation<NCurves, NList> g, int& status) {
    if (TABLEF.NLAYIN < 1 || !asked(g.curve)) return;
    if (!references_sound(g, status)) return;
    for (int p = 1; p <= PILES.NPILE; ++p)
        if (g.curve(p) == 0) g.curve(p) = -g.generated(p);
    if (g.load_settlement) {
        if (!open_run_channel(kDump, OpenMode::Output)) {
            run_file_refused(kDump, status);
            return;
        }
        LSTAB.NLSPT = 19;
    }
    generate(g, status);
    if (g.load_settlement) close_channel(kDump);
    if (status != 0) return;
    echo_generated(g);
}

} // namespace

void echo_curves(int& status) {
    if (status != 0) return;
    echo_py_print_data();
    echo_user_py_curves();

    put(kEcho, kTableH);
    echo_user_ls_curves();
    auto& hooks = axial_hooks();
    auto& piles = PILES;
    auto& rep = REPPIL;
    generated_curves(
        Generation<kMaxPileEntries, kMaxPileEntries>{
            "LOAD-SETTLEMENT", hooks.lscurve, piles.ILSCRV, piles.ILSGEN, rep.NLSGN, rep.LSGPIL,
            GLSCRV.NGLSPT, GLSCRV.GLSDISP, GLSCRV.GLSLOAD, true},
        status);
    if (status != 0 || CONTRL.IANTYP != 3) return;

    put(kEcho, kTableI);
    echo_user_tr_curves();
    generated_curves(Generation<kMaxTrGen, kMaxTrGen>{"TORQUE-ROTATION", hooks.trcurve,
                                                      piles.ITRCRV, piles.ITRGEN, rep.NTRGN,
                                                      rep.TRGPIL, GTRCRV.NGTRPT, GTRCRV.GTRROT,
                                                      GTRCRV.GTRTORQ, false},
                     status);
}

} // namespace pc
