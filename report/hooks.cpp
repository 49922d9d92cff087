// The table through which the other folders call the reports.
#include "common/kept.hpp"
#include "report/report.hpp"

namespace pc {
namespace {

ReportHooks routines() {
    ReportHooks h;
    h.envrst = &ENVRST;
    h.envrst2d = &ENVRST2D;
    h.envewr = &ENVEWR;
    h.envewr2d = &ENVEWR2D;
    return h;
}

// Made once, never destroyed: a run may still call through it while the process ends.
Kept<ReportHooks> kept_hooks(routines());
ReportHooks& g_hooks = *kept_hooks;

} // namespace

ReportHooks& report_hooks() { return g_hooks; }

void reset_report_hooks() { g_hooks = routines(); }

} // namespace pc
