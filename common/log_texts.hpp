#pragma once
// The texts of the runtime log (channel 10) that a front end reads back after the run: the marks
// of its warnings and the records that the run writes to its log itself. The writers of the
// library and the front end's reader both take them from here, so that a text reworded for one is
// reworded for the other. Free of the blocks and of the formatter, so that a front end can
// include it alone (with the status texts, whose point headings the log repeats).
//
// The log, as far as a reader of its warnings needs it:
//   a warning block: an empty line, kBlockHeading after 29 blanks, then its lines after 5 blanks;
//   a one-line warning: kLineMark after 5 blanks, 2 blanks and its heading, then (the piles'
//   warnings) kPile I5 and the lines under it;
//   a note (a value that the input gives and the run does not use): kNoteMark after 5 blanks, 2
//   blanks, then "FILE:LINE: ITEM: WHY", which the front end shows after "pilecap: note: ";
//   the records that the run writes itself after 5 blanks, which end any block before them
//   (kOwnRecords);
//   at its end the final message, then the timing lines (kExecutionTime ...).

#include <string_view>

#include "common/status_texts.hpp"

namespace pc::log_text {

inline constexpr std::string_view kBlockHeading = "**** WARNING ****";
inline constexpr std::string_view kLineMark = "** WARNING **";
inline constexpr std::string_view kPile = "PILE VARNO";
inline constexpr std::string_view kFatal = "**** FATAL ERROR ****";
inline constexpr std::string_view kNoteMark = "** NOTE **";
inline constexpr std::string_view kNoteGap = "  "; // between the mark and the note's text

// The records of the run, by how they begin.
inline constexpr std::string_view kReading = "READING ";                     // 5X kReading A80
inline constexpr std::string_view kProceeding = "COMPUTATION IS PROCEEDING"; // then '......'
inline constexpr std::string_view kCaseFinished = "ANALYSIS FOR LOAD CASE "; // then I3 '/' I3
inline constexpr std::string_view kCombFinished = "ANALYSIS FOR LOAD COMB. ";
inline constexpr std::string_view kFinished = " FINISHED";
inline constexpr std::string_view kNotAnalysedLead = "NOTE: LOAD "; // then CASE or COMB
inline constexpr std::string_view kNotAnalysed = " WILL NOT BE ANALYZED";
inline constexpr std::string_view kStep = "STEP "; // then I5 kStepFraction F10.4 ...
inline constexpr std::string_view kStepFraction = ", TCUR ";
inline constexpr std::string_view kIteration = "ITERATION "; // then I4
inline constexpr std::string_view kGlobalIterations = "GLOBAL ITERATIONS";
// Every record of the stiffness estimations toward a target begins so (the point and trial
// headings are the status file's own).
inline constexpr std::string_view kEstimation = "STIFFNESS ESTIMATION, ";
static_assert(status_text::kEstimationPoint.starts_with(kEstimation));
static_assert(status_text::kTrial.starts_with(kEstimation));
static_assert(status_text::kPointShort.starts_with(kEstimation));
// A heading between stars ("* PILE CAP FLEXIBILITY ESTIMATION *").
inline constexpr std::string_view kStarOpen = "* ";
inline constexpr std::string_view kStarClose = " *";

// The timing lines, after 5 blanks (A24 with them).
inline constexpr std::string_view kExecutionTime = "Execution Time    :";
inline constexpr std::string_view kProcessors = "Number Processors :";
inline constexpr std::string_view kSerial = "Serial processing :";
inline constexpr std::string_view kParallel = "Paral. processing :";
inline constexpr std::string_view kPrinting = "Print. processing :";

// The records that the run writes to its log itself after five blanks, by how they begin (with,
// where a block's text could begin as well, what else the record holds): those that can follow
// a block with no empty line between, and those that follow one after an empty line. A line that
// is one of them is not a line of a block before it.
struct OwnRecord {
    std::string_view begins;
    std::string_view holds; // empty: the beginning alone tells
};
inline constexpr OwnRecord kOwnRecords[] = {
    {kCaseFinished, kFinished}, // a load case or combination has ended
    {kCombFinished, kFinished},
    {kReading, ""},                              // the input's next section
    {kStep, kStepFraction},                      // a load step of the cap solution
    {kIteration, ""},                            // an iteration of it
    {status_text::kDof, status_text::kDofLevel}, // a level of the degree-of-freedom estimation
    {kNotAnalysedLead, kNotAnalysed},
    {kEstimation, ""},
    {kStarOpen, kStarClose},
    {kLineMark, ""}, // a one-line warning
    {kNoteMark, ""},
    {kFatal, ""},
    {kProceeding, ""},
    {kGlobalIterations, ""},
    {kExecutionTime, ""},
    {kProcessors, ""},
    {kSerial, ""},
    {kParallel, ""},
    {kPrinting, ""},
};

} // namespace pc::log_text
