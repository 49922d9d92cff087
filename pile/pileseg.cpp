// Discretisation of a pile and its node-to-layer map, in the space model (PILESEG) and the
// plane model (PILESEG2D), which differ only in the source of the head depth and the status.
//
// Layer ranges: a downward pass, starting at the layer that holds the head (the lower one when
// the head lies on a boundary), gives each layer in order the first node at or below its top
// (one layer per node at most), so the head node always takes its own layer's soil; for a head
// below the top of the soil an upward pass over the points 0, -1, ... one vertical segment apart
// gives each layer above the head its topmost such point, and such layers hold nothing else; the
// last node of a layer is one before the next layer's first, the tip closing every layer whose
// bottom lies at or below it; a layer left holding only the node that already ends the layer
// above is cleared.
#include <atomic>
#include <cmath>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "common/status.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

namespace lt = log_text;

const Format kFatal(layout_of("(/,/,/,5X,",
                              quoted(lt::kFatal),
                              ",/,"
                              "5X,'THE PILE LENGTH, ',E10.2,'(',A3,')',', EXTENDS BELOW THE',/,"
                              "5X,'BOTTOM OF THE DEEPEST LAYER.')"));

// The length is printed in the internal unit, unconverted; the warning after it names the pile.
void fatal(int p, int ip, int code, int& istat) {
    for (const int u : {kChResults, kChLog}) {
        ChannelLock lock(u);
        write_fmt(u, kFatal, {PPROPS.PLENG(ip), ULABEL.ULEN3});
    }
    warn_pile_below_soil(p);
    std::atomic_ref<int>(istat).store(code);
}

// A value that set_pile_segments has stored already is only read, so the parallel loops do not
// write it; an evaluation outside them (or before that call) stores it here.
void store_unless_equal(double& slot, double v) {
    if (slot != v) slot = v;
}

void discretise(int p, double head, int code, int& istat) {
    auto& nd = PILENODE;
    auto& lay = LAYERS;
    const int nl = lay.NLAYER;
    PC_ASSERT(0 <= nl && nl <= kMaxLayers);
    for (int l = 1; l <= nl; ++l) {
        nd.NLAY1(p, l) = 0;
        nd.NLAY2(p, l) = 0;
        nd.KLAYND(p, l) = 0;
    }
    const int ip = PILES.IPPROP(p);
    PC_ASSERT(1 <= ip && ip <= kMaxPropRows);
    const int n = PPROPS.NSEGP(ip);
    PC_ASSERT(1 <= n && n <= kMaxNodeSegments);
    const double length = PPROPS.PLENG(ip);
    store_unless_equal(PPROPS.HSEG(ip), length / n);
    // The pile's length on the vertical, and its vertical segment.
    const double lv = CONTRL.IBATTR == 1 ? length * std::cos(PILES.PBATT(p)) : length;
    const double hv = lv / n;

    nd.ZNODE(p, 1) = head;
    nd.SNODE(p, 1) = head;
    const auto next = [&](int j) {
        nd.ZNODE(p, j + 1) = head + node_offset(lv, n, j + 1);
        nd.SNODE(p, j + 1) = head + node_offset(length, n, j + 1);
    };
    const auto first_node = [&](int l, int j) {
        nd.NLAY1(p, l) = j;
        nd.KLAYND(p, l) = 1;
    };

    if (CONTRL.IPYUSR == 1 && PILES.IPYCRV(p) > 0) {
        for (int j = 1; j <= n; ++j)
            next(j);
        return;
    }
    // Without layers the whole pile lies below the deepest one.
    if (nl < 1) {
        fatal(p, ip, code, istat);
        return;
    }
    store_unless_equal(lay.LAYTOP(nl + 1), lay.LAYBOT(nl));

    // The layers wholly above the head get only points above it (the upward pass).
    int l = 1;
    while (l < nl && lay.LAYTOP(l + 1) <= head)
        ++l;
    for (int j = 1;; ++j) {
        if (l <= nl && lay.LAYTOP(l) <= nd.ZNODE(p, j)) first_node(l++, j);
        if (j == n + 1) {
            if (l <= nl) first_node(l, n + 1);
            break;
        }
        next(j);
        if (nd.ZNODE(p, j + 1) > lay.LAYBOT(nl)) {
            fatal(p, ip, code, istat);
            return;
        }
    }

    const double z1 = nd.ZNODE(p, 1);
    if (z1 > lay.LAYTOP(1) && hv > 0.0) {
        int i = 1;
        for (int k = 1; k <= nl && lay.LAYTOP(k) < z1; ++k)
            i = k;
        for (int k = 1; k <= kMaxPointsAboveHead && i >= 1; ++k) {
            const double z = z1 - k * hv;
            if (z < lay.LAYTOP(1)) break;
            if (z > lay.LAYTOP(i))
                first_node(i, 1 - k);
            else
                --i;
        }
    }

    for (int k = 1; k < nl; ++k)
        nd.NLAY2(p, k) = nd.NLAY1(p, k + 1) - 1;
    const double tip = nd.ZNODE(p, n + 1);
    for (int k = 1; k <= nl; ++k)
        if (lay.LAYBOT(k) >= tip) nd.NLAY2(p, k) = n + 1;
    nd.NLAY2(p, nl) = n + 1;

    // Tested from the bottom up, each against the layer above as the passes left it.
    for (int k = nl; k >= 2; --k) {
        if (nd.NLAY1(p, k) == nd.NLAY2(p, k) && nd.NLAY2(p, k) == nd.NLAY2(p, k - 1)) {
            nd.NLAY1(p, k) = 0;
            nd.NLAY2(p, k) = 0;
            nd.KLAYND(p, k) = 0;
        }
    }
}

} // namespace

