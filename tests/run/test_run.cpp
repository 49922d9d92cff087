// The entry, the run files, the stop protocol and the end of the run.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

class Run : public test::RunFixture {
  protected:
    // A names file with the default names and an input file; optionally a stop file.
    void prepare(const char* stop = nullptr) {
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", "TITLE\nSECOND TITLE\n");
        if (stop) test::write_file(dir() / "run.stop", stop);
    }
    std::vector<std::string> log() { return test::lines_of(file("run.log")); }
};

TEST_F(Run, EntryRefusesModesOtherThanOne) {
    for (const int mode : {0, 2, -1}) {
        EXPECT_EQ(run_entry(mode), 1);
    }
    EXPECT_TRUE(fs::is_empty(dir()));
}

TEST_F(Run, StopRequestBeforeTheRunEndsItAtOnce) {
    prepare("1\n");
    EXPECT_EQ(run_entry(1), kStatusStop);
    const auto l = log();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "     ");
    EXPECT_EQ(l[1], "      *** ANALYSIS STOPPED BY USER ***");
    EXPECT_EQ(l[2].substr(0, 24), "     Execution Time    :");
    EXPECT_EQ(l[3].substr(0, 24), "     Number Processors :");
    for (const char* report : {"run.results", "run.summary"}) {
        SCOPED_TRACE(report);
        const auto r = test::lines_of(file(report));
        ASSERT_GE(r.size(), 2u);
        EXPECT_EQ(r[0], "      ");
        EXPECT_EQ(r[1], "      *** ANALYSIS STOPPED BY USER ***");
    }
    const auto s = test::lines_of(file("run.summary"));
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[2], "");
    EXPECT_EQ(s[5], "");
    EXPECT_EQ(s[6],
              "                 *****     SUMMARY FOR LOAD CASES AND COMBINATIONS      *****");
    EXPECT_EQ(file("run.results"), "      \n      *** ANALYSIS STOPPED BY USER ***\n");
    // The library never writes the stop file; the progress file shows the start.
    EXPECT_EQ(file("run.stop"), "1\n");
    EXPECT_EQ(file("run.progress"), " - ANALYSIS STARTED\n\n");
}

TEST_F(Run, OnlyTheValueOneStops) {
    for (const char* stop :
         std::vector<const char*>{"2\n", "0\n", "stop\n", "", " 1.0\n", nullptr}) {
        SCOPED_TRACE(stop ? stop : "(missing)");
        fs::remove(dir() / "run.stop");
        prepare(stop);
        // With no stop the run goes on to the input, which it cannot read. A missing stop file
        // is created empty by the first check, and goes with the run that did not complete.
        EXPECT_NE(run_entry(1), kStatusStop);
        EXPECT_EQ(fs::exists(dir() / "run.stop"), stop != nullptr);
    }
}

TEST_F(Run, NamesFileFieldsArePaddedAndCut) {
    auto names = test::default_run_names();
    test::write_names_file(names, "VERSION TEXT LONGER THAN TWELVE");
    test::write_file(dir() / "input.dat", "x\n");
    int status = 0;
    OPNFIL(status);
    EXPECT_EQ(FILES.VERTXT.view(), "VERSION TEXT");
    EXPECT_EQ(FILES.TXTREC4.view(), "four        ");
    EXPECT_EQ(run_file_name(kChInput), "input.dat");
    EXPECT_EQ(FILES.FNAMES(1).view().size(), 256u);
    EXPECT_EQ(CONSTS.METHOD, 2);
    EXPECT_EQ(CONSTS.KSWB, 1);
    close_all_channels();

    // CRLF names file and trailing blanks: the names are the same.
    std::string crlf = "V\r\nb\r\nb\r\nb\r\n";
    for (const auto& n : names)
        crlf += n + "   \r\n";
    test::write_file(dir() / "Names.dat", crlf);
    status = 0;
    OPNFIL(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run_file_name(kChLog), "run.log");
    close_all_channels();
}

