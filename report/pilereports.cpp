// The pile reports: of a point of an incremental (pushover) analysis (ENVEWRP, ENVEWR2DP), of a
// finished load case or combination, and the minimum and maximum envelopes of a series (ENVEWR,
// ENVEWR2D). The piles are formatted in parallel, each pile in two parts with captures of their
// own: its block of the compact report (channel 14, internal units); its records on the pile-top
// scratch file (channel 13), its tables in the results report (channel 16) and, at an
// incremental point, its plastic hinges. Each part's captures are written in pile order while
// later piles are formatted, the compact report beside the others, so every file is the same on
// any thread count.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/platform.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "common/thread_scratch.hpp"
#include "common/threads.hpp"
#include "common/units.hpp"
#include "report/pile_loop.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

// Layouts of the report, made as the library loads, as are all its tables: a process forked
// while a run goes on finds none of them half made.
const Format kTitle("(/,/,/,5X,A,A,/,5X,A,A)");
const Format kTableM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
const Format kProfile("(/,/,8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ',/)");

// ---- Tables as descriptions: a heading line and, under it, a line of values

// The label items that follow a heading's texts (ULABEL).
enum class Labels {
    None,
    Pile,      // the pile number
    LenRad,    // 3 lengths, 3 rotations
    ForceMom,  // 3 forces, 3 moments
    Stress,    // force over length squared
    Force4,    // 3 forces, 4 characters
    Mom,       // 3 moments
    Len,       // 3 lengths
    Rad,       // 3 rotations
    PlaneLoad, // 2 forces (4 characters) and a moment
    PlaneDisp, // 2 lengths and a rotation
    PlaneHead, // 2 lengths, 2 forces, a moment and a stress
};

// `lead` blanks, then values first .. first + n - 1 (columns of the source, counted from 1),
// each followed by `post` blanks; kip: forces and moments through TOKIP.
struct Run {
    int lead = 0;
    int first = 0;
    int n = 0;
    bool kip = false;
    int post = 0;
};

struct Row {
    Format heading;
    Labels labels = Labels::None;
    std::vector<Run> values; // empty: the heading has no value line
};

struct Table {
    std::vector<Row> rows;
    int width = 0; // of every value, by WRREAL
    int decimals = 0;
};

void label_items(Labels l, int pile, std::vector<FItem>& it) {
    const auto& u = ULABEL;
    it.clear();
    const auto mom = [&] {
        it.emplace_back(u.UFRP3);
        it.emplace_back(u.CDASH);
        it.emplace_back(u.ULEN2);
    };
    const auto stress = [&] {
        it.emplace_back(u.UFRP3);
        it.emplace_back(u.CSLASH);
        it.emplace_back(u.ULEN2);
        it.emplace_back(u.CSTAR2);
        it.emplace_back(u.CSQ);
    };
    switch (l) {
    case Labels::None:
        break;
    case Labels::Pile:
        it.emplace_back(pile);
        break;
    case Labels::LenRad:
        for (int k = 0; k < 3; ++k)
            it.emplace_back(u.ULEN2);
        for (int k = 0; k < 3; ++k)
            it.emplace_back(u.URAD);
        break;
    case Labels::ForceMom:
        for (int k = 0; k < 3; ++k)
            it.emplace_back(u.UFRP3);
        for (int k = 0; k < 3; ++k)
            mom();
        break;
    case Labels::Stress:
        stress();
        break;
    case Labels::Force4:
        for (int k = 0; k < 3; ++k)
            it.emplace_back(u.UFRP4);
        break;
    case Labels::Mom:
        for (int k = 0; k < 3; ++k)
            mom();
        break;
    case Labels::Len:
        for (int k = 0; k < 3; ++k)
            it.emplace_back(u.ULEN2);
        break;
    case Labels::Rad:
        for (int k = 0; k < 3; ++k)
            it.emplace_back(u.URAD);
        break;
    case Labels::PlaneLoad:
        it.emplace_back(u.UFRP4);
        it.emplace_back(u.UFRP4);
        mom();
        break;
    case Labels::PlaneDisp:
        it.emplace_back(u.ULEN2);
        it.emplace_back(u.ULEN2);
        it.emplace_back(u.URAD);
        break;
    case Labels::PlaneHead:
        it.emplace_back(u.ULEN2);
        it.emplace_back(u.ULEN2);
        it.emplace_back(u.UFRP3);
        it.emplace_back(u.UFRP3);
        mom();
        stress();
        break;
    }
}

