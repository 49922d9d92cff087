// Stand-ins for the generation of the pile-head load-settlement and torque-rotation curves until
// the t-z integration is built: no points, status 0, a warning that the curve is not available,
// and the run cannot complete (a pile that asked for the curve would have none to follow).
#include <string>

#include "axial/axial.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"

namespace pc {
namespace {

void no_points(const char* routine, const char* kind, int pp, int pass, int w, int p, int& n) {
    n = 0;
    warning_block({std::string("THE GENERATED ") + kind + " CURVES (" + routine +
                       ") ARE NOT AVAILABLE IN THIS BUILD:",
                   "CURVE " + fmt_i(w, 0) + ", PASS " + fmt_i(pass, 0) + " (PILE PROPERTY " +
                       fmt_i(pp, 0) + ", PILE " + fmt_i(p, 0) + ") HAS NO POINTS"});
    note_not_available(std::string("THE GENERATED ") + kind + " CURVES (" + routine + ")", true);
}

} // namespace

void LSCURVE(int pp,
             int pass,
             int w,
             int p,
             int& /*status*/,
             int& n,
             BranchPoints& /*loads*/,
             BranchPoints& /*displacements*/) {
    no_points("LSCURVE", "LOAD-SETTLEMENT", pp, pass, w, p, n);
}

void TRCURVE(int pp,
             int pass,
             int w,
             int p,
             int& /*status*/,
             int& n,
             BranchPoints& /*torques*/,
             BranchPoints& /*rotations*/) {
    no_points("TRCURVE", "TORQUE-ROTATION", pp, pass, w, p, n);
}

} // namespace pc
