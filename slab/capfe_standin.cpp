// Stand-in for the slab analysis of a flexible cap until its link to the foundation solution is
// built: a case with a flexible cap is not analysed (status 41, said on the runtime log and the
// results report), never solved as if the cap were rigid.
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {

void CAPFE(FArray1<double, 6>& /*P*/, int& status) {
    step_not_available("THE SLAB ANALYSIS OF A FLEXIBLE CAP (CAPFE)", status);
}

} // namespace pc
