// Which result columns a table prints, and the label rows over them.
#include "common/blocks.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

// Columns with one direction only in the plane model: the others carry no result there.
constexpr int kSpaceOnly[] = {3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23};
// Columns computed only with the axial profile along the pile.
constexpr int kAxialOnly[] = {1, 5, 6, 7, 8, 18};

} // namespace

void COLSEL(int mode, int axial, int axvar, int model, ColumnFlags& flags) {
    flags.fill(0);
    const int comb = CURCAS.ICOMB;
    const int cur = CURCAS.ICUR;
    for (int k = 1; k <= kNumColumns; ++k) {
        int f = 0;
        if (mode == 0)
            f = comb == 0 ? LCASES.LCCOLF(cur, k) : LCOMBS.CBCOLF(cur, k);
        else
            f = comb != 0 ? LCOMBS.KCOLEB(k) : LCASES.KCOLEC(k);
        flags[static_cast<std::size_t>(k - 1)] = f;
    }
    // Rotations and hinges (26-29) have no input flag: they stay 0.
    const auto off = [&flags](int k) { flags[static_cast<std::size_t>(k - 1)] = 0; };
    if (model == 2)
        for (int k : kSpaceOnly)
            off(k);
    if (axial > 0 || axvar == 0)
        for (int k : kAxialOnly)
            off(k);
    // Demand over capacity belongs to the load combinations.
    if (comb == 0) {
        off(24);
        off(25);
    }
}

void COLHDR(int mode, const ColumnFlags& flags) {
    const auto& c = COLLBL;
    const bool depth = mode == 0;
    const int u = mode == 1 || mode == 4 ? kChSummary : mode == 2 ? kChCase : kChResults;
    const int lead = depth ? 2 : mode <= 2 ? 3 : 7;
    const auto row = [&](std::string_view first, const FArray1<FString<10>, kNumResultCols>& lab) {
        WRBLNK(u, lead);
        if (depth)
            WRS10(u, first);
        else
            WRS6(u, first);
        for (int k = 1; k <= kNumResultCols; ++k)
            if (flags[static_cast<std::size_t>(k - 1)] > 0) WRS10(u, lab(k).view());
        WREOL(u);
    };
    WREOL(u);
    row(depth ? c.COLDP1.view() : c.COLPL1.view(), c.COLHD1);
    row(depth ? c.COLDP2.view() : c.COLPL2.view(), c.COLHD2);
    row(depth ? c.COLDP3.view() : c.COLPL2.view(), c.COLHD3);
    if (mode <= 2) {
        WRBLNK(u, lead);
        if (depth)
            WRS10(u, c.COLSTR.view());
        else
            WRS6(u, c.COLST6.view());
        for (int k = 1; k <= kNumResultCols; ++k)
            if (flags[static_cast<std::size_t>(k - 1)] > 0) WRS10(u, c.COLSTR.view());
        WREOL(u);
    }
}

} // namespace pc
