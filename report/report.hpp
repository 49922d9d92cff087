#pragma once
// The results reports and the minimum and maximum envelopes of the load cases and of the load
// combinations.

#include <functional>

namespace pc {

// Zero the envelope store of piles 1..NPILE before a series, so that what its updates do not
// reach reads 0: ENVRST the space model's (the 12 cap elements, the 26 pile-top columns, the
// profiles), ENVRST2D the plane model's (cap elements 1-3 and 7-9, pile-top columns 1-7 and
// 14-20, the profiles in full). Rows after NPILE are left as they are.
void ENVRST();
void ENVRST2D();
// b := -a over 6 components (0 becomes -0); b := a over 3. b may be a.
void NEG6(const double* a, double* b);
void COPY3(const double* a, double* b);
// Report writers of the space model (ENVEWR) and of the plane model (ENVEWR2D). series 1 the
// load cases, 2 the combinations; which 1 the minimum, 2 the maximum envelope; (0, 0) the
// report of the analysis just solved.
void ENVEWR(int series, int which);
void ENVEWR2D(int series, int which);

// The blocks of piles 1..NPILE on the pile equivalent-stiffness file (channel 23, open, after
// the cap's matrix at the origin), from EQKPILE; nothing when IREADK is not 0. PSTFWR: three
// head values and the stiffnesses in y and z at each node; PSTFWR2D: two head values and one
// stiffness.
void PSTFWR();
void PSTFWR2D();

// The calls that other folders make into the reports, as one table: each entry is the routine of
// this build until a test puts a double in its place; reset_report_hooks() puts the routines
// back. Callers outside this folder call through the table, never the routine itself.
struct ReportHooks {
    std::function<void()> envrst;
    std::function<void()> envrst2d;
    std::function<void(int series, int which)> envewr;
    std::function<void(int series, int which)> envewr2d;
};
ReportHooks& report_hooks();
void reset_report_hooks();

} // namespace pc