void warn_pile_below_soil(int p, std::string_view after) {
    const auto& k = INPLIN;
    const int pp = PILES.IPPROP(p);
    const auto num = [](int n) { return fmt_i(n, 0); };
    const auto line = [&](int l) { return l > 0 ? " (LINE " + num(l) + ")" : std::string(); };
    const std::string unit = strip_blanks(ULABEL.UDEP2.view());
    const auto at_x = [&](double x) {
        return "X = " + shortest_real(x) + (unit.empty() ? std::string() : " " + unit);
    };
    const bool row = CONTRL.IANTYP == 2;
    const bool known = p >= 1 && p <= kMaxPiles && pp >= 1 && pp <= kMaxPileProps;
    const double length = known ? k.PPLENF(pp) : 0.0;
    const double tip =
        known ? k.PILXF(p) + (CONTRL.IBATTR == 1 ? length * std::cos(PILES.PBATT(p)) : length)
              : 0.0;
    std::string problem = "THE TIP OF " + std::string(row ? "PILE ROW " : "PILE ") + num(p) +
                          (known ? line(k.PILLIN(p)) : std::string()) + ", OF PILE PROPERTY " +
                          num(pp) + ", LIES AT " + at_x(tip);
    const int nl = LAYERS.NLAYER;
    if (nl >= 1 && nl <= kMaxSoilLayers)
        problem += ", BELOW THE BOTTOM OF THE DEEPEST SOIL LAYER, LAYER " + num(nl) +
                   line(k.LAYLIN(nl)) + ", AT " + at_x(k.LAYBTF(nl));
    else
        problem += ", AND THE FILE GIVES NO SOIL LAYERS";
    auto lines = input_warning_lines(
        run_file_name(kChInput), known ? k.PPLIN(pp) : 0, "8, PILE PROPERTIES",
        "PILE PROPERTY " + num(pp) + ", TELEN (LENGTH) = " + shortest_real(length), problem);
    if (!after.empty()) lines.emplace_back(after);
    warning_block(lines);
}

void PILESEG(int p, int& istat) { discretise(p, PILES.PCORX(p), kStatusPileBelowLayers, istat); }

void PILESEG2D(int p, int& istat) {
    discretise(p, PILES.PTOPX(p), kStatusPileBelowLayers2D, istat);
}

void set_pile_segments() {
    const int rows = TABLEE.NPPROP + 1;
    PC_ASSERT(1 <= rows && rows <= kMaxPropRows);
    for (int ip = 1; ip <= rows; ++ip)
        if (PPROPS.NSEGP(ip) >= 1) PPROPS.HSEG(ip) = PPROPS.PLENG(ip) / PPROPS.NSEGP(ip);
    const int nl = LAYERS.NLAYER;
    if (nl >= 1) LAYERS.LAYTOP(nl + 1) = LAYERS.LAYBOT(nl);
}

} // namespace pc
