// p-multipliers of closely spaced piles. Every physical pile is a line of the group (a plane row
// of m like piles is m lines spread across the plane at the row's spacing); a line's factor is
// the product of the factors of its pairs with every other line, from the spacing ratios along
// and across the movement and whether the other pile leads or trails; a pile's factor is the mean
// of its lines. REDFACDIR combines the factors of both directions for the cap's movement.
//
// The factors depend only on the group's geometry and the sense of the movement, so each of the
// four senses (+Y, -Y, +Z, -Z) keeps its last result with the lines it came from (RFKEPT, empty
// after every reset): a call whose lines are, bit for bit, those of the kept result copies it,
// any other call computes afresh. The result is therefore the same, bit for bit, as a
// computation from scratch.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "common/blocks.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

// The constants of the factor rules, as single-precision values widened.
constexpr double kSideCoef = static_cast<double>(0.64f);
constexpr double kSideExp = static_cast<double>(0.34f);
constexpr double kLeadCoef = static_cast<double>(0.70f);
constexpr double kLeadExp = static_cast<double>(0.26f);
constexpr double kTrailCoef = static_cast<double>(0.48f);
constexpr double kTrailExp = static_cast<double>(0.38f);
constexpr double kSideBySide = static_cast<double>(1e-5f); // |a| below: side by side
constexpr double kInLine = static_cast<double>(1e-6f);     // |c| below: in line
constexpr double kSideFar = 5.0;                           // no reduction beyond, side by side
constexpr double kLineFar = 8.0;                           // no reduction beyond, in line or skewed

double property_diameter(int p) {
    const int pp = PILES.IPPROP(p);
    return pp >= 1 && pp <= kMaxPropRows ? PSECT.DIAMT(pp, 1) : 0.0;
}

// Offset across the plane of like pile k (0-based) of a row of m at spacing s: 0, +s, -s, +2s,
// -2s, ... for odd m; +s/2, -s/2, +3s/2, -3s/2, ... for even m.
double like_pile_offset(int m, int k, double s) {
    if (m % 2 == 1) {
        if (k == 0) return 0.0;
        return k % 2 == 1 ? static_cast<double>((k + 1) / 2) * s : -static_cast<double>(k / 2) * s;
    }
    return k % 2 == 0 ? (static_cast<double>(k / 2) + 0.5) * s
                      : -(static_cast<double>((k + 1) / 2) - 0.5) * s;
}

// The lines for movement along Y (along_y) or Z. A line's coordinates are the pile's head Y and,
// across the plane, Z (space) or the like pile's offset (plane).
void build_lines(RedFacLines& l, bool along_y) {
    const auto& P = PILES;
    const bool plane = CONTRL.IANTYP != 3;
    l.along.clear();
    l.across.clear();
    l.diam.clear();
    l.pile.clear();
    l.npile = std::min(P.NPILE, kMaxPiles);
    l.mean_diameter = CONTRL.IAVDIA == 1 ? 1 : 0;
    const double d1 = l.npile >= 1 ? property_diameter(1) : 0.0;
    for (int p = 1; p <= l.npile; ++p) {
        const int m = plane ? static_cast<int>(P.PNUM(p)) : 1;
        const double d = l.mean_diameter == 1 ? property_diameter(p) : d1;
        for (int k = 0; k < m; ++k) {
            const double y = P.PCORY(p);
            const double z = plane ? like_pile_offset(m, k, P.PSPAC(p)) : P.PCORZ(p);
            l.along.push_back(along_y ? y : z);
            l.across.push_back(along_y ? z : y);
            l.diam.push_back(d);
            l.pile.push_back(p);
        }
    }
}

// Factor of line i in a pair whose other line lies a diameters behind along the movement of
// sense s (a > 0: line i leads) and c diameters across it. The far-pair tests come before any
// power or angle.
double pair_factor(double a, double c, double s) {
    const double aa = std::fabs(a);
    const double ac = std::fabs(c);
    if (aa < kSideBySide) {
        if (ac > kSideFar) return 1.0;
        return std::min(1.0, kSideCoef * std::pow(ac, kSideExp));
    }
    if (ac < kInLine) {
        if (aa > kLineFar) return 1.0;
        if (a * s > 0.0) return std::min(1.0, kLeadCoef * std::pow(aa, kLeadExp));
        return std::min(1.0, kTrailCoef * std::pow(aa, kTrailExp));
    }
    const double r = std::sqrt(a * a + c * c);
    if (r > kLineFar) return 1.0;
    const double theta = std::atan(ac / aa);
    const double fs = std::min(1.0, kSideCoef * std::pow(r, kSideExp));
    const double fl = a * s < 0.0 ? std::min(1.0, kTrailCoef * std::pow(r, kTrailExp))
                                  : std::min(1.0, kLeadCoef * std::pow(r, kLeadExp));
    const double ys = fs * std::sin(theta);
    const double yl = fl * std::cos(theta);
    return std::min(1.0, std::sqrt(ys * ys + yl * yl));
}

