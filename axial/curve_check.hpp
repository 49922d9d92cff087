#pragma once
// The check every builder of t-z and tip curves makes on what it built: a curve whose points
// share one movement cannot be looked up (each lookup divides by the movement between points).

#include <string_view>

namespace pc {

// True when the n movements z[0..n-1] hold at least two distinct values.
bool has_two_movements(const double* z, int n, int stride = 1);

// Refuses the curves of pile property pp whose section j has a zero diameter that scales them: a
// warning block naming the property, the section and the curves ("THE SIDE T-Z CURVES"); status 39.
void refuse_flat_curve(int pp, int j, std::string_view curve, int& status);

} // namespace pc
