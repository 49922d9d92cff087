// Soil-profile values by depth: the layer's criterion code, point values of the property
// profiles, averages from the ground surface down, and the coefficients that depend on depth
// over pile width. Depths are X coordinates (downward, internal lengths). The tables are
// complete before the analyses and only read here, so the lookups may run on any thread; a
// depth below the profile writes its warning as one block per channel and, where the function
// has a status word, sets it (22 to 27) and returns 0.
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/log_texts.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

namespace lt = log_text;

using Column = FArray1<double, kMaxProfilePoints>;

// Values this small count as missing at a layer boundary.
constexpr double kTiny = 1e-20;

// The three warning layouts: A with x in E9.1 (E9.2 for the side friction) and a blank before
// the text; B and C with x in E9.2 and no blank.
const Format kWarnA1(layout_of("(/,29X,",
                               quoted(lt::kBlockHeading),
                               ",/,5X,'THE VALUE OF X =',E9.1,"
                               "' IS BEYOND THE EXTENT OF',/,5X,A)"));
const Format kWarnA2(layout_of("(/,29X,",
                               quoted(lt::kBlockHeading),
                               ",/,5X,'THE VALUE OF X =',E9.2,"
                               "' IS BEYOND THE EXTENT OF',/,5X,A)"));
const Format kWarnB(layout_of("(/,29X,",
                              quoted(lt::kBlockHeading),
                              ",/,5X,'THE VALUE OF X =',E9.2,"
                              "'IS BEYOND THE EXTENT OF',/,5X,A)"));
const Format kWarnC(layout_of("(/,29X,",
                              quoted(lt::kBlockHeading),
                              ",/,5X,'THE VALUE OF X =',E9.2,"
                              "'IS BEYOND THE EXTENT OF THE',/,5X,'INPUT CURVE FOR STRENGTH')"));

enum class Warn { A1, A2, B };

void warn_on(int unit, Warn kind, double x, std::string_view curve) {
    const Format& f = kind == Warn::A1 ? kWarnA1 : kind == Warn::A2 ? kWarnA2 : kWarnB;
    ChannelLock lock(unit);
    write_fmt(unit, f, {x, curve});
}

// The warning on the results report, then on the runtime log.
void warn(Warn kind, double x, std::string_view curve) {
    warn_on(kChResults, kind, x, curve);
    warn_on(kChLog, kind, x, curve);
}

// Boundary rules of the exact point lookup; a is the upper layer's value, b the lower one's.
enum class Boundary { NonZeroOrMean, LowerUnlessTiny };

double boundary_value(Boundary rule, double a, double b) {
    if (rule == Boundary::LowerUnlessTiny) return b >= kTiny ? b : a;
    if (b < kTiny) return a;
    if (a < kTiny) return b;
    return (a + b) / 2.0;
}

// Exact point lookup on the property profiles s. False when x lies below the last point (or the
// profile is empty); a depth above the first point is extrapolated on the first segment.
bool exact_value(const SoilProfileBlk& s, double x, const Column& v, Boundary rule, double& out) {
    const int n = s.NSPPT;
    int i = 2;
    while (i <= n && s.SPDEP(i) < x)
        ++i;
    if (i > n) return false;
    if (x == s.SPDEP(n)) {
        out = v(i);
    } else if (x == s.SPDEP(i)) {
        out = s.SPDEP(i + 1) == s.SPDEP(i) ? boundary_value(rule, v(i), v(i + 1)) : v(i);
    } else {
        out = v(i - 1) + (v(i) - v(i - 1)) * (x - s.SPDEP(i - 1)) / (s.SPDEP(i) - s.SPDEP(i - 1));
    }
    return true;
}

bool exact_value(double x, const Column& v, Boundary rule, double& out) {
    return exact_value(SOILPR, x, v, rule, out);
}

// Segment lookup: the segment that holds x with its lower end strictly below x, so a layer
// boundary gives the lower layer's top value; a segment shorter than EPS6 gives its mean.
bool segment_value(const SoilProfileBlk& s, double x, const Column& v, double& out) {
    const int n = s.NSPPT;
    if (n < 2) return false;
    int i = 2;
    while (i <= n && !(s.SPDEP(i) > x))
        ++i;
    if (i > n) {
        if (x != s.SPDEP(n)) return false;
        i = n;
    }
    const double len = s.SPDEP(i) - s.SPDEP(i - 1);
    if (len < CONSTS.EPS6)
        out = (v(i - 1) + v(i)) / 2.0;
    else
        out = v(i - 1) + (v(i) - v(i - 1)) * (x - s.SPDEP(i - 1)) / len;
    return true;
}

