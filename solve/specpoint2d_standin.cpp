// Stand-ins for the specified point of the plane solution until it is built: the plane solution
// asks specified_point_2d_available() first and ends such a case as not available, so these are
// never reached from it; called otherwise they give zeros and say so on the runtime log.
#include <string>

#include "common/status.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

void not_available(const char* routine) {
    note_not_available(std::string("THE SPECIFIED POINT OF THE PLANE MODEL (") + routine + ")");
}

} // namespace

bool specified_point_2d_available() { return false; }

void SPECSYS2D(FArray2<double, 6, 6>& SSPEC,
               const FArray2<double, 3, 3>& /*SCAP*/,
               const FArray1<int, 3>& /*KSPEC*/,
               const FArray1<double, 3>& /*SPCOOR*/) {
    SSPEC.fill(0.0);
    not_available("SPECSYS2D");
}

void SPECVEC2D(FArray1<double, 6>& RSPEC,
               FArray1<double, 6>& BSPEC,
               const FArray1<double, 3>& /*RCAP*/,
               const FArray1<double, 3>& /*FCAP*/,
               const FArray1<double, 3>& /*SPDISP*/,
               const FArray1<double, 3>& /*UCAP*/,
               const FArray1<double, 3>& /*SPCOOR*/,
               const FArray1<int, 3>& /*KSPEC*/) {
    RSPEC.fill(0.0);
    BSPEC.fill(0.0);
    not_available("SPECVEC2D");
}

void SPECPT2D(const FArray1<double, 3>& /*UO*/,
              FArray1<double, 3>& /*PO*/,
              const FArray1<double, 3>& /*SPCOOR*/,
              FArray1<double, 3>& USPT,
              FArray1<double, 3>& PSPT,
              const FArray1<double, 3>& /*PPT*/,
              const FArray1<int, 3>& /*KSPEC*/,
              int& IAWAY) {
    USPT.fill(0.0);
    PSPT.fill(0.0);
    IAWAY = 0;
    not_available("SPECPT2D");
}

void SPECMARK2D(const FArray1<int, 3>& /*KSPEC*/,
                FArray1<FString<1>, 3>& MLOAD,
                FArray1<FString<1>, 3>& MDISP) {
    for (int k = 1; k <= 3; ++k)
        MLOAD(k) = MDISP(k) = " ";
    not_available("SPECMARK2D");
}

} // namespace pc
