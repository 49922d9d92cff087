// Stand-ins for the printed p-y curves and the curve export until the p-y curves are built: each
// says on the runtime log what it does not write.
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

// The note, and the run cannot complete without what was asked for.
void note(std::initializer_list<int> units, const std::string& text) {
    for (const int u : units)
        write_record(u, "     NOTE: " + text);
    flush_channel(kChLog);
    CONSTS.KNOTAV = 1;
}

} // namespace

void PYPRINT(int& status) {
    if (status != 0) return;
    note({kChEcho, kChLog}, "THE PRINTED P-Y CURVES ARE NOT WRITTEN: PYPRINT IS A STAND-IN IN "
                            "THIS BUILD");
}

void PLOTPILE(int p, int& status) {
    if (status != 0) return;
    note({kChLog},
         "NO PLOT RECORD FOR PILE " + fmt_i(p, 0) + ": PLOTPILE IS A STAND-IN IN THIS BUILD");
}

void PYEXPORT(int p, int& status) {
    if (status != 0) return;
    note({kChLog}, "NO P-Y CURVES EXPORTED FOR PILE " + fmt_i(p, 0) +
                       ": PYEXPORT IS A STAND-IN IN THIS BUILD");
}

} // namespace pc
