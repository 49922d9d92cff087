// The equivalent (linear) stiffness matrix of the whole foundation at the cap origin: each
// pile's linear head stiffness from its beam-column chain, carried from the pile's axes at its
// head to the cap axes at the origin, summed over the piles; and its reports. The piles run in
// one parallel loop; each writes its contribution into a slot of its own and its trace records
// into its own capture, and the calling thread adds the slots and writes the traces in pile
// order, so the matrix and the trace are the same on any number of threads.
#include <cmath>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/threads.hpp"
#include "common/units.hpp"
#include "pile/pile.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

const Format kTracePiles("(5X,'NPILES=',I5)");
const Format kEqvTitle("(5X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
const Format kResultsTitle("(/,10X,'* EQUIVALENT STIFFNESS MATRIX AT ORIGIN *')");
const Format kSummaryTitle("(/,10X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
const Format kDofHeading("(2X,'  DOF',6(I11,4X))");

// One pile's contribution at the origin, by columns: 6 x 6 in space, the leading 9 values as
// the 3 x 3 of the plane model.
struct PileShare {
    double v[36];
};

// The space pile's head stiffness at the origin: H^T R6^T k R6 H.
void space_share(int p, int igeom, int status, double* out) {
    FArray2<double, 6, 6> TFORIG, TDHEAD, TLOCGL, TGLLOC, kp, a, b, c;
    PILETRAN(p, TFORIG, TDHEAD, TLOCGL, TGLLOC);
    PHSTF(p, igeom, status, kp);
    TRANS6(a.data(), TLOCGL.data(), kp.data(), 6); // R6^T k
    TRANS6(b.data(), a.data(), TGLLOC.data(), 6);  // .. R6
    TRANS6(c.data(), TFORIG.data(), b.data(), 6);  // H^T ..
    TRANS6(out, c.data(), TDHEAD.data(), 6);       // .. H
}

// The plane pile's head stiffness at the origin, times the like piles of its row:
// PNUM H^T R^T k R H.
void plane_share(int p, int igeom, int status, double* out) {
    FArray2<double, 3, 3> HT, RT, H, R, kp, a, b, c, k0;
    PTRAN2D(p, HT, RT, H, R);
    PHSTF2D(p, igeom, status, kp);
    TRANS3B(a.data(), RT.data(), kp.data(), 3);
    TRANS3B(b.data(), a.data(), R.data(), 3);
    TRANS3B(c.data(), HT.data(), b.data(), 3);
    TRANS3B(k0.data(), c.data(), H.data(), 3);
    const double m = PILES.PNUM(p);
    for (int k = 0; k < 9; ++k)
        out[k] = m * k0.data()[k];
}

// The matrix on the results or summary report: the degree-of-freedom heading, then row i with
// its number and the terms, forces in the printed unit.
void report_heading(int u, int n) {
    if (n == 3)
        write_fmt(u, kDofHeading, {1, 2, 3});
    else
        write_fmt(u, kDofHeading, {1, 2, 3, 4, 5, 6});
}

void report_row(int u, const FArray2<double, 6, 6>& korig, int n, int i) {
    WRBLNK(u, 2);
    WRINT(u, 5, i);
    for (int j = 1; j <= n; ++j)
        WRREAL(u, 15, 5, TOKIP(korig(i, j)));
    WREOL(u);
}

void compact_terms(const FArray2<double, 6, 6>& korig, int n, int row) {
    WRBLNK(kChCompact, 2);
    for (int j = 1; j <= n; ++j) {
        WRREAL(kChCompact, 18, 8, row == 0 ? korig(j, j) : korig(row, j));
        WRBLNK(kChCompact, 4);
    }
    WREOL(kChCompact);
}

} // namespace

void PTRAN2D(int pile,
             FArray2<double, 3, 3>& HT,
             FArray2<double, 3, 3>& RT,
             FArray2<double, 3, 3>& H,
             FArray2<double, 3, 3>& R) {
    const double X = PILES.PTOPX(pile);
    const double Y = PILES.PTOPY(pile);
    const double c = std::cos(PILES.PBATT(pile));
    const double s = std::sin(PILES.PBATT(pile));
    H.fill(0.0);
    R.fill(0.0);
    // Head displacement from the origin's: u - Y theta, v + X theta, theta.
    H(1, 1) = 1.0;
    H(2, 2) = 1.0;
    H(3, 3) = 1.0;
    H(1, 3) = -Y;
    H(2, 3) = X;
    // Cap components into the pile's axial, lateral and rotation components.
    R(1, 1) = c;
    R(1, 2) = s;
    R(2, 1) = -s;
    R(2, 2) = c;
    R(3, 3) = 1.0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            HT(i, j) = H(j, i);
            RT(i, j) = R(j, i);
        }
}

void CAPTSTF(int& status,
             int igeom,
             int itarget,
             int ipoint,
             double factor,
             const FArray1<double, 6>& loado,
             const FArray1<double, 6>& dispo,
             FArray2<double, 6, 6>& korig) {
    if (status != 0) return;
    const bool plane = CONTRL.IANTYP == 2;
    const int n = plane ? 3 : 6;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            korig(i, j) = 0.0;

    const int npile = PILES.NPILE;
    write_fmt(kChTrace, kTracePiles, {npile});

    // The piles' shares, summed below in pile order. The loop runs on the threads that the
    // foundation solution's loops last set.
    std::vector<PileShare> shares(static_cast<std::size_t>(npile > 0 ? npile : 0));
    const int threads = THREAD.NTHRSET > 0 ? THREAD.NTHRSET : 1;
    const int entry = status;
    parallel_items(npile, threads, ItemShare::Blocks, [&shares, plane, igeom, entry](int p) {
        PileCapture cap(p);
        double* out = shares[static_cast<std::size_t>(p - 1)].v;
        if (plane)
            plane_share(p, igeom, entry, out);
        else
            space_share(p, igeom, entry, out);
    });
    flush_pile_captures();
    for (int p = 1; p <= npile; ++p) {
        const double* v = shares[static_cast<std::size_t>(p - 1)].v;
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i)
                korig(i, j) += v[(i - 1) + (j - 1) * n];
    }

    write_fmt(kChEqK, kEqvTitle, {});
    for (int i = 1; i <= n; ++i) {
        WRBLNK(kChEqK, 5);
        for (int j = 1; j <= n; ++j)
            WRREAL(kChEqK, 19, 5, korig(i, j));
        WREOL(kChEqK);
    }

    PNTWR(itarget, CONTRL.IANTYP, ipoint, factor, TGTSRC.CMPDSP, TGTSRC.TGTDSP, ANLPTS.PTLEV, loado,
          dispo);

    write_fmt(kChResults, kResultsTitle, {});
    write_fmt(kChSummary, kSummaryTitle, {});
    report_heading(kChResults, n);
    report_heading(kChSummary, n);
    for (int i = 1; i <= n; ++i) {
        report_row(kChResults, korig, n, i);
        report_row(kChSummary, korig, n, i);
    }

    // The compact rows open with 12 columns (blanks, or 5 blanks and the row number, then 2
    // blanks) built blank by blank: a layout ending in blanks before an open end writes none.
    WRBLNK(kChCompact, 12);
    compact_terms(korig, n, 0);
    for (int i = 1; i <= n; ++i) {
        WRBLNK(kChCompact, 5);
        WRINT(kChCompact, 5, i);
        WRBLNK(kChCompact, 2);
        compact_terms(korig, n, i);
    }
}

} // namespace pc