// The value lines of a table in another layout: first lead, width and decimals (the space
// model's TABLE L on the summary report).
struct ValueStyle {
    int lead = -1; // -1: as described
    int width = 0; // 0: as described
    int decimals = 0;
};

// Writes the table on channel u; v[c - 1] is value c of the source (the cap frame or a row of
// the pile-top values); pile names the pile in a heading that shows it.
void write_table(int u, const Table& t, const double* v, int pile, ValueStyle style = {}) {
    auto& items = thread_scratch<std::vector<FItem>, struct TableItems>();
    const int w = style.width > 0 ? style.width : t.width;
    const int d = style.width > 0 ? style.decimals : t.decimals;
    for (const Row& r : t.rows) {
        label_items(r.labels, pile, items);
        write_fmt(u, r.heading, items);
        if (r.values.empty()) continue;
        bool first = true;
        for (const Run& run : r.values) {
            WRBLNK(u, first && style.lead >= 0 ? style.lead : run.lead);
            first = false;
            for (int c = run.first; c < run.first + run.n; ++c) {
                const double x = v[c - 1];
                WRREAL(u, w, d, run.kip ? TOKIP(x) : x);
                WRBLNK(u, run.post);
            }
        }
        WREOL(u);
    }
}

Row heading(std::string_view layout, Labels l = Labels::None, std::vector<Run> values = {}) {
    return Row{Format(layout), l, std::move(values)};
}

// clang-format off
constexpr std::string_view kTableL = "(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')";
constexpr std::string_view kEqLoad = "(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')";
constexpr std::string_view kCapDisp =
    "(/,/,5X,'* DISPLACEMENT OF VARNOED PILE ','FOUNDATION AT ORIGIN *')";
constexpr std::string_view kGlobalAxes =
    "(/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,'---------------------------------------',/)";
constexpr std::string_view kLocalAxes =
    "(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,'---------------------------------------',/)";
constexpr std::string_view kHeadPile = "(/,/,7X,'* PILE VARNO *',I6)";
constexpr std::string_view kHeadTitle = "(/,/,8X,'* PILE TOP DISPLACEMENTS AND REACTIONS *',/)";
constexpr std::string_view kStressHead = "(/,5X,'STR,',A3,A1,A2,A2,A1)";
// clang-format on

const Table& kCapTableSpace =
    *new Table{{heading(kTableL), heading(kEqLoad),
                heading("(/,/,11X,'VERT. LOAD,',A4,4X,'HOR. LOAD Y,',A4,3X,"
                        "'HOR. LOAD Z,',A4)",
                        Labels::Force4,
                        {{8, 1, 3, true}}),
                heading("(/,10X,'MOMENT X ,',A3,A1,A2,4X,'MOMENT Y,',A3,A1,A2,4X,"
                        "'MOMENT Z,',A3,A1,A2)",
                        Labels::Mom,
                        {{8, 4, 3, true}}),
                heading(kCapDisp),
                heading("(/,/,10X,'  VERTICAL ,',A2,6X,'HORIZONTAL Y,',A2,5X,"
                        "'HORIZONTAL Z,',A2)",
                        Labels::Len,
                        {{8, 7, 3}}),
                heading("(/,10X,'ANGLE ROT. X,',A3,4X,'ANGLE ROT. Y,',A3,4X,"
                        "'ANGLE ROT. Z,',A3)",
                        Labels::Rad,
                        {{8, 10, 3}})},
               18,
               5};
