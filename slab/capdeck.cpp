// The slab decks of a rectangular cap (ICAPFE 2): a regular mesh of eight-node quadrilaterals
// with the load of the case at the cap origin and one coupled point per pile, as a numeric deck
// and as a keyword deck. Points carry three coordinates in the run's axes (X vertical, Y and Z
// in the plane of the cap). Neither deck is read by the library.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

// The nodes of the a x b mesh in their order, node(x, y) for each: rows from y0 toward
// decreasing y, full rows of 2a + 1 nodes and middle rows of a + 1, the positions formed by
// adding dx (or 2 dx) and dy step by step. node returns false to end the walk.
template <class Node> bool walk_nodes(int a, int b, Node&& node) {
    const auto& c = CAPDAT;
    const double dx = c.CAPLEN / (2.0 * a);
    const double dy = c.CAPWIN / (2.0 * b);
    const double x0 = c.CAPYC - c.CAPLEN / 2.0;
    double y = c.CAPWIN / 2.0 - c.CAPZC;
    for (int r = 0; r <= 2 * b; ++r) {
        const bool full = r % 2 == 0;
        double x = x0;
        const int count = full ? 2 * a + 1 : a + 1;
        for (int k = 0; k < count; ++k) {
            if (!node(x, y)) return false;
            x += full ? dx : 2.0 * dx;
        }
        y -= dy;
    }
    return true;
}

// The nodes of element (i, j), i = 1..a along x and j = 1..b along y: corners, then mid-sides.
std::array<int, 8> element_nodes(int a, int i, int j) {
    const int n = (j - 1) * (3 * a + 2) + 2 * i - 1;
    const int cm = (j - 1) * (3 * a + 2) + 2 * a + 1 + i;
    const int m = j * (3 * a + 2) + 2 * i - 1;
    return {n, n + 2, m + 2, m, n + 1, cm + 1, m + 1, cm};
}

// The elements in their order, element(e, nodes) for each; element returns false to end the walk.
template <class Element> bool walk_elements(int a, int b, Element&& element) {
    int e = 0;
    for (int j = 1; j <= b; ++j)
        for (int i = 1; i <= a; ++i)
            if (!element(++e, element_nodes(a, i, j))) return false;
    return true;
}

// The lines of the keyword deck that are keywords alone, in four runs: before the elements,
// between the elements and the nodes, between the nodes and the material, and from the material on
// (each run of the last part written where its records fall).
constexpr std::string_view kKeywordsHead[] = {"VARNO5_FC", "TITLE", "TEST OF VARNO5_FC",
                                              "ELEMENT_DATA", "QUAD8  REDUCED_INTEGRATION"};
constexpr std::string_view kKeywordsNodes[] = {"END_ELEMENT_DATA", "NODE_DATA"};
constexpr std::string_view kKeywordsMaterial[] = {"END_NODE_DATA", "MATERIAL_DATA"};
constexpr std::string_view kKeywordsLoads[] = {"END_MATERIAL_DATA", "CONCENTRATED_LOAD_DATA"};
constexpr std::string_view kKeywordsPiles[] = {"END_CONCENTRATED_LOAD_DATA",
                                               "TOTAL_CONCENTRATED_STIFFNESS_DATA"};
constexpr std::string_view kKeywordsStepping[] = {"END_TOTAL_CONCENTRATED_STIFFNESS_DATA",
                                                  "TIME_STEPPING_DATA"};
constexpr std::string_view kKeywordsTail[] = {"END_TIME_STEPPING_DATA", "END_DATA"};
constexpr std::string_view kTitle = "TEST OF VARNO5_FC";

template <std::size_t N> void write_keywords(int unit, const std::string_view (&words)[N]) {
    for (const auto w : words)
        write_list(unit, {std::string(w)});
}

// A line written in free format: a blank, the text, the line end.
constexpr long long list_line(std::string_view text) {
    return static_cast<long long>(text.size()) + 2;
}
template <std::size_t N> constexpr long long list_lines(const std::string_view (&words)[N]) {
    long long n = 0;
    for (const auto w : words)
        n += list_line(w);
    return n;
}