bool segment_value(double x, const Column& v, double& out) {
    return segment_value(SOILPR, x, v, out);
}

double exact_or_zero(double x, const Column& v) {
    double out = 0.0;
    return exact_value(x, v, Boundary::NonZeroOrMean, out) ? out : 0.0;
}

// Point value with a status: below the profile, warning A, ierr := code, 0.
double exact_or_fail(
    double x, const Column& v, Boundary rule, std::string_view curve, int code, int& ierr) {
    double out = 0.0;
    if (exact_value(x, v, rule, out)) return out;
    warn(Warn::A1, x, curve);
    ierr = code;
    return 0.0;
}

// Trapezoidal average of column v from the ground surface t to x, d = x - t, over the points
// 1..n of depths dep. Sets below when x lies below the last point; the sum then covers all the
// segments.
double
trapezoid_average(double x, double d, const Column& dep, const Column& v, int n, bool& below) {
    below = false;
    double sum = 0.0;
    for (int i = 2; i <= n; ++i) {
        const double len = dep(i) - dep(i - 1);
        if (dep(i) <= x) {
            sum += (v(i - 1) + v(i)) / 2.0 * len / d;
            continue;
        }
        if (len < CONSTS.EPS6) return sum;
        const double u = x - dep(i - 1);
        const double slope = (v(i) - v(i - 1)) / len;
        return sum + u / 2.0 * (2.0 * v(i - 1) + u * slope) / d;
    }
    below = x > dep(n);
    return sum;
}

// Linear in r between the points r = 0, 1, 2, ... of a table, held at the last value beyond it
// and extended along the first segment for r < 0.
template <int N> double unit_spaced_table(const double (&t)[N], double r) {
    if (!(r >= 0.0)) return t[0] + (t[1] - t[0]) * r;
    if (r >= N - 1) return t[N - 1];
    const int j = static_cast<int>(r);
    return t[j] + (t[j + 1] - t[j]) * (r - j);
}

// Depth below the ground line over the pile width at x.
double depth_over_width(int p, int b, double x) {
    const double w = SECDIAM(p, b, x);
    return (x - PYPILE.XGRND(p)) / w;
}

// Which columns 2..7 of the input (c, phi, k, Er, e50, RQD) a soil code keeps; the others hold
// 0 so that the lookups see only the values of the layer's own criterion.
struct ColumnMask {
    bool coh, phi, k, er, e50, rqd;
};

ColumnMask mask_of(int code) {
    switch (code) {
    case 1:
    case 3:
        return {true, false, false, false, true, false};
    case 2:
    case 10:
        return {true, false, true, false, true, false};
    case 4:
    case 8:
        return {false, true, true, false, false, false};
    case 5:
    case 11:
        return {false, false, false, false, false, false};
    case 6:
        return {true, false, false, false, false, false};
    case 7:
        return {true, true, true, false, true, false};
    case 9:
        return {true, false, false, true, true, true};
    case 13:
        return {true, false, false, false, true, true};
    case 14:
        return {true, false, true, false, true, true};
    default:
        return {true, true, true, true, true, true};
    }
}

} // namespace

void soil_profile_of(const SoilLayerBlk& f, SoilProfileBlk& s) {
    PC_ASSERT(f.NLAYIN <= kMaxSoilLayers);
    const int nl = f.NLAYIN < 0 ? 0 : f.NLAYIN;
    s.NSPPT = 2 * nl;
    s.NSPPTG = 2 * nl;
    for (int l = 1; l <= nl; ++l) {
        const ColumnMask m = mask_of(f.LYISOL(l));
        for (int e = 1; e <= 2; ++e) {
            const int n = 2 * l - 2 + e;
            const double dep = e == 1 ? f.LYTOP(l) : f.LYBOT(l);
            s.SPDEP(n) = dep;
            s.SPDEPG(n) = dep;
            s.SPGAM(n) = f.LYPROP(l, e, 1);
            s.SPFS(n) = f.LYPROP(l, e, 8);
            s.SPQT(n) = f.LYPROP(l, e, 9);
            s.SPCOH(n) = m.coh ? f.LYPROP(l, e, 2) : 0.0;
            s.SPPHI(n) = m.phi ? f.LYPROP(l, e, 3) * std::numbers::pi / 180.0 : 0.0;
            s.SPK(n) = m.k ? f.LYPROP(l, e, 4) : 0.0;
            s.SPER(n) = m.er ? f.LYPROP(l, e, 5) : 0.0;
            s.SPE50(n) = m.e50 ? f.LYPROP(l, e, 6) : 0.0;
            s.SPRQD(n) = m.rqd ? f.LYPROP(l, e, 7) : 0.0;
            if (f.LYISOL(l) == 6) s.SPE50(n) = 0.0005;
        }
    }
}

