// The report heading written before the input is read, and the date and time block.
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/platform.hpp"
#include "input/input.hpp"

namespace pc {
namespace {

// The library's title (the version text of the names file follows it) and subtitles.
constexpr const char* kLibraryTitle = "NONLINEAR ANALYSIS OF PILE FOUNDATIONS   ";
constexpr const char* kSubtitle1 = "PILE GROUPS JOINED BY A RIGID OR FLEXIBLE CAP";
constexpr const char* kSubtitle2 = "PLANE (3 DOF) OR SPACE (6 DOF) MODEL OF THE CAP";

const Format kBox("(5X,73('='),/,/,20X,A,A,/,/,20X,A,/,20X,A,/,/,5X,73('='),/,/)");
const Format kLogTitle("(/,10X,A,A,/)");
const Format kFileLine("(5X,A,A)");
const Format kDateHead("(5X,73('-'),/,26X,'Time and Date of Analysis',/,5X,73('-'),/)");
const Format kDateLine("(15X,'Date:  ',A,' ',I2.2,', ',I4,5X,'Time:  ',I2.2,':',I2.2,':',I2.2)");

constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

void write_box(int unit) {
    write_fmt(unit, kBox, {kLibraryTitle, FILES.VERTXT, kSubtitle1, kSubtitle2});
}

// The drive and directory, or the name and extension, of a run file.
std::string directory_of(int channel) {
    const PathParts p = split_path(run_file_name(channel));
    return p.drive + p.directory;
}
std::string name_of(int channel) {
    const PathParts p = split_path(run_file_name(channel));
    return p.name + p.extension;
}

void write_file_lines(int unit) {
    struct Line {
        const char* caption;
        int channel;
    };
    static const Line kLines[] = {
        {"Name of input data file     : ", kChInput},
        {"Name of output echo file    : ", kChEcho},
        {"Name of output results file : ", kChResults},
        {"Name of output summary file : ", kChSummary},
        {"Name of plot output file    : ", kChPlot},
        {"Name of runtime file        : ", kChLog},
    };
    const std::string dir = directory_of(kChInput);
    write_fmt(unit, kFileLine, {"Path to file locations      : ", dir});
    for (const auto& l : kLines) {
        const std::string name = name_of(l.channel);
        write_fmt(unit, kFileLine, {l.caption, name});
    }
    write_record(unit, "");
    write_record(unit, "");
}

} // namespace

void write_report_heading() {
    write_box(kChSummary);
    write_fmt(kChLog, kLogTitle, {kLibraryTitle, FILES.VERTXT});
    for (const int unit : {kChResults, kChCompact, kChEcho}) {
        write_box(unit);
        write_file_lines(unit);
    }
    DATTIM();
    write_record(kChCompact, "");
    flush_channel(kChLog);
}

// The date and time of the run, taken once, on the log and the four reports. A month number
// outside 1 to 12 leaves the date line out.
void DATTIM() {
    const LocalDateTime t = local_date_time();
    for (const int unit : {kChLog, kChCompact, kChResults, kChSummary, kChEcho}) {
        write_fmt(unit, kDateHead, {});
        if (t.month >= 1 && t.month <= 12)
            write_fmt(unit, kDateLine,
                      {kMonths[t.month - 1], t.day, t.year, t.hour, t.minute, t.second});
    }
}

} // namespace pc
