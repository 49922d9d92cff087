#pragma once
// The global data blocks of a run: one struct per named block, each defined once in
// blocks.cpp. Defaults live only at the members; reset_blocks() rebuilds every block in place,
// so each run (and each test) starts from the same state. Nothing else in the library holds
// run state.
//
// Units: from the input conversion on, lengths are inches (English) or metres (SI), forces
// pounds or kilonewtons.

#include "common/farray.hpp"
#include "common/fstring.hpp"

namespace pc {

// Wall-clock times of the run, seconds.
struct TimingBlk {
    double TSTART = 0.0;  // start of the run; at its end the elapsed run time
    double TCASE = 0.0;   // start of the run; then the elapsed time of the last case/combination
    double TCUM = 0.0;    // elapsed run time at the end of the previous case/combination
    double TPARAL = 0.0;  // parallel regions of the solution, current case
    double TSERIAL = 0.0; // serial time, current case
    double TPRINT = 0.0;  // parallel regions of the output pass and reports, current case
};

// Thread counters of the thread-count rule.
struct ThreadBlk {
    int NTHRREQ = 0; // requested count of the current case or combination, 0 = automatic
    int NTHRMAX = 1; // the parallel runtime's maximum thread count at the start of the run
    int NTHRCAS = 1; // largest count set since the input echo
    int NTHRRUN = 1; // largest count set in the run
    int NTHRSET = 1; // the count set by the last application of the rule
};

inline constexpr int kNumRunFiles = 24; // names-file records 5 to 28

// File names of the run, as the names file gives them (trailing blanks are not part of a name).
struct FileBlk {
    FString<256> FNNAMES{};
    FString<12> VERTXT{};                   // version text of the report headings
    FString<256> TXTREC2{};                 // names-file records 2 to 4, read and not used
    FString<256> TXTREC3{};
    FString<12> TXTREC4{};
    FArray1<FString<256>, kNumRunFiles> FNAMES{}; // records 5 to 28, FNINP .. FNLSDP
};

// Run constants.
struct ConstBlk {
    int METHOD = 0;     // 2 in every run
    int KSWB = 0;       // 1 in every run
    int IREADK = 0;     // 0 in every run
    double EPS14 = 0.0; // a deflection below it counts as zero in the p-y criteria
    double EPS6 = 0.0;
    double PI = 0.0;    // full double value from the input echo on
};

// Control items of the input and the run's flags.
struct ControlBlk {
    int IUNITS = 1; // 1 English, 2 SI, 3 generic labels
    int IKIPS = 0;  // 1: English forces printed in kips
    int IANTYP = 0; // 2 plane, 3 space
    int IPYPRT = 0; // printed p-y curves requested
    int KFLAG = 0;  // 0 iterations, 1 output pass, 2 pass before the equivalent stiffness
};

// The list of blocks: adding a block here is all that reset_blocks needs.
#define PC_BLOCKS(X)                                                                               \
    X(TimingBlk, TIMING)                                                                           \
    X(ThreadBlk, THREAD)                                                                           \
    X(FileBlk, FILES)                                                                              \
    X(ConstBlk, CONSTS)                                                                            \
    X(ControlBlk, CONTRL)

#define PC_DECLARE_BLOCK(type, name) extern type name;
PC_BLOCKS(PC_DECLARE_BLOCK)
#undef PC_DECLARE_BLOCK

void reset_blocks();

} // namespace pc
