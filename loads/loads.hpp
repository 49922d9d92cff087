#pragma once
// The loads of the current case or combination: the resultant at the cap origin, the specified
// degrees of freedom, the distributed loads and soil movements at the pile nodes and the
// soil-movement profile in each pile's axes, which the cap solution also calls inside its
// iterations; and the current case's control values with the printed load-type names.

#include "common/farray.hpp"
#include "common/fstring.hpp"

namespace pc {

// Load resultants at the cap origin (FX, FY, FZ, MX, MY, MZ) and the specified degrees of
// freedom of a case, from the input tables.
void CASRES(int c, FArray1<double, 6>& R);
void CMBRES(int b, FArray1<double, 6>& R);
void CASDOF(int c,
            FArray1<double, 6>& RO,
            FArray1<double, 6>& LG,
            FArray1<double, 6>& DS,
            FArray1<double, 3>& LOC,
            FArray1<int, 6>& FL);
void SPCDOF(int c,
            FArray1<double, 6>& RO,
            FArray1<double, 6>& LG,
            FArray1<double, 6>& DS,
            FArray1<double, 3>& LOC,
            FArray1<int, 6>& FL);
// R += the pile-head axial loads PHAXL along each pile's axis, with their moments about the
// origin (only when KDLAX > 0).
void ADDHAX(FArray1<double, 6>& R);
// The nodal distributed loads (SCALDL) or soil movements (SCALSM) multiplied by f, in place.
void SCALDL(double f);
void SCALSM(double f);

// Distributed loads and soil movements of a case or combination at the pile nodes (DLNOD).
// DLCASE and SMCASE clear their tables and add the case's entries times LCSCAL; the combination
// routines clear once and add each member times LCSCAL x CBFAC; DLNODE and SMNODE add one
// case's entries times f. A distributed-load entry with AXIS 0 acts in the pile's axes, any
// other AXIS in global axes; a soil-movement entry is local for AXIS 1 and global otherwise.
void DLCASE(int c);
void DLCOMB(int b);
void DLNODE(int c, double f);
void SMCASE(int c);
void SMCOMB(int b);
void SMNODE(int c, double f);
void CLRDL();
void CLRSM();
// SMOVY0, SMOVZ0 := the input profile times LCSCAL(c), or times 1 when c < 1.
void SMSCAL(int c);
// The current step's soil-movement profile resolved into the lateral axes of pile p (SMPP).
// Runs on worker threads: it writes only pile p's entries.
void SMPILE(int p);
// Checks every distributed-load and soil-movement entry against the pile table and the sets,
// once the piles are known: the pile range must lie in 1..NPILE, its step must not be negative
// and its sets must exist. Status 39 with a warning naming the entry's line otherwise.
void check_load_entries(int& status);

// The control values of load case c (combination b) into the current-case variables, the copy
// that the input echo and the analysis driver share: tolerances, increment factors, iteration
// limits, loading and cycles, print options and the requested thread count.
void copy_case_ctrl(int c);
void copy_comb_ctrl(int b);
// The printed name of a load-type code, blank-padded.
void LDTYPN(int code, FString<32>& name);

} // namespace pc
