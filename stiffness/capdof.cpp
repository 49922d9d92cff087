// One point of the degree-of-freedom estimation: whether the point's degree of freedom can be
// loaded. The point's titles on the reports and the unit-vector records of a skipped degree of
// freedom (channels 11 and 14) are not written in this build: the run says so and cannot end
// as completed.
#include <cmath>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

// A cap load below this cannot load its degree of freedom (single precision).
const double kZeroCapLoad = static_cast<double>(1.0e-12f);

const Format kDofStatus("(6X,'DOF : ',I5,' POINT : ',I5)");

} // namespace

void CAPDOF(int /*mode*/,
            int idof,
            int /*iantyp*/,
            int nlev,
            int /*ndof*/,
            const FArray1<double, 6>& load,
            int& skip) {
    skip = 0;
    note_not_available(
        "THE TITLE AND RECORDS OF DEGREE-OF-FREEDOM POINT " + fmt_i(idof, 0) + " (CAPDOF)", true);
    if (idof < 1 || idof > 6 || !(std::abs(load(idof)) < kZeroCapLoad)) return;
    for (int i = 1; i <= nlev; ++i) {
        write_fmt(kChStatus, kDofStatus, {idof, i});
        write_record(kChStatus, "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO");
    }
    skip = 1;
}

} // namespace pc