// Pile factors from the lines: the mean over each pile's lines of the product of its pair
// factors with every other line, taken in line order. A pile without lines keeps 1.0.
void compute(const RedFacLines& l, double sign, std::vector<double>& factor) {
    const std::size_t n = l.along.size();
    factor.assign(static_cast<std::size_t>(l.npile), 0.0);
    std::vector<int> count(static_cast<std::size_t>(l.npile), 0);
    for (std::size_t i = 0; i < n; ++i) {
        double f = 1.0;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const double d = l.mean_diameter == 1 ? (l.diam[i] + l.diam[j]) / 2.0 : l.diam[i];
            const double a = (l.along[i] - l.along[j]) / d;
            const double c = (l.across[i] - l.across[j]) / d;
            f *= pair_factor(a, c, sign);
        }
        const auto p = static_cast<std::size_t>(l.pile[i] - 1);
        factor[p] += f;
        ++count[p];
    }
    for (std::size_t p = 0; p < factor.size(); ++p)
        factor[p] = count[p] > 0 ? factor[p] / count[p] : 1.0;
}

template <class T> bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Same lines, compared bit for bit: the same factors come out of them.
bool same_lines(const RedFacLines& a, const RedFacLines& b) {
    return a.npile == b.npile && a.mean_diameter == b.mean_diameter &&
           same_bits(a.along, b.along) && same_bits(a.across, b.across) &&
           same_bits(a.diam, b.diam) && same_bits(a.pile, b.pile);
}

// The pile factors for one direction and sense, from the kept result when the lines match.
const std::vector<double>& factors(bool along_y, double sign) {
    auto& kept = RFKEPT;
    const double s = sign < 0.0 ? -1.0 : 1.0;
    const auto slot = static_cast<std::size_t>((along_y ? 0 : 2) + (s < 0.0 ? 1 : 0));
    build_lines(kept.SCRATCH, along_y);
    RedFacLines& lines = kept.LINES[slot];
    std::vector<double>& factor = kept.FACTOR[slot];
    if (!kept.VALID[slot] || !same_lines(lines, kept.SCRATCH)) {
        kept.VALID[slot] = false;
        compute(kept.SCRATCH, s, factor);
        std::swap(lines, kept.SCRATCH);
        kept.VALID[slot] = true;
    }
    return factor;
}

} // namespace

void REDFACY(double sign) {
    const auto& f = factors(true, sign);
    auto& m = PYMULT;
    for (std::size_t i = 0; i < f.size(); ++i) {
        m.PMULT(static_cast<int>(i) + 1) = f[i];
        m.YMULT(static_cast<int>(i) + 1) = 1.0;
    }
}

void REDFACZ(double sign) {
    const auto& f = factors(false, sign);
    auto& m = PYMULT;
    for (std::size_t i = 0; i < f.size(); ++i) {
        m.PMULTZ(static_cast<int>(i) + 1) = f[i];
        m.YMULTZ(static_cast<int>(i) + 1) = 1.0;
    }
}

void REDFACDIR(const FArray1<double, 6>& UCAP,
               const FArray1<double, 6>& PLOAD,
               int ITCAP,
               int KTORS) {
    auto& m = PYMULT;
    const auto& k = CONTRL;
    const int mode = k.PYMODE;
    const int n = std::min(PILES.NPILE, kMaxPiles);
    // The computed factors for the senses given, kept as the factors along Y and Z.
    const auto computed = [&](double sy, double sz) {
        REDFACY(sy);
        REDFACZ(sz);
        for (int p = 1; p <= n; ++p) {
            m.PMULTY(p) = m.PMULT(p);
            m.YMULTY(p) = m.YMULT(p);
        }
    };
    const auto sense = [](double v) { return v < 0.0 ? -1.0 : 1.0; };
    if (mode == 1) computed(sense(UCAP(2)), sense(UCAP(3)));
    if (mode == 3) computed(sense(k.PYMOVE(1)), sense(k.PYMOVE(2)));

    double wy = std::fabs(UCAP(2));
    double wz = std::fabs(UCAP(3));
    if (wy == 0.0 && wz == 0.0) {
        wy = std::fabs(PLOAD(2));
        wz = std::fabs(PLOAD(3));
        if (wy == 0.0 && wz == 0.0) {
            wy = 1.0;
            wz = 0.0;
        }
    }
    if (mode == 3 || mode == 4) {
        wy = std::fabs(k.PYMOVE(1));
        wz = std::fabs(k.PYMOVE(2));
        if (wy == 0.0 && wz == 0.0) wy = wz = 1.0;
    }
    // Under pure torsion late in the iterations the cap's small horizontal drift no longer
    // chooses a direction: both directions count alike.
    if (ITCAP > 20 && KTORS == 1) {
        if (mode == 1) {
            computed(1.0, 1.0);
            wy = wz = 1.0;
        } else if (mode == 2) {
            wy = wz = 1.0;
        }
    }
    const double len = direction_length(wy, wz);
    const double cy = wy / len;
    const double cz = wz / len;
    for (int p = 1; p <= n; ++p) {
        const double py = cy * m.PMULTY(p);
        const double pz = cz * m.PMULTZ(p);
        const double yy = cy * m.YMULTY(p);
        const double yz = cz * m.YMULTZ(p);
        m.PMULT(p) = std::sqrt(py * py + pz * pz);
        m.YMULT(p) = std::sqrt(yy * yy + yz * yz);
    }
}

} // namespace pc
