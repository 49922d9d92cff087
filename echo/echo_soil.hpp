#pragma once
// The soil echo with its estimator of unit side and tip resistance passed in, so that tests can
// show every marker of Table F before the axial curves exist.

namespace pc {

// The signature of UNITRES: code, depth, then side flag, driven and drilled values, tip flag,
// driven and drilled values, status.
using UnitResistanceFn =
    void (*)(int, double, int&, double&, double&, int&, double&, double&, int&);

// Builds the layer table and the soil profiles and writes Table F (channel 32).
void echo_soil_with(int& status, UnitResistanceFn unitres);

} // namespace pc
