#pragma once
// The results reports and the minimum and maximum envelopes of the load cases and of the load
// combinations.

#include <functional>

namespace pc {

// Zero the envelopes of the space model (ENVRST) or of the plane model (ENVRST2D) before the
// first analysis of a series, so that its first update initialises them.
void ENVRST();
void ENVRST2D();
// Report writers of the space model (ENVEWR) and of the plane model (ENVEWR2D). series 1 the
// load cases, 2 the combinations; which 1 the minimum, 2 the maximum envelope; (0, 0) the
// report of the analysis just solved.
void ENVEWR(int series, int which);
void ENVEWR2D(int series, int which);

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
