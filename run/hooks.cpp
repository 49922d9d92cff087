// The reset of every folder's table of replaceable calls.
#include "axial/axial.hpp"
#include "common/file_hooks.hpp"
#include "report/report.hpp"
#include "run/run.hpp"
#include "slab/slab.hpp"
#include "solve/solve.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {

void reset_all_hooks() {
    reset_file_hooks();
    reset_axial_hooks();
    reset_solver_hooks();
    reset_report_hooks();
    reset_stiffness_hooks();
    reset_slab_hooks();
}

} // namespace pc
