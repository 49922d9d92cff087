#pragma once
// Axial and torsional pile curves: the t-z, tip and torque curves of the piles and their export.

namespace pc {

// The t-z block of pile p on the curve file (channel 28), right after its p-y block, in the
// form ICRVBN chooses.
void TZFILE(int p, int& status);
// The torque block of pile p, after its t-z block (space model only).
void TQFILE(int p, int& status);

// ---- Unit side and tip resistance for the soil echo
// At depth x in a layer of soil code `code`: for the side friction and for the tip resistance,
// the flag is 0 (and both values 0) when the soil profile holds a value of at least 1e-10
// there, else 1 with the estimates for a driven pile and for a drilled shaft (internal units).
// The profile lookups may set the status (25, 26 below the profile); it then returns at once.
void UNITRES(int code,
             double x,
             int& iside,
             double& side_driven,
             double& side_drilled,
             int& itip,
             double& tip_driven,
             double& tip_drilled,
             int& status);

} // namespace pc
