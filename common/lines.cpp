#include "common/lines.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/fstring.hpp"
#include "common/thread_scratch.hpp"

namespace pc {
namespace {

constexpr std::size_t kBlankRun = 256;
constexpr std::array<char, kBlankRun> kBlanks = [] {
    std::array<char, kBlankRun> b{};
    b.fill(' ');
    return b;
}();

// n blanks appended to a channel's open record, in runs of at most kBlankRun.
void append_blanks(int u, std::size_t n) {
    while (n > 0) {
        const std::size_t k = std::min(n, kBlankRun);
        append_text(u, std::string_view(kBlanks.data(), k));
        n -= k;
    }
}

// t in exactly n characters: cut, or filled with blanks.
void append_padded(std::string& out, std::string_view t, std::size_t n) {
    const std::size_t k = std::min(t.size(), n);
    out.append(t.substr(0, k));
    out.append(n - k, ' ');
}

// One blank, t in n characters, one blank, to a channel's open record.
void append_wrapped(int u, std::string_view t, std::size_t n) {
    std::string& s = thread_scratch<std::string, struct WrappedText>();
    s.clear();
    s += ' ';
    append_padded(s, t, n);
    s += ' ';
    append_text(u, s);
}

void append_padded(int u, std::string_view t, std::size_t n) {
    std::string& s = thread_scratch<std::string, struct PaddedText>();
    s.clear();
    append_padded(s, t, n);
    append_text(u, s);
}

// 10^n in single precision, as a double, for n = -60 .. 60; the reports ask for a few n again
// and again. Made as the library loads, as are all its tables: a process forked while a run goes
// on finds none of them half made.
const std::array<double, 121> kSinglePowers = [] {
    std::array<double, 121> t{};
    for (int k = -60; k <= 60; ++k)
        t[static_cast<std::size_t>(k + 60)] =
            static_cast<double>(std::pow(10.0f, static_cast<float>(k)));
    return t;
}();

double single_power_of_ten(int n) {
    if (n < -60 || n > 60) return static_cast<double>(std::pow(10.0f, static_cast<float>(n)));
    return kSinglePowers[static_cast<std::size_t>(n + 60)];
}

// The doubles nearest 10^j, j = -22 .. 22 (10^0 .. 10^22 are exact, the others their correctly
// rounded reciprocals).
constexpr int kDecades = 22;
constexpr std::array<double, 2 * kDecades + 1> kDecade = [] {
    std::array<double, 2 * kDecades + 1> t{};
    double v = 1.0;
    for (int j = 0; j <= kDecades; ++j) {
        t[static_cast<std::size_t>(kDecades + j)] = v;
        t[static_cast<std::size_t>(kDecades - j)] = 1.0 / v;
        v *= 10.0;
    }
    return t;
}();
double decade(int j) { return kDecade[static_cast<std::size_t>(j + kDecades)]; }

// log10(ax) truncated toward zero, for ax > 0: the logarithm is taken only for a value within a
// relative 1e-9 of a power of ten, where its rounding decides; elsewhere the decade of ax
// answers the same, since the logarithm's error is far below the distance to an integer.
int truncated_log10(double ax) {
    if (!(ax > decade(-kDecades) && ax < decade(kDecades))) return static_cast<int>(std::log10(ax));
    const int e2 = static_cast<int>((std::bit_cast<std::uint64_t>(ax) >> 52) & 0x7ffu) - 1023;
    int j = std::clamp((e2 * 1233) >> 12, -kDecades, kDecades - 1); // about e2 log10(2)
    while (j > -kDecades && ax < decade(j))
        --j;
    while (j < kDecades - 1 && ax >= decade(j + 1))
        ++j;
    constexpr double kNear = 1.0e-9;
    if (ax < decade(j) * (1.0 + kNear) || ax > decade(j + 1) * (1.0 - kNear))
        return static_cast<int>(std::log10(ax));
    // j < log10(ax) < j + 1
    return j >= 0 ? j : j + 1;
}

// real_field appended to out.
void append_real_field(FText& out, int w, int d, double x, int lower_exp) {
    const double ax = std::fabs(x);
    if (x == 0.0 || ax < 1e-50) return append_f(out, 0.0, w, d);
    // The bounds are powers of ten in single precision, compared as doubles.
    const double lower = single_power_of_ten(lower_exp);
    const double upper = single_power_of_ten(d);
    if (std::isnan(x) || ax <= lower || ax >= upper) return append_e(out, x, w, d, 0, 1);
    int k = truncated_log10(ax);
    if (k < 0) k -= 1;
    if (k >= -2) return append_f(out, x, w, d - k);
    append_e(out, x, w, d, 0, 1);
}

} // namespace

FText real_field(int w, int d, double x, int lower_exp) {
    FText s;
    append_real_field(s, w, d, x, lower_exp);
    return s;
}

void WRREAL(int u, int w, int d, double x) {
    FText& s = thread_scratch<FText, struct RealField>();
    s.clear();
    append_real_field(s, w, d, x, 1 - d);
    append_text(u, s);
}

void WRINT(int u, int w, int n) {
    FText& s = thread_scratch<FText, struct IntegerField>();
    s.clear();
    append_i(s, n, w);
    append_text(u, s.text);
}

void WRBLNK(int u, int n) {
    if (n < 1) return;
    append_blanks(u, static_cast<std::size_t>(n));
}

void WRS10(int u, std::string_view t) { append_wrapped(u, t, 10); }
void WRS6(int u, std::string_view t) { append_wrapped(u, t, 6); }
void WRS256(int u, std::string_view t) { append_wrapped(u, t, 256); }
void WRS1(int u, std::string_view t) { append_padded(u, t, 1); }
void WRS2(int u, std::string_view t) { append_padded(u, t, 2); }
void WRS3(int u, std::string_view t) { append_padded(u, t, 3); }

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

void FMREAL(FText& line, int w, int d, double x, int& p) {
    // Formatted as into a scratch text of 50 characters, of which the first w are kept: a field
    // cut there has lost the right-justified word of a value that is not finite.
    constexpr std::size_t kScratch = 50;
    FText& field = thread_scratch<FText, struct ScratchField>();
    field.clear();
    append_real_field(field, w, d, x, 3 - d);
    const std::size_t keep = std::min(static_cast<std::size_t>(std::max(w, 0)), kScratch);
    if (field.text.size() < keep) field.text.resize(keep, ' ');
    if (field.nonfinite && keep == field.text.size()) line.nonfinite = true;
    place(line.text, p, std::string_view(field.text).substr(0, keep));
    p += w;
}

void ADDBLK(FText& line, int n, int& p) {
    if (n < 1) return;
    const auto k = static_cast<std::size_t>(n);
    const std::size_t end = static_cast<std::size_t>(p) + k;
    if (line.text.size() < end) line.text.resize(end, ' ');
    line.text.replace(static_cast<std::size_t>(p), k, k, ' ');
    p += n;
}

void ADDCHR(FText& line, std::string_view t, int n, int& p) {
    if (n < 1) return;
    std::string& s = thread_scratch<std::string, struct PlacedText>();
    s.clear();
    append_padded(s, t, static_cast<std::size_t>(n));
    place(line.text, p, s);
    p += n;
}

} // namespace pc