const Table& kCapTablePlane =
    *new Table{{heading(kTableL), heading(kEqLoad),
                heading("(/,13X,'VERT. LOAD,',A4,4X,'HORI. LOAD,',A4,4X,'MOMENT,',A3,A1,A2)",
                        Labels::PlaneLoad,
                        {{8, 1, 3, true}}),
                heading(kCapDisp),
                heading("(/,16X,'VERTICAL,',A2,6X,'HORIZONTAL,',A2,4X,'ROTATION,',A3)",
                        Labels::PlaneDisp,
                        {{8, 7, 3}})},
               18,
               5};

// TABLE L of an envelope report on the results report (and, in its value style, the summary
// report): the cap's equivalent load at the origin (places 1-6) and its displacement (7-12).
const Table& cap_table(bool plane) { return plane ? kCapTablePlane : kCapTableSpace; }

const auto make_compact_cap_table = [](int m) {
    return Table{{heading("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')"),
                  heading("('* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')", Labels::None,
                          {{0, 1, m, false, 5}}),
                  heading("('* DISPLACEMENT OF PILE CAP AT ORIGIN *')", Labels::None,
                          {{0, 7, m, false, 5}})},
                 18,
                 8};
};
const Table& kCompactCapTableSpace = *new Table(make_compact_cap_table(6));
const Table& kCompactCapTablePlane = *new Table(make_compact_cap_table(3));

// TABLE L of an envelope report on the compact report: the values as stored.
const Table& compact_cap_table(bool plane) {
    return plane ? kCompactCapTablePlane : kCompactCapTableSpace;
}

const auto make_compact_pile_table = [](bool pt, int m) {
    const int f = m == 6 ? 7 : 4;    // first force in structural axes
    const int lf = m == 6 ? 20 : 17; // first force in pile axes
    const int s = m == 6 ? 13 : 7;   // the head stress
    const std::vector<Run> global = {{5, 1, m, false, 2}, {5, f, m, false, 2}, {0, s, 1}};
    const std::vector<Run> local = {{5, 14, m, false, 2}, {5, lf, m, false, 2}, {0, s, 1}};
    if (pt)
        return Table{
            {heading("(2X,'    * PILE VARNO *',I6)", Labels::Pile),
             heading("(2X,'    * PILE TOP DISP. AND REACT. GLOBAL')", Labels::None, global),
             heading("(2X,'    * PILE TOP DISP. AND REACT. LOCAL')", Labels::None, local),
             heading("(2X,'    * EFFECTS FOR LATERALLY LOADED PILE *')")},
            15,
            8};
    return Table{{heading("('* PILE VARNO *',I6)", Labels::Pile),
                  heading("(7X,'* PILE TOP DISP. AND REACT. GLOBAL')", Labels::None, global),
                  heading("(7X,'* PILE TOP DISP. AND REACT. LOCAL')", Labels::None, local),
                  heading("(8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')")},
                 15,
                 8};
};
using CompactPileTables = std::array<std::array<Table, 2>, 2>;
const CompactPileTables& kCompactPileTables =
    *new CompactPileTables{{{make_compact_pile_table(false, 6), make_compact_pile_table(false, 3)},
                            {make_compact_pile_table(true, 6), make_compact_pile_table(true, 3)}}};

// The pile's block of the compact report up to its profile, values as stored: at an
// incremental point (point) or in the case and envelope reports.
const Table& compact_pile_table(bool point, bool plane) {
    return kCompactPileTables[point ? 1 : 0][plane ? 1 : 0];
}

