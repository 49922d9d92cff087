// External loads of the slab into the element right-hand sides, and the vector routines of the
// load stepping.
#include <cmath>

#include "slab/slab.hpp"

namespace pc {
namespace {

// Load values below this magnitude are skipped (edge loads excepted).
constexpr double kNegligible = 1e-30;

// The element vector and local node that take a nodal load at node n: the first element, in
// element order, holding n, and its first local node n. False when no element holds n.
bool first_holder(const IArr2& NODEL, int n, int& e_out, int& k_out) {
    const auto& C = SLABCTL;
    for (int e = 1; e <= C.NELEM; ++e)
        for (int k = 1; k <= C.NNODE; ++k)
            if (NODEL(k, e) == n) {
                e_out = e;
                k_out = k;
                return true;
            }
    return false;
}

void element_coordinates(const RArr2& XYNOD, const IArr2& NODEL, int e) {
    auto& E = SLABEL;
    for (int k = 1; k <= SLABCTL.NNODE; ++k) {
        const int n = NODEL(k, e);
        E.XYELM(1, k) = XYNOD(1, n);
        E.XYELM(2, k) = XYNOD(2, n);
    }
}

} // namespace

void SLABLOD(const RArr2& XYNOD,
             RArr2& ELRHS,
             const RArr2& VALNLD,
             const RArr2& VALDLD,
             const RArr2& VALCLD,
             const RArr2& VALELD,
             const RArr2& XYCLD,
             const IArr1& LOCNLD,
             const IArr1& LOCDLD,
             const IArr1& LOCCLD,
             const IArr2& LOCELD,
             const IArr2& NODEL,
             int& status) {
    const auto& C = SLABCTL;
    const auto& G = SLABGP;
    const auto& E = SLABEL;
    const int nnode = C.NNODE;
    const double span = C.TEND - C.TINI;
    const double factor = span != 0.0 ? (C.TCUR - C.TINI) / span : 1.0;

    // Nodal loads go into one element vector; the assembly brings them to the node once. A node
    // that no element holds takes none.
    for (int q = 1; q <= C.NNLOD; ++q) {
        int e = 0;
        int k = 0;
        if (!first_holder(NODEL, LOCNLD(q), e, k)) continue;
        for (int d = 1; d <= 6; ++d) {
            const double v = factor * VALNLD(d, q);
            if (std::fabs(v) >= kNegligible) ELRHS(6 * (k - 1) + d, e) += v;
        }
    }

    // Distributed loads, per unit area.
    for (int q = 1; q <= C.NDLOD; ++q) {
        const int e = LOCDLD(q);
        if (e < 1 || e > C.NELEM) continue;
        element_coordinates(XYNOD, NODEL, e);
        int kgaus = 0;
        for (int i = 1; i <= C.NGAUS; ++i)
            for (int j = 1; j <= C.NGAUS; ++j) {
                ++kgaus;
                SHAPEQ(G.GPOS(i), G.GPOS(j), nnode);
                double detj = 0.0;
                JACOB2(e, detj, kgaus, status);
                if (status != 0) return;
                const double da = detj * G.GWGT(i) * G.GWGT(j);
                for (int k = 1; k <= nnode; ++k)
                    for (int d = 1; d <= 6; ++d) {
                        const double v = factor * VALDLD(d, q);
                        if (std::fabs(v) >= kNegligible)
                            ELRHS(6 * (k - 1) + d, e) += E.SHPFN(k) * da * v;
                    }
            }
    }

    // Concentrated loads at the local coordinates point location found; a load outside every
    // element (element 0) takes no element vector.
    for (int q = 1; q <= C.NCLOD; ++q) {
        const int e = LOCCLD(q);
        if (e < 1 || e > C.NELEM) continue;
        SHAPEQ(XYCLD(1, q), XYCLD(2, q), nnode);
        for (int k = 1; k <= nnode; ++k)
            for (int d = 1; d <= 6; ++d) {
                const double v = factor * VALCLD(d, q);
                if (std::fabs(v) >= kNegligible) ELRHS(6 * (k - 1) + d, e) += E.SHPFN(k) * v;
            }
    }

    // Edge loads: intensities per unit length along side m, at their full value in every step.
    const bool quadratic = nnode > 4;
    for (int q = 1; q <= C.NELOD; ++q) {
        const int e = LOCELD(1, q);
        const int m = LOCELD(2, q);
        const int d = LOCELD(3, q);
        if (e < 1 || e > C.NELEM || m < 1 || m > 4 || d < 1 || d > 6) continue;
        element_coordinates(XYNOD, NODEL, e);
        const double q1 = VALELD(1, q);
        const double q2 = VALELD(2, q);
        const double q3 = VALELD(3, q);
        for (int g = 1; g <= C.NGAUS; ++g) {
            const SideGaussPoint sp = side_gauss_point(m, g);
            const double c = (q1 * sp.ws + q2 * sp.we + q3 * sp.wm) * sp.weight * sp.length;
            ELRHS(6 * (sp.ns - 1) + d, e) += sp.ws * c;
            ELRHS(6 * (sp.ne - 1) + d, e) += sp.we * c;
            if (quadratic) ELRHS(6 * (sp.nm - 1) + d, e) += sp.wm * c;
        }
    }
}

void ASMVEC(const RArr2& EV, RArr2& V, const IArr2& NODEL) {
    const auto& C = SLABCTL;
    for (int e = 1; e <= C.NELEM; ++e)
        for (int k = 1; k <= C.NNODE; ++k) {
            const int n = NODEL(k, e);
            for (int d = 1; d <= C.NDOFN; ++d)
                V(d, n) += EV(6 * (k - 1) + d, e);
        }
}

void NORM6(const RArr2& V, double& TN, double& RN, int N) {
    PC_ASSERT(N <= V.size());
    const double* v = V.data();
    double t = 0.0;
    double r = 0.0;
    for (int m = 0; m < N / 6; ++m) {
        for (int d = 0; d < 3; ++d)
            t += v[6 * m + d] * v[6 * m + d];
        for (int d = 3; d < 6; ++d)
            r += v[6 * m + d] * v[6 * m + d];
    }
    TN = std::sqrt(t);
    RN = std::sqrt(r);
}

void VADD(RArr2& A, const RArr2& B, int N) {
    PC_ASSERT(N <= A.size() && N <= B.size());
    double* a = A.data();
    const double* b = B.data();
    for (int i = 0; i < N; ++i)
        a[i] += b[i];
}

void VCOPY(RArr2& A, const RArr2& B, int N) {
    PC_ASSERT(N <= A.size() && N <= B.size());
    double* a = A.data();
    const double* b = B.data();
    for (int i = 0; i < N; ++i)
        a[i] = b[i];
}

} // namespace pc