bool tip_soil_at(const SoilProfileBlk& s, double x, TipSoil& v) {
    TipSoil t;
    if (!exact_value(s, x, s.SPCOH, Boundary::LowerUnlessTiny, t.c) ||
        !exact_value(s, x, s.SPPHI, Boundary::NonZeroOrMean, t.phi) ||
        !exact_value(s, x, s.SPE50, Boundary::NonZeroOrMean, t.e50) ||
        !segment_value(s, x, s.SPQT, t.tip))
        return false;
    v = t;
    return true;
}

int KSOIL(double x) {
    const auto& l = LAYERS;
    if (l.NLAYER < 1) return 0;
    if (x < l.LAYTOP(1) || x > l.LAYBOT(l.NLAYER)) return 0;
    for (int j = 1; j <= l.NLAYER; ++j)
        if (l.LAYTOP(j) <= x && x <= l.LAYBOT(j)) return l.ISOIL(j);
    return 0;
}

double SOILK(double x) { return exact_or_zero(x, SOILPR.SPK); }
double SOILE50(double x) { return exact_or_zero(x, SOILPR.SPE50); }
double SOILEIR(double x) { return exact_or_zero(x, SOILPR.SPER); }
double SOILRQD(double x) { return exact_or_zero(x, SOILPR.SPRQD); }
double SOILJ(double x) { return exact_or_zero(x, SOILPR.SPRQD); }

double SOILC(double x, int& ierr) {
    return exact_or_fail(x, SOILPR.SPCOH, Boundary::LowerUnlessTiny, "THE INPUT STRENGTH CURVE", 23,
                         ierr);
}

double SOILPHI(double x, int& ierr) {
    return exact_or_fail(x, SOILPR.SPPHI, Boundary::NonZeroOrMean, "THE INPUT PHI CURVE", 24, ierr);
}

// k of the single-pile analysis: the profile's k, else a default from the strength (c taken as
// 0, with a warning and no status, below the profile). The classes are in psi; SI strengths are
// converted to psi and the result back to kN/m^3.
double SOILKD(double x) {
    if (x < SOILPR.SPDEP(1)) return 0.0;
    const double k = SOILK(x);
    if (std::fabs(k) > 1e-4) return k;
    double c = 0.0;
    if (!exact_value(x, SOILPR.SPCOH, Boundary::LowerUnlessTiny, c)) {
        warn(Warn::A1, x, "THE INPUT STRENGTH CURVE");
        c = 0.0;
    }
    const bool si = CONTRL.IUNITS == 2;
    if (si) c /= 6.895;
    double kd = 2000.0;
    if (c <= 3.47)
        kd = 50.0;
    else if (c <= 6.94)
        kd = 100.0;
    else if (c <= 13.9)
        kd = 500.0;
    else if (c <= 27.8)
        kd = 1000.0;
    return si ? kd * 271.5 : kd;
}

// Below the profile the results report first gets one free-format record with x, the point
// count and the depth of the last point (without that depth when the profile is empty).
double SOILFMX(double x, int& ierr) {
    double out = 0.0;
    if (segment_value(x, SOILPR.SPFS, out)) return out;
    {
        ChannelLock lock(kChResults);
        const int n = SOILPR.NSPPT;
        if (n >= 1)
            write_list(kChResults, {x, n, SOILPR.SPDEP(n)});
        else
            write_list(kChResults, {x, n});
        write_fmt(kChResults, kWarnA2, {x, "THE INPUT MAX. LOAD TRANSFER"});
    }
    warn_on(kChLog, Warn::A2, x, "THE INPUT MAX. LOAD TRANSFER");
    ierr = 25;
    return 0.0;
}

double SOILTIP(double x, int& ierr) {
    double out = 0.0;
    if (segment_value(x, SOILPR.SPQT, out)) return out;
    warn(Warn::B, x, "THE INPUT MAX. LOAD TRANSFER");
    ierr = 26;
    return 0.0;
}

