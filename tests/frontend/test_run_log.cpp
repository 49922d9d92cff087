// The runtime log, read once into its warnings and its final message: where a warning block
// ends, which line names each warning, and what the final message is. The front end shows the
// last block on the terminal after a run that did not complete, and counts the warnings of a
// completed one, from this one reading.
#include <algorithm>
#include <fstream>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/run_log.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using frontend::read_run_log;
using frontend::RunLog;

const std::string kHead = std::string(29, ' ') + "**** WARNING ****";

// The lines after five blanks, as the log holds a block's lines and the run's own records.
std::string five(const std::string& text) { return "     " + text; }

RunLog log_of(const std::vector<std::string>& lines) {
    std::istringstream in(test::text_of(lines));
    return read_run_log(in);
}

// Each warning in words: its kind, the count of its lines and its heading.
std::vector<std::string> seen(const RunLog& log) {
    std::vector<std::string> out;
    for (const auto& w : log.warnings)
        out.push_back((w.block ? "block of " : "line of ") + std::to_string(w.lines.size()) + ": " +
                      w.heading);
    return out;
}

// The blocks as the library writes them (an empty line, the heading, the lines after five
// blanks), followed by each record that the run writes to its log next with nothing between.
TEST(RunLog, AWarningBlockEndsWhereTheRunsOwnRecordsGoOn) {
    const std::string pile_top = "THE PILE-TOP SCRATCH FILE CANNOT BE OPENED: deck.piletop.tmp";
    const std::string not_written = "THE PILE-TOP SUMMARY TABLES OF THIS REPORT ARE NOT WRITTEN";
    // The reader's refusal of a soil code as a run writes it (a code of 15 in the plane example).
    const std::string soil = "EXPECTED 1 TO 14: EACH NAMES A SOIL CRITERION";
    const std::vector<std::string> reader_block{"",
                                                kHead,
                                                five("FILE    : /r/deck.dat"),
                                                five("LINE    : 79"),
                                                five("SECTION : 10, SOIL LAYERS"),
                                                five("ITEM    : SOIL LAYER 1, SOIL CODE = 15"),
                                                five(soil)};
    const std::vector<std::string> run_end{five(""),
                                           five("* ERROR IN ANALYSIS *"),
                                           five("A RUN FILE CANNOT BE OPENED OR WRITTEN"),
                                           five("OR ITS NAME IS UNUSABLE"),
                                           five("Execution Time    :   25 ms"),
                                           five("Number Processors :  3/ 8")};
    const std::vector<std::string> message{five("* ERROR IN ANALYSIS *"),
                                           five("A RUN FILE CANNOT BE OPENED OR WRITTEN"),
                                           five("OR ITS NAME IS UNUSABLE")};
    struct Case {
        const char* what;
        std::vector<std::string> log;
        std::vector<std::string> warnings;
        std::vector<std::string> last_block; // all its lines, the heading first
        std::vector<std::string> final_message;
    };
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // Under a low limit of open files: a block as each load case ends, then the line that
        // it has ended, the timing lines, and the final message of the run.
        {"a load case ends",
         with({five("NUMBER OF GLOBAL ITERATIONS =    4"), "", "", kHead, five(pile_top),
               five(not_written), five("ANALYSIS FOR LOAD CASE   1/  2 FINISHED"), "",
               five("Execution Time    :   11 ms"), "", kHead, five(pile_top), five(not_written),
               five("ANALYSIS FOR LOAD CASE   2/  2 FINISHED"), "", five("LOAD COMB. :     1")},
              run_end),
         {"block of 3: " + pile_top, "block of 3: " + pile_top},
         {kHead, five(pile_top), five(not_written)},
         message},
        // The input's reader goes on with its next section.
        {"the input's next section",
         with(reader_block, {five("READING GENERATED P-Y CURVES TO PRINT" + std::string(43, ' ')),
                             "", five("COMPUTATION IS PROCEEDING......")}),
         {"block of 6: " + soil},
         with({kHead}, std::vector<std::string>(reader_block.begin() + 2, reader_block.end())),
         {}},
        {"the input's last section, then the run's end",
         with(reader_block, run_end),
         {"block of 6: " + soil},
         with({kHead}, std::vector<std::string>(reader_block.begin() + 2, reader_block.end())),
         message},
        // The cap solution's steps and iterations, their errors deeper in.
        {"a step and its iterations",
         {"", kHead, five("DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM"),
          five("USED A SOIL MODULUS OF   0.1000E+05"),
          five("STEP     2, TCUR     1.0000, DTCUR     0.5000"), five("ITERATION    1"), "", kHead,
          five("DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM"),
          std::string(19, ' ') + "- ErrDsp   0.10000E+01, IncDsp   0.45461E-01"},
         {"block of 3: DEFLECTION IS LESS THAN 1.0E-14. THE PROGRAM",
          "block of 2: DEFLECTION IS LESS THAN 1.0E-14. THE PROGRAM"},
         {kHead, five("DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM")},
         {}},
        // The estimations' headings, a case not analysed, the target search's last trial.
        {"the estimations and a case not analysed",
         {"", kHead, five("A"), five("DOF :     1 POINT :     2"), "", kHead, five("B"),
          five("* PILE CAP FLEXIBILITY ESTIMATION *"), "", kHead, five("C"),
          five("NOTE: LOAD CASE WILL NOT BE ANALYZED"), "", kHead, five("D"),
          five("STIFFNESS ESTIMATION, THE SEARCH HOLDS AT MOST 50 TRIALS: THIS TRIAL IS THE "
               "LAST OF THE POINT")},
         {"block of 2: A", "block of 2: B", "block of 2: C", "block of 2: D"},
         {kHead, five("D")},
         {}},
        // A one-line warning of the analysis right after a block, and a block after a block:
        // each is a warning of its own. The lines under a one-line warning are not warnings.
        {"a warning after a block",
         {"", kHead, five("E"), five("** WARNING **  SOME PILES, MAY FAIL IN BEARING!"), kHead,
          five("F"), five("** WARNING **  APPARENT FAILURE IN BEARING       PILE VARNO    1"),
          std::string(20, ' ') + "AX. DISP.=  0.1336E+04 >   0.2148E+01"},
         {"block of 2: E", "line of 1: SOME PILES, MAY FAIL IN BEARING!", "block of 2: F",
          "line of 1: APPARENT FAILURE IN BEARING"},
         {kHead, five("F")},
         {}},
        // A line of a block that begins as a record of the run but is none stays in the block.
        {"a line that begins as a record",
         {"", kHead, five("STEP 3 OF THE SLAB NO LONGER ADVANCES"),
          five("ANALYSIS FOR LOAD CASE 1 IS GIVEN UP"), five("DOF : 4 HAS NO LOAD")},
         {"block of 4: STEP 3 OF THE SLAB NO LONGER ADVANCES"},
         {kHead, five("STEP 3 OF THE SLAB NO LONGER ADVANCES"),
          five("ANALYSIS FOR LOAD CASE 1 IS GIVEN UP"), five("DOF : 4 HAS NO LOAD")},
         {}},
        // A block that names where alone, one cut off after its heading, line ends of another
        // system.
        {"a block naming where alone",
         {"", kHead, five("FILE    : /r/deck.slab"), "", five("ANALYSIS COMPLETED")},
         {"block of 2: FILE : /r/deck.slab"},
         {kHead, five("FILE    : /r/deck.slab")},
         {}},
        {"a log cut after a heading",
         {five("READING CONTROL PARAMETERS"), "", kHead},
         {"block of 1: WARNING"},
         {kHead},
         {}},
        {"line ends with carriage returns",
         {"\r", kHead + "\r", five("G") + "\r", five("ANALYSIS FOR LOAD COMB.   1/  1 FINISHED\r"),
          five("\r"), five("ANALYSIS COMPLETED\r"), five("Execution Time    :    8 ms\r")},
         {"block of 2: G"},
         {kHead, five("G")},
         {five("ANALYSIS COMPLETED")}},
        // The final message of a run stopped by its user, and of a run whose log was cut in it.
        {"a stopped run",
         {five("ITERATION    3"), five(""), "      *** ANALYSIS STOPPED BY USER ***",
          five("Execution Time    :   40 ms"), five("Number Processors :  3/ 8")},
         {},
         {},
         {"      *** ANALYSIS STOPPED BY USER ***"}},
        {"a log cut in its final message",
         {five("ITERATION    3"), five(""), five("* ERROR IN ANALYSIS *")},
         {},
         {},
         {five("* ERROR IN ANALYSIS *")}},
        {"a log without its end", {five("ITERATION    3"), five("ITERATION    4")}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunLog log = log_of(c.log);
        EXPECT_EQ(seen(log), c.warnings);
        const frontend::LogWarning* last = frontend::last_block(log);
        EXPECT_EQ(last == nullptr ? std::vector<std::string>{} : last->lines, c.last_block);
        EXPECT_EQ(log.final_message, c.final_message);
    }
    std::ifstream none("/nonexistent/deck.log");
    const RunLog missing = read_run_log(none);
    EXPECT_TRUE(missing.warnings.empty());
    EXPECT_TRUE(missing.final_message.empty());
}

