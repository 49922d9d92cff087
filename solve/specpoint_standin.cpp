// Stand-ins for the degrees of freedom controlled at a specified point until they are built:
// the cap solution ends a specified-point case as not available (status 41, said on the
// runtime log and the results report) before its first step, so these are never reached; if
// one is, it computes nothing and says so.
#include <string>

#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

void missing(const char* routine) {
    note_not_available(std::string("THE SPECIFIED-POINT SOLUTION (") + routine + ")");
}

} // namespace

bool specified_point_available() { return false; }

void SPECSYS(FArray2<double, 12, 12>& SSPEC,
             const FArray2<double, 6, 6>& /*SCAP*/,
             const FArray1<double, 3>& /*SPCOOR*/,
             const FArray1<int, 6>& /*KSPEC*/) {
    SSPEC.fill(0.0);
    missing("SPECSYS");
}

void SPECRES(FArray1<double, 12>& RSPEC,
             FArray1<double, 12>& BSPEC,
             const FArray1<double, 6>& /*RCAP*/,
             const FArray1<double, 6>& /*FCAP*/,
             const FArray1<double, 6>& /*SPDISP*/,
             const FArray1<double, 6>& /*UCAP*/,
             const FArray1<double, 3>& /*SPCOOR*/,
             const FArray1<int, 6>& /*KSPEC*/) {
    RSPEC.fill(0.0);
    BSPEC.fill(0.0);
    missing("SPECRES");
}

void MULT12(double* Y, const double* /*A*/, const double* /*X*/, int N) {
    for (int k = 0; k < 12 * N; ++k)
        Y[k] = 0.0;
    missing("MULT12");
}

void SPECORIG(const FArray1<double, 6>& /*UO*/,
              FArray1<double, 6>& /*PO*/,
              const FArray1<double, 3>& /*SPCOOR*/,
              FArray1<double, 6>& USPT,
              FArray1<double, 6>& PSPT,
              const FArray1<double, 6>& /*PPT*/,
              const FArray1<int, 6>& /*KSPEC*/,
              int& IAWAY) {
    USPT.fill(0.0);
    PSPT.fill(0.0);
    IAWAY = 0;
    missing("SPECORIG");
}

void SPECMARK(const FArray1<int, 6>& /*KSPEC*/, FArray1<char, 6>& MLOAD, FArray1<char, 6>& MDISP) {
    MLOAD.fill(' ');
    MDISP.fill(' ');
    missing("SPECMARK");
}

} // namespace pc
