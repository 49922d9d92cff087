#pragma once
// A dense reference for the slab's equations: the element matrices and right-hand sides summed
// into one global system, NDOFN unknowns per node in node order, and solved by Gauss elimination
// with the restrained degrees of freedom held at their values. Small meshes only.

#include <vector>

#include "slab/slab.hpp"

namespace pc::test {

struct DenseSystem {
    int n = 0;
    std::vector<double> K; // n x n, column-major
    std::vector<double> F;
    double& k(int i, int j) { return K[static_cast<std::size_t>(i - 1 + (j - 1) * n)]; }
    double k(int i, int j) const { return K[static_cast<std::size_t>(i - 1 + (j - 1) * n)]; }
};

// Global number of degree of freedom d (1..6) of node n.
inline int global_dof(int n, int d) { return 6 * (n - 1) + d; }

// Sums ELSTIF and ELRHS of every element into a system of 6 x NPOIN unknowns.
DenseSystem assemble_dense(const RArr3& ELSTIF, const RArr2& ELRHS, const IArr2& NODEL);

// Solves K u = F with u(i) = value(i) wherever fixed(i). reaction := K u - F at every degree of
// freedom (round-off at the free ones). False, with u untouched, on a zero pivot (a mechanism or
// a degree of freedom no element reaches).
bool solve_dense(const DenseSystem& sys,
                 const std::vector<char>& fixed,
                 const std::vector<double>& value,
                 std::vector<double>& u,
                 std::vector<double>& reaction);

// The restraint records as per-dof flags and values: code 1 prescribes the value.
void restraints_of(const IArr1& NODFIX,
                   const IArr2& KODFIX,
                   const RArr2& VALFIX,
                   int npoin,
                   std::vector<char>& fixed,
                   std::vector<double>& value);

} // namespace pc::test
