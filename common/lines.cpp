#include "common/lines.hpp"

#include <array>
#include <cmath>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/fstring.hpp"

namespace pc {
namespace {

std::string padded(std::string_view t, std::size_t n) {
    std::string s(t.substr(0, std::min(t.size(), n)));
    s.resize(n, ' ');
    return s;
}

// One blank, t in n characters, one blank.
std::string blank_wrapped(std::string_view t, std::size_t n) {
    std::string s(n + 2, ' ');
    s.replace(1, std::min(t.size(), n), t.substr(0, std::min(t.size(), n)));
    return s;
}

// 10^n in single precision, as a double; the reports ask for a few n again and again.
double single_power_of_ten(int n) {
    static const auto table = [] {
        std::array<double, 121> t{};
        for (int k = -60; k <= 60; ++k)
            t[static_cast<std::size_t>(k + 60)] =
                static_cast<double>(std::pow(10.0f, static_cast<float>(k)));
        return t;
    }();
    if (n < -60 || n > 60) return static_cast<double>(std::pow(10.0f, static_cast<float>(n)));
    return table[static_cast<std::size_t>(n + 60)];
}

} // namespace

std::string real_field(int w, int d, double x, int lower_exp) {
    const double ax = std::fabs(x);
    if (x == 0.0 || ax < 1e-50) return fmt_f(0.0, w, d);
    // The bounds are powers of ten in single precision, compared as doubles.
    const double lower = single_power_of_ten(lower_exp);
    const double upper = single_power_of_ten(d);
    if (std::isnan(x) || ax <= lower || ax >= upper) return fmt_e(x, w, d, 0, 1);
    int k = static_cast<int>(std::log10(ax));
    if (k < 0) k -= 1;
    if (k >= -2) return fmt_f(x, w, d - k);
    return fmt_e(x, w, d, 0, 1);
}

void WRREAL(int u, int w, int d, double x) { append_text(u, real_field(w, d, x, 1 - d)); }

void WRINT(int u, int w, int n) { append_text(u, fmt_i(n, w)); }

void WRBLNK(int u, int n) {
    if (n < 1) return;
    append_text(u, std::string(static_cast<std::size_t>(n), ' '));
}

void WRS10(int u, std::string_view t) { append_text(u, blank_wrapped(t, 10)); }
void WRS6(int u, std::string_view t) { append_text(u, blank_wrapped(t, 6)); }
void WRS256(int u, std::string_view t) { append_text(u, blank_wrapped(t, 256)); }
void WRS1(int u, std::string_view t) { append_text(u, padded(t, 1)); }
void WRS2(int u, std::string_view t) { append_text(u, padded(t, 2)); }
void WRS3(int u, std::string_view t) { append_text(u, padded(t, 3)); }

void WRTRIM(int u, std::string_view t) {
    std::size_t n = std::min<std::size_t>(t.size(), 256);
    while (n > 0 && t[n - 1] == ' ')
        --n;
    if (n > 0) append_text(u, t.substr(0, n));
}

void WREOL(int u) {
    append_text(u, " ");
    end_record(u);
}

namespace {

void place(std::string& line, int p, std::string_view s) {
    const std::size_t end = static_cast<std::size_t>(p) + s.size();
    if (line.size() < end) line.resize(end, ' ');
    line.replace(static_cast<std::size_t>(p), s.size(), s);
}

} // namespace

void FMREAL(std::string& line, int w, int d, double x, int& p) {
    // Formatted into a scratch text of 50 characters, of which the first w are kept.
    std::string scratch = padded(real_field(w, d, x, 3 - d), 50);
    place(line, p, std::string_view(scratch).substr(0, static_cast<std::size_t>(std::max(w, 0))));
    p += w;
}

void ADDBLK(std::string& line, int n, int& p) {
    if (n < 1) return;
    place(line, p, std::string(static_cast<std::size_t>(n), ' '));
    p += n;
}

void ADDCHR(std::string& line, std::string_view t, int n, int& p) {
    if (n < 1) return;
    place(line, p, padded(t, static_cast<std::size_t>(n)));
    p += n;
}

} // namespace pc
