#pragma once
// What the load stepping of the space cap solution hands to the end of the solution (the two
// halves of CAPSOLV, in capsolv.cpp and capsolv_end.cpp). Internal to this folder.

#include "common/farray.hpp"

namespace pc::capsolv {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

struct State {
    int KIND = 0;           // 0 load case, 1 load combination
    bool specified = false; // a specified-point case
    Vec6 PTOT{};            // the total load at entry
    Vec6 SPDISP0{};         // the prescribed point displacements at entry
    Vec6 PPT{};             // the prescribed point loads of the fraction
    Vec6 UCAP{}, UCONV{}, USTEP{}, DUINC{};
    Vec6 FCAP{}, RCAP{}, FCPAS{};
    Mat6 SCAP{}, SKTRC{};
    int NSTEP = 0, ITCAP = 0, ICONVG = 0, KTORS = 0, KPLAIN = 0;
    double TCUR = 0.0, DTCUR = 0.0, TCONV = 0.0;
    // The passive-resistance report of the last force call: |FY|, |FZ| and the lever.
    double PASY = 0.0, PASZ = 0.0, PASPOS = 0.0;
};

// The progress record of the solution: an iteration (TCUR and ITCAP), a finished step (TCONV
// as TCUR), or the end of the solution (no fraction).
enum class Progress { Iteration, Step, End };
void write_progress_line(const State& s, Progress what, double fraction);

// The end of the solution, after the stepping.
void finish(State& s,
            int& ISTAT,
            Vec6& PFINAL,
            Vec6& UFINAL,
            Vec6& PLOAD,
            Vec6& SPDISP,
            const Vec6& SPLOAD,
            const FArray1<double, 3>& SPCOOR,
            const FArray1<int, 6>& KSPEC);

} // namespace pc::capsolv
