#pragma once
// Status codes of a run and their end-of-run messages. The status word is an int passed by
// reference through every step: 0 goes on, anything else ends the run.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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
// line, the heading, then each line after five blanks.
void warning_block(const std::vector<std::string>& lines);
// The records of such a block.
std::vector<std::string> warning_records(const std::vector<std::string>& lines);
// The same block on the given channels.
void warning_block(const std::vector<std::string>& lines, std::initializer_list<int> units);
// The same block on the process's standard error (a warning that the runtime log cannot take).
void standard_error_warning(const std::vector<std::string>& lines);

// The warning that comes before an input or run-file error: names the file, the line, the
// section and the item, and says what was expected.
void input_warning(std::string_view file,
                   int line,
                   std::string_view section,
                   std::string_view item,
                   std::string_view problem);
// The lines of that warning, for a block on other channels.
std::vector<std::string> input_warning_lines(std::string_view file,
                                             int line,
                                             std::string_view section,
                                             std::string_view item,
                                             std::string_view problem);

// The lines of the status file (channel 19) that hold numbers, of the texts that
// common/status_texts.hpp keeps: the share of its load that a solution short of it reached, in
// percent (F8.2); the heading before the solution under the full load; the heading of level
// `level` of degree of freedom `dof`.
void status_partial_line(double percent);
void status_total_load_heading();
void status_dof_heading(int dof, int level);

} // namespace pc
