// The pile heads coupled to the slab: in every iteration each coupled point takes the slab
// displacement interpolated at it, the pile of the same number answers with its head forces and
// head tangent stiffness, and both come back into the element of the point, spread over its
// nodes by their shape functions at the point.
#include <cmath>
#include <string>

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

// A pile whose head response could not be evaluated: the slab analysis ends with its code.
void pile_failed(int k, int e, const char* what, int code) {
    warning_block(
        {"THE SLAB ANALYSIS STOPS: COUPLED PILE " + fmt_i(k, 0) + " (IN SLAB ELEMENT " +
             fmt_i(e, 0) + ")",
         std::string("ITS HEAD ") + what + " COULD NOT BE EVALUATED, STATUS " + fmt_i(code, 0)},
        {kChSlabReport, kChStdErr});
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
        FArray2<double, 6, 6> K{};
        int own = 0;
        hooks.pile_stiffness(k, K, p, own);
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
        hooks.pile_forces(k, f, p, own);
        if (own != 0) {
            pile_failed(k, e, "FORCES", own);
            status = own;
            return;
        }
        double fs[6];
        pile_head_to_slab(f, fs);
        for (int a = 1; a <= nnode; ++a)
            for (int j = 1; j <= 6; ++j)
                if (std::fabs(fs[j - 1]) >= kTiny)
                    ELRHS(6 * (a - 1) + j, e) += w[a - 1] * fs[j - 1];
    }
}

} // namespace pc
