// Stand-ins for the soil criteria that this build does not have yet (stiff clays, sands, silt,
// liquefied sand, weak rock, vuggy limestone, elastic subgrade). A layer of such a soil gets no
// invented resistance: the call warns on the results report and the runtime log and sets the
// status to 41, so the pile analysis stops and the run ends "not available". They run on worker
// threads: the warning is written under the channels' locks and the status word is set
// atomically (only when no other status was set before).
#include <atomic>
#include <string>
#include <string_view>

#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

void criterion_not_available(std::string_view name, int code, int lay, int& ierr) {
    std::atomic_ref<int> status(ierr);
    if (status.load() != 0) return;
    warning_block({"THE P-Y CRITERION " + std::string(name) + " (SOIL CODE " + fmt_i(code, 0) +
                       ", LAYER " + fmt_i(lay, 0) + ")",
                   "IS NOT AVAILABLE IN THIS BUILD"});
    int expected = 0;
    status.compare_exchange_strong(expected, kStatusNotAvailable);
}

} // namespace

#define PC_PY_STANDIN(name, code)                                                                  \
    void name(int, int lay, int& ierr, int, int, const PyArray&, PyArray&, const PyArray&,         \
              const PyArray&, PyArray&, PyArray&) {                                                \
        criterion_not_available(#name, code, lay, ierr);                                           \
    }

PC_PY_STANDIN(PYSTWET, 2)
PC_PY_STANDIN(PYSTDRY, 3)
PC_PY_STANDIN(PYSAND, 4)
PC_PY_STANDIN(PYVUGGY, 6)
PC_PY_STANDIN(PYSILT, 7)
PC_PY_STANDIN(PYAPISND, 8)
PC_PY_STANDIN(PYWROCK, 9)
PC_PY_STANDIN(PYSTDRYK, 10)
PC_PY_STANDIN(PYLIQSND, 11)
PC_PY_STANDIN(PYELAST, 12)

#undef PC_PY_STANDIN

} // namespace pc
