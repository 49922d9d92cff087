// The slab decks of a rectangular cap (ICAPFE 2): a regular mesh of eight-node quadrilaterals
// with the load of the case at the cap origin and one coupled point per pile, as a numeric deck
// and as a keyword deck. Points carry three coordinates in the run's axes (X vertical, Y and Z
// in the plane of the cap). Neither deck is read by the library.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

const Format kInts("(20I8)");
const Format kStepping("(4F10.4,I10,E13.5)");
const Format kNode("(2I8,3F12.4)");
const Format kMaterial("(I8,3E13.5)");
const Format kReals("(10E13.5)");
const Format kStarInts("('*',20I8)");
const Format kStarNode("('*',I8,3F12.4)");
const Format kStarMaterial("('*','    ALL',3E13.5)");
const Format kStarReals("('*',10E13.5)");

// 1e-10 as a single-precision constant, widened.
const double kEps = static_cast<double>(1.0e-10f);
constexpr double kHalfRoot2 = 0.7071067811865476;

void write_items(int unit, const Format& f, const std::vector<FItem>& items) {
    write_fmt(unit, f, std::span<const FItem>(items.data(), items.size()));
}

// The records of a deck between two stop checks: a mesh near the node limit writes gigabytes.
constexpr int kRecordsPerCheck = 64;

// The stop check of the deck writer before record k of a block: on a stop request (or a run
// file that could not be written) both decks are closed as they stand and status is set.
bool writing_stopped(int k, int& status) {
    if (k % kRecordsPerCheck != 1) return false;
    const int interrupted = slab_interrupted();
    if (interrupted == 0) return false;
    close_channel(kChCapDeck);
    close_channel(kChCapDeckKw);
    status = interrupted;
    return true;
}

} // namespace

void cap_mesh(int a,
              int b,
              std::vector<std::array<double, 2>>& xy,
              std::vector<std::array<int, 8>>& el) {
    const auto& c = CAPDAT;
    const double dx = c.CAPLEN / (2.0 * a);
    const double dy = c.CAPWIN / (2.0 * b);
    const double x0 = c.CAPYC - c.CAPLEN / 2.0;
    double y = c.CAPWIN / 2.0 - c.CAPZC;
    xy.clear();
    el.clear();
    // Rows from y0 toward decreasing y: full rows of 2a + 1 nodes, middle rows of a + 1.
    for (int r = 0; r <= 2 * b; ++r) {
        const bool full = r % 2 == 0;
        double x = x0;
        const int count = full ? 2 * a + 1 : a + 1;
        for (int k = 0; k < count; ++k) {
            xy.push_back({x, y});
            x += full ? dx : 2.0 * dx;
        }
        y -= dy;
    }
    for (int j = 1; j <= b; ++j)
        for (int i = 1; i <= a; ++i) {
            const int n = (j - 1) * (3 * a + 2) + 2 * i - 1;
            const int cm = (j - 1) * (3 * a + 2) + 2 * a + 1 + i;
            const int m = j * (3 * a + 2) + 2 * i - 1;
            el.push_back({n, n + 2, m + 2, m, n + 1, cm + 1, m + 1, cm});
        }
}