// The bytes of each record of the decks, its line end included: every field has its layout's
// width whatever its value (a value too wide for it prints as asterisks of that width).
constexpr long long kControlBytes = 16 * 8 + 1;              // (20I8), 16 values
constexpr long long kSteppingBytes = 4 * 10 + 10 + 13 + 1;   // (4F10.4,I10,E13.5)
constexpr long long kElementBytes = 11 * 8 + 1;              // (20I8), 11 values
constexpr long long kNodeBytes = 2 * 8 + 3 * 12 + 1;         // (2I8,3F12.4)
constexpr long long kMaterialBytes = 8 + 3 * 13 + 1;         // (I8,3E13.5)
constexpr long long kPointBytes = 9 * 13 + 1;                // (10E13.5), 9 values
constexpr long long kStarElementBytes = 1 + 10 * 8 + 1;      // ('*',20I8), 10 values
constexpr long long kStarNodeBytes = 1 + 8 + 3 * 12 + 1;     // ('*',I8,3F12.4)
constexpr long long kStarMaterialBytes = 1 + 7 + 3 * 13 + 1; // ('*','    ALL',3E13.5)
constexpr long long kStarPointBytes = 1 + 9 * 13 + 1;        // ('*',10E13.5), 9 values

// The free space of the file system of folder for a process of this user (the blocks kept for
// the super-user count for it alone), in bytes; -1 when it cannot be read. block: its unit.
long long free_bytes(const std::string& folder, long long& block) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return -1;
    block = fs.f_frsize > 0 ? static_cast<long long>(fs.f_frsize) : 1;
    const auto blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    return static_cast<long long>(blocks) * block;
}

// The bytes that writing a deck over the regular file at name frees: its blocks, 0 for none.
long long held_bytes(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<long long>(st.st_blocks) * 512;
}

long long whole_blocks(long long bytes, long long block) {
    return (bytes + block - 1) / block * block;
}

// The decks of the mesh against the file-size limit of the process and the free space of their
// folder, before a byte of them is written: true, with the warning and status 38, when they do
// not fit.
bool decks_refused(const std::string& numeric,
                   const std::string& keyword,
                   const CapDeckBytes& need,
                   int a,
                   int b,
                   long long npoin,
                   int& status) {
    const std::string mesh = "THE SLAB DECKS OF THE CAP MESH OF " + fmt_i(a, 0) + " X " +
                             fmt_i(b, 0) + " ELEMENTS (NCAPX X NCAPY), " + fmt_i(npoin, 0) +
                             " NODES, ARE NOT WRITTEN";
    const auto refuse = [&](const std::string& file, const std::string& why) {
        warning_block({"FILE    : " + printable_text(file), mesh, why});
        status = kStatusInputCapacity;
        return true;
    };
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const auto most = static_cast<long long>(limit.rlim_cur);
        for (const auto& [name, role, bytes] : {std::tuple{numeric, "NUMERIC DECK", need.numeric},
                                                std::tuple{keyword, "KEYWORD DECK", need.keyword}})
            if (bytes > most)
                return refuse(name, std::string("THE ") + role + " TAKES " + fmt_i(bytes, 0) +
                                        " BYTES: THE FILE-SIZE LIMIT OF THE PROCESS IS " +
                                        fmt_i(most, 0) + " BYTES");
    }
    std::string folder = std::filesystem::path(numeric).parent_path().string();
    if (folder.empty()) folder = ".";
    long long block = 1;
    const long long free = free_bytes(folder, block);
    if (free < 0) return false; // a folder whose file system cannot be read: the writing tells
    // The decks already there are written over: their blocks come free as they are opened.
    const long long room = free + held_bytes(numeric) + held_bytes(keyword);
    const long long blocks = whole_blocks(need.numeric, block) + whole_blocks(need.keyword, block);
    if (blocks <= room) return false;
    return refuse(numeric, "THE TWO DECKS TAKE " + fmt_i(blocks, 0) + " BYTES IN BLOCKS OF " +
                               fmt_i(block, 0) + ": THE FOLDER " + printable_text(folder) +
                               " HAS " + fmt_i(room, 0) + " BYTES FOR THEM");
}

} // namespace

CapDeckBytes cap_deck_bytes(int a, int b, int nclod, int npile) {
    const long long npoin =
        (2LL * a + 1) * (static_cast<long long>(b) + 1) + (static_cast<long long>(a) + 1) * b;
    const long long nelem = static_cast<long long>(a) * b;
    const long long points = static_cast<long long>(nclod) + npile;
    CapDeckBytes n;
    n.numeric = list_line(kTitle) + kControlBytes + kSteppingBytes + nelem * kElementBytes +
                npoin * kNodeBytes + kMaterialBytes + points * kPointBytes;
    n.keyword = list_lines(kKeywordsHead) + nelem * kStarElementBytes + list_lines(kKeywordsNodes) +
                npoin * kStarNodeBytes + list_lines(kKeywordsMaterial) + kStarMaterialBytes +
                list_lines(kKeywordsLoads) + nclod * kStarPointBytes + list_lines(kKeywordsPiles) +
                npile * kStarPointBytes + list_lines(kKeywordsStepping) + kSteppingBytes +
                list_lines(kKeywordsTail);
    return n;
}

