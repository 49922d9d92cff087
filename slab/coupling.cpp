// The pile heads coupled to the slab: in every iteration each coupled point takes the slab
// displacement interpolated at it, the pile of the same number answers with its head forces and
// head tangent stiffness, and both come back into the element of the point, spread over its
// nodes by their shape functions at the point.
#include <cmath>
#include <string>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

// p(i) = kSign[i] d(kFrom[i]): the one signed permutation between slab and pile-head axes.
constexpr int kFrom[6] = {3, 2, 1, 6, 4, 5};
constexpr double kSign[6] = {-1.0, 1.0, 1.0, -1.0, -1.0, 1.0};

const Format kPointD("('DDD  ',7E13.5)");
const Format kPointP("('DD2  ',7E13.5)");
const Format kRowK1("('SS2  ',I5,7E13.5)");
const Format kRowK2("('SS   ',I5,7E13.5)");

constexpr double kTiny = 1e-30;

// A pile whose head response could not be evaluated or is no solution: the slab analysis ends,
// the warning naming the pile, its element and what is wrong.
void pile_failed(int k, int e, std::vector<std::string> lines) {
    lines.insert(lines.begin(), "THE SLAB ANALYSIS STOPS: COUPLED PILE " + fmt_i(k, 0) +
                                    " (IN SLAB ELEMENT " + fmt_i(e, 0) + ")");
    slab_warning(lines);
}

void pile_failed(int k, int e, const char* what, int code) {
    pile_failed(
        k, e,
        {std::string("ITS HEAD ") + what + " COULD NOT BE EVALUATED, STATUS " + fmt_i(code, 0)});
}

// The conditions that a pile's head evaluations raised (bits 1 << code of the condition word):
// a lateral analysis that did not close (1, also one that met a value that is not finite) or
// p-y curves that stop short of the tip (5) leave forces that are no solution of the pile, and
// fail the cap solution's step as they end the slab analysis, with status kStatusSlabFailed.
// An axial profile that did not converge (4) fails neither.
bool pile_conditions_failed(int k, int e, unsigned flags, int& status) {
    const bool lateral = (flags & (1U << 1)) != 0;
    const bool curves = (flags & (1U << 5)) != 0;
    if (!lateral && !curves) return false;
    const auto& C = SLABCTL;
    std::vector<std::string> lines;
    const std::string when =
        " AT SLAB STEP " + fmt_i(C.ISTEP, 0) + ", ITERATION " + fmt_i(C.ITER + 1, 0);
    if (lateral) {
        lines.push_back("ITS LATERAL ANALYSIS DID NOT CLOSE IN " + fmt_i(CURCAS.MAXITP, 0) +
                        " ITERATIONS" + when);
        if (CURCAS.MAXITP < 1)
            lines.push_back("THE ITERATIONS ALLOWED FOR A PILE ARE " + fmt_i(CURCAS.MAXITP, 0) +
                            ": NO PILE CAN CLOSE IN FEWER THAN 1");
        if (!(CURCAS.TOLPIL > 0.0))
            lines.push_back("THE TOLERANCE ON PILE DEFLECTIONS IS " + slab_real(CURCAS.TOLPIL) +
                            ": A TOLERANCE OF 0 OR BELOW CAN NEVER BE MET");
    } else {
        lines.push_back("ITS P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE" + when);
    }
    pile_failed(k, e, lines);
    status = kStatusSlabFailed;
    return true;
}

} // namespace

void slab_to_pile_head(const double d[6], FArray1<double, 6>& p) {
    for (int i = 0; i < 6; ++i)
        p(i + 1) = kSign[i] * d[kFrom[i] - 1];
}

void pile_head_to_slab(const FArray1<double, 6>& f, double fs[6]) {
    for (int i = 0; i < 6; ++i)
        fs[kFrom[i] - 1] = kSign[i] * f(i + 1);
}

void pile_stiffness_to_slab(const FArray2<double, 6, 6>& K, FArray2<double, 6, 6>& K2) {
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
            K2(kFrom[i], kFrom[j]) = kSign[i] * kSign[j] * K(i + 1, j + 1);
}

