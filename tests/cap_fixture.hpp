#pragma once
// Piles under a cap for the tests of the head forces, the sums over the piles and the cap
// solutions: six-component vectors, piles placed and turned under the cap on head curves 1, the
// two foundations these tests share (soft clay over sand, a linear group), one load case with
// its report channels, and a foundation of springs in place of the piles.
#include <initializer_list>
#include <vector>

#include "common/blocks.hpp"
#include "tests/pile/lateral_fixture.hpp"

namespace pc::test {

inline constexpr double kHalfPi = 1.57079632679489661923;

// The vector of the values, zeros after the last one given.
FArray1<double, 6> vec(std::initializer_list<double> v);
FArray1<double, 3> vec3(double a, double b, double c);
// K u.
FArray1<double, 6> times(const FArray2<double, 6, 6>& K, const FArray1<double, 6>& u);
// K^-1 P (K regular).
FArray1<double, 6> solve6(FArray2<double, 6, 6> K, const FArray1<double, 6>& P);

// Head curves 1: the load-settlement curve through the points (d, f), the torque-rotation curve
// through (rot, torque).
void head_curves(const std::vector<double>& d,
                 const std::vector<double>& f,
                 const std::vector<double>& rot,
                 const std::vector<double>& torque);
// Nonlinear head curves 1 in kN and m.
void nonlinear_head_curves();

// A pile under the cap: its head, the ground below the head, its turn (the batter from the
// vertical follows beta), its axial factor; p-y multipliers 1 unless told otherwise.
struct CapPile {
    double x = 0.0, y = 0.0, z = 0.0;
    double alpha = 0.0, beta = kHalfPi, theta = 0.0;
    double axf = 0.8;
    double ground = 0.0;
    bool unit_multipliers = true;
};
// Pile p of property 1, one pile of its row, heads fixed in both planes, head curves 1.
void add_cap_pile(int p, const CapPile& c);

// One load case of a cap solution: the full load as the first step, steps down to a hundredth,
// the tolerance and iteration limit given; the run files of the warnings, the progress, the
// stop request and the pile tops named; the summary, compact, status, case and iteration
// reports in memory.
void one_cap_case(double tolcap, int maxitf);
// The solution as a trial of the search toward a target (trial 2 of point 1, toward a Y
// displacement of 1 within 1 %, the trial's solution to be tested), or as no point of an
// estimation.
void target_trial(bool trial);

// The unit labels of the reports of a run in kN and m.
void si_unit_labels();

// A symmetric, positive definite foundation stiffness with couplings of every kind.
FArray2<double, 6, 6> spring_matrix();
// A foundation of springs in place of the piles: the force on the cap is -K u, except that past
// the vertical capacity `peak` (0: none) the vertical reaction falls with the settlement (a pile
// group beyond its bearing capacity); and its tangent.
void spring_forces(FArray1<double, 6>& F,
                   const FArray2<double, 6, 6>& K,
                   const FArray1<double, 6>& U,
                   double peak = 0.0);
void spring_tangent(FArray2<double, 6, 6>& S,
                    const FArray2<double, 6, 6>& K,
                    const FArray1<double, 6>& U,
                    double peak = 0.0);

// The lateral model with the foundations the cap tests share.
class CapPileModel : public LateralModel {
  protected:
    // Soft clay over sand (kN, m), a 0.6 m pile of 20 m in `segments` segments, nonlinear head
    // curves.
    void clay_over_sand(int segments);
    // Four linear piles (elastic subgrade, an elastic pile ten characteristic lengths long,
    // straight head curves), vertical and battered around the origin, heads at their ground,
    // axial factor axf.
    void linear_group(double axf);
};

} // namespace pc::test