TEST_F(Run, UnusableNamesStopTheRunBeforeAnyFileIsReplaced) {
    struct Case {
        const char* what;
        int index;        // names-file record 5.. (1-based in FNAMES)
        const char* name; // the replacement
        bool log_written;
    };
    const Case cases[] = {
        {"no name for the results report", 3, "", true},
        {"results report named like the input", 3, "input.dat", true},
        {"echo named like the stop file", 2, "run.stop", true},
        {"log named like the summary", 6, "run.summary", false},
        {"summary named like the names file", 4, "Names.dat", true},
        {"axial listing named like the moment-curvature listing", 19, "run.mphi", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir()))
            fs::remove_all(e.path());
        auto names = test::default_run_names();
        names[static_cast<std::size_t>(c.index - 1)] = c.name;
        test::write_names_file(names);
        test::write_file(dir() / "input.dat", "precious input\n");
        test::write_file(dir() / "run.stop", "0\n");
        test::write_file(dir() / "run.summary", "old summary\n");
        test::write_file(dir() / "run.mphi", "listing\n");
        const std::string names_before = file("Names.dat");
        EXPECT_EQ(run_entry(1), kStatusRunFile);
        EXPECT_EQ(file("input.dat"), "precious input\n");
        EXPECT_EQ(file("run.stop"), "0\n");
        EXPECT_EQ(file("run.summary"), "old summary\n");
        EXPECT_EQ(file("run.mphi"), "listing\n");
        EXPECT_EQ(file("Names.dat"), names_before);
        EXPECT_EQ(fs::exists(dir() / "run.log"), c.log_written);
        if (c.log_written) {
            const std::string l = file("run.log");
            EXPECT_NE(l.find("**** WARNING ****"), std::string::npos);
            EXPECT_NE(l.find("A RUN FILE CANNOT BE OPENED"), std::string::npos);
        }
    }
}

TEST_F(Run, MissingNamesOrInputFileGivesItsStatus) {
    EXPECT_EQ(run_entry(1), kStatusRunFile); // no names file at all
    EXPECT_TRUE(fs::is_empty(dir()));

    test::write_names_file(test::default_run_names());
    EXPECT_EQ(run_entry(1), kStatusRunFile); // the input data file is missing
    EXPECT_FALSE(fs::exists(dir() / "input.dat"));
    const std::string l = file("run.log");
    EXPECT_NE(l.find("CHANNEL 15 : input.dat"), std::string::npos);
    EXPECT_NE(l.find("    A RUN FILE CANNOT BE OPENED"), std::string::npos);

    // A folder in place of the input data file (or of the moment-curvature listing, which is
    // read) is a run file that cannot be opened, not an empty input.
    for (const char* name : {"input.dat", "run.mphi"}) {
        SCOPED_TRACE(name);
        fs::remove_all(dir() / "input.dat");
        test::write_file(dir() / "input.dat", "TITLE\n");
        fs::remove_all(dir() / name);
        fs::create_directory(dir() / name);
        EXPECT_EQ(run_entry(1), kStatusRunFile);
        const std::string log = file("run.log");
        const std::string channel = name[0] == 'i' ? "15" : "33";
        EXPECT_NE(log.find("CHANNEL " + channel + " : " + name), std::string::npos) << log;
        EXPECT_EQ(log.find("THE FILE ENDS"), std::string::npos);
        fs::remove_all(dir() / name);
    }
}

TEST_F(Run, ASecondRunStartsFromNothingOfTheFirst) {
    prepare();
    const int first = run_entry(1);
    const std::string log1 = file("run.log");
    CONTRL.IUNITS = 2; // left over from "the first run"
    THREAD.NTHRRUN = 7;
    EXPECT_EQ(run_entry(1), first);
    EXPECT_EQ(file("run.log"), log1);
    EXPECT_EQ(CONTRL.IUNITS, 1);
}

