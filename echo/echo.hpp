#pragma once
// The steps of the input echo (channel 32), in the order ECHOIN takes them. Each step echoes
// one part of the input and completes the working tables that later steps and the analysis
// read. Only the soil echo and the curve generation of the pile-head curves can set the status
// word. The working tables each step builds:
//   echo_heading_and_cap   Table B           CAPWID (the width of the cap face), ENDWRD
//   echo_loads             Table C           CURCAS, NTHRCAS (copied case controls), NLEVC
//   echo_pile_table        Table D           PILES with the cap pseudo-pile, XCAPTP, HCAPP, PI
//   echo_pile_properties   Table E, sections PPROPS with the cap's row, PSECT
//   echo_soil              Table F           LAYERS, SOILPR, PGRND
//   set_pile_segments      (pile/)           HSEG, LAYTOP(NLAYER+1)
//   echo_curves            Tables G to I     PYUSR, LSUSR, TRUSR, GLSCRV, GTRCRV, LSTAB, ILSCRV
//   echo_mphi_and_factors  Tables J to K     MPHI, PYMULT

#include <string_view>

namespace pc {

// The input echo: every step below in order, returning at once when one sets the status word.
void ECHOIN(int& status);

// Heading, title and option lines; Table B (pile cap options) with the cap width used later.
void echo_heading_and_cap();
// Table C: load cases, load combinations and the sets of distributed load and soil movement,
// with the default levels and factors and the copy of each case's controls.
void echo_loads();
// Table D: the pile table, with the cap as the pseudo-pile NPILE+1.
void echo_pile_table();
// Table E, the pile sections and the cross sections: the section table of every property.
void echo_pile_properties();
// Table F: soil layers and the soil profile (the estimate of unit side and tip resistance may
// set the status word: a depth below the profile).
void echo_soil(int& status);
// Tables G to I: p-y print data, input p-y curves, user and generated load-settlement and
// torque-rotation curves (the generation may set the status word).
void echo_curves(int& status);
// Tables J, J1, J2 and K: moment-curvature sets, reduction factors along depth, soil movement
// and the reduction factors of closely spaced piles.
void echo_mphi_and_factors();
// Table K, the last part of echo_mphi_and_factors: the p- and y-multipliers of closely spaced
// piles as the reduction-factor mode asks for them, combined over both directions in space.
void echo_reduction_factors();

// One echo line: the 10-character label of a load component and whether the incremental
// analysis keeps it constant (flag non-zero) or scales it.
void WRVARY(int& flag, std::string_view label);

} // namespace pc