double SOILBPHI(double x, int& ierr) {
    double out = 0.0;
    if (segment_value(x, SOILPR.SPPHI, out)) return out;
    warn(Warn::B, x, "THE INPUT STRENGTH CURVE, BPHI");
    ierr = 27;
    return 0.0;
}

// Average effective unit weight from the ground surface to x; at the surface, the first
// positive unit weight. Every depth lies below an empty profile.
double GAMAVG(double x, int& ierr) {
    const auto& s = SOILPR;
    const int n = s.NSPPTG;
    if (n < 1) {
        warn(Warn::B, x, "THE INPUT CURVE FOR UNIT WEIGHT");
        ierr = 22;
        return 0.0;
    }
    const double t = LAYERS.LAYTOP(1);
    const double d = x - t;
    if (x < t) return 0.0;
    if (d < CONSTS.EPS6) {
        for (int i = 1; i <= n; ++i)
            if (s.SPGAM(i) > 0.0) return s.SPGAM(i);
        return s.SPGAM(n);
    }
    bool below = false;
    const double avg = trapezoid_average(x, d, s.SPDEPG, s.SPGAM, n, below);
    if (!below) return avg;
    warn(Warn::B, x, "THE INPUT CURVE FOR UNIT WEIGHT");
    ierr = 22;
    return 0.0;
}

// Average strength from the ground surface to x. Below the profile the last segment's line is
// extended to x, with warning C on the results report and no status; an empty profile takes the
// point rule (warning A and status 23).
double CAVG(double x, int& ierr) {
    const auto& s = SOILPR;
    const int n = s.NSPPT;
    const double t = LAYERS.LAYTOP(1);
    const double d = x - t;
    if (n >= 2 && x < t) return 0.0;
    if (n < 2 || d < CONSTS.EPS6) return SOILC(x, ierr);
    bool below = false;
    double avg = trapezoid_average(x, d, s.SPDEP, s.SPCOH, n, below);
    if (!below) return avg;
    {
        ChannelLock lock(kChResults);
        write_fmt(kChResults, kWarnC, {x});
    }
    // The sum covers the last segment in full: replace it by its line extended to x.
    const double len = s.SPDEP(n) - s.SPDEP(n - 1);
    if (len < CONSTS.EPS6) return avg;
    avg -= (s.SPCOH(n - 1) + s.SPCOH(n)) / 2.0 * len / d;
    const double u = x - s.SPDEP(n - 1);
    const double slope = (s.SPCOH(n) - s.SPCOH(n - 1)) / len;
    return avg + u / 2.0 * (2.0 * s.SPCOH(n - 1) + u * slope) / d;
}

double clay_as_at_ratio(double r) {
    static const double kAs[6] = {0.223, 0.46, 0.55, 0.59, 0.60, 0.60};
    return unit_spaced_table(kAs, r);
}

double clay_ac_at_ratio(double r) {
    static const double kAc[4] = {0.20, 0.29, 0.30, 0.30};
    return unit_spaced_table(kAc, r);
}

double ASCLAY(int p, int b, double x) { return clay_as_at_ratio(depth_over_width(p, b, x)); }
double ACCLAY(int p, int b, double x) { return clay_ac_at_ratio(depth_over_width(p, b, x)); }

double
coefzb_at_ratio(double r, const FArray1<double, 10>& values, const FArray1<double, 10>& ratios) {
    int e = 2;
    while (e < 10 && !(ratios(e) > r))
        ++e;
    return values(e - 1) +
           (values(e) - values(e - 1)) * (r - ratios(e - 1)) / (ratios(e) - ratios(e - 1));
}

double COEFZB(
    int p, int b, double x, const FArray1<double, 10>& values, const FArray1<double, 10>& ratios) {
    return coefzb_at_ratio(depth_over_width(p, b, x), values, ratios);
}

double direction_length(double a, double b) {
    const double r = std::sqrt(a * a + b * b);
    if (r > 1e-150 && r < 1e150) return r;
    return std::hypot(a, b);
}

double RESUL2(double a, double b) {
    const double u = std::fabs(a) < 1e-24 ? 0.0 : a;
    const double v = std::fabs(b) < 1e-24 ? 0.0 : b;
    return std::sqrt(u * u + v * v);
}

} // namespace pc
