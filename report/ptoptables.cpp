// The pile tables read back from the pile-top scratch file (channel 13): the pile-top
// displacements and reactions in the structural and in the pile axes, the pile-top stress, and
// the minimum and maximum of every selected profile column along each pile, each closed by the
// extremes over all piles and the pile (its position in the file) where each occurs.
//
// Two families share one reader: the tables of an incremental point (PTOPWR, PTOPWR2D) print a
// row per pile only in the structural axes and give the depth of each profile extreme; the case
// and envelope reports' tables (PTOPENV, PTOPENV2D) print a row per pile in every table and copy
// their titles, column lines and extremes to the case summary file (channel 30), never a row.
#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "common/threads.hpp"
#include "report/pile_loop.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

// Layouts of the report, made as the library loads, as are all its tables: a process forked
// while a run goes on finds none of them half made.
const Format kMinS("(5X,'  MINIMUM  ',$)");
const Format kMaxS("(5X,'  MAXIMUM  ',$)");
const Format kPileS("(5X,'  Pile N. ',4X,6(I6,7X),I7)");
const Format kMinP("(7X,'  MINIMUM ',$)");
const Format kMaxP("(7X,'  MAXIMUM ',$)");
const Format kPileP("(7X,'  Pile V. ',2X,6(I6,7X),I8)");
const Format kDepth("(5X,A5,$)");
const Format kLateral("(/,7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
const Format kGlobal("(/,/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,"
                     "'---------------------------------------',/)");
const Format kLocal("(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,"
                    "'---------------------------------------',/)");

// Where a line goes.
enum Dest : unsigned {
    kTo18 = 1u,      // summary report
    kTo30 = 2u,      // case summary file
    kTo16Heads = 4u, // results report when the case prints the pile heads (IPRINT > 0)
    kTo16Nodes = 8u, // results report when the case prints along the piles (IPRINT > 1)
};

template <class F> void for_each_unit(unsigned dest, int iprint, F&& f) {
    if (dest & kTo18) f(kChSummary);
    if (((dest & kTo16Heads) && iprint > 0) || ((dest & kTo16Nodes) && iprint > 1)) f(kChResults);
    if (dest & kTo30) f(kChCase);
}

// The unit labels of a column line, in the order of its A items.
enum class Labels {
    None,
    DispSpace,  // ULEN2 x 3, URAD x 3
    ForceSpace, // UFRP3 x 3, then UFRP3 CDASH ULEN2 x 3
    Stress,     // UFRP3 CSLASH ULEN2 CSTAR2 CSQ
    DispPlane,  // ULEN2 x 2, URAD
    ForcePlane, // UFRP3 x 2, UFRP3 CDASH ULEN2, then the stress
};

std::vector<FItem> label_items(Labels l) {
    const auto& u = ULABEL;
    const FItem len(u.ULEN2), rad(u.URAD), frc(u.UFRP3), dash(u.CDASH);
    const std::vector<FItem> stress = {frc, FItem(u.CSLASH), len, FItem(u.CSTAR2), FItem(u.CSQ)};
    std::vector<FItem> v;
    switch (l) {
    case Labels::None:
        break;
    case Labels::DispSpace:
        v = {len, len, len, rad, rad, rad};
        break;
    case Labels::ForceSpace:
        v = {frc, frc, frc, frc, dash, len, frc, dash, len, frc, dash, len};
        break;
    case Labels::Stress:
        v = stress;
        break;
    case Labels::DispPlane:
        v = {len, len, rad};
        break;
    case Labels::ForcePlane:
        v = {frc, frc, frc, dash, len};
        v.insert(v.end(), stress.begin(), stress.end());
        break;
    }
    return v;
}

// One heading line: a layout with its labels, or (layout null) the column header COLHDR(colhdr).
struct Line {
    const char* layout = nullptr;
    Labels labels = Labels::None;
    unsigned dest = 0;
    int colhdr = -1;
};

// The heading of one table.
struct Table {
    int kind = 0, part = 0;
    std::array<Line, 4> lines{};
};

// clang-format off
// Titles.
constexpr const char* kTopDispGlobal = "(/,7X,'* PILE TOP DISPLACEMENTS, GLOBAL *')";
constexpr const char* kTopReacGlobal = "(/,7X,'* PILE TOP REACTIONS, GLOBAL *')";
constexpr const char* kTopDispLocal = "(/,7X,'* PILE TOP DISPLACEMENTS, LOCAL *')";
constexpr const char* kTopReacLocal = "(/,7X,'* PILE TOP REACTIONS, LOCAL *')";
constexpr const char* kTopDisp = "(7X,'* PILE TOP DISPLACEMENTS *')";
constexpr const char* kTopReac = "(/,7X,'* PILE TOP REACTIONS *')";
constexpr const char* kMinima = "(/,7X,'* MINIMUM VALUES AND LOCATIONS *')";
constexpr const char* kMaxima = "(/,7X,'* MAXIMUM VALUES AND LOCATIONS *')";

// Column lines of the space model: with the pile column and a star row (summary report), with
// blanks in their place (case summary file), or a single line (results report of a point).
constexpr const char* kDispX18 = "(/,5X,' PILE VARNO  ',' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,'ROT. X,',A3,3X,'ROT. Y,',A3,3X,'ROT. Z,',A3,2X,/,6X,'**********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kDispX30 = "(5X,'             ',' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,'ROT. X,',A3,3X,'ROT. Y,',A3,3X,'ROT. Z,',A3,2X,/,6X,'          ',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kForX18 = "(/,5X,' PILE VARNO  ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,1X,'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,A1,A2,/,6X,'**********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kForX30 = "(5X,'             ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,1X,'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,A1,A2,/,6X,'          ',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
// The point tables' force line on channel 30 keeps the empty line of the channel-18 line.
constexpr const char* kForX30Point = "(/,5X,'             ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,1X,'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,A1,A2,/,6X,'          ',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kDispx18 = "(/,5X,' PILE VARNO  ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X,/,6X,'**********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kDispx30 = "(5X,'             ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X,/,6X,'          ',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kForx18 = "(/,5X,' PILE VARNO ','  AXIAL,',A3,4X,'LAT. y,',A3,3X,'LAT. z,',A3,1X,'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,'MOM z,',A3,A1,A2,/,6X,'**********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kForx30 = "(5X,'            ','  AXIAL,',A3,4X,'LAT. y,',A3,3X,'LAT. z,',A3,1X,'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,'MOM z,',A3,A1,A2,/,6X,'          ',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kStress18 = "(/,5X,' PILE VARNO ',2X,'STRESS,',A3,A1,A2,A2,A1,/,6X,'**********',2X,'****************')";
constexpr const char* kDispxPoint = "(5X,'             ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X)";
constexpr const char* kForxPoint = "(5X,'            ','  AXIAL,',A3,4X,'LAT. y,',A3,3X,'LAT. z,',A3,2X,'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,'MOM z,',A3,A1,A2)";

// Column lines of the plane model.
constexpr const char* kDispX18P = "(/,6X,' PILE VARNO ',' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'ROT. Z,',A3,2X,/,7X,'**********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kDispX30P = "(6X,'            ',' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'ROT. Z,',A3,2X,/,7X,'          ',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kForX18P = "(/,6X,' PILE VARNO ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'MOM Z,',A3,A1,A2,2X,'STRESS,',A3,A1,A2,A2,A1,/,7X,'**********',2X,'***********',2X,'***********',2X,'************',2X,'****************')";
constexpr const char* kForX30P = "(6X,'            ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'MOM Z,',A3,A1,A2,2X,'STRESS,',A3,A1,A2,A2,A1,/,7X,'          ',2X,'***********',2X,'***********',2X,'************',2X,'****************')";
constexpr const char* kDispx18P = "(/,6X,' PILE VARNO ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'ROT. z,',A3,2X,/,7X,'**********',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kDispx30P = "(6X,'            ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'ROT. z,',A3,2X,/,7X,'          ',2X,'***********',2X,'***********',2X,'***********')";
constexpr const char* kForx18P = "(/,6X,' PILE VARNO ','  AXIAL,',A3,3X,'LAT. y,',A3,3X,'MOM z,',A3,A1,A2,2X,'STRESS,',A3,A1,A2,A2,A1,/,7X,'**********',2X,'***********',2X,'***********',2X,'************',2X,'****************')";
constexpr const char* kForx30P = "(6X,'            ','  AXIAL,',A3,3X,'LAT. y,',A3,3X,'MOM z,',A3,A1,A2,2X,'STRESS,',A3,A1,A2,A2,A1,/,7X,'          ',2X,'***********',2X,'***********',2X,'************',2X,'****************')";
constexpr const char* kDispxPointP = "(/,6X,' PILE VARNO ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'ROT. z,',A3,2X)";
constexpr const char* kForxPointP = "(/,6X,' PILE VARNO ','  AXIAL,',A3,3X,'LAT. y,',A3,3X,'MOM z,',A3,A1,A2,2X,'STRESS,',A3,A1,A2,A2,A1)";

using L = Labels;
constexpr unsigned kHeads = kTo18 | kTo16Heads;

// Tables of an incremental point, space model.
const Table kPointSpace[] = {
    {1, 1, {{{kTopDispGlobal, L::None, kTo18}, {kDispX18, L::DispSpace, kTo18}, {kDispX30, L::DispSpace, kTo30}}}},
    {1, 2, {{{kTopReacGlobal, L::None, kTo18}, {kForX18, L::ForceSpace, kTo18}, {kForX30Point, L::ForceSpace, kTo30}}}},
    {2, 1, {{{kTopDispLocal, L::None, kHeads}, {kDispxPoint, L::DispSpace, kHeads}}}},
    {2, 2, {{{kTopReacLocal, L::None, kHeads}, {kForxPoint, L::ForceSpace, kHeads}}}},
    {2, 3, {}},
    {3, 1, {{{nullptr, L::None, kTo18, 4}, {nullptr, L::None, kTo16Nodes, 3}}}},
    {3, 2, {}},
};
// Tables of an incremental point, plane model.
const Table kPointPlane[] = {
    {1, 1, {{{kTopDispGlobal, L::None, kTo18}, {kDispX18P, L::DispPlane, kTo18}, {kDispX30P, L::DispPlane, kTo30}}}},
    {1, 2, {{{kTopReacGlobal, L::None, kTo18}, {kForX18P, L::ForcePlane, kTo18}, {kForX30P, L::ForcePlane, kTo30}}}},
    {2, 1, {{{kTopDispLocal, L::None, kHeads}, {kDispxPointP, L::DispPlane, kHeads}}}},
    {2, 2, {{{kTopReacLocal, L::None, kHeads}, {kForxPointP, L::ForcePlane, kHeads}}}},
    {3, 1, {{{nullptr, L::None, kTo18, 4}, {nullptr, L::None, kTo16Nodes, 3}}}},
    {3, 2, {}},
};
// Tables of the case and envelope reports, space model.
const Table kCaseSpace[] = {
    {1, 1, {{{kTopDisp, L::None, kTo18}, {kTopDispGlobal, L::None, kTo30}, {kDispX18, L::DispSpace, kTo18}, {kDispX30, L::DispSpace, kTo30}}}},
    {1, 2, {{{kTopReac, L::None, kTo18}, {kTopReacGlobal, L::None, kTo30}, {kForX18, L::ForceSpace, kTo18}, {kForX30, L::ForceSpace, kTo30}}}},
    {2, 1, {{{kTopDisp, L::None, kTo18}, {kTopDispLocal, L::None, kTo30}, {kDispx18, L::DispSpace, kTo18}, {kDispx30, L::DispSpace, kTo30}}}},
    {2, 2, {{{kTopReac, L::None, kTo18}, {kTopReacLocal, L::None, kTo30}, {kForx18, L::ForceSpace, kTo18}, {kForx30, L::ForceSpace, kTo30}}}},
    {2, 3, {{{kStress18, L::Stress, kTo18}}}},
    {3, 1, {{{kMinima, L::None, kTo18}, {nullptr, L::None, kTo18, 1}, {nullptr, L::None, kTo30, 2}}}},
    {3, 2, {{{kMaxima, L::None, kTo18}, {nullptr, L::None, kTo18, 1}}}},
};
// Tables of the case and envelope reports, plane model.
const Table kCasePlane[] = {
    {1, 1, {{{kTopDisp, L::None, kTo18}, {kTopDispGlobal, L::None, kTo30}, {kDispX18P, L::DispPlane, kTo18}, {kDispX30P, L::DispPlane, kTo30}}}},
    {1, 2, {{{kTopReac, L::None, kTo18}, {kTopReacGlobal, L::None, kTo30}, {kForX18P, L::ForcePlane, kTo18}, {kForX30P, L::ForcePlane, kTo30}}}},
    {2, 1, {{{kTopDisp, L::None, kTo18}, {kTopDispLocal, L::None, kTo30}, {kDispx18P, L::DispPlane, kTo18}, {kDispx30P, L::DispPlane, kTo30}}}},
    {2, 2, {{{kTopReac, L::None, kTo18}, {kTopReacLocal, L::None, kTo30}, {kForx18P, L::ForcePlane, kTo18}, {kForx30P, L::ForcePlane, kTo30}}}},
    {3, 1, {{{kMinima, L::None, kTo18}, {nullptr, L::None, kTo18, 1}, {nullptr, L::None, kTo30, 2}}}},
    {3, 2, {{{kMaxima, L::None, kTo18}, {nullptr, L::None, kTo18, 1}}}},
};
// clang-format on

// A family of tables: its model, its report and its headings.
struct Family {
    bool plane;
    bool point; // an incremental point (PTOPWR), else a case or envelope report (PTOPENV)
    std::span<const Table> tables;
};

constexpr int kRecordsPerPile = 8;

const Table* find(const Family& f, int kind, int part) {
    for (const Table& t : f.tables)
        if (t.kind == kind && t.part == part) return &t;
    return nullptr;
}

void write_heading(const Table& t, const ColumnFlags& flags, int iprint) {
    for (const Line& l : t.lines) {
        if (l.dest == 0) break;
        if (l.layout == nullptr) {
            for_each_unit(l.dest, iprint, [&](int) { COLHDR(l.colhdr, flags); });
            continue;
        }
        const Format fmt(l.layout);
        const std::vector<FItem> items = label_items(l.labels);
        for_each_unit(l.dest, iprint, [&](int u) { write_fmt(u, fmt, items); });
    }
}

// A pile-top row: pile number and values k0..n (1-based).
void top_row(int u, bool plane, int pile, const double* v, int k0, int n) {
    WRBLNK(u, plane ? 7 : 5);
    WRINT(u, 6, pile);
    WRBLNK(u, plane ? 6 : 5);
    for (int k = k0; k <= n; ++k) {
        if (plane) {
            WRREAL(u, 11, 4, v[k - 1]);
            WRBLNK(u, 2);
        } else {
            WRREAL(u, 13, 4, v[k - 1]);
        }
    }
    WREOL(u);
}

// The extremes of a pile-top table: the minima, their piles, the maxima, their piles.
void top_summary(int u, bool plane, const PileExtremes& e, int k0, int n) {
    const auto values = [&](const Format& title, const std::array<double, kNumResultCols>& v) {
        write_fmt(u, title, {});
        if (plane) WRBLNK(u, 2);
        for (int k = k0; k <= n; ++k) {
            if (plane) {
                WRREAL(u, 11, 4, v[static_cast<std::size_t>(k - 1)]);
                WRBLNK(u, 2);
            } else {
                WRREAL(u, 13, 4, v[static_cast<std::size_t>(k - 1)]);
            }
        }
        WREOL(u);
    };
    const auto piles = [&](const std::array<int, kNumResultCols>& at) {
        std::vector<FItem> items;
        for (int k = k0; k <= n; ++k)
            items.emplace_back(at[static_cast<std::size_t>(k - 1)]);
        write_fmt(u, plane ? kPileP : kPileS, items);
    };
    values(plane ? kMinP : kMinS, e.vmin);
    piles(e.imin);
    values(plane ? kMaxP : kMaxS, e.vmax);
    piles(e.imax);
}

// The extremes of a profile table over the flagged columns; with_depth adds the depth line.
void profile_summary(int u,
                     bool minima,
                     bool point,
                     const PileExtremes& e,
                     const ColumnFlags& flags,
                     const FString<5>& label) {
    const auto& v = minima ? e.vmin : e.vmax;
    const auto& at = minima ? e.imin : e.imax;
    const auto& d = minima ? e.dmin : e.dmax;
    const auto flagged = [&flags](auto&& f) {
        for (std::size_t k = 0; k < flags.size(); ++k)
            if (flags[k] > 0) f(k);
    };
    const char* word = minima ? "Min." : "Max.";
    WRBLNK(u, point ? 10 : 6);
    append_text(u, word);
    flagged([&](std::size_t k) { WRREAL(u, 12, 4, v[k]); });
    WREOL(u);
    WRBLNK(u, point ? 7 : 3);
    append_text(u, "Pile N.  ");
    flagged([&](std::size_t k) {
        WRINT(u, 6, at[k]);
        WRBLNK(u, 6);
    });
    WREOL(u);
    if (!point) return;
    WRBLNK(u, 9);
    append_text(u, label.view());
    flagged([&](std::size_t k) { WRREAL(u, 12, 4, d[k]); });
    WREOL(u);
}

// The records of one pile on the pile-top scratch file, taken apart: the pile number written in
// each and its values (records 1-4 the pile-top values, 5 and 7 the profile minima and maxima,
// 6 and 8 their depths with the depth label).
struct PileRecords {
    std::array<int, 4> top_pile{};
    std::array<std::array<double, 7>, 4> top{};
    std::array<int, 2> prof_pile{};
    std::array<std::array<double, kNumResultCols>, 2> prof{};
    std::array<std::array<double, kNumResultCols>, 2> dep{};
    std::array<FString<5>, 2> label;
};

// The records of the piles on the scratch file (the p-th pile of the file at index p - 1), read
// once for the tables that follow and taken apart in parallel over the piles. False when the
// file cannot be opened or holds fewer records than its piles wrote: a warning says so (unless a
// failed write of the file already does), the tables are not written and the run cannot end as
// completed.
bool read_scratch(int npile, bool plane, std::vector<PileRecords>& out) {
    const auto piles = static_cast<std::size_t>(std::max(npile, 0));
    std::vector<std::string> rec(piles * kRecordsPerPile);
    const bool opened = open_pile_top_scratch(true);
    std::size_t got = 0;
    while (opened && got < rec.size() && read_line(kChPileTop, rec[got]))
        ++got;
    close_channel(kChPileTop);
    if (got < rec.size()) {
        if (!write_failed())
            warning_block({std::string(opened ? "THE PILE-TOP SCRATCH FILE ENDS BEFORE ITS "
                                                "RECORDS: "
                                              : "THE PILE-TOP SCRATCH FILE CANNOT BE READ: ") +
                               run_file_name(kChPileTop),
                           "THE PILE-TOP SUMMARY TABLES OF THIS REPORT ARE NOT WRITTEN"});
        CONSTS.KFILER = 1;
        return false;
    }
    out.assign(piles, PileRecords{});
    auto& T = THREAD;
    int items = npile;
    int mode = 0;
    if (plane)
        SETTHR2D(T.NTHRREQ, T.NTHRMAX, T.NTHRCAS, T.NTHRRUN, items, mode);
    else
        SETTHR(T.NTHRREQ, T.NTHRMAX, T.NTHRCAS, T.NTHRRUN, items, mode);
    const int model = plane ? 2 : 3;
    parallel_items(npile, T.NTHRSET, ItemShare::Blocks, [&rec, &out, model](int p) {
        PileRecords& v = out[static_cast<std::size_t>(p - 1)];
        const auto r = [&](int k) -> const std::string& {
            return rec[static_cast<std::size_t>(kRecordsPerPile * (p - 1) + k - 1)];
        };
        for (int k = 0; k < 4; ++k) {
            const auto i = static_cast<std::size_t>(k);
            read_ptop_values(r(k + 1), model, v.top_pile[i], v.top[i]);
        }
        for (int k = 0; k < 2; ++k) {
            const auto i = static_cast<std::size_t>(k);
            read_prof_values(r(5 + 2 * k), v.prof_pile[i], v.prof[i]);
            read_prof_depths(r(6 + 2 * k), v.label[i], v.dep[i]);
        }
    });
    return true;
}

const Family kPointS{false, true, kPointSpace};
const Family kPointP{true, true, kPointPlane};
const Family kCaseS{false, false, kCaseSpace};
const Family kCaseP{true, false, kCasePlane};

// One table of a sequence: the lines written before it, its heading, a row (or two) per pile
// where the family prints them, an empty line after the rows of a case table, and the extremes
// over the piles, found from the records before anything is written.
struct TablePlan {
    std::function<void()> before; // lines before the heading; may be empty
    const Table* t = nullptr;
    bool profile = false;
    bool stress = false;
    int record = 0; // the pile-top record, 1 .. 4
    int side = 0;   // the profile records: 0 the minima (5, 6), 1 the maxima (7, 8)
    int n = 0;
    int k0 = 1;
    bool rows = false;
    int part = 1;
    PileExtremes e;
    FString<5> label; // the depth label of the profile records
};

TablePlan plan_table(const Family& f,
                     int kind,
                     int part,
                     const std::vector<PileRecords>& records,
                     std::function<void()> before = {}) {
    TablePlan t;
    t.before = std::move(before);
    // The plane model has no stress table: any part after the first is the reactions.
    if (f.plane && kind != 3 && part > 1) part = 2;
    t.t = find(f, kind, part);
    t.part = part;
    t.profile = kind == 3;
    t.stress = kind == 2 && part == 3;
    t.record = kind == 1 ? part : part == 1 ? 3 : 4;
    t.side = part == 1 ? 0 : 1;
    t.n = t.profile ? kNumResultCols : f.plane ? (part == 1 ? 3 : 4) : t.stress ? 7 : 6;
    t.k0 = t.stress ? 7 : 1;
    t.rows = !f.point || kind == 1;
    // The depth label of the profile records: the last pile's; a file without piles shows the
    // run's own.
    t.label = "x(" + std::string(ULABEL.UDEP2.view()) + ")";
    PileExtremes& e = t.e;
    const int npile = static_cast<int>(records.size());
    for (int p = 1; p <= npile; ++p) {
        const PileRecords& v = records[static_cast<std::size_t>(p - 1)];
        if (!t.profile) {
            std::copy_n(v.top[static_cast<std::size_t>(t.record - 1)].begin(), t.n, e.cur.begin());
            PTMNMX2(p, t.n, e.imin.data(), e.imax.data(), e.cur.data(), e.vmin.data(),
                    e.vmax.data());
            continue;
        }
        const auto i = static_cast<std::size_t>(t.side);
        e.cur = v.prof[i];
        e.dcur = v.dep[i];
        t.label = v.label[i];
        if (f.point)
            PTMNMX(p, t.n, e.imin.data(), e.imax.data(), e.cur.data(), e.vmin.data(), e.vmax.data(),
                   e.dcur.data(), e.dmin.data(), e.dmax.data());
        else
            PTMNMX2(p, t.n, e.imin.data(), e.imax.data(), e.cur.data(), e.vmin.data(),
                    e.vmax.data());
    }
    return t;
}

void write_opening(const TablePlan& t, const ColumnFlags& flags, int iprint) {
    if (t.before) t.before();
    write_heading(*t.t, flags, iprint);
}

// The rows of the p-th pile of the file on the summary report.
void write_rows(const Family& f,
                const TablePlan& t,
                const PileRecords& v,
                const ColumnFlags& flags) {
    if (!t.rows) return;
    if (!t.profile) {
        const auto i = static_cast<std::size_t>(t.record - 1);
        top_row(kChSummary, f.plane, v.top_pile[i], v.top[i].data(), t.k0, t.n);
        return;
    }
    const auto i = static_cast<std::size_t>(t.side);
    WRBLNK(kChSummary, 1);
    WRINT(kChSummary, 8, v.prof_pile[i]);
    WRBLNK(kChSummary, 1);
    for (std::size_t k = 0; k < flags.size(); ++k)
        if (flags[k] > 0) WRREAL(kChSummary, 12, 4, v.prof[i][k]);
    WREOL(kChSummary);
    if (f.point) return;
    write_fmt(kChSummary, kDepth, {v.label[i]});
    for (std::size_t k = 0; k < flags.size(); ++k)
        if (flags[k] > 0) WRREAL(kChSummary, 12, 4, v.dep[i][k]);
    WREOL(kChSummary);
}

void write_closing(const Family& f, const TablePlan& t, const ColumnFlags& flags, int iprint) {
    if (!f.point) write_record(kChSummary, "");
    // The point tables copy their extremes to the results report when it prints along the
    // piles; the case tables to the case summary file, except the stress alone.
    const unsigned dest = f.point ? kTo18 | kTo16Nodes : t.stress ? kTo18 : kTo18 | kTo30;
    for_each_unit(dest, iprint, [&](int u) {
        if (t.profile)
            profile_summary(u, t.part == 1, f.point, t.e, flags, t.label);
        else
            top_summary(u, f.plane, t.e, t.k0, t.n);
    });
}

// The tables in their order, the rows of every table formatted in parallel in one pile loop:
// its items are blocks of kRowBlock piles of one table after the other (a row is too little
// work to be handed out alone), each table's opening written with its first block and its
// closing with its last.
void write_tables(const Family& f,
                  const std::vector<TablePlan>& plans,
                  const std::vector<PileRecords>& records,
                  const ColumnFlags& flags,
                  int iprint) {
    constexpr int kRowBlock = 32;
    const int npile = static_cast<int>(records.size());
    const int blocks = (npile + kRowBlock - 1) / kRowBlock;
    if (npile == 0) {
        for (const TablePlan& t : plans) {
            if (t.t == nullptr) continue;
            write_opening(t, flags, iprint);
            write_closing(f, t, flags, iprint);
        }
        return;
    }
    const int items = blocks * static_cast<int>(plans.size());
    report_pile_loop(items, THREAD.NTHRSET, [&](int item) {
        const TablePlan& t = plans[static_cast<std::size_t>((item - 1) / blocks)];
        if (t.t == nullptr) return;
        const int b = (item - 1) % blocks;
        if (b == 0) write_opening(t, flags, iprint);
        for (int p = b * kRowBlock + 1; p <= std::min(npile, (b + 1) * kRowBlock); ++p)
            write_rows(f, t, records[static_cast<std::size_t>(p - 1)], flags);
        if (b == blocks - 1) write_closing(f, t, flags, iprint);
    });
}

// One table read from the scratch file for itself.
void write_table(
    const Family& f, int kind, int part, int npile, const ColumnFlags& flags, int iprint) {
    std::vector<PileRecords> records;
    if (!read_scratch(npile, f.plane, records)) return;
    write_tables(f, {plan_table(f, kind, part, records)}, records, flags, iprint);
}

// The tables of a pile report of an incremental point, in its order, from one reading of the
// scratch file.
void point_sequence(const Family& f, int npile, const ColumnFlags& flags, int iprint) {
    std::vector<PileRecords> records;
    if (!read_scratch(npile, f.plane, records)) return;
    std::vector<TablePlan> plans;
    plans.push_back(plan_table(f, 2, 1, records));
    plans.push_back(plan_table(f, 2, 2, records));
    plans.push_back(plan_table(f, 3, 1, records, [iprint] {
        for_each_unit(kTo18 | kTo16Nodes, iprint, [](int u) { write_fmt(u, kLateral, {}); });
    }));
    plans.push_back(plan_table(f, 3, 2, records));
    write_tables(f, plans, records, flags, iprint);
}

// Every table of a case or envelope report under its axis-system headings, from one reading of
// the scratch file.
void case_sequence(const Family& f, int npile, const ColumnFlags& flags) {
    std::vector<PileRecords> records;
    if (!read_scratch(npile, f.plane, records)) return;
    std::vector<TablePlan> plans;
    plans.push_back(plan_table(f, 1, 1, records, [] { write_fmt(kChSummary, kGlobal, {}); }));
    plans.push_back(plan_table(f, 1, 2, records));
    plans.push_back(plan_table(f, 2, 1, records, [] { write_fmt(kChSummary, kLocal, {}); }));
    plans.push_back(plan_table(f, 2, 2, records));
    if (!f.plane) plans.push_back(plan_table(f, 2, 3, records));
    plans.push_back(plan_table(f, 3, 1, records, [] {
        write_fmt(kChSummary, kLateral, {});
        write_fmt(kChCase, kLateral, {});
    }));
    plans.push_back(plan_table(f, 3, 2, records));
    write_tables(f, plans, records, flags, 0);
}

} // namespace

void PTOPWR(int kind, int part, int npile, const ColumnFlags& flags, int iprint) {
    write_table(kPointS, kind, part, npile, flags, iprint);
}

void PTOPWR2D(int kind, int part, int npile, const ColumnFlags& flags, int iprint) {
    write_table(kPointP, kind, part, npile, flags, iprint);
}

void PTOPWRA(int npile, const ColumnFlags& flags, int iprint) {
    point_sequence(kPointS, npile, flags, iprint);
}

void PTOPWRA2D(int npile, const ColumnFlags& flags, int iprint) {
    point_sequence(kPointP, npile, flags, iprint);
}

void PTOPENVS(int npile, const ColumnFlags& flags) { case_sequence(kCaseS, npile, flags); }

void PTOPENVS2D(int npile, const ColumnFlags& flags) { case_sequence(kCaseP, npile, flags); }

void PTOPENV(int kind, int part, int npile, const ColumnFlags& flags) {
    write_table(kCaseS, kind, part, npile, flags, 0);
}

void PTOPENV2D(int kind, int part, int npile, const ColumnFlags& flags) {
    write_table(kCaseP, kind, part, npile, flags, 0);
}

} // namespace pc
