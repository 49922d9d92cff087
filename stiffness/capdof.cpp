// One point of the degree-of-freedom estimation: the title of the degree of freedom whose load
// is applied, and whether it can be loaded at all. A degree of freedom without applied cap load
// is skipped: its unit-vector flexibility records stand for it on channel 11, so that the cap
// stiffness gives it 1.0 and names it in a warning.
#include <cmath>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

namespace st = status_text;

// A cap load below this cannot load its degree of freedom (single precision).
const double kZeroCapLoad = static_cast<double>(1.0e-12f);

constexpr const char* kNotConsidered =
    "             DOF NOT CONSIDERED SINCE APPLIED FORCE AT CAP IS ZERO";

// What is applied in each degree of freedom, by mode (2 force, 1 displacement) and model: the
// third is the plane model's rotation about Z.
std::string applied(int mode, int idof, bool plane) {
    static const char* const kForce[6] = {"FORCE X",  "FORCE Y",  "FORCE Z",
                                          "MOMENT X", "MOMENT Y", "MOMENT Z"};
    static const char* const kDisp[6] = {"DISPLACEMENT X", "DISPLACEMENT Y", "DISPLACEMENT Z",
                                         "ROTATION X",     "ROTATION Y",     "ROTATION Z"};
    if (plane && idof == 3) return mode == 2 ? "MOMENT Z" : "ROTATION Z";
    return mode == 2 ? kForce[idof - 1] : kDisp[idof - 1];
}

} // namespace

void CAPDOF(
    int mode, int idof, int iantyp, int nlev, int ndof, const FArray1<double, 6>& load, int& skip) {
    skip = 0;
    if (idof >= 1 && idof <= 6) {
        const std::string what = applied(mode, idof, iantyp == 2);
        const std::string title = "     DOF   : " + fmt_i(idof, 0) + " (" + what + ")";
        write_record(kChResults, "");
        write_record(kChResults, title);
        if (mode != 2) write_record(kChSummary, "");
        write_record(kChSummary, "");
        write_record(kChSummary, title);
        write_record(kChCompact, (mode == 2 ? "     CAP FLEX., " : "     CAP STIFF, ") +
                                     fmt_i(idof, 0) + ", " + what);
    }
    if (idof < 1 || idof > 6 || !(std::abs(load(idof)) < kZeroCapLoad)) return;

    for (const int u : {kChResults, kChSummary}) {
        write_record(u, "");
        write_record(u, kNotConsidered);
    }
    if (mode != 2) {
        write_record(kChCompact, "");
        write_record(kChCompact, kNotConsidered);
    }
    for (int i = 1; i <= nlev; ++i) {
        status_dof_heading(idof, i);
        write_record(kChStatus, st::kSkipped);
    }
    if (mode == 2) {
        // The unit vector of idof stands for the flexibility column of every level.
        PC_ASSERT(1 <= ndof && ndof <= 6);
        double unit[6] = {};
        unit[idof - 1] = 1.0;
        for (int i = 1; i <= nlev; ++i) {
            write_dof_record(kChFlex, i, unit, ndof);
            open_dof_row(kChCompact, -i);
            WRBLNK(kChCompact, 2);
            WRREAL(kChCompact, 18, 8, 0.0);
            WREOL(kChCompact);
        }
    }
    skip = 1;
}

} // namespace pc
