// What the channel layer records of a run's files: the first write, flush or close that failed
// (a full disk, /dev/full, a disk that fills in place of the file writes), the channels whose
// files failed, and the first record of each file that received a value that is not finite.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

bool have_dev_full() { return std::filesystem::exists("/dev/full"); }

class RunFileRecord : public test::RunFixture {};

// Each way a file can fail, on /dev/full (every write of the device fails with ENOSPC once the
// stream's buffer goes out): the failure is seen by the operation that pushes the data out,
// never lost when the channel closes.
TEST_F(RunFileRecord, EveryWayOutOfTheBufferIsChecked) {
    if (!have_dev_full()) GTEST_SKIP() << "no /dev/full";
    struct Case {
        const char* what;
        ChannelForm form;
        void (*after_write)(int unit);
    };
    const Case cases[] = {
        {"close", ChannelForm::Text, [](int) {}},
        {"flush", ChannelForm::Text, [](int u) { flush_channel(u); }},
        {"rewind", ChannelForm::Text, [](int u) { rewind_channel(u); }},
        {"record form, close", ChannelForm::Record, [](int) {}},
        {"record form, read back", ChannelForm::Record,
         [](int u) {
             std::string p;
             backspace_channel(u);
             read_binary(u, p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forget_run_file_record();
        ASSERT_TRUE(open_channel(18, "/dev/full", OpenMode::Output, c.form));
        if (c.form == ChannelForm::Record)
            write_binary(18, BinRecord().i32(7).f64(1.5));
        else
            write_record(18, "A LINE OF THE SUMMARY");
        EXPECT_FALSE(write_failed()); // still in the stream's buffer
        c.after_write(18);
        close_channel(18);
        ASSERT_TRUE(write_failed());
        const WriteFailure f = first_write_failure();
        EXPECT_EQ(f.unit, 18);
        EXPECT_EQ(f.path, "/dev/full");
        EXPECT_EQ(f.reason, "NO SPACE LEFT ON DEVICE");
        EXPECT_TRUE(channel_write_failed(18));
        EXPECT_FALSE(channel_write_failed(16));
    }
    forget_run_file_record();
    EXPECT_FALSE(write_failed());
    EXPECT_FALSE(channel_write_failed(18));
}

// A disk that fills: the record that does not fit fails, the channel keeps what it had and
// drops every later write; the first failure of the run stays the one recorded, and a file
// opened again starts afresh. The progress file's failures are not the run's.
TEST_F(RunFileRecord, AFullDiskKeepsTheFirstFailureAndDropsLaterWrites) {
    ASSERT_TRUE(open_channel(16, "results", OpenMode::Output));
    ASSERT_TRUE(open_channel(19, "status", OpenMode::Output));
    ASSERT_TRUE(open_channel(21, "progress", OpenMode::OutputUnchecked));
    test::FillingDisk disk(8);
    write_record(16, "FITS"); // 5 bytes with the line end
    write_record(21, "- ANALYSIS FOR LOAD CASE   1/  1 STARTED");
    EXPECT_FALSE(write_failed());
    write_record(16, "DOES NOT FIT");
    ASSERT_TRUE(write_failed());
    write_record(19, "FAILS LATER");
    disk.set_space(test::FillingDisk::kUnlimited);
    write_record(16, "DROPPED");
    close_all_channels();
    EXPECT_EQ(test::read_file(dir() / "results"), "FITS\n");
    EXPECT_EQ(test::read_file(dir() / "status"), "");
    EXPECT_EQ(first_write_failure().unit, 16);
    EXPECT_EQ(first_write_failure().path, "results");
    EXPECT_TRUE(channel_write_failed(19));
    EXPECT_FALSE(channel_write_failed(21));

    ASSERT_TRUE(open_channel(16, "results", OpenMode::Output));
    write_record(16, "AGAIN");
    close_channel(16);
    EXPECT_EQ(test::read_file(dir() / "results"), "AGAIN\n");
}

// Writes made inside a pile loop fail when they are replayed, on the main thread.
TEST_F(RunFileRecord, ACaptureFailsAtItsReplay) {
    test::FillingDisk disk;
    ASSERT_TRUE(open_channel(16, "results", OpenMode::Output));
#pragma omp parallel for schedule(static, 1) num_threads(2)
    for (int p = 1; p <= 4; ++p) {
        PileCapture cap(p);
        write_record(16, "PILE " + std::to_string(p));
    }
    disk.set_space(14); // two piles' lines
    EXPECT_FALSE(write_failed());
    flush_pile_captures();
    EXPECT_TRUE(write_failed());
    close_channel(16);
    EXPECT_EQ(test::read_file(dir() / "results"), "PILE 1\nPILE 2\n");
}

// Where a value that is not finite reaches a file: the record it lands in, by every way of
// writing a number, the first record of each file alone, in the order reached.
TEST_F(RunFileRecord, NonFiniteValuesAreRecordedWhereTheyLand) {
    struct Case {
        const char* what;
        void (*write)();
        int unit;
        int record;
        ChannelForm form = ChannelForm::Text;
    };
    const Case cases[] = {
        {"line-building field",
         [] {
             WRREAL(16, 12, 4, kNaN);
             WREOL(16);
         },
         16, 3},
        {"line built in a text",
         [] {
             FText line;
             int p = 0;
             FMREAL(line, 12, 4, -kInf, p);
             write_record(16, "UNRELATED");
             write_record(16, line);
         },
         16, 4},
        {"second record of a layout",
         [] {
             write_fmt(18, "(A,/,F10.3,/,A)", {"HEAD", kInf, "TAIL"});
         },
         18, 4},
        {"field too narrow", [] { write_fmt(18, "(F2.0)", {kNaN}); }, 18, 3},
        {"field too narrow for the sign",
         [] {
             write_fmt(18, "(A,F3.1)", {"X", -kInf});
         },
         18, 3},
        {"free format",
         [] {
             write_list(19, {"X =", kNaN});
         },
         19, 3},
        {"record form", [] { write_binary(28, BinRecord().i32(1).f64(kNaN)); }, 28, 3,
         ChannelForm::Record},
        {"record form, values",
         [] {
             const double v[] = {1.0, kInf};
             write_binary(28, v);
         },
         28, 3, ChannelForm::Record},
        {"pile loop",
         [] {
#pragma omp parallel for schedule(static, 1) num_threads(2)
             for (int p = 1; p <= 3; ++p) {
                 PileCapture cap(p);
                 write_fmt(16, "(I5,F10.3)", {p, p == 2 ? kNaN : 1.0});
             }
             flush_pile_captures();
         },
         16, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forget_run_file_record();
        open_memory(16);
        open_memory(18);
        open_memory(19);
        ASSERT_TRUE(open_channel(28, "curves", OpenMode::Output, ChannelForm::Record));
        for (const int u : {16, 18, 19}) {
            write_fmt(u, "(F10.3)", {1.0});
            write_record(u, "");
        }
        write_binary(28, BinRecord().f64(1.0));
        write_binary(28, BinRecord().f64(2.0));
        c.write();
        write_fmt(c.unit == 28 ? 16 : c.unit, "(F10.3)", {kInf}); // a later one, not kept
        const auto all = nonfinite_records();
        close_channel(28);
        ASSERT_GE(all.size(), 1u);
        EXPECT_EQ(all[0].unit, c.unit);
        EXPECT_EQ(all[0].record, c.record);
        EXPECT_EQ(all[0].form, c.form);
        EXPECT_EQ(all.size(), c.unit == 28 ? 2u : 1u);
    }
}

// The mark of a value that is not finite goes with the text that the formatter made, so that
// exactly the records holding such a field are recorded: not a record that merely reads "NaN"
// or "Inf" (a title, after a value formatted into a text that was never written), wherever the
// text was formatted and wherever it was written.
TEST_F(RunFileRecord, OnlyTheRecordsHoldingANonFiniteFieldAreRecorded) {
    struct Case {
        const char* what;
        void (*write)();
        int record; // of channel 16, from 3 on (the two records before each case); 0: none
    };
    const Case cases[] = {
        {"a value formatted into a text never written, then titles reading Influence",
         [] {
             const FText unwritten = fmt_e(kNaN, 12, 4) + real_field(12, 4, kInf, -3);
             FText unwritten_line;
             int p = 0;
             FMREAL(unwritten_line, 12, 4, kNaN, p);
             write_record(16, "Influence of the pile cap");
             write_fmt(16, "(1X,A,I4)", {"Influence factor of pile", 3});
             write_fmt(16, "(A,F10.3)", {"X =", kNaN}); // the value itself, record 5
             write_record(16, "Influence again");
         },
         5},
        {"a title holding the words of a value that is not finite",
         [] {
             (void)fmt_f(kNaN, 10, 3);
             write_record(16, "TITLE: NaN Inf Infinity ****");
             write_fmt(16, "(1X,A)", {"NaN Infinity, A DECK TITLE"});
             write_list(16, {"NaN", 2.5});
             append_text(16, "-Infinity");
             WREOL(16);
             WRS10(16, "NaN");
             WREOL(16);
#pragma omp parallel num_threads(2)
             {
                 (void)fmt_f(kNaN, 10, 3);
                 PileCapture cap(1);
                 write_record(16, "NaN OF A TITLE, ON A WORKER THREAD");
             }
             flush_pile_captures();
         },
         0},
        {"finite values, also too wide for their fields, and a write to a closed channel",
         [] {
             write_fmt(16, "(F10.3,F3.0)", {2.5, 1.0e10});
             WRREAL(16, 12, 4, 1.0e300);
             WREOL(16);
             close_channel(16);
             WRREAL(16, 12, 4, kNaN);
             write_record(16, fmt_f(kNaN, 10, 3));
         },
         0},
        {"formatted on a worker thread, written on this one",
         [] {
             FText field, line;
             std::thread([&] {
                 field = fmt_f(kNaN, 10, 3);
                 int p = 0;
                 FMREAL(line, 12, 4, kInf, p);
             }).join();
             write_record(16, "TITLE");
             write_record(16, line); // record 4
             write_record(16, field);
         },
         4},
        {"formatted on this thread, written on a worker thread",
         [] {
             const FText field = "X =" + fmt_g(-kInf, 12, 5);
             write_record(16, "TITLE");
             std::thread([&] { write_record(16, field); }).join();
         },
         4},
        {"formatted in a pile loop, written in pile order after it",
         [] {
             std::vector<FText> rows(4);
#pragma omp parallel for schedule(static, 1) num_threads(4)
             for (int p = 1; p <= 4; ++p)
                 rows[static_cast<std::size_t>(p - 1)] = fmt_f(p == 3 ? kNaN : 1.0 * p, 10, 3);
             for (const FText& r : rows)
                 write_record(16, r); // pile 3 in record 5
         },
         5},
        {"formatted on this thread, written by the pile captures of worker threads",
         [] {
             const FText nan = fmt_e(kNaN, 12, 4);
             const FText one = fmt_e(1.0, 12, 4);
#pragma omp parallel for schedule(static, 1) num_threads(4)
             for (int p = 1; p <= 4; ++p) {
                 PileCapture cap(p);
                 write_record(16, "PILE NaN " + std::to_string(p));
                 append_text(16, p == 2 ? nan : one);
                 end_record(16);
             }
             flush_pile_captures(); // pile 2's value in record 6
         },
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forget_run_file_record();
        open_memory(16);
        write_fmt(16, "(F10.3)", {1.0});
        write_record(16, "");
        c.write();
        const auto all = nonfinite_records();
        ASSERT_EQ(all.size(), c.record == 0 ? 0u : 1u);
        if (c.record == 0) continue;
        EXPECT_EQ(all[0].unit, 16);
        EXPECT_EQ(all[0].record, c.record);
    }
}

} // namespace
} // namespace pc
