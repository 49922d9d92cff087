/*
 * Turns status codes, warnings and solution progress into text records and puts them on the run's
 * channels. End-of-run messages are returned to the caller, while warnings are laid out by one
 * shared routine and written at once to channels or standard error. Faults of run files build on
 * the same warnings and then leave their mark either in the caller's status word or in the shared
 * CONSTS.KFILER. Lines for the status file are written through fixed formats built from the shared
 * status texts, so that the front end's reader can match them.
 */
#include "common/status.hpp"

#include <cerrno>
#include <new>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/run_files.hpp"
#include "common/status_texts.hpp"

namespace pc {

namespace {

// Gives the raw text lines of a code, before list formatting. An empty result means that the code
// has no text of its own, and status_message relies on that to build the generic message. Codes 0
// and 4 alone go without the error heading, since a completed or user-stopped run is not an error.
std::vector<std::string> message_texts(int code) {
    const std::string err = "    * ERROR IN ANALYSIS *";
    const std::string beyond = "    CURRENT DEPTH IS BEYOND THE EXTENT";
    // clang-format off
    switch (code) {
    case 0: return {"    ANALYSIS COMPLETED"};
    case 1: return {err, "    1, UNKNOWN CODE"};
    case 2: return {err, "    2, UNKNOWN CODE"};
    case 3: return {err, "    PILE LENGTH EXTENDS BELOW THE BOTTOM", "    OF THE DEEPEST LAYER, NODE"};
    case 4: return {"     *** ANALYSIS STOPPED BY USER ***"};
    case 12: return {err, "    12, UNKNOWN CODE"};
    case 13:
        return {err, "    PILE LENGTH EXTENDS BELOW THE BOTTOM", "    OF THE DEEPEST LAYER, NODE2D"};
    case 14: return {err, "    DETERMINANT OF STIFFNESS MATRIX IS ZERO"};
    case 21: return {err, "    WEAK ROCK, THE COHESIVE STRENGTH IS ZERO"};
    case 22: return {err, beyond, "    OF INPUT CURVE FOR UNIT WEIGHT"};
    case 23: return {err, beyond, "    OF INPUT CURVE FOR COHESION"};
    case 24: return {err, beyond, "    OF INPUT CURVE FOR FRICTION ANGLE"};
    case 25: return {err, beyond, "    OF INPUT CURVE FOR SIDE FRICTION"};
    case 26: return {err, beyond, "    OF INPUT CURVE FOR SIDE RESISTANCE"};
    case 27: return {err, beyond, "    OF INPUT CURVE FOR FRICTION ANGLE"};
    case 28: return {err, "    SILT, THE FRICTION ANGLE IS ZERO"};
    case 29: return {err, "    SILT, SLOPE ANGLE GREATER THAN FRICTION ANGLE"};
    case 30: return {err, "    SAND, THE FRICTION ANGLE IS ZERO"};
    case 31: return {err, "    SAND, SLOPE ANGLE GREATER THAN FRICTION ANGLE"};
    case 32: return {err, "     LS CURVE, E50 VALUE IS ZERO"};
    case 33: return {err, "      LS CURVE, COHESION VALUE IS ZERO"};
    case 34: return {err, "     TORQUE CURVE, E50 VALUE IS ZERO"};
    case 35: return {err, "     TORQUE CURVE, COHESION VALUE IS ZERO"};
    case 36: return {err, "     CONVERGENCE ERROR, ", "     WHILE COMPUTING AXIAL FORCES ALONG PILE"};
    case kStatusInputUnreadable:
        return {err, "    THE INPUT DATA FILE CANNOT BE READ", "    (SEE THE WARNING ABOVE)"};
    case kStatusInputCapacity:
        return {err, "    AN INPUT COUNT EXCEEDS THE CAPACITY", "    OF ITS TABLE (SEE THE WARNING ABOVE)"};
    case kStatusInputInconsistent:
        return {err, "    INPUT DATA INCONSISTENT OR OUT OF RANGE", "    (SEE THE WARNING ABOVE)"};
    case kStatusRunFile:
        return {err, "    A RUN FILE CANNOT BE OPENED OR WRITTEN", "    OR ITS NAME IS UNUSABLE"};
    case kStatusBusy: return {err, "    AN ANALYSIS IS ALREADY RUNNING"};
    case kStatusInternal: return {err, "    INTERNAL ERROR OF THE ANALYSIS LIBRARY"};
    case kStatusSlabFailed:
        return {err, "    THE SLAB ANALYSIS FAILED", "    (SEE THE SLAB REPORT)"};
    case kStatusNotFinite:
        return {err, "    A RESULT IS NOT A NUMBER", "    (SEE THE WARNING ABOVE)"};
    default: return {};
    }
    // clang-format on
}

} // namespace

// The records carry no line ends, so a writer of plain text has to add them. With no lines given,
// the block is still the empty record and the heading.
std::vector<std::string> warning_records(const std::vector<std::string>& lines) {
    std::vector<std::string> records{"", std::string(kWarningIndent, ' ') +
                                             std::string(kWarningHeading)};
    for (const auto& l : lines)
        records.push_back(std::string(kWarningLineIndent, ' ') + l);
    return records;
}

std::vector<std::string> status_message(int code) {
    std::vector<std::string> records;
    for (const auto& t : message_texts(code))
        records.push_back(list_record({t}).text);
    // Reached for a code without a case above: 41, for example, gives the error heading and then a
    // record with 41 and UNKNOWN CODE. The number goes in as an integer item, so list_record
    // decides its spacing.
    if (records.empty()) {
        records.push_back(list_record({"    * ERROR IN ANALYSIS *"}).text);
        records.push_back(list_record({"    ", code, ", UNKNOWN CODE"}).text);
    }
    return records;
}

void warning_block(const std::vector<std::string>& lines) { warning_block(lines, {10, 16}); }

// The records are made once and repeated on each channel in the order given, so the block reads
// the same everywhere.
void warning_block(const std::vector<std::string>& lines, std::initializer_list<int> units) {
    const std::vector<std::string> records = warning_records(lines);
    for (const int unit : units) {
        // Held for the whole block, so that the block's records stay together on the channel. It
        // is released before the next channel's lock is taken, so this loop never holds two of its
        // locks at once.
        ChannelLock lk(unit);
        for (const auto& r : records)
            write_record(unit, r);
    }
    // Channel 10 is flushed whichever channels were given; the others are not flushed here.
    flush_channel(10);
}

void standard_error_warning(const std::vector<std::string>& lines) {
    std::string text;
    // The whole block is gathered first and handed over in a single write, rather than record by
    // record.
    for (const auto& r : warning_records(lines))
        text += r + "\n";
    write_standard_error(text);
}

void standard_error_memory_warning() noexcept {
    // The function is noexcept, so an exception leaving it would end the process; a failed write
    // is dropped instead. The text is a plain array with no closing NUL, which is why its size is
    // passed along.
    try {
        write_standard_error(
            std::string_view(kMemoryWarningText.data(), kMemoryWarningText.size()));
    } catch (...) {
    }
}

bool open_run_channel(int unit, std::string_view path, OpenMode mode, ChannelForm form) {
    // A successful call need not reset errno, so an ENOMEM left by some earlier call would make an
    // ordinary open failure look like a lack of memory and throw.
    errno = 0;
    if (open_channel(unit, path, mode, form)) return true;
    if (errno == ENOMEM) throw std::bad_alloc();
    return false;
}

bool open_run_channel(int unit, OpenMode mode, ChannelForm form) {
    return open_run_channel(unit, run_file_name(unit), mode, form);
}

// The heading must stay the first line: run_file_short keeps that one and replaces the rest.
std::vector<std::string> run_file_lines(std::string_view heading, int unit) {
    return {std::string(heading), "CHANNEL " + fmt_i(unit, 0) + " : " + run_file_name(unit)};
}

void run_file_unusable(int unit, std::string_view heading) {
    warning_block(run_file_lines(heading, unit));
    // The mark does not count faults: a second unusable file writes its own block and leaves the
    // same 1. The calling step goes on.
    CONSTS.KFILER = 1;
}

bool run_file_refused(int unit, int& status, std::string_view heading) {
    warning_block(run_file_lines(heading, unit));
    // Replaces whatever status held. KFILER is left alone here, as the status word itself ends the
    // run.
    status = kStatusRunFile;
    return false;
}

void run_file_short(int unit,
                    std::initializer_list<int> channels,
                    const std::vector<std::string>& place) {
    std::vector<std::string> lines = run_file_lines(kRunFileShort, unit);
    if (!place.empty()) {
        // Cuts the list back to the heading, so that the more exact place stands instead of the
        // channel line and not beside it.
        lines.resize(1);
        lines.insert(lines.end(), place.begin(), place.end());
    }
    warning_block(lines, channels);
    CONSTS.KFILER = 1;
}

void input_warning(std::string_view file,
                   int line,
                   std::string_view section,
                   std::string_view item,
                   std::string_view problem,
                   int record_line) {
    warning_block(input_warning_lines(file, line, section, item, problem, record_line));
}

// Only the file line is certain to appear; an empty text or a line number of 0 or less drops its
// own line, so a caller passes what it knows.
std::vector<std::string> input_warning_lines(std::string_view file,
                                             int line,
                                             std::string_view section,
                                             std::string_view item,
                                             std::string_view problem,
                                             int record_line) {
    std::vector<std::string> lines;
    lines.push_back("FILE    : " + std::string(file));
    if (line > 0) lines.push_back("LINE    : " + fmt_i(line, 0));
    if (!section.empty()) lines.push_back("SECTION : " + std::string(section));
    if (!item.empty()) lines.push_back("ITEM    : " + std::string(item));
    if (!problem.empty()) lines.push_back(std::string(problem));
    if (record_begins_earlier(record_line, line)) lines.push_back(record_begins_text(record_line));
    return lines;
}

void input_note(std::string_view file, int line, std::string_view item, std::string_view why) {
    // One record without heading or empty line, unlike a warning block, and the line number is
    // written even when it is 0.
    write_record(kChLog, std::string(kWarningLineIndent, ' ') + std::string(log_text::kNoteMark) +
                             std::string(log_text::kNoteGap) + std::string(file) + ":" +
                             fmt_i(line, 0) + ": " + std::string(item) + ": " + std::string(why));
    flush_channel(kChLog);
}

std::string record_begins_text(int record_line) {
    return "THIS RECORD BEGINS AT LINE " + fmt_i(record_line, 0);
}

std::string printable_text(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : s) {
        // Where char is signed, a byte above 0x7F would be negative and its shift would give an
        // index outside kHex; the cast keeps both indexes in 0 to 15.
        const auto u = static_cast<unsigned char>(ch);
        // The backslash is escaped too, as \x5C, so that a backslash in the file cannot be
        // mistaken for the start of an escape made here.
        if ((u >= 0x20 && u < 0x7f && u != '\\') || u == '\t') {
            out.push_back(ch);
        } else {
            // Works byte by byte: 0x1B becomes \x1B (high digit 1, low digit B), and a character
            // of two bytes in UTF-8 becomes two escapes. The result can be four times as long as
            // the input.
            out += "\\x";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0x0f]);
        }
    }
    return out;
}

namespace {
namespace st = status_text;
// These formats are built once and reused by each call. Here 87.5 fills the F8.2 field as three
// blanks and 87.50, between the two fixed texts. The widths are part of what the front end reads
// back, so a change here concerns its reader too.
const Format
    kPartialLine(layout_of("(", quoted(st::kPartialLead), ",F8.2,", quoted(st::kPartialTail), ")"));
const Format kTotalLoadHeading(layout_of("(6X,", quoted(st::kTotalLoad), ")"));
const Format
    kDofHeading(layout_of("(6X,", quoted(st::kDof), ",I5,", quoted(st::kDofLevel), ",I5)"));
} // namespace

// Takes a percentage and not a fraction: F8.2 does not scale, so half the load is 50.0.
void status_partial_line(double percent) { write_fmt(kChStatus, kPartialLine, {percent}); }

// The layout holds only blanks and fixed text, hence the empty list of values.
void status_total_load_heading() { write_fmt(kChStatus, kTotalLoadHeading, {}); }

// The values fill the two I5 fields in order, so dof must come before level.
void status_dof_heading(int dof, int level) { write_fmt(kChStatus, kDofHeading, {dof, level}); }

} // namespace pc