void couple_pile_heads(int e,
                       const RArr2& ASDIS,
                       const RArr2& TSDIS,
                       RArr2& ELRHS,
                       const RArr2& XYCTS,
                       const IArr1& LOCCTS,
                       const IArr2& NODEL,
                       int& status) {
    const auto& C = SLABCTL;
    auto& E = SLABEL;
    const auto& hooks = slab_hooks();
    const bool trace = channel_open(kChSlabTrace);
    const int nnode = C.NNODE;
    for (int k = 1; k <= C.NCTSTI; ++k) {
        if (LOCCTS(k) != e) continue;
        SHAPEQ(XYCTS(1, k), XYCTS(2, k), nnode);
        double w[kSlabMaxNodes];
        for (int a = 1; a <= nnode; ++a)
            w[a - 1] = E.SHPFN(a);
        double d[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        for (int a = 1; a <= nnode; ++a) {
            const int n = NODEL(a, e);
            for (int j = 1; j <= 6; ++j)
                d[j - 1] += w[a - 1] * (ASDIS(j, n) + TSDIS(j, n));
        }
        FArray1<double, 6> p{};
        slab_to_pile_head(d, p);
        if (trace) {
            write_fmt(kChSlabTrace, kPointD, {d[0], d[1], d[2], d[3], d[4], d[5]});
            write_fmt(kChSlabTrace, kPointP, {p(1), p(2), p(3), p(4), p(5), p(6)});
        }

        // K: the change of the pile's force on the cap per unit head displacement.
        // The conditions the pile raises are its own until it is seen whether they fail it.
        unsigned flags = 0;
        FArray2<double, 6, 6> K{};
        int own = 0;
        {
            const PileConditions conditions(flags);
            hooks.pile_stiffness(k, K, p, own);
        }
        if (own != 0) {
            pile_failed(k, e, "STIFFNESS", own);
            status = own;
            return;
        }
        FArray2<double, 6, 6> K2{};
        pile_stiffness_to_slab(K, K2);
        if (trace) {
            for (int i = 1; i <= 6; ++i) {
                // Row i of the stiffness with its rows turned to slab axes.
                double r[6];
                for (int j = 0; j < 6; ++j)
                    r[j] = 0.0;
                for (int m = 0; m < 6; ++m)
                    if (kFrom[m] == i)
                        for (int j = 1; j <= 6; ++j)
                            r[j - 1] = kSign[m] * K(m + 1, j);
                write_fmt(kChSlabTrace, kRowK1, {i, r[0], r[1], r[2], r[3], r[4], r[5]});
            }
            for (int i = 1; i <= 6; ++i)
                write_fmt(kChSlabTrace, kRowK2,
                          {i, K2(i, 1), K2(i, 2), K2(i, 3), K2(i, 4), K2(i, 5), K2(i, 6)});
        }
        // The pile's force on the cap falls as the head moves: its derivative, taken with the
        // opposite sign, stiffens the diagonal block of each node by the node's weight.
        for (int a = 1; a <= nnode; ++a) {
            const int o = 6 * (a - 1);
            for (int r = 1; r <= 6; ++r)
                for (int c = 1; c <= 6; ++c)
                    if (std::fabs(K2(c, r)) >= kTiny) E.ESTIF(o + r, o + c) += w[a - 1] * -K2(c, r);
        }

        FArray1<double, 6> f{};
        own = 0;
        {
            const PileConditions conditions(flags);
            hooks.pile_forces(k, f, p, own);
        }
        SOLFLG.ICOND = ConditionWord::prevailing(SOLFLG.ICOND, flags);
        if (own != 0) {
            pile_failed(k, e, "FORCES", own);
            status = own;
            return;
        }
        if (pile_conditions_failed(k, e, flags, status)) return;
        double fs[6];
        pile_head_to_slab(f, fs);
        for (int a = 1; a <= nnode; ++a)
            for (int j = 1; j <= 6; ++j)
                if (std::fabs(fs[j - 1]) >= kTiny)
                    ELRHS(6 * (a - 1) + j, e) += w[a - 1] * fs[j - 1];
    }
}

} // namespace pc