const Table& kHeadTableSpace = *new Table{
    {heading(kHeadPile, Labels::Pile), heading(kHeadTitle), heading(kGlobalAxes),
     heading("(/,5X,' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,'ROT. X,',A3,3X,"
             "'ROT. Y,',A3,3X,'ROT. Z,',A3,2X)",
             Labels::LenRad,
             {{3, 1, 6}}),
     heading("(/,5X,' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,2X,'MOM X,',A3,A1,A2,1X,"
             "'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,A1,A2)",
             Labels::ForceMom,
             {{3, 7, 6, true}}),
     heading(kStressHead, Labels::Stress, {{3, 13, 1, true}}), heading(kLocalAxes),
     heading("(/,5X,' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,"
             "'ROT. y,',A3,3X,'ROT. z,',A3,2X)",
             Labels::LenRad,
             {{3, 14, 6}}),
     heading("(/,5X,'  AXIAL,',A3,3X,'LAT. y,',A3,3X,'LAT. z,',A3,2X,'MOM x,',A3,A1,A2,1X,"
             "'MOM y,',A3,A1,A2,1X,'MOM z,',A3,A1,A2)",
             Labels::ForceMom,
             {{3, 20, 6, true}}),
     heading(kStressHead, Labels::Stress, {{3, 13, 1, true}})},
    13,
    4};
const Table& kHeadTablePlane = *new Table{
    {heading(kHeadPile, Labels::Pile), heading(kHeadTitle), heading(kGlobalAxes),
     heading("(8X,'DISP.X,',A2,3X,'DISP.Y,',A2,5X,'SLOPE',5X,'FOR.X,',A3,3X,'FOR.Y,',A3,3X,"
             "'BM,',A3,A1,A2,3X,'STRESS,',A3,A1,A2,A2,A1,/)",
             Labels::PlaneHead,
             {{6, 1, 3}, {0, 4, 3, true}, {4, 7, 1, true}}),
     heading(kLocalAxes),
     heading("(8X,'DISP.x,',A2,3X,'DISP.y,',A2,5X,'SLOPE',5X,'AXIAL,',A3,4X,'LAT,',A3,4X,"
             "'BM,',A3,A1,A2,3X,'STRESS,',A3,A1,A2,A2,A1,/)",
             Labels::PlaneHead,
             {{6, 14, 3}, {0, 17, 3, true}, {4, 7, 1, true}})},
    12,
    4};

// The pile-head tables of the case and envelope reports on the results report: displacements
// as stored, forces, moments and the stress in printing units.
const Table& head_table(bool plane) { return plane ? kHeadTablePlane : kHeadTableSpace; }

// ---- The pile frame and the pile loop

// What a pile's report reads: the pile-top values top[c - 1] (the layout of PTRES), the node
// profile P (107 x 29, the layout of PRRES), its last slot and node spacing.
struct PileFrame {
    int pile = 0;
    const double* top = nullptr;
    const double* P = nullptr;
    int nlast = 4;
    double h = 0.0;
    int ilscrv = 0;
};

// which 0 the current results, 1 the minimum and 2 the maximum envelope of the series.
PileFrame pile_frame(int p, int which) {
    PileFrame f;
    f.pile = p;
    if (which == 1) {
        f.top = &ENVMIN.ENVPTMN(p, 1);
        f.P = ENVMIN.ENVPRMN.block(p);
    } else if (which == 2) {
        f.top = &ENVMAX.ENVPTMX(p, 1);
        f.P = ENVMAX.ENVPRMX.block(p);
    } else {
        f.top = &PILERES.PTRES(p, 1);
        f.P = PILERES.PRRES.block(p);
    }
    const int prop = PILES.IPPROP(p);
    f.nlast = PPROPS.NSEGP(prop) + 4;
    f.h = PPROPS.HSEG(prop);
    f.ilscrv = PILES.ILSCRV(p);
    return f;
}

// 1 when every pile has a user load-settlement curve, else -1: the foundation's axial flag of
// the column selection.
int klsusr() {
    for (int p = 1; p <= PILES.NPILE; ++p)
        if (PILES.ILSCRV(p) <= 0) return -1;
    return 1;
}

