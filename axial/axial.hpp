#pragma once
// Axial and torsional pile curves: the t-z, tip and torque curves of the piles and their export.

namespace pc {

// The t-z block of pile p on the curve file (channel 28), right after its p-y block, in the
// form ICRVBN chooses.
void TZFILE(int p, int& status);
// The torque block of pile p, after its t-z block (space model only).
void TQFILE(int p, int& status);

} // namespace pc