// The warnings of a completed run's log, counted by their heading in the order each first
// appears: the analysis's one-line warnings without the pile they name and with their blanks
// made one, the blocks by their first line, and the reader's blocks, which first name where the
// fault was found, by their message.
TEST(RunLog, TheWarningsOfALogAreCountedByTheirHeading) {
    const std::string soil = "EXPECTED 1 TO 14: EACH NAMES A SOIL CRITERION";
    const RunLog log = log_of({
        five("** WARNING **  APPARENT FAILURE IN BEARING       PILE VARNO    1"),
        std::string(20, ' ') + "AX. DISP.=  0.1336E+04 >   0.2148E+01",
        "",
        five("** WARNING **  NO CLOSURE OF A LLP AFTER   100  ITERATIONS"),
        five("STEP     1, TCUR     0.5000, DTCUR     0.5000"),
        kHead,
        five("DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM"),
        five("USED A SOIL MODULUS OF   0.1000E+05"),
        five("** WARNING **  APPARENT FAILURE IN BEARING       PILE VARNO   12"),
        "",
        kHead,
        five("FILE    : /r/deck.dat"),
        five("LINE    : 79"),
        five("SECTION : 10, SOIL LAYERS"),
        five("ITEM    : SOIL LAYER 1, SOIL CODE = 15"),
        five(soil),
        "",
        kHead,
        five("FILE    : /r/deck.dat"),
        five("LINE    : 82"),
        five(soil),
        kHead,
        five("FILE    : /r/deck.slab"),
        "",
        five("ANALYSIS COMPLETED"),
    });
    EXPECT_EQ(frontend::warning_lines(log, "/r/deck.log"),
              (std::vector<std::string>{"the runtime log /r/deck.log holds 7 warnings:",
                                        "     2 x APPARENT FAILURE IN BEARING",
                                        "     1 x NO CLOSURE OF A LLP AFTER 100 ITERATIONS",
                                        "     1 x DEFLECTION IS LESS THAN 1.0E-14. THE PROGRAM",
                                        "     2 x " + soil, "     1 x FILE : /r/deck.slab"}));
    EXPECT_EQ(frontend::warning_lines(log_of({five("ANALYSIS COMPLETED")}), "x"),
              std::vector<std::string>{});
}

