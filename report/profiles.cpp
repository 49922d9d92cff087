// One pile's node profile in the compact report, in the results report and as its column
// extremes on the pile-top scratch file. The writers run inside the per-pile report regions, two
// of them at once on different channels: each keeps its line in a buffer of its own thread.
#include <cmath>
#include <string>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/thread_scratch.hpp"
#include "common/units.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

// Layouts of the report, made as the library loads, as are all its tables: a process forked
// while a run goes on finds none of them half made.
const Format kCount("(I10,30I5)");
const Format kRow("(6X,1P,30G16.8)");
const Format kValues("(1X,I8,2X,29(2X,E12.5))");
const Format kDepths("(1X,4X,'x(',A2,')',1X,29(3X,F11.4))");

constexpr std::size_t kCols = kNumResultCols;

// Entry (s, k) of a pile's 107 x 29 profile block.
inline double at(const double* P, int s, int k) {
    return P[static_cast<std::size_t>(s - 1) +
             static_cast<std::size_t>(kNodeSlots) * static_cast<std::size_t>(k - 1)];
}

// Moments, shears, soil reactions, axial force, stress, rigidities and distributed loads are
// printed in the printing force unit.
inline bool force_column(int k) { return k >= 9 && k <= 23; }

// The items of one record, kept per thread so that a call allocates nothing once warm.
std::vector<FItem>& items_buffer() {
    auto& items = thread_scratch<std::vector<FItem>, struct ProfileItems>();
    if (items.capacity() == 0) items.reserve(2 * kCols + 2);
    items.clear();
    return items;
}

} // namespace

void PROFWR(int nlast, int axial, int axvar, int icomb, int model, double h, const double* P) {
    std::array<int, kCols> F;
    F.fill(1);
    const auto off = [&F](int k) { F[static_cast<std::size_t>(k - 1)] = 0; };
    if (model == 2)
        for (int k : {3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23, 27, 29})
            off(k);
    if (axial > 0 || axvar == 0)
        for (int k : {1, 5, 6, 7, 8, 18})
            off(k);
    if (icomb == 0) {
        off(24);
        off(25);
    }
    auto& items = items_buffer();
    items.emplace_back(kNumResultCols);
    for (int f : F)
        items.emplace_back(f);
    write_fmt(kChCompact, kCount, items);
    for (int s = 4; s <= nlast; ++s) {
        items.clear();
        items.emplace_back(static_cast<double>(s - 4) * h);
        for (int k = 1; k <= kNumResultCols; ++k) {
            if (F[static_cast<std::size_t>(k - 1)] != 1) continue;
            const double v = at(P, s, k);
            items.emplace_back(std::fabs(v) < 1.0e-50 ? 0.0 : v);
        }
        write_fmt(kChCompact, kRow, items);
    }
}

void PROFDLM(
    const ColumnFlags& flags, int nlast, int nstep, int /*model*/, double h, const double* P) {
    if (nlast < 4) return;
    const int n = std::min(nstep, nlast - 4);
    FText& line = thread_scratch<FText, struct ProfileLine>();
    int next = 4;
    for (int s = 4; s <= nlast; ++s) {
        if (s != next) continue;
        next = s + n;
        line.clear();
        int pos = 0;
        ADDBLK(line, 1, pos);
        FMREAL(line, 12, 4, TOFT(static_cast<double>(s - 4) * h), pos);
        for (int k = 1; k <= kNumResultCols; ++k) {
            if (flags[static_cast<std::size_t>(k - 1)] <= 0) continue;
            const double v = at(P, s, k);
            FMREAL(line, 12, 4, force_column(k) ? TOKIP(v) : v, pos);
        }
        write_record(kChResults, line);
    }
}

void PROFEXT(int pile, int nlast, int /*model*/, double h, const double* P) {
    std::array<double, kCols> vmin{}, vmax{}, zmin{}, zmax{};
    for (int k = 1; k <= kNumResultCols; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        vmin[i] = vmax[i] = at(P, 4, k);
        for (int s = 5; s <= nlast; ++s) {
            const double v = at(P, s, k);
            const double z = static_cast<double>(s - 4) * h;
            if (v < vmin[i]) {
                vmin[i] = v;
                zmin[i] = z;
            }
            if (v > vmax[i]) {
                vmax[i] = v;
                zmax[i] = z;
            }
        }
        if (force_column(k)) {
            vmin[i] = TOKIP(vmin[i]);
            vmax[i] = TOKIP(vmax[i]);
        }
    }
    auto& items = items_buffer();
    const auto write_pair = [&](const std::array<double, kCols>& v,
                                const std::array<double, kCols>& z) {
        items.clear();
        items.emplace_back(pile);
        for (double x : v)
            items.emplace_back(x);
        write_fmt(kChPileTop, kValues, items);
        items.clear();
        items.emplace_back(ULABEL.UDEP2.view());
        for (double d : z)
            items.emplace_back(TOFT(d));
        write_fmt(kChPileTop, kDepths, items);
    };
    write_pair(vmin, zmin);
    write_pair(vmax, zmax);
}

} // namespace pc
