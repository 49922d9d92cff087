#pragma once
// The texts of the status file (channel 19), which a front end reads back after the run: the
// writers of the library and the front end's reader both take them from here, so that a text
// reworded for one is reworded for the other. Free of the blocks and of the formatter, so that a
// front end can include it alone.
//
// The file, one record a line:
//   kRunHeading, then the deck's title (free text);
//   kCaseSeries before load case 1, then per load case kCase I5, and likewise kCombSeries and
//   kComb I5 for the load combinations;
//   for a case or combination marked not to be analysed, kNotRun and kNotPerformed;
//   otherwise a heading (6X) before each solution and one numbered line after it (the slab of a
//   flexible cap writes one only when it stops short of the load): kTotalLoad before the
//   solution under the full loads, the last of a case; before it the points of the case:
//   kIncrementalPoint I4 '/' I4 kFactor F12.5, kDof I5 kDofLevel I5, and kEstimationPoint
//   I4 '/' I4 kFactor F12.5 followed by kTrial I5 kFactor F12.5 before each solution of its
//   search toward a target; after the last of those solutions, when the point ends without its
//   result, one more numbered line (kPointShortCode kPointShort and what the search last found);
//   per envelope kCaseEnvelope or kCombEnvelope and its digit, 6X kMinimumEnvelope or
//   kMaximumEnvelope, and kEnvelopePrinted.

#include <string_view>

namespace pc::status_text {

inline constexpr std::string_view kRunHeading = "COMPUTATION RESULTS";
inline constexpr std::string_view kCaseSeries = "LOAD CASES RESULTS ";
inline constexpr std::string_view kCombSeries = "LOAD COMBINATIONS RESULTS ";
inline constexpr std::string_view kCase = "LOAD CASE : ";
inline constexpr std::string_view kComb = "LOAD COMB. : ";
inline constexpr std::string_view kNotRun = "       ANALYSIS TO NOT RUN   ";
inline constexpr std::string_view kNotPerformed = "     9 ANALYSIS NOT PERFORMED";

// The headings before a solution.
inline constexpr std::string_view kTotalLoad = "ANALYSIS DUE TO TOTAL LOAD";
inline constexpr std::string_view kIncrementalPoint = "INCREMENTAL/PUSHOVER ANALYSIS, POINT : ";
inline constexpr std::string_view kEstimationPoint = "STIFFNESS ESTIMATION, POINT : ";
inline constexpr std::string_view kTrial = "STIFFNESS ESTIMATION, ITER : ";
inline constexpr std::string_view kFactor = " FACTOR : ";
inline constexpr std::string_view kDof = "DOF : ";
inline constexpr std::string_view kDofLevel = " POINT : ";

// The numbered lines after a solution. A solution short of its load gives the percentage of the
// load reached (F8.2) between kPartialLead and kPartialTail. A search toward a target repeats a
// trial whose displacement is off the target after kTrialRepeated. The misspelt "SKIPPPED" is
// the text that readers of the file have always matched.
inline constexpr std::string_view kCompleted = "    1 ANALYSIS COMPLETED";
inline constexpr std::string_view kPartialLead = "    2 SOLUTION AT ";
inline constexpr std::string_view kPartialTail = " % OF THE TOTAL LOAD";
inline constexpr std::string_view kSlabShort = "    2 SLAB SOLUTION BELOW THE FULL LOAD";
inline constexpr std::string_view kNoCapConvergence = "    3 NO CONVERGENCE ON PILE CAP";
inline constexpr std::string_view kSkipped = "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO";
inline constexpr std::string_view kNoPileConvergence = "    6 NO CONVERGENCE ON PILES   ";
inline constexpr std::string_view kSingular = "    7 SINGULAR STIFFNESS MATRIX ";
inline constexpr std::string_view kTrialRepeated = "    10 ANALYSIS COMPLETED";

// A point of the estimation toward a target whose search ended without its factor (its last
// solution failed, or raised a pile warning of bearing, pull-out or torsion), so that the point
// has no equivalent stiffness: kPointShortCode kPointShort; in a search toward a target
// deflection then kTargetDef F11.4 (the point's target), preceded by kLastComputed F11.4 kFactor
// F12.5 (the last displacement that the search recorded and its factor) when it recorded one.
// On the log and the results report the same after 5 blanks, without the code.
inline constexpr std::string_view kPointShortCode = "    2 ";
inline constexpr std::string_view kPointShort = "STIFFNESS ESTIMATION, SOLUTION NOT ACHIEVED";
inline constexpr std::string_view kLastComputed = ", LAST COMPUTED DEF.: ";
inline constexpr std::string_view kTargetDef = ", TARGET DEF.: ";

// The envelopes.
inline constexpr std::string_view kCaseEnvelope = "LOAD CASE ENV : ";
inline constexpr std::string_view kCombEnvelope = "LOAD COMB. ENV : ";
inline constexpr std::string_view kMinimumEnvelope = "MINIMUM ENVELOPE";
inline constexpr std::string_view kMaximumEnvelope = "MAXIMUM ENVELOPE";
inline constexpr std::string_view kEnvelopePrinted = "    1 CALCULATED AND PRINTED";

} // namespace pc::status_text
