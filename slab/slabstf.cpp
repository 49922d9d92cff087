// Element stiffness of the flat shell, its internal forces, the four kinds of springs and the
// stress-matrix records of channel 3.
#include <cmath>
#include <cstring>
#include <span>

#include "common/channels.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

// Spring values below this magnitude are skipped.
constexpr double kNegligible = 1e-30;

// Total displacement of degree of freedom d of node n.
double total(const RArr2& ASDIS, const RArr2& TSDIS, int d, int n) {
    return ASDIS(d, n) + TSDIS(d, n);
}

// LOCNST entries are held negative while their record is taken; back to positive at the end of
// the call, whatever ended it.
void release_nodal_springs(IArr1& LOCNST) {
    for (int q = 1; q <= LOCNST.size(); ++q)
        if (LOCNST(q) < 0) LOCNST(q) = -LOCNST(q);
}

// The Gauss loop of the element's stiffness: membrane and plate matrices (upper triangles), the
// stress matrices of every point, and the polar moment P of the area about (xc, yc).
void integrate_element(int e, double h, double xc, double yc, double& P, int& status) {
    const auto& C = SLABCTL;
    const auto& G = SLABGP;
    auto& E = SLABEL;
    auto& M = SLABMT;
    const int nevabm = C.NEVABM;
    const int nevabp = C.NEVABP;
    P = 0.0;
    int kgaus = 0;
    for (int i = 1; i <= C.NGAUS; ++i)
        for (int j = 1; j <= C.NGAUS; ++j) {
            ++kgaus;
            SHAPEQ(G.GPOS(i), G.GPOS(j), C.NNODE);
            double detj = 0.0;
            JACOB2(e, detj, kgaus, status);
            if (status != 0) return;
            const double da = detj * G.GWGT(i) * G.GWGT(j);

            BMATP();
            DBP();
            for (int c2 = 1; c2 <= nevabp; ++c2)
                for (int c1 = 1; c1 <= c2; ++c1) {
                    double sum = 0.0;
                    for (int r = 1; r <= 5; ++r)
                        sum += M.BPLAT(r, c1) * M.SPLAT(r, c2);
                    E.EPLAT(c1, c2) += da * sum;
                }
            for (int c = 1; c <= nevabp; ++c)
                for (int r = 1; r <= 5; ++r)
                    M.SPLATG(r, c, kgaus) = M.SPLAT(r, c);

            // The membrane carries the thickness; a thickness of 0 counts as 1 here.
            const double dam = h != 0.0 ? h * da : da;
            BMATM();
            DBM();
            for (int c2 = 1; c2 <= nevabm; ++c2)
                for (int c1 = 1; c1 <= c2; ++c1) {
                    double sum = 0.0;
                    for (int r = 1; r <= 3; ++r)
                        sum += M.BMEMB(r, c1) * M.SMEMB(r, c2);
                    E.EMEMB(c1, c2) += dam * sum;
                }
            for (int c = 1; c <= nevabm; ++c)
                for (int r = 1; r <= 3; ++r)
                    M.SMEMBG(r, c, kgaus) = M.SMEMB(r, c);

            const double dx = E.XYGAU(1, kgaus) - xc;
            const double dy = E.XYGAU(2, kgaus) - yc;
            P += da * (dx * dx + dy * dy);
        }
    for (int c2 = 1; c2 <= nevabp; ++c2)
        for (int c1 = 1; c1 < c2; ++c1)
            E.EPLAT(c2, c1) = E.EPLAT(c1, c2);
    for (int c2 = 1; c2 <= nevabm; ++c2)
        for (int c1 = 1; c1 < c2; ++c1)
            E.EMEMB(c2, c1) = E.EMEMB(c1, c2);
}

// Element matrix from the membrane and plate blocks; the in-plane rotation of node a is tied to
// the ground by its shape function at the last Gauss point times R.
void form_element_matrix(double R) {
    const int nnode = SLABCTL.NNODE;
    auto& E = SLABEL;
    for (int b = 1; b <= nnode; ++b)
        for (int a = 1; a <= nnode; ++a) {
            for (int j = 1; j <= 2; ++j)
                for (int i = 1; i <= 2; ++i)
                    E.ESTIF(6 * (a - 1) + i, 6 * (b - 1) + j) =
                        E.EMEMB(2 * (a - 1) + i, 2 * (b - 1) + j);
            for (int j = 1; j <= 3; ++j)
                for (int i = 1; i <= 3; ++i)
                    E.ESTIF(6 * (a - 1) + 2 + i, 6 * (b - 1) + 2 + j) =
                        E.EPLAT(3 * (a - 1) + i, 3 * (b - 1) + j);
        }
    for (int a = 1; a <= nnode; ++a)
        E.ESTIF(6 * a, 6 * a) = E.SHPFN(a) * R;
}

