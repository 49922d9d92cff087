// Nodal inputs of the lateral solution: the secant flexural rigidity from the section's
// moment-curvature law (SECEI, MPHIUSR), the distributed load and the free-field soil movement at
// the pile's nodes, and the zeroing of node arrays. Pure reads of the global tables; each call
// writes only the arrays its caller passes, so any number of piles may run at once.
#include <cmath>

#include "common/blocks.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

constexpr double kZeroCurvature = 1e-15; // a curvature of smaller magnitude counts as 0
constexpr double kSameDistance = 1e-5;   // table points closer than this give their mean

int segments_of(int p) {
    const int n = PPROPS.NSEGP(PILES.IPPROP(p));
    PC_ASSERT(1 <= n && n <= kMaxNodeSegments);
    return n;
}

// Secant rigidity M / k of curve c of set s at the curvature k. held: the value returned for a
// curve without points.
double curve_secant(int s, int c, double k, double held) {
    const auto& m = MPHI;
    const int np = m.NMCPT(s, c);
    PC_ASSERT(0 <= np && np <= kMaxMcPoints);
    if (np < 1) return held;
    const double k1 = m.MCCUR(s, c, 1);
    if (k <= k1) {
        if (k1 == 0.0 && np >= 2) return m.MCMOM(s, c, 2) / m.MCCUR(s, c, 2);
        return m.MCMOM(s, c, 1) / k1;
    }
    for (int i = 2; i <= np; ++i) {
        const double ki = m.MCCUR(s, c, i);
        if (k > ki) continue;
        const double ka = m.MCCUR(s, c, i - 1);
        const double ma = m.MCMOM(s, c, i - 1);
        const double mi = m.MCMOM(s, c, i);
        if (k == 0.0) return ki == 0.0 ? ma / ka : mi / ki;
        const double mk = ma + (k - ka) * (mi - ma) / (ki - ka);
        return mk / k;
    }
    // Beyond the last point: the secant of the last point, never M(last) / k.
    return m.MCMOM(s, c, np) / m.MCCUR(s, c, np);
}

// The curves of moment-curvature set s for the axial force P: the lower of the two that bracket
// it, and whether the rigidity is interpolated in axial force up to the next one.
void bracket_curves(int s, double P, SecantLaw& law) {
    const auto& m = MPHI;
    const int nc = m.NMCCRV(s);
    PC_ASSERT(1 <= nc && nc <= kMaxMcCurves);
    int c = 1;
    if (nc > 1 && P > m.MCAXL(s, 1)) {
        if (P >= m.MCAXL(s, nc)) {
            c = nc;
        } else {
            while (c < nc - 1 && !(P < m.MCAXL(s, c + 1)))
                ++c;
        }
    }
    law.curve = c;
    law.between = !(c == nc || !(P > m.MCAXL(s, c)));
}

// Rigidity of moment-curvature set s at curvature k for the axial force P, interpolated in axial
// force between the two curves that bracket it; held the slot's current rigidity.
double set_secant(const SecantLaw& law, double k, double P, double held) {
    const auto& m = MPHI;
    const int s = law.set;
    const int c = law.curve;
    const double e1 = curve_secant(s, c, k, held);
    if (!law.between) return e1;
    const double e2 = curve_secant(s, c + 1, k, e1);
    const double pa = m.MCAXL(s, c);
    const double pb = m.MCAXL(s, c + 1);
    return e2 - (pb - P) * (e2 - e1) / (pb - pa);
}

// Section of given capacity Mn reached at curvature kn: elastic up to kn, the moment held at Mn
// beyond it. Where no rigidity follows from the rule (kn not positive and k not beyond it, or k
// not positive beyond kn) the slot keeps its rigidity.
void capacity_secant(double k, double kn, double mn, double& ei, int& flag) {
    if (kn > k) {
        flag = 0;
        if (kn > 0.0) ei = mn / kn;
    } else {
        flag = 1;
        if (k > 0.0) ei = mn / k;
    }
}

