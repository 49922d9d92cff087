// The pile-top scratch file (channel 13): eight records per pile, written pile by pile by the
// report regions and read back by the summary tables, which keep the extremes over the piles.
#include <cctype>
#include <cmath>
#include <cstring>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "report/report.hpp"

namespace pc {

namespace {
// Layouts of the report, made as the library loads, as are all its tables: a process forked
// while a run goes on finds none of them half made.
const Format kDisp("(5X,I6,6X,1P,6(G12.5,2X))");
const Format kForce("(5X,I6,6X,1P,3(G12.5,2X),3(G12.5,2X),G12.5)");
} // namespace

void PTOPSCR(int p, int model, const double* top) {
    const auto v = [top](int c) { return top[c - 1]; };
    const auto k = [top](int c) { return TOKIP(top[c - 1]); };
    if (model == 2) {
        write_fmt(kChPileTop, kDisp, {p, v(1), v(2), v(3)});
        write_fmt(kChPileTop, kForce, {p, k(4), k(5), k(6), k(7)});
        write_fmt(kChPileTop, kDisp, {p, v(14), v(15), v(16)});
        write_fmt(kChPileTop, kForce, {p, k(17), k(18), k(19), k(7)});
        return;
    }
    write_fmt(kChPileTop, kDisp, {p, v(1), v(2), v(3), v(4), v(5), v(6)});
    write_fmt(kChPileTop, kForce, {p, k(7), k(8), k(9), k(10), k(11), k(12), k(13)});
    write_fmt(kChPileTop, kDisp, {p, v(14), v(15), v(16), v(17), v(18), v(19)});
    write_fmt(kChPileTop, kForce, {p, k(20), k(21), k(22), k(23), k(24), k(25), k(13)});
}

bool open_pile_top_scratch(bool for_reading) {
    const std::string name = run_file_name(kChPileTop);
    if (name.empty()) return false;
    return open_run_channel(kChPileTop, name, for_reading ? OpenMode::Input : OpenMode::Output);
}

namespace {

// The text of columns first .. first + width - 1 (counted from 1) of a record, without blanks
// (blanks in a numeric field are not significant); empty past the end of the record.
int field_text(std::string_view rec, int first, int width, char* out, int cap) {
    int n = 0;
    const auto from = static_cast<std::size_t>(first - 1);
    for (std::size_t i = from; i < rec.size() && i < from + static_cast<std::size_t>(width); ++i)
        if (rec[i] != ' ' && n < cap - 1) out[n++] = rec[i];
    out[n] = '\0';
    return n;
}

// An integer field; blank reads as 0.
bool int_field(std::string_view rec, int first, int width, int& v) {
    char t[40];
    const int n = field_text(rec, first, width, t, sizeof t);
    v = 0;
    if (n == 0) return true;
    if (parse_int(std::string_view(t, static_cast<std::size_t>(n)), v)) return true;
    v = 0;
    return false;
}

// A real field read with d implied decimals: blank reads as 0; a field without a point has its
// last d digits as decimals; an exponent may be written without its letter (1.5-102).
bool real_field_in(std::string_view rec, int first, int width, int d, double& v) {
    char t[48];
    const int n = field_text(rec, first, width, t, 40);
    v = 0.0;
    if (n == 0) return true;
    // Put back the exponent letter of a signed exponent written without it.
    char u[48];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const char c = t[i];
        if ((c == '+' || c == '-') && i > 0 && std::isdigit(static_cast<unsigned char>(t[i - 1])))
            u[m++] = 'E';
        u[m++] = (c == 'd' || c == 'D' || c == 'e') ? 'E' : c;
    }
    const bool point = std::memchr(u, '.', static_cast<std::size_t>(m)) != nullptr;
    double x = 0.0;
    if (!parse_real(std::string_view(u, static_cast<std::size_t>(m)), x)) return false;
    // Without a point the last d digits of the mantissa are its decimals.
    if (!point) x /= std::pow(10.0, d);
    v = x;
    return true;
}

} // namespace

bool read_ptop_values(std::string_view rec, int model, int& pile, std::array<double, 7>& v) {
    bool ok = int_field(rec, 6, 6, pile);
    v.fill(0.0);
    if (model == 2) {
        for (int k = 1; k <= 6; ++k)
            ok &= real_field_in(rec, 18 + 14 * (k - 1), 12, 4, v[static_cast<std::size_t>(k - 1)]);
        return ok;
    }
    for (int k = 1; k <= 7; ++k)
        ok &= real_field_in(rec, 16 + 14 * (k - 1), 14, 4, v[static_cast<std::size_t>(k - 1)]);
    return ok;
}

bool read_prof_values(std::string_view rec, int& pile, std::array<double, kNumResultCols>& v) {
    bool ok = int_field(rec, 1, 9, pile);
    for (int k = 1; k <= kNumResultCols; ++k)
        ok &= real_field_in(rec, 14 + 14 * (k - 1), 12, 5, v[static_cast<std::size_t>(k - 1)]);
    return ok;
}

bool read_prof_depths(std::string_view rec,
                      FString<5>& label,
                      std::array<double, kNumResultCols>& d) {
    label = rec.size() > 5 ? rec.substr(5, 5) : std::string_view();
    bool ok = true;
    for (int k = 1; k <= kNumResultCols; ++k)
        ok &= real_field_in(rec, 15 + 14 * (k - 1), 11, 4, d[static_cast<std::size_t>(k - 1)]);
    return ok;
}

void PileExtremes::reset() {
    imin.fill(1);
    imax.fill(1);
    cur.fill(0.0);
    vmin.fill(0.0);
    vmax.fill(0.0);
    dcur.fill(0.0);
    dmin.fill(0.0);
    dmax.fill(0.0);
}

void PTMNMX2(int p, int n, int* imin, int* imax, const double* cur, double* vmin, double* vmax) {
    if (n < 1) return;
    if (p == 1)
        for (int k = 0; k < n; ++k) {
            imin[k] = imax[k] = 1;
            vmin[k] = vmax[k] = cur[k];
        }
    for (int k = 0; k < n; ++k) {
        if (cur[k] > vmax[k]) {
            vmax[k] = cur[k];
            imax[k] = p;
        }
        if (vmin[k] > cur[k]) {
            vmin[k] = cur[k];
            imin[k] = p;
        }
    }
}

void PTMNMX(int p,
            int n,
            int* imin,
            int* imax,
            const double* cur,
            double* vmin,
            double* vmax,
            const double* dcur,
            double* dmin,
            double* dmax) {
    if (n < 1) return;
    if (p == 1)
        for (int k = 0; k < n; ++k) {
            imin[k] = imax[k] = 1;
            vmin[k] = vmax[k] = cur[k];
            dmin[k] = dmax[k] = dcur[k];
        }
    for (int k = 0; k < n; ++k) {
        if (vmin[k] > cur[k]) {
            vmin[k] = cur[k];
            imin[k] = p;
            dmin[k] = dcur[k];
        }
        if (cur[k] > vmax[k]) {
            vmax[k] = cur[k];
            imax[k] = p;
            dmax[k] = dcur[k];
        }
    }
}

} // namespace pc
