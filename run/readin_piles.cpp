// Sections 7 to 22 of the input data file: piles, pile properties, cross sections, soil layers,
// p-y curves, pile-head curves, moment-curvature sets, reduction factors and curve export.
#include "common/channels.hpp"
#include "common/files.hpp"
#include "run/input.hpp"

namespace pc {

// Stand-in until these sections are read: the reader stops after the sets of soil movement and
// the run goes on with no piles. The runtime log says so.
void read_piles_and_soil(InputReader& in) {
    if (!in.ok()) return;
    write_record(kChLog, "     SECTIONS 7 TO 22 OF THE INPUT (PILES, SOIL, CURVES) ARE NOT READ"
                         " IN THIS BUILD");
    flush_channel(kChLog);
}

// Stand-in: with no pile table read there is no pile count to set and nothing to convert.
void convert_piles_and_soil() {}

} // namespace pc