// Value at distance x of a table of n points (distances increasing), 0 outside it. k carries the
// interval found for the previous node, so that a sweep down the nodes moves only forward.
template <class Dist, class Val>
double table_value(double x, int n, const Dist& dist, const Val& val, int& k) {
    if (n < 1 || x < dist(1) || x > dist(n)) return 0.0;
    if (n == 1) return val(1);
    while (k < n - 1 && x > dist(k + 1))
        ++k;
    const double span = dist(k + 1) - dist(k);
    if (std::fabs(span) < kSameDistance) return (val(k) + val(k + 1)) / 2.0;
    return val(k) + (x - dist(k)) * (val(k + 1) - val(k)) / span;
}

// Along the pile axis below the head, from a nodal table of pile p.
template <class Table>
void nodal_table(int p, int npts, const Table& dist, const Table& val, NodeArray& out) {
    const int n = segments_of(p);
    PC_ASSERT(npts <= kMaxNodes);
    const double head = PILES.PTOPX(p);
    int k = 1;
    const auto d = [&](int i) { return dist(p, i); };
    const auto v = [&](int i) { return val(p, i); };
    for (int j = 1; j <= n + 1; ++j)
        out(j) = table_value(PILENODE.SNODE(p, j) - head, npts, d, v, k);
}

// By the vertical depth of the node, from the profile resolved for pile p; nothing above the
// ground line.
void profile_movement(int p,
                      const FArray2<double, kMaxPileEntries, kMaxSoilMovePts>& mov,
                      NodeArray& out) {
    const int n = segments_of(p);
    const int npts = SOILMOV.NSMOV;
    PC_ASSERT(0 <= npts && npts <= kMaxSoilMovePts);
    const double ground = PILES.PTOPX(p) + PILES.PGRND(p);
    int k = 1;
    const auto d = [&](int i) { return SMPP.SMPPD(p, i); };
    const auto v = [&](int i) { return mov(p, i); };
    for (int j = 1; j <= n + 1; ++j) {
        const double z = PILENODE.ZNODE(p, j);
        out(j) = z < ground ? 0.0 : table_value(z, npts, d, v, k);
    }
}

void zero_nodes(int p, NodeArray& a) {
    const int n = segments_of(p);
    for (int j = 1; j <= n + 1; ++j)
        a(j) = 0.0;
}

} // namespace

void plan_secant(int p, int dir, double P, SecantLaws& laws) {
    const int ip = PILES.IPPROP(p);
    const int n = segments_of(p);
    laws.P = P;
    for (int s = 4; s <= n + 4; ++s) {
        const double x = PILENODE.SNODE(p, s - 3);
        SecantLaw& law = laws.at[s - 1];
        law = SecantLaw{};
        const int set = dir == 0 ? IEIZIND(p, ip, x) : IEIYIND(p, ip, x);
        if (set == 0) {
            if (IMNCAP(p, ip, x) == 0) continue;
            law.kind = SecantLaw::Capacity;
            law.kn = dir == 0 ? SECCURZ(p, ip, x) : SECCURY(p, ip, x);
            law.mn = dir == 0 ? SECMNZ(p, ip, x) : SECMNY(p, ip, x);
            continue;
        }
        PC_ASSERT(1 <= set && set <= kMaxMcSets);
        law.set = set;
        if (MPHI.KMCSYM(set) == 1) {
            law.kind = SecantLaw::KeyPoints;
            continue;
        }
        law.kind = SecantLaw::Curves;
        bracket_curves(set, P, law);
    }
}

