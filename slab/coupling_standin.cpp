// Stand-in for the coupling of the pile heads to the slab until the single-pile head forces and
// tangent stiffness exist: it adds nothing, says so and ends the run as not available.
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {

void couple_pile_heads(int /*e*/,
                       const RArr2& /*ASDIS*/,
                       const RArr2& /*TSDIS*/,
                       RArr2& /*ELRHS*/,
                       const RArr2& /*XYCTS*/,
                       const IArr1& /*LOCCTS*/,
                       const IArr2& /*NODEL*/,
                       int& status) {
    step_not_available("THE COUPLING OF THE PILE HEADS TO THE SLAB", status);
}

} // namespace pc
