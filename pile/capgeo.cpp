// Discretisation of the cap's pseudo-pile NPILE + 1, whose nodes run down the side face of an
// embedded cap and carry its passive soil springs: NCAPIN equal segments of the cap thickness
// from the cap top, vertical, with the downward pass of the pile discretisation for the layer
// ranges (no points above the head, no clearing pass: layers below the cap keep a first node
// of 0 and the cap's last node as their last), with or without input p-y curves.
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "common/status.hpp"
#include "pile/pile.hpp"

namespace pc {
namespace {

namespace lt = log_text;

const Format kCapFatal(layout_of("(/,/,/,5X,",
                                 quoted(lt::kFatal),
                                 ",/,"
                                 "5X,'THE PILE LENGTH, ',E10.2,'(',A3,')',', EXTENDS BELOW THE',/,"
                                 "5X,'BOTTOM OF THE DEEPEST LAYER.')"));

// The cap thickness is printed as the pile length, in the internal unit.
void cap_below_layers(int& istat) {
    for (const int u : {kChResults, kChLog})
        write_fmt(u, kCapFatal, {PILES.HCAPP, ULABEL.ULEN3});
    istat = kStatusPileBelowLayers;
}

void cap_nodes(int& istat) {
    auto& nd = PILENODE;
    const auto& lay = LAYERS;
    const int c = PILES.NPILE + 1;
    PC_ASSERT(1 <= c && c <= kMaxPileEntries);
    const int nl = lay.NLAYER;
    PC_ASSERT(0 <= nl && nl <= kMaxLayers);
    for (int l = 1; l <= nl; ++l) {
        nd.NLAY1(c, l) = 0;
        nd.NLAY2(c, l) = 0;
        nd.KLAYND(c, l) = 0;
    }
    const int n = CAPDAT.NCAPIN;
    PC_ASSERT(1 <= n && n <= kMaxNodeSegments);
    const double top = PILES.PCORX(c);
    const auto depth = [&](int j) { return top + node_offset(PILES.HCAPP, n, j); };
    PILES.XCAPTP = PILES.PCORX(c);
    nd.ZNODE(c, 1) = PILES.PCORX(c);

    // The face takes its springs from the soil layers also where piles take their p-y curves
    // from sets of input curves (IPYUSR 1): a set belongs to its piles. The reader refuses a
    // face that reaches into a layer of input curves (soil code 5), which have no set for it.
    if (nl < 1) {
        cap_below_layers(istat);
        return;
    }
    LAYERS.LAYTOP(nl + 1) = lay.LAYBOT(nl);

    const auto first_node = [&](int l, int j) {
        nd.NLAY1(c, l) = j;
        nd.KLAYND(c, l) = 1;
    };
    int l = 1;
    for (int j = 1;; ++j) {
        if (l <= nl && lay.LAYTOP(l) <= nd.ZNODE(c, j)) first_node(l++, j);
        if (j == n + 1) {
            if (l <= nl) first_node(l, n + 1);
            break;
        }
        nd.ZNODE(c, j + 1) = depth(j + 1);
        if (nd.ZNODE(c, j + 1) > lay.LAYBOT(nl)) {
            cap_below_layers(istat);
            return;
        }
    }

    const double tip = nd.ZNODE(c, n + 1);
    for (int k = 1; k <= nl; ++k) {
        if (lay.LAYBOT(k) >= tip) {
            nd.NLAY2(c, k) = n + 1;
            if (k < nl && nd.NLAY1(c, k + 1) == n + 1) {
                nd.NLAY1(c, k + 1) = 0;
                nd.KLAYND(c, k + 1) = 0;
            }
        } else if (k < nl) {
            nd.NLAY2(c, k) = nd.NLAY1(c, k + 1) - 1;
        }
    }
    nd.NLAY2(c, nl) = n + 1;
}

} // namespace

void CAPGEO(int& istat) { cap_nodes(istat); }

void CAPGEO2D(int& istat) { cap_nodes(istat); }

} // namespace pc