// The notes of a log (values of the input read and not used) are not warnings: a note ends the
// block before it, counts as no warning, and is shown as it stands after "pilecap: note: ", in
// the order of the log. A line that only looks like one (other blanks before or after the mark)
// is none.
TEST(RunLog, NotesAreShownAsTheyStandAndAreNoWarnings) {
    const std::string comma = "/r/deck.dat:31: LOAD CASE 2, CONCENTRATED LOAD 1: THE RECORD READS "
                              "9 VALUES AND ITS LAST LINE HOLDS 1 MORE, 0.0, THAT IS NOT READ";
    const std::string cap = "/r/deck.dat:6: CAP MODEL RECORD, ICAPSM (SOIL MODEL OF THE CAP) = 2: "
                            "** WARNING ** IS NO WARNING HERE";
    const RunLog log = log_of({
        five("READING LOAD CASES"),
        five("** NOTE **  " + comma),
        "",
        kHead,
        five("A"),
        five("** NOTE **  " + cap),
        five("B"),
        "      ** NOTE **  INDENTED BY SIX",
        five("** NOTE ** ONE BLANK AFTER THE MARK"),
        five(""),
        five("ANALYSIS COMPLETED"),
    });
    EXPECT_EQ(seen(log), (std::vector<std::string>{"block of 2: A"}));
    EXPECT_EQ(log.notes, (std::vector<std::string>{comma, cap}));
    EXPECT_EQ(frontend::note_lines(log),
              (std::vector<std::string>{"pilecap: note: " + comma, "pilecap: note: " + cap}));
    EXPECT_EQ(
        frontend::warning_lines(log, "/r/deck.log"),
        (std::vector<std::string>{"the runtime log /r/deck.log holds 1 warning:", "     1 x A"}));
    EXPECT_EQ(log.final_message, std::vector<std::string>{five("ANALYSIS COMPLETED")});
}

// A file whose reading the process cannot give memory for after its first bytes, as under a
// limit of address space that the run's tables have taken up.
class MemoryFailsAfter : public std::streambuf {
  public:
    MemoryFailsAfter(std::string text, std::size_t readable)
        : text_(std::move(text)), readable_(std::min(readable, text_.size())) {
        setg(text_.data(), text_.data(), text_.data() + readable_);
    }

  protected:
    int_type underflow() override { throw std::bad_alloc(); }

  private:
    std::string text_;
    std::size_t readable_;
};

// A log or status file that the front end cannot read to its end is not one that the run left
// short: the reading ends by the failure itself, which the front end reports as a run whose
// reports it could not read, never as a run without its final message or its solutions.
TEST(RunLog, AReadThatMemoryFailsIsNotTakenForTheEndOfTheFile) {
    const std::string log = test::text_of(
        {five("READING 1, CONTROL"), "", kHead, five("A RUN FILE CANNOT BE OPENED:"),
         five("CHANNEL 25 : deck.warn.tmp"), five(""), five("* ERROR IN ANALYSIS *")});
    const std::string status = "1 ANALYSIS COMPLETED\n";
    for (const std::size_t at : {std::size_t{0}, std::size_t{10}, log.size() / 2}) {
        SCOPED_TRACE(at);
        MemoryFailsAfter buf(log, at);
        std::istream in(&buf);
        EXPECT_THROW(read_run_log(in), std::bad_alloc);
    }
    MemoryFailsAfter buf(status, 4);
    std::istream in(&buf);
    EXPECT_THROW(frontend::read_run_outcome(in), std::bad_alloc);
    // Read whole, the same texts give their warning and final message.
    std::istringstream whole(log);
    const RunLog read = read_run_log(whole);
    EXPECT_EQ(read.final_message, std::vector<std::string>{five("* ERROR IN ANALYSIS *")});
    EXPECT_EQ(read.warnings.size(), 1u);
}

} // namespace
} // namespace pc