// Adds w to the diagonal of degree of freedom r of the element and its force at the element's
// displacement to the right-hand side.
void add_diagonal_spring(RArr2& ELRHS, int e, int r, double w) {
    auto& E = SLABEL;
    E.ESTIF(r, r) += w;
    ELRHS(r, e) -= w * E.ELDIS(r);
}

void distributed_springs(
    int e, const RArr2& VALDST, const IArr1& LOCDST, RArr2& ELRHS, int& status) {
    const auto& C = SLABCTL;
    const auto& G = SLABGP;
    const auto& E = SLABEL;
    for (int q = 1; q <= C.NDSTI; ++q) {
        if (LOCDST(q) != e) continue;
        int kgaus = 0;
        for (int i = 1; i <= C.NGAUS; ++i)
            for (int j = 1; j <= C.NGAUS; ++j) {
                ++kgaus;
                SHAPEQ(G.GPOS(i), G.GPOS(j), C.NNODE);
                double detj = 0.0;
                JACOB2(e, detj, kgaus, status);
                if (status != 0) return;
                const double da = detj * G.GWGT(i) * G.GWGT(j);
                for (int k = 1; k <= C.NNODE; ++k)
                    for (int d = 1; d <= 6; ++d) {
                        const double v = VALDST(d, q);
                        if (std::fabs(v) < kNegligible) continue;
                        add_diagonal_spring(ELRHS, e, 6 * (k - 1) + d, E.SHPFN(k) * da * v);
                    }
            }
    }
}

void concentrated_springs(
    int e, const RArr2& VALCST, const RArr2& XYCST, const IArr1& LOCCST, RArr2& ELRHS) {
    const auto& C = SLABCTL;
    const auto& E = SLABEL;
    for (int q = 1; q <= C.NCSTI; ++q) {
        if (LOCCST(q) != e) continue;
        SHAPEQ(XYCST(1, q), XYCST(2, q), C.NNODE);
        for (int k = 1; k <= C.NNODE; ++k)
            for (int d = 1; d <= 6; ++d) {
                const double v = VALCST(d, q);
                if (std::fabs(v) < kNegligible) continue;
                add_diagonal_spring(ELRHS, e, 6 * (k - 1) + d, E.SHPFN(k) * v);
            }
    }
}

void edge_springs(int e, const RArr2& VALEST, const IArr2& LOCEST, RArr2& ELRHS) {
    const auto& C = SLABCTL;
    const bool quadratic = C.NNODE > 4;
    for (int q = 1; q <= C.NESTI; ++q) {
        if (LOCEST(1, q) != e) continue;
        const int m = LOCEST(2, q);
        const int d = LOCEST(3, q);
        if (m < 1 || m > 4 || d < 1 || d > 6) continue; // no such side or degree of freedom
        const double q1 = VALEST(1, q);
        const double q2 = VALEST(2, q);
        const double q3 = VALEST(3, q);
        for (int g = 1; g <= C.NGAUS; ++g) {
            const SideGaussPoint sp = side_gauss_point(m, g);
            const double c = (q1 * sp.ws + q2 * sp.we + q3 * sp.wm) * sp.weight * sp.length;
            add_diagonal_spring(ELRHS, e, 6 * (sp.ns - 1) + d, sp.ws * c);
            add_diagonal_spring(ELRHS, e, 6 * (sp.ne - 1) + d, sp.we * c);
            if (quadratic) add_diagonal_spring(ELRHS, e, 6 * (sp.nm - 1) + d, sp.wm * c);
        }
    }
}

// The record of the element: SPLATG, SMEMBG and XYGAU whole, 1719 reals.
void write_stress_record() {
    auto& E = SLABEL;
    const auto& M = SLABMT;
    double* rec = E.REC3.data();
    constexpr std::size_t kPlate = std::size_t{5} * 27 * 9;
    constexpr std::size_t kMemb = std::size_t{3} * 18 * 9;
    constexpr std::size_t kGauss = std::size_t{2} * 9;
    static_assert(kPlate + kMemb + kGauss == kSlabStressRecord);
    std::memcpy(rec, M.SPLATG.data(), kPlate * sizeof(double));
    std::memcpy(rec + kPlate, M.SMEMBG.data(), kMemb * sizeof(double));
    std::memcpy(rec + kPlate + kMemb, E.XYGAU.data(), kGauss * sizeof(double));
    write_binary(kChSlabStress,
                 std::span<const double>(rec, static_cast<std::size_t>(kSlabStressRecord)));
}

} // namespace