// The pile loop of a report: piles 1 .. NPILE on the threads of the rule for NPILE items, each
// pile's compact block and its other output as two parts, the pile-top scratch file open on
// channel 13 meanwhile; the loop's wall time is print time. False when the scratch file cannot
// be opened: a warning says so, the piles' other output is written and the run cannot end as
// completed.
template <class Compact, class Others>
bool report_piles(bool plane, int which, const Compact& compact, const Others& others) {
    const bool open = open_pile_top_scratch(false);
    if (!open) {
        warning_block({"THE PILE-TOP SCRATCH FILE CANNOT BE OPENED: " + run_file_name(kChPileTop),
                       "THE PILE-TOP SUMMARY TABLES OF THIS REPORT ARE NOT WRITTEN"});
        CONSTS.KFILER = 1;
    }
    auto& T = THREAD;
    int items = PILES.NPILE;
    int mode = 0;
    if (plane)
        SETTHR2D(T.NTHRREQ, T.NTHRMAX, T.NTHRCAS, T.NTHRRUN, items, mode);
    else
        SETTHR(T.NTHRREQ, T.NTHRMAX, T.NTHRCAS, T.NTHRRUN, items, mode);
    const double t0 = wall_clock();
    const std::function<void(int)> parts[] = {[&](int p) { compact(pile_frame(p, which)); },
                                              [&](int p) { others(pile_frame(p, which)); }};
    report_pile_loop(PILES.NPILE, T.NTHRSET, parts);
    TIMING.TPRINT += wall_clock() - t0;
    close_channel(kChPileTop);
    return open;
}

constexpr std::string_view kEffects = "(/,7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')";

// The pile report of an incremental point, both models.
void point_report(bool plane) {
    const int model = CONTRL.IANTYP;
    const int iprint = CURCAS.IPRINT;
    const int axial = klsusr();
    write_fmt(kChCompact, "(2X,'    * COMPUTATION ON INDIVIDUAL PILE *')", {});
    // Each pile counts its own hinges; the counts are added in pile order after the loop.
    std::vector<int> hinged_z(static_cast<std::size_t>(PILES.NPILE) + 1, 0);
    std::vector<int> hinged_y(hinged_z);
    const Table& block = compact_pile_table(true, plane);
    const auto compact = [&](const PileFrame& f) {
        write_table(kChCompact, block, f.top, f.pile);
        PROFWR(f.nlast, f.ilscrv, CURCAS.IAXVAR, CURCAS.ICOMB, model, f.h, f.P);
    };
    const auto records = [&](const PileFrame& f) {
        PTOPSCR(f.pile, plane ? 2 : 3, f.top);
        PROFEXT(f.pile, f.nlast, model, f.h, f.P);
        const auto at = static_cast<std::size_t>(f.pile);
        HNGRCZ(f.pile, hinged_z[at], f.nlast, f.P);
        if (!plane) HNGRCY(f.pile, hinged_y[at], f.nlast, f.P);
    };
    const bool scratch = report_piles(plane, 0, compact, records);
    int count_z = 0;
    int count_y = 0;
    for (int p = 1; p <= PILES.NPILE; ++p) {
        count_z += hinged_z[static_cast<std::size_t>(p)];
        count_y += hinged_y[static_cast<std::size_t>(p)];
    }
    ColumnFlags flags;
    COLSEL(0, axial, CURCAS.IAXVAR, model, flags);
    if (scratch) {
        const auto table = [&](int kind, int part) {
            if (plane)
                PTOPWR2D(kind, part, PILES.NPILE, flags, iprint);
            else
                PTOPWR(kind, part, PILES.NPILE, flags, iprint);
        };
        table(2, 1);
        table(2, 2);
        write_fmt(kChSummary, kEffects, {});
        if (iprint > 1) write_fmt(kChResults, kEffects, {});
        table(3, 1);
        table(3, 2);
    }
    write_hinge_table(plane ? 2 : 3, count_z, count_y);
}

