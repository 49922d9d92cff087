// Stand-ins for the pile reports of incremental points, the cap results of a point and the
// pile-top tables until they are built: each says once in the runtime log which report is
// missing, writes nothing else, and the run cannot end as completed.
#include "common/status.hpp"
#include "report/report.hpp"

namespace pc {

void CAPWR(
    int /*model*/, int /*n*/, double /*factor*/, const double* /*load*/, const double* /*disp*/) {
    note_not_available("THE CAP RESULTS OF AN INCREMENTAL POINT (CAPWR)");
}

void PTOPWR(
    int /*kind*/, int /*part*/, int /*npile*/, const ColumnFlags& /*flags*/, int /*iprint*/) {
    note_not_available("THE PILE-TOP TABLES OF AN INCREMENTAL POINT (PTOPWR)", true);
}

void PTOPWR2D(
    int /*kind*/, int /*part*/, int /*npile*/, const ColumnFlags& /*flags*/, int /*iprint*/) {
    note_not_available("THE PILE-TOP TABLES OF AN INCREMENTAL POINT (PTOPWR2D)", true);
}

void PTOPENVS(int /*npile*/, const ColumnFlags& /*flags*/) {
    note_not_available("THE PILE-TOP SUMMARY TABLES (PTOPENVS)", true);
}

void PTOPENVS2D(int /*npile*/, const ColumnFlags& /*flags*/) {
    note_not_available("THE PILE-TOP SUMMARY TABLES (PTOPENVS2D)", true);
}

void PTOPENV(int /*kind*/, int /*part*/, int /*npile*/, const ColumnFlags& /*flags*/) {
    note_not_available("THE PILE-TOP SUMMARY TABLES (PTOPENV)", true);
}

void PTOPENV2D(int /*kind*/, int /*part*/, int /*npile*/, const ColumnFlags& /*flags*/) {
    note_not_available("THE PILE-TOP SUMMARY TABLES (PTOPENV2D)", true);
}

} // namespace pc
