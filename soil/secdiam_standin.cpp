// Stand-in for the pile width lookup until the section lookups are built: it has no section
// table to read, so it gives no width and the run cannot complete.
#include "common/status.hpp"
#include "soil/soil.hpp"

namespace pc {

double SECDIAM(int /*p*/, int /*b*/, double /*s*/) {
    note_not_available("THE PILE WIDTH LOOKUP SECDIAM");
    return 0.0;
}

} // namespace pc
