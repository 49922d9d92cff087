// Distributed loads and soil movements at the pile nodes, and the soil-movement profile by case
// and by pile. Depths along a pile are measured from its head; node n of a pile of property q
// lies at (n - 1) x PLENG(q) / NSEGP(q). Lateral values are in the pile's first (Y) and second
// (Z, space model only) lateral axis.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/blocks.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "loads/loads.hpp"

namespace pc {
namespace {

constexpr double kPi = std::numbers::pi;
// A node this close to the first or the last depth of a set takes that point's value; the
// tolerance is held in single precision.
const double kSetDepthTol = static_cast<double>(1e-8f);

bool space_model() { return CONTRL.IANTYP == 3; }

// Last pile of the per-pile tables that a case may reach (the cap pseudo-pile never).
int pile_limit() { return std::clamp(PILES.NPILE, 0, kMaxPileEntries - 1); }

// A table of sets of value against depth.
struct SetTable {
    int nset;
    const FArray1<int, kMaxSets>& npt;
    const FArray2<double, kMaxSets, kMaxSetPoints>& dep;
    const FArray2<double, kMaxSets, kMaxSetPoints>& val;
};

SetTable load_sets() { return {DLSETS.NDLSET, DLSETS.NDLSPT, DLSETS.DLSDEP, DLSETS.DLSVAL}; }
SetTable movement_sets() { return {SMSETS.NSMSET, SMSETS.NSMSPT, SMSETS.SMSDEP, SMSETS.SMSVAL}; }

// Value of set s at depth x: 0 for no set (s < 1, or beyond the sets read), for a set of fewer
// than two points and outside the set's depths; linear between its points.
double set_value(const SetTable& t, int s, double x) {
    if (s < 1 || s > t.nset || s > kMaxSets) return 0.0;
    const int last = std::min(t.npt(s), kMaxSetPoints);
    if (last < 2) return 0.0;
    const double d1 = t.dep(s, 1);
    const double dk = t.dep(s, last);
    if (std::abs(x - d1) < kSetDepthTol) return t.val(s, 1);
    if (std::abs(x - dk) < kSetDepthTol) return t.val(s, last);
    if (x < d1 || x > dk) return 0.0;
    for (int k = 2; k <= last; ++k) {
        const double d = t.dep(s, k);
        if (d > x) {
            const double d0 = t.dep(s, k - 1);
            const double v0 = t.val(s, k - 1);
            return v0 + (x - d0) * (t.val(s, k) - v0) / (d - d0);
        }
    }
    return 0.0;
}

// The piles of an entry's range: END_PILE 0 stands for INI_PILE; from the lower to the higher
// end by INC_PILE, where 0 takes just the two ends. Never beyond the piles of the table.
template <class F> void for_each_pile(int ini, int end_pile, int inc, F&& f) {
    const int end = end_pile == 0 ? ini : end_pile;
    const long long lo = std::min(ini, end);
    const long long hi = std::max(ini, end);
    long long step = inc;
    if (step == 0) step = hi == lo ? 1 : hi - lo;
    const int limit = pile_limit();
    for (long long p = lo; p <= hi && p >= 1; p += step) {
        PC_ASSERT(p <= limit);
        if (p > limit) break;
        f(static_cast<int>(p));
    }
}

// The entries of one kind (distributed load or soil movement) and the nodal tables they fill.
struct EntryKind {
    const FArray1<int, kMaxCases>& count;
    const FArray3<int, kMaxCases, kMaxCaseItems, 7>& ent;
    const FArray3<double, kMaxCases, kMaxCaseItems, 2>& fac;
    SetTable sets;
    int local_axis; // the AXIS value of the pile's own axes
    bool axial;     // the axial part of global loads goes to the pile heads
    FArray2<double, kMaxPileEntries, kMaxNodes>& dep;
    FArray2<double, kMaxPileEntries, kMaxNodes>& y;
    FArray2<double, kMaxPileEntries, kMaxNodes>& z;
    FArray1<int, kMaxPileEntries>& nodes;
};

EntryKind load_kind() {
    auto& L = LCASES;
    auto& D = DLNOD;
    return {L.NDLENT, L.DLENT,  L.DLEFAC, load_sets(), 0,
            true,     D.DLNDEP, D.DLNODY, D.DLNODZ,    D.NDLNOD};
}

EntryKind movement_kind() {
    auto& L = LCASES;
    auto& D = DLNOD;
    return {L.NSMENT, L.SMENT,  L.SMEFAC, movement_sets(), 1,
            false,    D.SMNDEP, D.SMNODY, D.SMNODZ,        D.NSMNOD};
}

// The lateral components in the pile's axes of a horizontal global value (vy along Y, vz along
// Z) at a space-model pile with angles a = PALPHA, b = PBETA, t = PTHETA.
void resolve_space(double a, double b, double t, double vy, double vz, double& ly, double& lz) {
    const double p = std::sin(b) * (std::cos(a) * vy + std::sin(a) * vz);
    const double q = std::cos(a) * vz - std::sin(a) * vy;
    ly = std::cos(t) * p + std::sin(t) * q;
    lz = -std::sin(t) * p + std::cos(t) * q;
}

// Adds the entries of case c, times f, into the nodal tables of their piles.
void add_entries(const EntryKind& k, int c, double f) {
    CONSTS.PI = kPi;
    const bool space = space_model();
    const auto& P = PILES;
    auto& D = DLNOD;
    const bool heads = k.axial && LCASES.IDLAXH(c) == 1;
    for (int e = 1; e <= k.count(c); ++e) {
        const bool local = k.ent(c, e, 2) == k.local_axis;
        const int set_y = k.ent(c, e, 6);
        const int set_z = k.ent(c, e, 7);
        const double fy = k.fac(c, e, 1);
        const double fz = k.fac(c, e, 2);
        for_each_pile(k.ent(c, e, 3), k.ent(c, e, 4), k.ent(c, e, 5), [&](int p) {
            const int q = P.IPPROP(p);
            PC_ASSERT(1 <= q && q <= kMaxPropRows);
            if (q < 1 || q > kMaxPropRows) return;
            const int nseg = PPROPS.NSEGP(q);
            PC_ASSERT(1 <= nseg && nseg < kMaxNodes);
            if (nseg < 1 || nseg >= kMaxNodes) return;
            const double h = PPROPS.PLENG(q) / nseg;
            const int n_nodes = nseg + 1;
            k.nodes(p) = n_nodes;
            const double a = P.PALPHA(p);
            const double b = P.PBETA(p);
            const double t = P.PTHETA(p);
            const double batt = P.PBATT(p);
            double prev_vy = 0.0;
            double prev_vz = 0.0;
            for (int n = 1; n <= n_nodes; ++n) {
                const double x = node_offset(PPROPS.PLENG(q), nseg, n);
                k.dep(p, n) = x;
                const double vy = set_value(k.sets, set_y, x) * fy * f;
                const double vz = space ? set_value(k.sets, set_z, x) * fz * f : 0.0;
                if (local) {
                    k.y(p, n) += vy;
                    if (space) k.z(p, n) += vz;
                } else if (!space) {
                    k.y(p, n) += vy * std::cos(batt);
                    if (heads && n > 1) {
                        D.KDLAX = 1;
                        D.PHAXL(p) += (prev_vy + vy) * h / 2.0 * std::sin(batt);
                    }
                } else {
                    double ly = 0.0;
                    double lz = 0.0;
                    resolve_space(a, b, t, vy, vz, ly, lz);
                    k.y(p, n) += ly;
                    k.z(p, n) += lz;
                    if (heads && n > 1) {
                        D.KDLAX = 1;
                        D.PHAXL(p) +=
                            std::cos(b) *
                            (std::cos(a) * (prev_vy + vy) + std::sin(a) * (prev_vz + vz)) * h / 2.0;
                    }
                }
                prev_vy = vy;
                prev_vz = vz;
            }
        });
    }
}

void clear_rows(FArray2<double, kMaxPileEntries, kMaxNodes>& a,
                FArray2<double, kMaxPileEntries, kMaxNodes>& b,
                FArray1<int, kMaxPileEntries>& nodes) {
    const int np = pile_limit();
    for (int p = 1; p <= np; ++p)
        nodes(p) = 0;
    for (int n = 1; n <= kMaxNodes; ++n) {
        for (int p = 1; p <= np; ++p) {
            a(p, n) = 0.0;
            b(p, n) = 0.0;
        }
    }
}

// One entry against the pile table and its sets; false after the warning and status 39. lines:
// the file line of each value of the entry's record (EntryLineBlk).
bool check_entry(const EntryKind& k,
                 const char* what,
                 const char* set_name,
                 int c,
                 int e,
                 const FArray3<int, kMaxCases, kMaxCaseItems, kEntryValues>& lines,
                 int& status) {
    const std::string entry = "LOAD CASE " + fmt_i(c, 0) + ", " + what + " " + fmt_i(e, 0) + ", ";
    // The warning names the line of value v of the record and, when earlier, where it began.
    const auto fail = [&](int v, const std::string& item, const std::string& problem) {
        input_warning(run_file_name(kChInput), lines(c, e, v), "3, LOAD CASES", entry + item,
                      problem, lines(c, e, 1));
        status = kStatusInputInconsistent;
        return false;
    };
    const int ini = k.ent(c, e, 3);
    const int end_pile = k.ent(c, e, 4);
    const int inc = k.ent(c, e, 5);
    if (inc < 0) return fail(5, "INC_PILE = " + fmt_i(inc, 0), "THE PILE STEP CANNOT BE NEGATIVE");
    const int end = end_pile == 0 ? ini : end_pile;
    const int lo = std::min(ini, end);
    const int hi = std::max(ini, end);
    const int np = PILES.NPILE;
    // The pile outside the table: INI_PILE's when it is, else END_PILE's.
    if (lo < 1 || hi > np)
        return fail(ini < 1 || ini > np ? 3 : 4,
                    "INI_PILE = " + fmt_i(ini, 0) + ", END_PILE = " + fmt_i(end_pile, 0),
                    "THE PILES " + fmt_i(lo, 0) + " TO " + fmt_i(hi, 0) +
                        " ARE NOT ALL IN THE PILE TABLE, WHICH HOLDS PILES 1 TO " + fmt_i(np, 0));
    const auto check_set = [&](int v, const char* name, int s) {
        if (s <= k.sets.nset) return true;
        return fail(v, std::string(name) + " = " + fmt_i(s, 0),
                    std::string("NO SUCH SET OF ") + set_name + ": THE FILE HAS " +
                        fmt_i(k.sets.nset, 0));
    };
    if (!check_set(6, "SET_Y", k.ent(c, e, 6))) return false;
    // The plane model never reads SET_Z, the record's value 8.
    return !space_model() || check_set(8, "SET_Z", k.ent(c, e, 7));
}

} // namespace

void CLRDL() {
    clear_rows(DLNOD.DLNODY, DLNOD.DLNODZ, DLNOD.NDLNOD);
    const int np = pile_limit();
    for (int p = 1; p <= np; ++p)
        DLNOD.PHAXL(p) = 0.0;
}

void CLRSM() { clear_rows(DLNOD.SMNODY, DLNOD.SMNODZ, DLNOD.NSMNOD); }

void DLNODE(int c, double f) { add_entries(load_kind(), c, f); }

void SMNODE(int c, double f) { add_entries(movement_kind(), c, f); }

void DLCASE(int c) {
    CLRDL();
    DLNOD.KDLAX = 0;
    DLNODE(c, LCASES.LCSCAL(c));
}

void DLCOMB(int b) {
    CLRDL();
    DLNOD.KDLAX = 0;
    for (int m = 1; m <= LCOMBS.NCBCAS(b); ++m) {
        const int c = LCOMBS.ICBCAS(b, m);
        DLNODE(c, LCASES.LCSCAL(c) * LCOMBS.CBFAC(b, m));
    }
}

void SMCASE(int c) {
    CLRSM();
    SMNODE(c, LCASES.LCSCAL(c));
}

void SMCOMB(int b) {
    CLRSM();
    for (int m = 1; m <= LCOMBS.NCBCAS(b); ++m) {
        const int c = LCOMBS.ICBCAS(b, m);
        SMNODE(c, LCASES.LCSCAL(c) * LCOMBS.CBFAC(b, m));
    }
}

void SMSCAL(int c) {
    const double scale = c < 1 ? 1.0 : LCASES.LCSCAL(c);
    auto& S = SOILMOV;
    const int n = std::min(S.NSMOV, kMaxSoilMovePts);
    for (int k = 1; k <= n; ++k) {
        S.SMOVY0(k) = scale * S.SMOVYIN(k);
        S.SMOVZ0(k) = scale * S.SMOVZIN(k);
    }
}

// The profile is horizontal and global: only its component across the pile counts. PI is not
// stored here, as the other routines of the family do: this one runs on worker threads.
void SMPILE(int p) {
    const auto& S = SOILMOV;
    if (S.NSMOV <= 0) return;
    auto& R = SMPP;
    const auto& P = PILES;
    const int n = std::min(S.NSMOV, kMaxSoilMovePts);
    const bool space = space_model();
    for (int k = 1; k <= n; ++k) {
        R.SMPPD(p, k) = 0.0;
        R.SMPPY(p, k) = 0.0;
        R.SMPPZ(p, k) = 0.0;
        R.SMPPD(p, k) = S.SMDEP(k);
        if (space) {
            resolve_space(P.PALPHA(p), P.PBETA(p), P.PTHETA(p), S.SMOVY(k), S.SMOVZ(k),
                          R.SMPPY(p, k), R.SMPPZ(p, k));
        } else {
            R.SMPPY(p, k) = S.SMOVY(k) * std::cos(P.PBATT(p));
        }
    }
}

void check_load_entries(int& status) {
    if (status != 0) return;
    const EntryKind loads = load_kind();
    const EntryKind movements = movement_kind();
    for (int c = 1; c <= LCASES.NLCASE; ++c) {
        for (int e = 1; e <= LCASES.NDLENT(c); ++e)
            if (!check_entry(loads, "DISTRIBUTED-LOAD ENTRY", "DISTRIBUTED LOAD", c, e,
                             ENTLIN.DLELIN, status))
                return;
        for (int e = 1; e <= LCASES.NSMENT(c); ++e)
            if (!check_entry(movements, "SOIL-MOVEMENT ENTRY", "SOIL MOVEMENT", c, e, ENTLIN.SMELIN,
                             status))
                return;
    }
}

} // namespace pc
