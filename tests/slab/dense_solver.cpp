/*
 * Solves the slab's equations with full matrices, exploiting neither sparsity nor symmetry.
 * assemble_dense builds the system from the element arrays, restraints_of turns the restraint
 * records into per-dof arrays, and solve_dense takes both. The system is const there, so one
 * assembly can be solved under several sets of restraints. Node, element and dof numbers start at
 * 1 while the vectors start at 0, hence the recurring minus 1.
 */
#include "tests/slab/dense_solver.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pc::test {

DenseSystem assemble_dense(const RArr3& ELSTIF, const RArr2& ELRHS, const IArr2& NODEL) {
    const auto& C = SLABCTL;
    DenseSystem s;
    s.n = 6 * C.NPOIN;
    s.K.assign(static_cast<std::size_t>(s.n) * static_cast<std::size_t>(s.n), 0.0);
    s.F.assign(static_cast<std::size_t>(s.n), 0.0);
    for (int e = 1; e <= C.NELEM; ++e)
        for (int a = 1; a <= C.NNODE; ++a)
            for (int i = 1; i <= 6; ++i) {
                // Six consecutive rows belong to each local node: a = 2, i = 3 gives element row
                // 9, and if that node is global node 5, global row 27.
                const int r = 6 * (a - 1) + i;
                const int gr = global_dof(NODEL(a, e), i);
                s.F[static_cast<std::size_t>(gr - 1)] += ELRHS(r, e);
                for (int b = 1; b <= C.NNODE; ++b)
                    for (int j = 1; j <= 6; ++j)
                        s.k(gr, global_dof(NODEL(b, e), j)) += ELSTIF(r, 6 * (b - 1) + j, e);
            }
    return s;
}

bool solve_dense(const DenseSystem& sys,
                 const std::vector<char>& fixed,
                 const std::vector<double>& value,
                 std::vector<double>& u,
                 std::vector<double>& reaction) {
    const int n = sys.n;
    std::vector<int> freed;
    // Ascending 1-based global numbers; the position in this list is the reduced row. With n = 6
    // and dofs 1 to 3 fixed it holds 4, 5, 6, so reduced row 0 is global dof 4.
    for (int i = 1; i <= n; ++i)
        if (!fixed[static_cast<std::size_t>(i - 1)]) freed.push_back(i);
    const int m = static_cast<int>(freed.size());
    // Reduced system A x = b over the free dofs, the prescribed values moved to the right.
    std::vector<double> a(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
    std::vector<double> b(static_cast<std::size_t>(m));
    auto A = [&](int i, int j) -> double& {
        return a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * m];
    };
    // Largest entry of the reduced matrix, which makes the pivot test below independent of the
    // units of stiffness.
    double scale = 0.0;
    for (int i = 0; i < m; ++i) {
        const int gi = freed[static_cast<std::size_t>(i)];
        double rhs = sys.F[static_cast<std::size_t>(gi - 1)];
        for (int j = 1; j <= n; ++j)
            if (fixed[static_cast<std::size_t>(j - 1)])
                rhs -= sys.k(gi, j) * value[static_cast<std::size_t>(j - 1)];
        b[static_cast<std::size_t>(i)] = rhs;
        for (int j = 0; j < m; ++j) {
            A(i, j) = sys.k(gi, freed[static_cast<std::size_t>(j)]);
            scale = std::max(scale, std::fabs(A(i, j)));
        }
    }
    // Elimination with partial pivoting.
    for (int c = 0; c < m; ++c) {
        int p = c;
        for (int r = c + 1; r < m; ++r)
            if (std::fabs(A(r, c)) > std::fabs(A(p, c))) p = r;
        // Written as a negated comparison so that a NaN pivot also fails, as does an all-zero
        // matrix, where scale is 0.
        if (!(std::fabs(A(p, c)) > 1e-13 * scale)) return false;
        if (p != c) {
            // Columns left of c are already eliminated and not read again, so the swap starts at
            // c.
            for (int j = c; j < m; ++j)
                std::swap(A(p, j), A(c, j));
            std::swap(b[static_cast<std::size_t>(p)], b[static_cast<std::size_t>(c)]);
        }
        for (int r = c + 1; r < m; ++r) {
            // Taken before the row update, whose first step overwrites A(r, c).
            const double f = A(r, c) / A(c, c);
            if (f == 0.0) continue;
            for (int j = c; j < m; ++j)
                A(r, j) -= f * A(c, j);
            b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
        }
    }
    std::vector<double> x(static_cast<std::size_t>(m));
    // Runs upwards because each row needs the unknowns after it.
    for (int r = m - 1; r >= 0; --r) {
        double sum = b[static_cast<std::size_t>(r)];
        for (int j = r + 1; j < m; ++j)
            sum -= A(r, j) * x[static_cast<std::size_t>(j)];
        x[static_cast<std::size_t>(r)] = sum / A(r, r);
    }
    u.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 1; i <= n; ++i)
        if (fixed[static_cast<std::size_t>(i - 1)])
            u[static_cast<std::size_t>(i - 1)] = value[static_cast<std::size_t>(i - 1)];
    for (int i = 0; i < m; ++i)
        u[static_cast<std::size_t>(freed[static_cast<std::size_t>(i)] - 1)] =
            x[static_cast<std::size_t>(i)];
    reaction.assign(static_cast<std::size_t>(n), 0.0);
    // Uses the full matrix in sys, since elimination has overwritten the reduced copy.
    for (int i = 1; i <= n; ++i) {
        double sum = -sys.F[static_cast<std::size_t>(i - 1)];
        for (int j = 1; j <= n; ++j)
            sum += sys.k(i, j) * u[static_cast<std::size_t>(j - 1)];
        reaction[static_cast<std::size_t>(i - 1)] = sum;
    }
    return true;
}

void restraints_of(const IArr1& NODFIX,
                   const IArr2& KODFIX,
                   const RArr2& VALFIX,
                   int npoin,
                   std::vector<char>& fixed,
                   std::vector<double>& value) {
    // Every dof starts free; a code other than 1 leaves it so and its VALFIX entry is ignored. If
    // two records prescribe the same dof, the later value stands.
    fixed.assign(static_cast<std::size_t>(6 * npoin), 0);
    value.assign(static_cast<std::size_t>(6 * npoin), 0.0);
    for (int q = 1; q <= NODFIX.size(); ++q)
        for (int d = 1; d <= 6; ++d)
            if (KODFIX(d, q) == 1) {
                const auto i = static_cast<std::size_t>(global_dof(NODFIX(q), d) - 1);
                fixed[i] = 1;
                value[i] = VALFIX(d, q);
            }
}

} // namespace pc::test