void SLABSTF(const RArr2& XYNOD,
             const RArr2& PRMAT,
             const RArr2& ASDIS,
             const RArr2& TSDIS,
             RArr2& ELRHS,
             const RArr2& VALNST,
             const RArr2& VALDST,
             const RArr2& VALCST,
             const RArr2& XYCTS,
             RArr3& ELSTIF,
             const RArr2& VALEST,
             const RArr2& XYCST,
             IArr1& LOCNST,
             const IArr1& LOCDST,
             const IArr1& LOCCST,
             const IArr1& LOCCTS,
             const IArr2& LOCEST,
             const IArr2& NODEL,
             const IArr1& MATEL,
             int& status) {
    const auto& C = SLABCTL;
    auto& E = SLABEL;
    const int nnode = C.NNODE;
    const int nevab = C.NEVAB;
    for (int e = 1; e <= C.NELEM; ++e) {
        // A pass over a large mesh takes a stop request between its elements.
        if (const int interrupted = slab_interrupted(); interrupted != 0) {
            status = interrupted;
            release_nodal_springs(LOCNST);
            return;
        }
        const int mat = MATEL(e);
        const double young = PRMAT(1, mat);
        const double poisson = PRMAT(2, mat);
        const double h = PRMAT(3, mat);
        for (int k = 1; k <= nnode; ++k) {
            const int n = NODEL(k, e);
            E.XYELM(1, k) = XYNOD(1, n);
            E.XYELM(2, k) = XYNOD(2, n);
            for (int d = 1; d <= 6; ++d)
                E.ELDIS(6 * (k - 1) + d) = total(ASDIS, TSDIS, d, n);
        }
        SHAPEQ(0.0, 0.0, nnode);
        double xc = 0.0;
        double yc = 0.0;
        for (int k = 1; k <= nnode; ++k) {
            xc += E.SHPFN(k) * E.XYELM(1, k);
            yc += E.SHPFN(k) * E.XYELM(2, k);
        }

        for (int c = 1; c <= nevab; ++c)
            for (int r = 1; r <= nevab; ++r)
                E.ESTIF(r, c) = 0.0;
        for (int c = 1; c <= C.NEVABM; ++c)
            for (int r = 1; r <= C.NEVABM; ++r)
                E.EMEMB(r, c) = 0.0;
        for (int c = 1; c <= C.NEVABP; ++c)
            for (int r = 1; r <= C.NEVABP; ++r)
                E.EPLAT(r, c) = 0.0;
        DMATP(mat, PRMAT);
        DMATM(mat, PRMAT);

        double P = 0.0;
        integrate_element(e, h, xc, yc, P, status);
        if (status != 0) {
            release_nodal_springs(LOCNST);
            return;
        }
        const double shear_modulus = young * 0.5 / (poisson + 1.0);
        form_element_matrix(shear_modulus * P / h);

        // Internal forces at the total displacement.
        for (int r = 1; r <= nevab; ++r) {
            double sum = 0.0;
            for (int c = 1; c <= nevab; ++c)
                sum += E.ESTIF(r, c) * E.ELDIS(c);
            ELRHS(r, e) -= sum;
        }

        // Nodal springs: each record once per call, in the first element holding its node.
        for (int k = 1; k <= nnode; ++k) {
            const int n = NODEL(k, e);
            for (int q = 1; q <= C.NNSTI; ++q) {
                if (LOCNST(q) != n) continue;
                for (int d = 1; d <= 6; ++d)
                    add_diagonal_spring(ELRHS, e, 6 * (k - 1) + d, VALNST(d, q));
                LOCNST(q) = -n;
            }
        }
        distributed_springs(e, VALDST, LOCDST, ELRHS, status);
        if (status != 0) {
            release_nodal_springs(LOCNST);
            return;
        }
        concentrated_springs(e, VALCST, XYCST, LOCCST, ELRHS);
        edge_springs(e, VALEST, LOCEST, ELRHS);
        if (C.KCOUPL > 0 && C.NCTSTI > 0) {
            couple_pile_heads(e, ASDIS, TSDIS, ELRHS, XYCTS, LOCCTS, NODEL, status);
            if (status != 0) {
                release_nodal_springs(LOCNST);
                return;
            }
        }

        for (int c = 1; c <= nevab; ++c)
            for (int r = 1; r <= nevab; ++r)
                ELSTIF(r, c, e) = E.ESTIF(r, c);
        write_stress_record();
    }
    release_nodal_springs(LOCNST);
}

} // namespace pc