void cap_mesh(int a,
              int b,
              std::vector<std::array<double, 2>>& xy,
              std::vector<std::array<int, 8>>& el) {
    xy.clear();
    el.clear();
    walk_nodes(a, b, [&](double x, double y) {
        xy.push_back({x, y});
        return true;
    });
    walk_elements(a, b, [&](int, const std::array<int, 8>& n) {
        el.push_back(n);
        return true;
    });
}

void CAPDECK(const FArray1<double, 6>& P, int& status) {
    if (status != 0) return;
    const std::string numeric = slab_file_name(".capdeck");
    const std::string keyword = slab_file_name(".capdeck.kw");
    if (slab_name_refused(numeric, "NUMERIC SLAB DECK", status)) return;
    if (slab_name_refused(keyword, "KEYWORD SLAB DECK", status)) return;

    const auto& cap = CAPDAT;
    const auto& cc = CURCAS;
    const auto& t = PILES;
    const int a = cap.NCAPX;
    const int b = cap.NCAPY;
    const long long npoin_all =
        (2LL * a + 1) * (static_cast<long long>(b) + 1) + (static_cast<long long>(a) + 1) * b;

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
    // Both decks sized before either is opened: a mesh they cannot hold writes nothing.
    if (decks_refused(numeric, keyword, cap_deck_bytes(a, b, nclod, t.NPILE), a, b, npoin_all,
                      status))
        return;

    for (const auto& [unit, name] :
         {std::pair{kChCapDeck, numeric}, std::pair{kChCapDeckKw, keyword}}) {
        if (!open_run_channel(unit, name, OpenMode::Output)) {
            close_channel(kChCapDeck);
            warning_block({"FILE    : " + name, "THE SLAB DECK CANNOT BE OPENED"});
            status = kStatusRunFile;
            return;
        }
    }

    // The first check of the writing reads the stop request. The mesh is not held: its nodes
    // and elements are formed as their records are written.
    SLABCTL.TSTOP = 0;
    const int npoin = static_cast<int>(npoin_all);
    const int nelem = a * b;
    const auto write_elements = [&](int unit, bool star) {
        return walk_elements(a, b, [&](int e, const std::array<int, 8>& n) {
            if (writing_stopped(e, status)) return false;
            if (star)
                write_fmt(unit, kStarInts, {e, 1, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]});
            else
                write_fmt(unit, kInts, {e, e, 1, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]});
            return true;
        });
    };
    const auto write_nodes = [&](int unit, bool star) {
        int n = 0;
        return walk_nodes(a, b, [&](double x, double y) {
            if (writing_stopped(++n, status)) return false;
            if (star)
                write_fmt(unit, kStarNode, {n, 0.0, x, y});
            else
                write_fmt(unit, kNode, {n, n, 0.0, x, y});
            return true;
        });
    };

    // Numeric deck, in the order of the slab input deck.
    const int u = kChCapDeck;
    write_list(u, {std::string(kTitle)});
    write_fmt(u, kInts, {npoin, nelem, 1, 8, 2, 0, 0, 0, 0, 0, nclod, 0, 0, 0, t.NPILE, 1});
    write_fmt(u, kStepping, {cc.DTFAC, 0.0, 1.0, cc.DTFACMIN, cc.MAXITF, cc.TOLCAP});
    if (!write_elements(u, false) || !write_nodes(u, false)) return;
    write_fmt(u, kMaterial, {1, cap.CAPEMOD, cap.CAPPOIS, cap.CAPTHK});
    for (const auto& q : loads)
        write_items(u, kReals, q);
    for (const auto& q : piles)
        write_items(u, kReals, q);
    close_channel(u);

    // Keyword deck: the same data between keyword lines. Its first check, too, reads the stop
    // request: the numeric deck may have been written within one interval of checks.
    const int k = kChCapDeckKw;
    SLABCTL.TSTOP = 0;
    write_keywords(k, kKeywordsHead);
    if (!write_elements(k, true)) return;
    write_keywords(k, kKeywordsNodes);
    if (!write_nodes(k, true)) return;
    write_keywords(k, kKeywordsMaterial);
    write_fmt(k, kStarMaterial, {cap.CAPEMOD, cap.CAPPOIS, cap.CAPTHK});
    write_keywords(k, kKeywordsLoads);
    for (const auto& q : loads)
        write_items(k, kStarReals, q);
    write_keywords(k, kKeywordsPiles);
    for (const auto& q : piles)
        write_items(k, kStarReals, q);
    write_keywords(k, kKeywordsStepping);
    write_fmt(k, kStepping, {cc.DTFAC, 0.0, 1.0, cc.DTFACMIN, cc.MAXITF, cc.TOLCAP});
    write_keywords(k, kKeywordsTail);
    close_channel(k);
}

} // namespace pc