void CAPDECK(const FArray1<double, 6>& P, int& status) {
    if (status != 0) return;
    const std::string numeric = slab_file_name(".capdeck");
    const std::string keyword = slab_file_name(".capdeck.kw");
    if (slab_name_refused(numeric, "NUMERIC SLAB DECK", status)) return;
    if (slab_name_refused(keyword, "KEYWORD SLAB DECK", status)) return;
    for (const auto& [unit, name] :
         {std::pair{kChCapDeck, numeric}, std::pair{kChCapDeckKw, keyword}}) {
        if (!open_run_channel(unit, name, OpenMode::Output)) {
            close_channel(kChCapDeck);
            warning_block({"FILE    : " + name, "THE SLAB DECK CANNOT BE OPENED"});
            status = kStatusRunFile;
            return;
        }
    }

    // The first check of the writing reads the stop request.
    SLABCTL.TSTOP = 0;
    const auto& cap = CAPDAT;
    const auto& cc = CURCAS;
    const auto& t = PILES;
    const int a = cap.NCAPX;
    const int b = cap.NCAPY;
    std::vector<std::array<double, 2>> xy;
    std::vector<std::array<int, 8>> el;
    cap_mesh(a, b, xy, el);
    const int npoin = static_cast<int>(xy.size());
    const int nelem = static_cast<int>(el.size());

    // The twist about the vertical as eight tangential forces on a circle of radius D about the
    // origin: each gives a moment D f, so f = P4 / (8 D) restores the twist.
    const bool twist = std::fabs(P(4)) > kEps;
    const double D = std::min({cap.CAPWIN, cap.CAPLEN, cap.CAPTHK});
    std::vector<std::vector<FItem>> loads;
    loads.push_back({0.0, 0.0, 0.0, P(1), P(2), P(3), 0.0, P(5), P(6)});
    if (twist) {
        const double f = P(4) / (8.0 * D);
        const double r = D * kHalfRoot2;
        const double h = f * kHalfRoot2;
        // clang-format off
        const double rec[8][9] = {
            {0, D, 0,   0, 0, f,   0, 0, 0},
            {0, 0, D,   0, -f, 0,  0, 0, 0},
            {0, -D, 0,  0, 0, -f,  0, 0, 0},
            {0, 0, -D,  0, f, 0,   0, 0, 0},
            {0, r, r,   0, -h, h,  0, 0, 0},
            {0, -r, r,  0, -h, -h, 0, 0, 0},
            {0, -r, -r, 0, h, -h,  0, 0, 0},
            {0, r, -r,  0, h, h,   0, 0, 0},
        };
        // clang-format on
        for (const auto& q : rec)
            loads.push_back(std::vector<FItem>(q, q + 9));
    }
    const int nclod = static_cast<int>(loads.size());
    std::vector<std::vector<FItem>> piles;
    for (int i = 1; i <= t.NPILE; ++i) {
        auto term = [](double v) { return std::fabs(v) < kEps ? 0.0 : std::fabs(v); };
        const double t1 = term(std::cos(t.PALPHA(i)));
        const double t2 = term(std::cos(t.PANG0(i)) * std::cos(t.PBETA(i)));
        const double t3 = term(std::sin(t.PANG0(i)) * std::cos(t.PBETA(i)));
        const double fixed = t.ICONZ(i) == 1 ? 0.0 : 1.0;
        piles.push_back({t.PCORX(i), t.PCORY(i), t.PCORZ(i), t1, t2, t3, fixed, fixed, fixed});
    }

    // Numeric deck, in the order of the slab input deck.
    const int u = kChCapDeck;
    write_list(u, {"TEST OF VARNO5_FC"});
    write_fmt(u, kInts, {npoin, nelem, 1, 8, 2, 0, 0, 0, 0, 0, nclod, 0, 0, 0, t.NPILE, 1});
    write_fmt(u, kStepping, {cc.DTFAC, 0.0, 1.0, cc.DTFACMIN, cc.MAXITF, cc.TOLCAP});
    for (int e = 1; e <= nelem; ++e) {
        if (writing_stopped(e, status)) return;
        const auto& n = el[static_cast<std::size_t>(e - 1)];
        write_fmt(u, kInts, {e, e, 1, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]});
    }
    for (int n = 1; n <= npoin; ++n) {
        if (writing_stopped(n, status)) return;
        const auto& p = xy[static_cast<std::size_t>(n - 1)];
        write_fmt(u, kNode, {n, n, 0.0, p[0], p[1]});
    }
    write_fmt(u, kMaterial, {1, cap.CAPEMOD, cap.CAPPOIS, cap.CAPTHK});
    for (const auto& q : loads)
        write_items(u, kReals, q);
    for (const auto& q : piles)
        write_items(u, kReals, q);
    close_channel(u);

    // Keyword deck: the same data between keyword lines.
    const int k = kChCapDeckKw;
    for (const char* w :
         {"VARNO5_FC", "TITLE", "TEST OF VARNO5_FC", "ELEMENT_DATA", "QUAD8  REDUCED_INTEGRATION"})
        write_list(k, {w});
    for (int e = 1; e <= nelem; ++e) {
        if (writing_stopped(e, status)) return;
        const auto& n = el[static_cast<std::size_t>(e - 1)];
        write_fmt(k, kStarInts, {e, 1, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]});
    }
    write_list(k, {"END_ELEMENT_DATA"});
    write_list(k, {"NODE_DATA"});
    for (int n = 1; n <= npoin; ++n) {
        if (writing_stopped(n, status)) return;
        const auto& p = xy[static_cast<std::size_t>(n - 1)];
        write_fmt(k, kStarNode, {n, 0.0, p[0], p[1]});
    }
    write_list(k, {"END_NODE_DATA"});
    write_list(k, {"MATERIAL_DATA"});
    write_fmt(k, kStarMaterial, {cap.CAPEMOD, cap.CAPPOIS, cap.CAPTHK});
    write_list(k, {"END_MATERIAL_DATA"});
    write_list(k, {"CONCENTRATED_LOAD_DATA"});
    for (const auto& q : loads)
        write_items(k, kStarReals, q);
    write_list(k, {"END_CONCENTRATED_LOAD_DATA"});
    write_list(k, {"TOTAL_CONCENTRATED_STIFFNESS_DATA"});
    for (const auto& q : piles)
        write_items(k, kStarReals, q);
    write_list(k, {"END_TOTAL_CONCENTRATED_STIFFNESS_DATA"});
    write_list(k, {"TIME_STEPPING_DATA"});
    write_fmt(k, kStepping, {cc.DTFAC, 0.0, 1.0, cc.DTFACMIN, cc.MAXITF, cc.TOLCAP});
    write_list(k, {"END_TIME_STEPPING_DATA"});
    write_list(k, {"END_DATA"});
    close_channel(k);
}

} // namespace pc
