// The scratch records of the degree-of-freedom estimation (channels 11 and 12), written by the
// cap solutions and the skipped points (write_dof_record), read back here for the point tables
// and the cap stiffness.
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {

DofRecord read_dof_record(int unit, int& level, double* values, int count, int& line) {
    ListIn in(unit);
    in(level);
    for (int k = 0; k < count && in.ok(); ++k)
        in(values[k]);
    line = in.line() > 0 ? in.line() : lines_read(unit);
    if (in.ok()) return DofRecord::Ok;
    return in.result() == ListIn::Result::End ? DofRecord::End : DofRecord::Bad;
}

void open_dof_row(int unit, int i) {
    WRBLNK(unit, 5);
    WRINT(unit, 5, i);
    WRBLNK(unit, 2);
}

void warn_dof_records(
    int unit, DofRecord why, int line, const std::string& item, const std::string& consequence) {
    const bool short_of = why == DofRecord::End;
    const std::vector<std::string> place =
        input_warning_lines(channel_path(unit), line, "DEGREE-OF-FREEDOM ESTIMATION RECORDS", item,
                            (short_of ? "THE FILE ENDS HERE; "
                                      : "THE RECORD IS NOT A LEVEL NUMBER FOLLOWED BY NUMBERS; ") +
                                consequence);
    // Tables cut short are not the report of a completed analysis: either way the run is marked
    // to end with kStatusRunFile.
    if (short_of) {
        run_file_short(unit, {kChLog, kChResults}, place);
        return;
    }
    warning_block(place, {kChLog, kChResults});
    CONSTS.KFILER = 1;
}

void warn_dof_file_unopened(int unit, const std::string& consequence) {
    warning_block(input_warning_lines(run_file_name(unit), 0,
                                      "DEGREE-OF-FREEDOM ESTIMATION RECORDS", "",
                                      "THE FILE CANNOT BE OPENED FOR READING; " + consequence),
                  {kChLog, kChResults});
    // Tables without their rows are not the report of a completed analysis.
    CONSTS.KFILER = 1;
}

} // namespace pc