TEST_F(Run, DurationFormat) {
    struct Case {
        double t;
        const char* text;
    };
    const Case cases[] = {
        {0.4, "     Execution Time    :  400 ms"},
        {0.0, "     Execution Time    :    0 ms"},
        {1.0, "     Execution Time    :    1 sec    0 ms"},
        {59.9999, "     Execution Time    :   59 sec  999 ms"},
        {60.25, "     Execution Time    :    1 min    0 sec  250 ms"},
        {3599.5, "     Execution Time    :   59 min   59 sec  500 ms"},
        {3725.5, "     Execution Time    :       1 hr    2 min    5 sec  500 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(duration_record(c.t), c.text);
    }
}

TEST_F(Run, CaseTimingReport) {
    open_memory(kChLog);
    TIMING.TCASE = 2.5;
    TIMING.TPARAL = 1.25;
    TIMING.TPRINT = 0.25;
    THREAD.NTHRCAS = 6;
    THREAD.NTHRMAX = 8;
    int mode = 0;
    TIMSUM(mode);
    EXPECT_EQ(TIMING.TSERIAL, 1.0);
    EXPECT_EQ(memory_contents(kChLog), "     Execution Time    :    2 sec  500 ms\n"
                                       "     Number Processors :  6/ 8\n"
                                       "     Serial processing :     1.000 sec\n"
                                       "     Paral. processing :     1.250 sec\n"
                                       "     Print. processing :     0.250 sec\n");
}

TEST_F(Run, EndOfRunMessages) {
    struct Case {
        int status;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {0, {"     ANALYSIS COMPLETED"}},
        {4, {"      *** ANALYSIS STOPPED BY USER ***"}},
        {7, {"     * ERROR IN ANALYSIS *", "                7 , UNKNOWN CODE"}},
        {-1, {"     * ERROR IN ANALYSIS *", "               -1 , UNKNOWN CODE"}},
        {24,
         {"     * ERROR IN ANALYSIS *", "     CURRENT DEPTH IS BEYOND THE EXTENT",
          "     OF INPUT CURVE FOR FRICTION ANGLE"}},
        {27,
         {"     * ERROR IN ANALYSIS *", "     CURRENT DEPTH IS BEYOND THE EXTENT",
          "     OF INPUT CURVE FOR FRICTION ANGLE"}},
        {33, {"     * ERROR IN ANALYSIS *", "       LS CURVE, COHESION VALUE IS ZERO"}},
        {2, {"     * ERROR IN ANALYSIS *", "     2, UNKNOWN CODE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        reset_blocks();
        FILES.FNAMES(run_file_index(kChCase)) = "run.cases";
        std::string summary(130, 'x');
        summary += "\n\n  short line  \n";
        test::write_file(dir() / "run.cases", summary);
        open_memory(kChLog);
        open_memory(kChResults);
        open_memory(kChSummary);
        ASSERT_TRUE(open_channel(kChCase, "run.cases", OpenMode::Input));
        TIMING.TSTART = 0.4;
        int st = c.status;
        ENDRUN(st);
        EXPECT_FALSE(channel_open(kChCase));
        EXPECT_FALSE(channel_open(kChLog));
        std::vector<std::string> expect{"     "};
        expect.insert(expect.end(), c.lines.begin(), c.lines.end());
        expect.push_back("     Execution Time    :  400 ms");
        expect.push_back("     Number Processors :  1/ 1");
        EXPECT_EQ(test::lines_of(memory_contents(kChLog)), expect);

        const auto sum = test::lines_of(memory_contents(kChSummary));
        const std::size_t head = c.status == 4 ? 2 : 0;
        ASSERT_EQ(sum.size(), head + 5 + 3);
        EXPECT_EQ(sum[head + 4].substr(17, 5), "*****");
        EXPECT_EQ(sum[head + 5], std::string(120, 'x') + " ");
        EXPECT_EQ(sum[head + 6], "  ");
        EXPECT_EQ(sum[head + 7], "  short line ");
        EXPECT_EQ(memory_contents(kChResults).empty(), c.status != 4);
    }
}

// What the end of the run makes of the files' record: a write that failed turns a completed run
// (or the fault a lost scratch file makes later) into 40, a value that is not finite in a report
// turns it into 45, each with its warning just before the final message; a report's value is
// named before a scratch file's, which is named when no report holds one. A run that failed
// otherwise keeps its status and adds no warning.
TEST_F(Run, EndOfRunTurnsWhatTheFilesHoldIntoTheStatus) {
    struct Case {
        const char* what;
        int status;
        bool failed_write;
        int nonfinite_scratch_line; // in the pile-top scratch file, 0: none
        int nonfinite_results_line; // in the results report, 0: none
        int final_status;
        std::vector<std::string> warning;
    };
    const std::vector<std::string> failure = {
        "     A RUN FILE CANNOT BE WRITTEN:", "     CHANNEL 18 : run.summary",
        "     NO SPACE LEFT ON DEVICE"};
    const auto nonfinite = [](const std::string& file, int line) {
        return std::vector<std::string>{"     FILE    : " + file,
                                        "     LINE    : " + std::to_string(line),
                                        "     A RESULT WRITTEN THERE IS NOT A FINITE NUMBER"};
    };
    const Case cases[] = {
        {"a completed run", 0, false, 0, 0, 0, {}},
        {"a write failed", 0, true, 0, 0, kStatusRunFile, failure},
        {"a write failed, then a scratch file was found short", kStatusInternal, true, 0, 0,
         kStatusRunFile, failure},
        {"a write failed after a stop", kStatusStop, true, 0, 0, kStatusStop, {}},
        {"a write failed and a value is not finite", 0, true, 0, 2, kStatusRunFile, failure},
        {"a report value", 0, false, 2, 3, kStatusNotFinite, nonfinite("<memory>", 3)},
        {"a scratch value alone", 0, false, 2, 0, kStatusNotFinite, nonfinite("<memory>", 2)},
        {"an input error", kStatusInputInconsistent, false, 0, 2, kStatusInputInconsistent, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forget_run_file_record();
        reset_blocks();
        FILES.FNAMES(run_file_index(kChSummary)) = "run.summary";
        open_memory(kChLog);
        open_memory(kChResults);
        open_memory(kChPileTop);
        ASSERT_TRUE(open_channel(kChSummary, "run.summary", OpenMode::Output));
        test::FillingDisk disk(c.failed_write ? 0 : test::FillingDisk::kUnlimited);
        write_record(kChSummary, "SUMMARY");
        disk.set_space(test::FillingDisk::kUnlimited);
        for (const auto& [unit, line] : {std::pair{kChPileTop, c.nonfinite_scratch_line},
                                         std::pair{kChResults, c.nonfinite_results_line}})
            for (int l = 1; l <= 3; ++l)
                write_fmt(unit, "(F10.3)", {l == line ? std::nan("") : 1.0});
        int st = c.status;
        ENDRUN(st);
        EXPECT_EQ(st, c.final_status);
        const auto log = test::lines_of(memory_contents(kChLog));
        const auto message = status_message(st);
        ASSERT_GE(log.size(), message.size() + 3);
        const auto end = log.end() - 2 - static_cast<long>(message.size()) - 1;
        EXPECT_EQ(*end, "     ");
        EXPECT_TRUE(std::equal(message.begin(), message.end(), end + 1));
        std::vector<std::string> warning;
        const auto heading =
            std::find(log.begin(), log.end(), std::string(29, ' ') + "**** WARNING ****");
        if (heading != log.end()) warning.assign(heading + 1, end);
        EXPECT_EQ(warning, c.warning);
        const bool in_results =
            memory_contents(kChResults).find("**** WARNING ****") != std::string::npos;
        EXPECT_EQ(in_results, c.final_status == kStatusNotFinite);
    }
}

// The case summary that the end of the run copies into the summary report is read back whole or
// the run does not end as completed: a file cut after the run wrote it (fewer records than it
// wrote) ends the run with 40 and a warning that names it; one read whole leaves the status.
TEST_F(Run, ACaseSummaryReadBackShortEndsTheRunWith40) {
    const std::vector<std::string> cut = {
        "     A RUN FILE HOLDS FEWER RECORDS THAN THE RUN WROTE TO IT:",
        "     CHANNEL 30 : run.cases"};
    struct Case {
        std::size_t keep; // bytes of the file kept, of 16 in 4 records
        int status;
    };
    for (const Case c : {Case{16, 0}, Case{12, kStatusRunFile}, Case{0, kStatusRunFile}}) {
        SCOPED_TRACE(c.keep);
        forget_run_file_record();
        reset_blocks();
        FILES.FNAMES(run_file_index(kChCase)) = "run.cases";
        open_memory(kChLog);
        open_memory(kChSummary);
        ASSERT_TRUE(open_channel(kChCase, "run.cases", OpenMode::Output));
        for (const char* r : {"one", "two", "six", "ten"})
            write_record(kChCase, r);
        flush_channel(kChCase);
        fs::resize_file(dir() / "run.cases", c.keep);
        int st = 0;
        ENDRUN(st);
        EXPECT_EQ(st, c.status);
        const auto log = test::lines_of(memory_contents(kChLog));
        const bool warned =
            std::search(log.begin(), log.end(), cut.begin(), cut.end()) != log.end();
        EXPECT_EQ(warned, c.status != 0);
    }
}

TEST_F(Run, EndOfRunClosesEveryChannel) {
    for (const int ch : {11, 12, 13, 21, 22, 23, 24, 25, 28, 34})
        open_memory(ch);
    int st = 0;
    ENDRUN(st);
    for (int ch = 1; ch <= kMaxChannel; ++ch)
        EXPECT_FALSE(channel_open(ch)) << ch;
}

} // namespace
} // namespace pc
