// Material, strain and stress matrices of the flat-shell element at one Gauss point.
#include "slab/slab.hpp"

namespace pc {

// Plane stress per unit thickness: c = E / (1 - v^2).
void DMATM(int MAT, const RArr2& PRMAT) {
    auto& D = SLABMT.DMEMB;
    D.fill(0.0);
    const double e = PRMAT(1, MAT);
    const double v = PRMAT(2, MAT);
    const double c = e / (1.0 - v * v);
    D(1, 1) = c;
    D(2, 2) = c;
    D(1, 2) = v * c;
    D(2, 1) = v * c;
    D(3, 3) = c * (1.0 - v) / 2.0;
}

// Bending rigidity E h^3 / (12 (1 - v^2)); transverse shear rigidity G h times the shear
// correction 5/6, written E h / (2.4 (1 + v)) with 2.4 a single-precision constant.
void DMATP(int MAT, const RArr2& PRMAT) {
    auto& D = SLABMT.DPLAT;
    D.fill(0.0);
    const double e = PRMAT(1, MAT);
    const double v = PRMAT(2, MAT);
    const double h = PRMAT(3, MAT);
    const double d = e * h * h * h / (12.0 * (1.0 - v * v));
    const double s = e * h / (static_cast<double>(2.4f) * (1.0 + v));
    D(1, 1) = d;
    D(2, 2) = d;
    D(1, 2) = v * d;
    D(2, 1) = v * d;
    D(3, 3) = d * (1.0 - v) / 2.0;
    D(4, 4) = s;
    D(5, 5) = s;
}

// Rows e_x, e_y, g_xy; columns UX, UY of each local node.
void BMATM() {
    auto& B = SLABMT.BMEMB;
    const auto& E = SLABEL;
    for (int k = 1; k <= SLABCTL.NNODE; ++k) {
        const int cx = 2 * k - 1;
        const int cy = 2 * k;
        const double nx = E.SHPDX(1, k);
        const double ny = E.SHPDX(2, k);
        B(1, cx) = nx;
        B(2, cx) = 0.0;
        B(3, cx) = ny;
        B(1, cy) = 0.0;
        B(2, cy) = ny;
        B(3, cy) = nx;
    }
}

// Rows k_x = -dROTX/dx, k_y = -dROTY/dy, k_xy = -(dROTX/dy + dROTY/dx), g_xz = dUZ/dx - ROTX,
// g_yz = dUZ/dy - ROTY; columns UZ, ROTX, ROTY of each local node.
void BMATP() {
    auto& B = SLABMT.BPLAT;
    const auto& E = SLABEL;
    for (int k = 1; k <= SLABCTL.NNODE; ++k) {
        const int cw = 3 * k - 2;
        const int crx = 3 * k - 1;
        const int cry = 3 * k;
        const double n = E.SHPFN(k);
        const double nx = E.SHPDX(1, k);
        const double ny = E.SHPDX(2, k);
        B(1, cw) = 0.0;
        B(2, cw) = 0.0;
        B(3, cw) = 0.0;
        B(4, cw) = nx;
        B(5, cw) = ny;
        B(1, crx) = -nx;
        B(2, crx) = 0.0;
        B(3, crx) = -ny;
        B(4, crx) = -n;
        B(5, crx) = 0.0;
        B(1, cry) = 0.0;
        B(2, cry) = -ny;
        B(3, cry) = -nx;
        B(4, cry) = 0.0;
        B(5, cry) = -n;
    }
}

void DBM() {
    auto& M = SLABMT;
    for (int c = 1; c <= SLABCTL.NEVABM; ++c)
        for (int r = 1; r <= 3; ++r) {
            double sum = 0.0;
            for (int q = 1; q <= 3; ++q)
                sum += M.DMEMB(r, q) * M.BMEMB(q, c);
            M.SMEMB(r, c) = sum;
        }
}

void DBP() {
    auto& M = SLABMT;
    for (int c = 1; c <= SLABCTL.NEVABP; ++c)
        for (int r = 1; r <= 5; ++r) {
            double sum = 0.0;
            for (int q = 1; q <= 5; ++q)
                sum += M.DPLAT(r, q) * M.BPLAT(q, c);
            M.SPLAT(r, c) = sum;
        }
}

} // namespace pc