// The title and TABLE L of an envelope report (which 1 the minimum, 2 the maximum).
void envelope_head(bool plane, int kind, int which) {
    namespace st = status_text;
    const std::string_view T = kind == 1 ? st::kCaseEnvelope : st::kCombEnvelope;
    const std::string_view N = kind == 1 ? "CASE NAME     : " : "COMB. NAME     : ";
    const std::string_view d = which == 1 ? "1" : "2";
    const std::string_view E = which == 1 ? st::kMinimumEnvelope : st::kMaximumEnvelope;
    for (const int u : {kChResults, kChSummary})
        write_fmt(u, kTitle, {T, d, N, E});
    write_fmt(kChCompact, "(A,A)", {T, d});
    write_fmt(kChStatus, "(A,A,/,6X,A)", {T, d, E});
    write_record(kChStatus, st::kEnvelopePrinted);

    const double* cap = which == 1 ? ENVMIN.ENVCAPMN.data() : ENVMAX.ENVCAPMX.data();
    write_table(kChResults, cap_table(plane), cap, 0);
    // The summary report's value lines: the plane model's as on the results report, the space
    // model's with 5 blanks before values 19 wide with 4 decimals.
    write_table(kChSummary, cap_table(plane), cap, 0, plane ? ValueStyle{} : ValueStyle{5, 19, 4});
    for (const int u : {kChResults, kChSummary})
        write_fmt(u, kTableM, {});
    write_fmt(kChCase, "(/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')", {});
    write_table(kChCompact, compact_cap_table(plane), cap, 0);
}

// The case report (kind 0, which 0) and the envelope reports (kind 1 the load cases, any other
// kind the combinations; which 1 the minimum, 2 the maximum), both models.
void case_report(bool plane, int kind, int which) {
    const int model = CONTRL.IANTYP;
    const int axial = klsusr();
    const int mode = kind == 0 ? 0 : 1;
    if (which > 0) envelope_head(plane, kind, which);
    write_fmt(kChCompact, "('* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')", {});

    // The print option and node step of the pile tables on the results report: 1 the pile-head
    // tables and a profile table, 2 the same; the combination envelopes show their profiles
    // only with option 2.
    int option = 0;
    int step = 0;
    if (kind == 0) {
        option = SOLFLG.KPRINT;
        step = SOLFLG.KPRNODE;
    } else if (kind == 1) {
        option = LCASES.IPRENC;
        step = LCASES.NPRENC;
    } else {
        option = LCOMBS.IPRENB;
        step = LCOMBS.NPRENB;
    }
    const bool heads = option > 0;
    const bool profile = kind == 0 || kind == 1 ? option > 0 : option > 1;

    const Table& block = compact_pile_table(false, plane);
    const Table& head = head_table(plane);
    const auto compact = [&](const PileFrame& f) {
        write_table(kChCompact, block, f.top, f.pile);
        PROFWR(f.nlast, f.ilscrv, CURCAS.IAXVAR, CURCAS.ICOMB, model, f.h, f.P);
    };
    const auto tables = [&](const PileFrame& f) {
        PTOPSCR(f.pile, plane ? 2 : 3, f.top);
        if (heads) write_table(kChResults, head, f.top, f.pile);
        if (profile) {
            write_fmt(kChResults, kProfile, {});
            ColumnFlags own;
            COLSEL(mode, f.ilscrv, CURCAS.IAXVAR, model, own);
            COLHDR(0, own);
            PROFDLM(own, f.nlast, step, model, f.h, f.P);
        }
        PROFEXT(f.pile, f.nlast, model, f.h, f.P);
    };
    const bool scratch = report_piles(plane, which, compact, tables);
    ColumnFlags flags;
    COLSEL(mode, axial, CURCAS.IAXVAR, model, flags);
    if (!scratch) return;
    if (plane)
        PTOPENVS2D(PILES.NPILE, flags);
    else
        PTOPENVS(PILES.NPILE, flags);
}

} // namespace

void ENVEWRP() { point_report(false); }

void ENVEWR2DP() { point_report(true); }

void ENVEWR(int series, int which) { case_report(false, series, which); }

void ENVEWR2D(int series, int which) { case_report(true, series, which); }

} // namespace pc
