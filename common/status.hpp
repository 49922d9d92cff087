#pragma once
// Status codes of a run and their end-of-run messages. The status word is an int passed by
// reference through every step: 0 goes on, anything else ends the run.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/channels.hpp"
#include "common/log_texts.hpp"

namespace pc {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusPileBelowLayers = 3;    // space-model discretisation
inline constexpr int kStatusStop = 4;               // stop requested by the user
inline constexpr int kStatusPileBelowLayers2D = 13; // plane-model discretisation
// Codes of our own for what the system leaves without one.
inline constexpr int kStatusInputUnreadable = 37;   // end of file, a value of the wrong type
inline constexpr int kStatusInputCapacity = 38;     // a count beyond the capacity of its table
inline constexpr int kStatusInputInconsistent = 39; // a missing reference, an unknown code
inline constexpr int kStatusRunFile = 40;           // a run file not opened or written, or misnamed
inline constexpr int kStatusBusy = 42;              // an analysis already runs in this process
inline constexpr int kStatusInternal = 43;          // a fault of the library itself
inline constexpr int kStatusSlabFailed = 44;        // the slab analysis failed (slab report)
inline constexpr int kStatusNotFinite = 45;         // a result that is not a finite number
// 41 is reserved: it once ended a run that asked for a step the library lacked; no run ends
// with it now, and no other meaning is given to it.

// The message lines of a code as ENDRUN writes them to the runtime log, one text per record,
// each already in its final form (the generic record of an unknown code included).
std::vector<std::string> status_message(int code);

// A "**** WARNING ****" block on the runtime log (10) and the results report (16): an empty
// line, the heading after kWarningIndent blanks, then each line after kWarningLineIndent blanks.
inline constexpr std::string_view kWarningHeading = log_text::kBlockHeading;
inline constexpr std::size_t kWarningIndent = 29;
inline constexpr std::size_t kWarningLineIndent = 5;
void warning_block(const std::vector<std::string>& lines);
// The records of such a block.
std::vector<std::string> warning_records(const std::vector<std::string>& lines);
// The same block on the given channels.
void warning_block(const std::vector<std::string>& lines, std::initializer_list<int> units);
// The same block on the process's standard error (a warning that the runtime log cannot take).
void standard_error_warning(const std::vector<std::string>& lines);

// The one line of the warning that memory was wanting.
inline constexpr std::string_view kMemoryWanting =
    "THE PROCESS CANNOT GIVE THE MEMORY THAT THE ANALYSIS NEEDS";
// That warning as a block on standard error, each record ended by a line end: made when the
// library is built, so that a run which memory fails before its log is open can say why.
inline constexpr auto kMemoryWarningText = [] {
    std::array<char, 1 + kWarningIndent + kWarningHeading.size() + 1 + kWarningLineIndent +
                         kMemoryWanting.size() + 1>
        t{};
    std::size_t n = 0;
    const auto put = [&](std::string_view s) {
        for (const char c : s)
            t[n++] = c;
    };
    const auto blanks = [&](std::size_t k) {
        while (k-- > 0)
            t[n++] = ' ';
    };
    put("\n");
    blanks(kWarningIndent);
    put(kWarningHeading);
    put("\n");
    blanks(kWarningLineIndent);
    put(kMemoryWanting);
    put("\n");
    return t;
}();
// Writes kMemoryWarningText to standard error; allocates nothing.
void standard_error_memory_warning() noexcept;

// Opens a file of the run on its channel as open_channel does. An open that fails because the
// system cannot give the memory it needs (errno ENOMEM) throws std::bad_alloc: the run ends as
// wherever memory fails, with kStatusInternal and the warning that memory was wanting, never as a
// file that cannot be opened.
bool open_run_channel(int unit,
                      std::string_view path,
                      OpenMode mode,
                      ChannelForm form = ChannelForm::Text);
// The same on the channel's own file of the run (run_file_name).
bool open_run_channel(int unit, OpenMode mode, ChannelForm form = ChannelForm::Text);
// The lines of a warning about a file of the run: the heading, then "CHANNEL n : name".
std::vector<std::string> run_file_lines(std::string_view heading, int unit);
// A file of the run that a step cannot open or read where it has no status word: its warning
// ("A RUN FILE CANNOT BE OPENED:" or heading) on the log and the results report, and the run is
// marked to end with kStatusRunFile (KFILER) once its steps are done.
void run_file_unusable(int unit, std::string_view heading = "A RUN FILE CANNOT BE OPENED:");
// The same where the step has a status word: the warning, and status becomes kStatusRunFile at
// once. Always false, for the caller to return.
bool run_file_refused(int unit,
                      int& status,
                      std::string_view heading = "A RUN FILE CANNOT BE OPENED:");
// The heading of the warning about a file of the run that a step reads back and finds holding
// fewer records than the run wrote to it (cut or emptied while the run went on): what the step
// copies or computes from it is short.
inline constexpr std::string_view kRunFileShort =
    "A RUN FILE HOLDS FEWER RECORDS THAN THE RUN WROTE TO IT:";
// That warning, for each check of a file read back: kRunFileShort, then where (the lines of
// `place`, which name the file, its line and the record expected where a reader knows them;
// "CHANNEL n : name" without them), on the channels given; the run is marked to end with
// kStatusRunFile (KFILER) once its steps are done.
void run_file_short(int unit,
                    std::initializer_list<int> channels,
                    const std::vector<std::string>& place = {});

// The warning that comes before an input or run-file error: names the file, the line, the
// section and the item, and says what was expected; record_line as below.
void input_warning(std::string_view file,
                   int line,
                   std::string_view section,
                   std::string_view item,
                   std::string_view problem,
                   int record_line = 0);
// The lines of that warning, for a block on other channels. record_line: the line where the
// value's record began; when it is an earlier line than the value's, the block says so after the
// problem ("THIS RECORD BEGINS AT LINE n"). Both readers name a value's place by this one rule.
std::vector<std::string> input_warning_lines(std::string_view file,
                                             int line,
                                             std::string_view section,
                                             std::string_view item,
                                             std::string_view problem,
                                             int record_line = 0);
// A note on the runtime log: the value of the file at the given line is read and not used by the
// run (item names it, why says why), one record "FILE:LINE: ITEM: WHY" after the note's mark. A
// note changes no report, no status and no exit code.
void input_note(std::string_view file, int line, std::string_view item, std::string_view why);
// The text that names the line where a record began: "THIS RECORD BEGINS AT LINE n".
std::string record_begins_text(int record_line);
// Whether a warning about a value on the given line names the line where its record began: a
// line is known (above 0) and is an earlier one.
constexpr bool record_begins_earlier(int record_line, int line) {
    return record_line > 0 && record_line < line;
}
// Text of an input file as a warning quotes it: bytes that are not printable text (a NUL, a
// control character other than the tab, anything beyond plain ASCII) and the backslash are shown
// escaped as \x00, so that the log stays text and a terminal acts on none of them.
std::string printable_text(std::string_view s);

// The lines of the status file (channel 19) that hold numbers, of the texts that
// common/status_texts.hpp keeps: the share of its load that a solution short of it reached, in
// percent (F8.2); the heading before the solution under the full load; the heading of level
// `level` of degree of freedom `dof`.
void status_partial_line(double percent);
void status_total_load_heading();
void status_dof_heading(int dof, int level);

} // namespace pc