void secant_rigidity(
    int p, const SecantLaws& laws, SlotArray& EI, const SlotArray& y, SlotFlags& flag) {
    const int ip = PILES.IPPROP(p);
    const int n = segments_of(p);
    const double h = PPROPS.HSEG(ip);
    const double h2 = h * h;
    const bool signed_curvature = CONTRL.INSYM == 1;
    for (int s = 4; s <= n + 4; ++s) {
        double k = (y(s + 1) - 2.0 * y(s) + y(s - 1)) / h2;
        if (!signed_curvature) k = std::fabs(k);
        if (std::fabs(k) < kZeroCurvature) k = 0.0;
        const SecantLaw& law = laws.at[s - 1];
        switch (law.kind) {
        case SecantLaw::Elastic:
            flag(s) = 0;
            break;
        case SecantLaw::Capacity:
            capacity_secant(k, law.kn, law.mn, EI(s), flag(s));
            break;
        case SecantLaw::KeyPoints:
            MPHIUSR(law.set, k, EI(s), flag(s));
            break;
        case SecantLaw::Curves:
            EI(s) = set_secant(law, k, laws.P, EI(s));
            break;
        }
    }
}

void SECEI(int p, int dir, double P, SlotArray& EI, const SlotArray& y, SlotFlags& flag) {
    SecantLaws laws;
    plan_secant(p, dir, P, laws);
    secant_rigidity(p, laws, EI, y, flag);
}

void MPHIUSR(int s, double k, double& ei, int& flag) {
    const auto& m = MPHI;
    const int nc = m.NMCCRV(s);
    PC_ASSERT(1 <= nc && nc <= kMaxMcCurves);
    int d = 1;
    int e = 1;
    if (nc >= 2 && m.MCAXL(s, 1) < 0.0) {
        if (m.MCAXL(s, nc) <= 0.0) {
            d = e = nc;
        } else {
            for (int c = 1; c < nc; ++c)
                if (m.MCAXL(s, c) <= 0.0 && 0.0 < m.MCAXL(s, c + 1)) {
                    d = c;
                    e = c + 1;
                }
        }
    }
    // Key point q at zero axial load, linear in axial load between curves d and e. A signed
    // section whose curves do not bracket zero load takes the nearest curve as it stands, as the
    // symmetric rule does.
    const auto key = [&](int q, double& kp, double& mp) {
        kp = m.MCCURK(s, d, q);
        mp = m.MCMOMK(s, d, q);
        if (d == e) return;
        const double pd = m.MCAXL(s, d);
        const double t = (0.0 - pd) / (m.MCAXL(s, e) - pd);
        kp = kp + t * (m.MCCURK(s, e, q) - kp);
        mp = mp + t * (m.MCMOMK(s, e, q) - mp);
    };
    double kp = 0.0;
    double mp = 0.0;
    if (CONTRL.INSYM == 0) {
        key(2, kp, mp);
        const bool yielded = !(k < kp);
        ei = yielded ? mp / k : mp / kp;
        flag = yielded ? 1 : 0;
        return;
    }
    const bool positive = k >= 0.0;
    key(positive ? 4 : 2, kp, mp);
    const bool yielded = positive ? k >= kp : k <= kp;
    ei = yielded ? mp / k : mp / kp;
    flag = yielded ? 1 : 0;
}

void DLOAD1(int p, NodeArray& w) { nodal_table(p, DLNOD.NDLNOD(p), DLNOD.DLNDEP, DLNOD.DLNODY, w); }
void DLOAD2(int p, NodeArray& w) { nodal_table(p, DLNOD.NDLNOD(p), DLNOD.DLNDEP, DLNOD.DLNODZ, w); }
void SMOVE1(int p, NodeArray& ys) {
    nodal_table(p, DLNOD.NSMNOD(p), DLNOD.SMNDEP, DLNOD.SMNODY, ys);
}
void SMOVE2(int p, NodeArray& ys) {
    nodal_table(p, DLNOD.NSMNOD(p), DLNOD.SMNDEP, DLNOD.SMNODZ, ys);
}
void SMPROF1(int p, NodeArray& ys) { profile_movement(p, SMPP.SMPPY, ys); }
void SMPROF2(int p, NodeArray& ys) { profile_movement(p, SMPP.SMPPZ, ys); }
void ZERNOD1(int p, NodeArray& a) { zero_nodes(p, a); }
void ZERNOD2(int p, NodeArray& a) { zero_nodes(p, a); }
void ZERNOD3(int p, NodeArray& a) { zero_nodes(p, a); }

} // namespace pc
