#pragma once
// The tip-to-head integration of an axially loaded pile over its side t-z curves, shared by the
// pile-head curve generation and the axial profile of the analysis. Nothing here allocates or
// writes outside its arguments.

#include "axial/axial.hpp"

namespace pc {

// Cycles of the fixed point on the movement at an element's middle before it is given up.
inline constexpr int kMaxElementCycles = 100;

// The elements of one pile: e = 1 is the lowest. zc(e) picks the t-z curves (vertical depth),
// s(e) the section values (position along the axis from the head), h the element length along
// the axis over which the side load and the shortening act.
struct AxialPile {
    int n = 0;
    double top = 0.0; // depth of the pile head
    double lv = 0.0;  // vertical projection of the pile length
    double length = 0.0;
    int nsec = 0;
    double tol = 1e-4; // accepted change of the middle movement between cycles
    // Torsion: the twist moves the pile surface by radius x twist, and the side load acts at
    // that arm. 1 for the axial integration (movement and force as they stand).
    double radius = 1.0;
};

// Where element e reads its curves and sections, found once per element.
struct ElementSite {
    int c = 1;        // curve: 0 no transfer, else the deeper curve of the pair (or the only one)
    double wdep = 0;  // weight of curve c in the depth interpolation (1: curve c alone)
    double per = 0.0; // perimeter
    double ea = 0.0;  // axial rigidity
};

// Finds the curve and section values of every element from the tip up, each search resuming
// from the element below: site(e), e = 1..n.
void element_sites(const AxialPile& pile,
                   const TzValues& TZDEP,
                   const SecTable& SECPOS,
                   const SecTable& SECPER,
                   const SecTable& SECEA,
                   ElementSite* site);

// Unit side transfer of the element at the movement w.
double side_transfer(const ElementSite& site,
                     double w,
                     const TzTable& TZT,
                     const TzTable& TZZ,
                     const TzCounts& NTZPT);

// Tip load at the tip movement u: the first of the npt points at or beyond u, the last segment
// extended beyond the last point; 0 at or before the first point.
double tip_load(double u, int npt, const TipTable& QTIP, const TipTable& WTIP);

// One integration from the tip (movement D[0] = u, force F[0] = q) to the head (in torsion the
// twist and the torque, with site.ea the torsional rigidity): D[e], F[e] the
// movement and force at the top of element e (D[n], F[n] at the head). False when an element's
// middle movement did not settle within kMaxElementCycles (its last cycle is kept).
bool integrate_pile(const AxialPile& pile,
                    const ElementSite* site,
                    double u,
                    double q,
                    const TzTable& TZT,
                    const TzTable& TZZ,
                    const TzCounts& NTZPT,
                    double* D,
                    double* F);

} // namespace pc
