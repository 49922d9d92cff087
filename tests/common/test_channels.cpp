// The channel layer: the open-record model, record framing, reads, file modes, locking and the
// per-pile capture of writes from worker threads.
#include <omp.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/channels.hpp"
#include "tests/support.hpp"

// What a look at a path finds, for every stat(2) of the test program: a test may have the look at
// one path find a regular file, as a look finds it when a named pipe takes the regular file's
// place between the look and an open.
namespace {
std::atomic<const char*> g_seen_regular{nullptr};
} // namespace

extern "C" int stat(const char* __restrict path, struct stat* __restrict st) noexcept {
    using Call = int (*)(const char*, struct stat*);
    static const auto system_stat = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "stat"));
    const int looked = system_stat(path, st);
    const char* seen = g_seen_regular.load();
    if (looked == 0 && seen != nullptr && std::strcmp(path, seen) == 0)
        st->st_mode = S_IFREG | (st->st_mode & 07777);
    return looked;
}

// Every close(2) of the test program comes here, but under the thread sanitizer, which keeps
// the close of descriptors to itself: a test may hold the close of one descriptor, before the
// system's close or just after it (its number free again), as a close that waits (a network
// file system writing back what the file was given) holds its thread, until the test lets it
// return.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PC_TEST_NO_CLOSE 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define PC_TEST_NO_CLOSE 1
#endif
namespace {
struct HeldClose {
    std::atomic<int> fd{-1};        // the descriptor whose close is held, once
    std::atomic<bool> begun{false}; // held after the system's close, else before it
    std::atomic<bool> waits{false}; // the close is held
    std::atomic<bool> go{false};    // the close returns
};
HeldClose g_held_close;
} // namespace
#ifndef PC_TEST_NO_CLOSE
namespace {
using CloseCall = int (*)(int);
const auto g_system_close = reinterpret_cast<CloseCall>(::dlsym(RTLD_NEXT, "close"));
int system_close(int fd) {
    return g_system_close != nullptr ? g_system_close(fd)
                                     : static_cast<int>(::syscall(SYS_close, fd));
}
} // namespace

extern "C" int close(int fd) {
    int held = fd;
    if (fd < 0 || !g_held_close.fd.compare_exchange_strong(held, -1)) return system_close(fd);
    const bool begun = g_held_close.begun.load();
    const int closed = begun ? system_close(fd) : 0;
    const int err = errno;
    g_held_close.waits = true;
    while (!g_held_close.go)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!begun) return system_close(fd);
    errno = err;
    return closed;
}
#endif

namespace pc {
namespace {

class Channels : public test::RunFixture {};

TEST_F(Channels, FixedLayoutContinuesTheOpenRecord) {
    open_memory(16);
    append_text(16, "abc");
    write_fmt(16, "(/,/,A)", {"x"});
    // One slash ends the pending line, the second leaves exactly one empty line.
    EXPECT_EQ(memory_contents(16), "abc\n\nx\n");

    open_memory(16);
    write_fmt(16, "(A,/,A,/)", {"a", "b"});
    append_text(16, "p");
    write_fmt(16, "(A,$)", {"q"});
    write_fmt(16, "(A)", {"r"});
    end_record(16);
    EXPECT_EQ(memory_contents(16), "a\nb\n\npqr\n\n");
}

TEST_F(Channels, FreeFormatRecordsBeginWithOneBlank) {
    open_memory(10);
    write_list(10, {"- ANALYSIS STARTED"});
    write_record(10, "");
    append_text(10, "x");
    write_list(10, {"y"});
    EXPECT_EQ(memory_contents(10), " - ANALYSIS STARTED\n\nx y\n");
}

TEST_F(Channels, ClosedOrUnknownChannelsDropWrites) {
    close_channel(16); // not open: nothing happens
    append_text(16, "x");
    write_fmt(16, "(I5)", {3});
    end_record(16);
    write_list(200, {"out of range"});
    EXPECT_FALSE(channel_open(16));
    EXPECT_FALSE(open_channel(16, (dir() / "no/such/dir/x.txt").string(), OpenMode::Output));
    write_record(16, "still safe");
    EXPECT_FALSE(channel_open(16));
}

TEST_F(Channels, RecordFormFramesEachRecordByItsLength) {
    ASSERT_TRUE(open_channel(28, "curves.bin", OpenMode::Output, ChannelForm::Record));
    write_binary(28, BinRecord().i32(1).i32(-2).f64(2.0));
    write_binary(28, BinRecord());
    close_channel(28);
    const std::string b = test::read_file(dir() / "curves.bin");
    const std::string expect = std::string("\x10\0\0\0", 4) + std::string("\x01\0\0\0", 4) +
                               std::string("\xfe\xff\xff\xff", 4) +
                               std::string("\0\0\0\0\0\0\0\x40", 8) + std::string("\x10\0\0\0", 4) +
                               std::string("\0\0\0\0\0\0\0\0", 8);
    EXPECT_EQ(b, expect);
}

// Records written forward are read back from the last to the first, on a file and in memory;
// a write after stepping back replaces the records from there on; a broken frame is refused.
TEST_F(Channels, RecordsReadBackwardAfterBackspace) {
    const std::string path = testing::TempDir() + "channels_backspace";
    for (const bool on_disk : {true, false}) {
        SCOPED_TRACE(on_disk ? "file" : "memory");
        if (on_disk)
            ASSERT_TRUE(open_channel(2, path, OpenMode::Output, ChannelForm::Record));
        else
            open_memory(2);
        EXPECT_FALSE(backspace_channel(2)); // nothing written yet
        for (const char* r : {"first", "", "the third record"})
            write_binary_bytes(2, r);
        std::string got;
        std::vector<std::string> back;
        while (backspace_channel(2)) {
            ASSERT_TRUE(read_binary(2, got));
            back.push_back(got);
            ASSERT_TRUE(backspace_channel(2));
        }
        EXPECT_EQ(back, (std::vector<std::string>{"the third record", "", "first"}));
        ASSERT_TRUE(read_binary(2, got));
        EXPECT_EQ(got, "first");
        write_binary_bytes(2, "replaced"); // the two later records are gone
        rewind_channel(2);
        std::vector<std::string> fwd;
        while (read_binary(2, got))
            fwd.push_back(got);
        EXPECT_EQ(fwd, (std::vector<std::string>{"first", "replaced"}));
        close_channel(2);
    }
    std::remove(path.c_str());
    // A record cut short: the read fails and leaves nothing.
    open_memory(2, std::string("\x08\0\0\0abc", 7));
    std::string got = "x";
    EXPECT_FALSE(read_binary(2, got));
    EXPECT_EQ(got, "");
}

TEST_F(Channels, ListReadsSpanLinesAndIgnoreTheRestOfTheLastLine) {
    open_memory(15,
                "  1, 2.5\r\n\n  3 'two words' word 9 9 9\r\n 7,8\n 1 2 3.0 abc\n 1.5D2 -3 4e-1\n");
    int a = 0, c = 0, d = 0;
    double b = 0.0;
    std::string q, w;
    ListIn in(15);
    in(a)(b)(c)(q)(w);
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2.5);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(q, "two words");
    EXPECT_EQ(w, "word");
    EXPECT_EQ(in.line(), 3);
    ListIn next(15); // starts on a new line: the three 9s are not read
    next(a)(d);
    EXPECT_TRUE(next.ok());
    EXPECT_EQ(a, 7);
    EXPECT_EQ(d, 8);

    ListIn bad(15);
    int x = -1, y = -1, z = -1;
    bad(x)(y)(z);
    EXPECT_EQ(bad.result(), ListIn::Result::Bad);
    EXPECT_EQ(bad.item(), 3);
    EXPECT_EQ(bad.line(), 5);
    EXPECT_EQ(bad.token(), "3.0");
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, -1); // a failed item keeps its value

    double r1 = 0, r2 = 0, r3 = 0;
    ListIn reals(15);
    reals(r1)(r2)(r3);
    ASSERT_TRUE(reals.ok());
    EXPECT_EQ(r1, 150.0);
    EXPECT_EQ(r2, -3.0);
    EXPECT_EQ(r3, 0.4);

    ListIn end(15);
    end(x);
    EXPECT_EQ(end.result(), ListIn::Result::End);
}

// A value is read where it stands on its line; what the reader keeps of a value for a message
// is its first 80 characters, marked as cut, with its full length beside.
TEST_F(Channels, ListReadsKeepLongValuesCut) {
    const std::string digits(400, '1');
    const std::string name(500, 'N');
    open_memory(15, "'it''s' \"" + name + "\" 'ab''' " + digits + "\n" + std::string(1000, '9') +
                        "x\n" + digits + "\n");
    std::string a, c;
    FString<80> b;
    double r = 0.0;
    ListIn texts(15);
    texts(a)(b)(c)(r);
    ASSERT_EQ(texts.result(), ListIn::Result::Range);
    EXPECT_EQ(a, "it's");
    EXPECT_EQ(b.str(), name.substr(0, 80));
    EXPECT_EQ(c, "ab'");
    EXPECT_EQ(texts.token(), digits.substr(0, 80) + "...");
    EXPECT_EQ(texts.token_length(), 400u);
    EXPECT_EQ(texts.real_text(), digits.substr(0, 80) + "...");

    int n = 0;
    ListIn bad(15);
    bad(n);
    ASSERT_EQ(bad.result(), ListIn::Result::Bad);
    EXPECT_EQ(bad.token(), std::string(80, '9') + "...");
    EXPECT_EQ(bad.token_length(), 1001u);
    EXPECT_EQ(cut_text(std::string(80, 'z')), std::string(80, 'z'));

    std::string whole;
    ListIn text(15);
    text(whole);
    EXPECT_EQ(whole, digits); // a text value is read whole
}

TEST_F(Channels, ValueParsing) {
    struct IntCase {
        const char* s;
        bool ok;
        int v;
    };
    const IntCase ints[] = {
        {"12", true, 12},        {"-7", true, -7},  {"+3", true, 3},
        {"3.0", false, 0},       {"abc", false, 0}, {"", false, 0},
        {"-", false, 0},         {"1e3", false, 0}, {"2147483647", true, 2147483647},
        {"2147483648", false, 0}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.s);
        int v = 0;
        EXPECT_EQ(parse_int(c.s, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.v);
        }
    }
    struct RealCase {
        const char* s;
        bool ok;
        double v;
    };
    const RealCase reals[] = {{"1", true, 1.0},        {"1.", true, 1.0},      {".5", true, 0.5},
                              {"-2.5e3", true, -2500}, {"1.0D-2", true, 0.01}, {"1e", false, 0},
                              {".", false, 0},         {"nan", false, 0},      {"inf", false, 0},
                              {"1e999", false, 0},     {"1.2.3", false, 0},    {"0x10", false, 0}};
    for (const auto& c : reals) {
        SCOPED_TRACE(c.s);
        double v = 0;
        EXPECT_EQ(parse_real(c.s, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.v);
        }
    }
}

TEST_F(Channels, NullValuesAreRefused) {
    open_memory(15, "1,,3\n");
    int a = 0, b = 0, c = 0;
    ListIn in(15);
    in(a)(b)(c);
    EXPECT_EQ(in.result(), ListIn::Result::Bad);
    EXPECT_EQ(in.item(), 2);
}

TEST_F(Channels, FileModes) {
    test::write_file(dir() / "in.txt", "keep\n");
    ASSERT_TRUE(open_channel(15, "in.txt", OpenMode::Input));
    write_record(15, "must not land"); // an input channel is never written
    close_channel(15);
    EXPECT_EQ(test::read_file(dir() / "in.txt"), "keep\n");

    EXPECT_FALSE(open_channel(15, "missing.txt", OpenMode::Input));
    EXPECT_FALSE(std::filesystem::exists(dir() / "missing.txt"));
    ASSERT_TRUE(open_channel(22, "stop.txt", OpenMode::InputCreate));
    close_channel(22);
    EXPECT_EQ(test::read_file(dir() / "stop.txt"), "");

    // An output file is replaced, can be read back, and a write after a rewind replaces the rest.
    test::write_file(dir() / "out.txt", "old content that is long\n");
    ASSERT_TRUE(open_channel(13, "out.txt", OpenMode::Output));
    write_record(13, "one");
    append_text(13, "two");
    rewind_channel(13);
    std::string l;
    ASSERT_TRUE(read_line(13, l));
    EXPECT_EQ(l, "one");
    ASSERT_TRUE(read_line(13, l));
    EXPECT_EQ(l, "two");
    EXPECT_FALSE(read_line(13, l));
    rewind_channel(13);
    write_record(13, "x");
    close_channel(13);
    EXPECT_EQ(test::read_file(dir() / "out.txt"), "x\n");
}

// A memory channel, which the tests put in place of a file, behaves as a file channel does: the
// same sequences of writes, rewinds and reads (random, of a fixed seed) read the same records,
// count the same lines and leave the same bytes on both, in the text form and in the record
// form. A read right after a write starts where the write ended, as in a file, and a write after
// a read or a rewind replaces what follows.
TEST_F(Channels, AMemoryChannelReadsAndWritesAsAFileDoes) {
    std::mt19937 random(20250617);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    const auto text = [&] {
        std::string t(static_cast<std::size_t>(pick(6)), ' ');
        for (char& ch : t)
            ch = static_cast<char>('a' + pick(26));
        return t;
    };
    constexpr int kFile = 40;
    constexpr int kMemory = 41;
    int differing = 0;
    for (const ChannelForm form : {ChannelForm::Text, ChannelForm::Record}) {
        for (int sequence = 1; sequence <= 150; ++sequence) {
            ASSERT_TRUE(open_channel(kFile, "sequence", OpenMode::Output, form));
            open_memory(kMemory);
            std::string trace; // the operations so far, for the message
            bool same = true;
            const int steps = 1 + pick(24);
            for (int step = 0; step < steps && same; ++step) {
                std::string on_file, in_memory;
                bool read_file = false, read_memory = false;
                const int op = pick(form == ChannelForm::Text ? 6 : 5);
                if (form == ChannelForm::Text && op == 0) {
                    const std::string t = text();
                    trace += " write " + t;
                    write_record(kFile, t);
                    write_record(kMemory, t);
                } else if (form == ChannelForm::Text && op == 1) {
                    const std::string t = text();
                    trace += " append " + t;
                    append_text(kFile, t);
                    append_text(kMemory, t);
                } else if (form == ChannelForm::Text && op == 2) {
                    trace += " end";
                    end_record(kFile);
                    end_record(kMemory);
                } else if (form == ChannelForm::Text && op == 3) {
                    trace += " read";
                    read_file = read_line(kFile, on_file);
                    read_memory = read_line(kMemory, in_memory);
                } else if (form == ChannelForm::Record && op <= 1) {
                    const std::string t = text();
                    trace += " write " + t;
                    write_binary_bytes(kFile, t);
                    write_binary_bytes(kMemory, t);
                } else if (form == ChannelForm::Record && op == 2) {
                    trace += " read";
                    read_file = read_binary(kFile, on_file);
                    read_memory = read_binary(kMemory, in_memory);
                } else if (form == ChannelForm::Record && op == 3) {
                    trace += " back";
                    read_file = backspace_channel(kFile);
                    read_memory = backspace_channel(kMemory);
                } else {
                    trace += " rewind";
                    rewind_channel(kFile);
                    rewind_channel(kMemory);
                }
                same = read_file == read_memory && on_file == in_memory &&
                       lines_read(kFile) == lines_read(kMemory);
            }
            close_channel(kFile);
            close_channel(kMemory);
            if (same) same = test::read_file(dir() / "sequence") == memory_contents(kMemory);
            if (!same) {
                ++differing;
                ADD_FAILURE() << (form == ChannelForm::Text ? "text" : "record") << " sequence "
                              << sequence << ":" << trace;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

// An output file takes its writes in blocks of a quarter megabyte, not a system call every few
// kilobytes: 100 kilobytes written stay in the channel's buffer until a flush.
TEST_F(Channels, OutputFilesWriteInLargeBlocks) {
    ASSERT_TRUE(open_channel(16, "big.txt", OpenMode::Output));
    const std::string line(499, 'x');
    for (int i = 0; i < 200; ++i)
        write_record(16, line);
    EXPECT_EQ(std::filesystem::file_size(dir() / "big.txt"), 0u);
    flush_channel(16);
    EXPECT_EQ(std::filesystem::file_size(dir() / "big.txt"), 100000u);
    close_channel(16);
}

// A child made by fork while the parent's channels hold bytes not yet written (a text report, a
// record-form file, and one whose write failed on a full disk) ends with every stream of the
// process flushed, as exit() does: none of the parent's bytes reach a file from the child, which
// finds every channel closed and writes a file of its own. The parent's files then hold what the
// parent wrote, once.
TEST_F(Channels, AForkedChildWritesNoneOfTheParentsBytesAndOpensItsOwnFiles) {
    test::FillingDisk disk;
    ASSERT_TRUE(open_channel(16, "report.txt", OpenMode::Output));
    ASSERT_TRUE(open_channel(28, "curves.bin", OpenMode::Output, ChannelForm::Record));
    ASSERT_TRUE(open_channel(18, "full.txt", OpenMode::Output));
    write_record(16, "FIRST");
    flush_channel(16);
    write_record(16, "HELD");
    append_text(16, "OPEN");
    write_binary(28, BinRecord().i32(7));
    disk.set_space(0);
    write_record(18, "LOST");
    flush_channel(18);
    ASSERT_TRUE(channel_write_failed(18));
    write_record(18, "DROPPED");
    disk.set_space(test::FillingDisk::kUnlimited);

    std::fflush(nullptr); // the test's own output is written once
    const pid_t child = ::fork();
    if (child == 0) {
        const bool closed = !channel_open(16) && !channel_open(18) && !channel_open(28);
        const bool opened = open_channel(16, "child.txt", OpenMode::Output);
        write_record(16, "CHILD");
        close_channel(16);
        std::fflush(nullptr);
        std::_Exit(closed && opened && !write_failed() ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int st = -1;
    ASSERT_EQ(::waitpid(child, &st, 0), child);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    EXPECT_EQ(test::read_file(dir() / "child.txt"), "CHILD\n");
    EXPECT_EQ(test::read_file(dir() / "report.txt"), "FIRST\n");
    EXPECT_EQ(test::read_file(dir() / "curves.bin"), "");
    EXPECT_EQ(test::read_file(dir() / "full.txt"), "");

    write_record(16, "AFTER");
    close_all_channels();
    EXPECT_EQ(test::read_file(dir() / "report.txt"), "FIRST\nHELD\nOPENAFTER\n");
    EXPECT_EQ(test::read_file(dir() / "curves.bin"), std::string("\4\0\0\0\7\0\0\0\4\0\0\0", 12));
    EXPECT_EQ(test::read_file(dir() / "full.txt"), "");
}

// The system call in which thread tid of this process waits, as the kernel shows it: its number
// and its third argument (-1 when it runs).
struct Call {
    long nr = -1;
    unsigned long third = 0;
};
Call call_of(pid_t tid) {
    std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
    Call c;
    std::string a0, a1, a2;
    if (!(call >> c.nr >> a0 >> a1 >> a2)) return {};
    c.third = std::stoul(a2, nullptr, 16);
    return c;
}

// Where thread tid of this process waits for a writer of a pipe, as the kernel shows its system
// call: in a poll, or in an open for reading that waits.
enum class WriterWait { None, InPoll, InOpen };
WriterWait waits_for_a_writer(pid_t tid) {
    const Call c = call_of(tid);
#ifdef SYS_poll
    if (c.nr == SYS_poll) return WriterWait::InPoll;
#endif
    if (c.nr == SYS_ppoll) return WriterWait::InPoll;
    return c.nr == SYS_openat && (c.third & O_ACCMODE) == O_RDONLY && (c.third & O_NONBLOCK) == 0
               ? WriterWait::InOpen
               : WriterWait::None;
}

// Whether descriptor fd is open on file f. System calls alone: a child may call it.
bool open_on(int fd, const struct stat& f) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == f.st_dev && st.st_ino == f.st_ino;
}

// The descriptor numbers to look at.
int descriptor_limit() {
    struct rlimit files {};
    return ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
               ? static_cast<int>(files.rlim_cur)
               : 65536;
}

// The first descriptor open on file f, -1 when none is.
int descriptor_on(const struct stat& f) {
    for (int fd = 0, limit = descriptor_limit(); fd < limit; ++fd)
        if (open_on(fd, f)) return fd;
    return -1;
}

// Whether no descriptor but own (-1: none) is open on file f, own being open on it.
bool alone_on(const struct stat& f, int own) {
    if (own >= 0 && !open_on(own, f)) return false;
    for (int fd = 0, limit = descriptor_limit(); fd < limit; ++fd)
        if (fd != own && open_on(fd, f)) return false;
    return true;
}

// In a child: 0 when the descriptors fd_a and fd_b are open on the files they were (a, b) and no
// other descriptor is open on file a; else 1. System calls alone after the fork.
int keeps_its_own(int fd_a, const struct stat& a, int fd_b, const struct stat& b) {
    return open_on(fd_b, b) && alone_on(a, fd_a) ? 0 : 1;
}

// A named pipe opened for reading: its open waits for a writer, as an open that blocks does, and
// the reads take what the writer wrote, not an end found before it came. The wait is made after
// the descriptor lock is let go, whatever a look at the path before the open found there (a
// regular file that a named pipe replaced between the two), so that a fork from another thread
// meanwhile goes on. The child keeps the program's own descriptors, one on the same pipe and one
// on /dev/null, and holds none of the channel's: the channel's descriptor is known by its
// number, never by the file it is open on.
TEST_F(Channels, ANamedPipeWaitsForItsWriterAndAChildForkedMeanwhileKeepsTheProgramsDescriptors) {
    for (const bool seen_regular : {false, true}) {
        SCOPED_TRACE(seen_regular ? "a regular file at a look before the open" : "a named pipe");
        const std::string pipe =
            (dir() / (seen_regular ? "swapped.pipe" : "listing.pipe")).string();
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        const int own_pipe = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int own_null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ASSERT_GE(own_pipe, 0);
        ASSERT_GE(own_null, 0);
        struct stat pipe_file {};
        struct stat null_file {};
        ASSERT_EQ(::fstat(own_pipe, &pipe_file), 0);
        ASSERT_EQ(::fstat(own_null, &null_file), 0);

        if (seen_regular) g_seen_regular = pipe.c_str();
        std::atomic<pid_t> reader{0};
        std::atomic<bool> done{false};
        bool opened = false;
        std::vector<std::string> lines;
        std::thread t([&] {
            reader = static_cast<pid_t>(::syscall(SYS_gettid));
            opened = open_channel(33, pipe, OpenMode::Input);
            std::string l;
            while (read_line(33, l))
                lines.push_back(l);
            close_channel(33);
            done = true;
        });
        WriterWait waits = WriterWait::None;
        for (int k = 0; k < 6000 && waits == WriterWait::None && !done; ++k) {
            if (reader != 0) waits = waits_for_a_writer(reader);
            if (waits == WriterWait::None)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // An open that waits holds the descriptor lock: a fork now would wait with it.
        EXPECT_TRUE(waits == WriterWait::InPoll)
            << (waits == WriterWait::InOpen ? "the open waits for its writer under the lock"
                                            : "the open did not wait for a writer");
        if (waits == WriterWait::InPoll) {
            std::fflush(nullptr);
            const pid_t child = ::fork();
            if (child == 0) std::_Exit(keeps_its_own(own_pipe, pipe_file, own_null, null_file));
            ASSERT_GT(child, 0);
            int st = -1;
            ASSERT_EQ(::waitpid(child, &st, 0), child);
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
        }
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, "FIRST\nSECOND\n", 13), 13);
        ::close(writer);
        t.join();
        g_seen_regular = nullptr;
        EXPECT_TRUE(opened);
        EXPECT_EQ(lines, (std::vector<std::string>{"FIRST", "SECOND"}));
        ::close(own_pipe);
        ::close(own_null);
    }
}

// A close that waits (a network file system writing back what the file was given) holds up its
// own thread alone: a fork from another thread goes on meanwhile. The child closes its copy of the
// descriptor while the close has not begun, and keeps the descriptor that the program opened on
// the same number once it has begun (the number free again): its own, not the channel's.
TEST_F(Channels, AForkWhileADescriptorIsClosedGoesOnAndTheChildClosesOnlyTheChannelsCopy) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer keeps the close of descriptors to itself";
    for (const bool begun : {false, true}) {
        SCOPED_TRACE(begun ? "the close has begun, and the program opens the file on its number"
                           : "the close has not begun");
        const std::string report = (dir() / (begun ? "begun.txt" : "held.txt")).string();
        ASSERT_TRUE(open_channel(16, report, OpenMode::Output));
        write_record(16, "TEXT");
        struct stat file {};
        ASSERT_EQ(::stat(report.c_str(), &file), 0);
        const int fd = descriptor_on(file);
        ASSERT_GE(fd, 0);
        g_held_close.go = false;
        g_held_close.waits = false;
        g_held_close.begun = begun;
        g_held_close.fd = fd;
        std::thread closer([] { close_channel(16); });
        for (int k = 0; k < 6000 && !g_held_close.waits; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!g_held_close.waits) {
            ADD_FAILURE() << "the channel's close never came";
            g_held_close.fd = -1;
            g_held_close.go = true;
            closer.join();
            continue;
        }
        int own = -1;
        if (begun) {
            // The number is free: the open takes it when no lower one is.
            own = ::open(report.c_str(), O_RDONLY | O_CLOEXEC);
            if (own != fd && own >= 0 && ::dup3(own, fd, O_CLOEXEC) == fd)
                ::close(std::exchange(own, fd));
            EXPECT_EQ(own, fd);
        }
        std::fflush(nullptr);
        std::atomic<pid_t> forker{0};
        std::atomic<bool> forked{false};
        pid_t child = -1;
        std::thread t([&] {
            forker = static_cast<pid_t>(::syscall(SYS_gettid));
            child = ::fork();
            if (child == 0) std::_Exit(alone_on(file, own) ? 0 : 1);
            forked = true;
        });
        // A fork that waits for the close waits for a lock, in a futex.
        bool waits = false;
        while (!forked && !waits) {
            waits = forker != 0 && call_of(forker).nr == SYS_futex;
            if (!waits) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(waits) << "the fork waits for the close";
        g_held_close.go = true;
        t.join();
        closer.join();
        ASSERT_GT(child, 0);
        int st = -1;
        ASSERT_EQ(::waitpid(child, &st, 0), child);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
        if (own >= 0) ::close(own);
        EXPECT_EQ(test::read_file(report), "TEXT\n");
    }
}

TEST_F(Channels, LockedBlocksFromThreadsDoNotInterleave) {
    open_memory(25);
#pragma omp parallel for num_threads(4) schedule(static)
    for (int p = 0; p < 64; ++p) {
        ChannelLock lk(25);
        append_text(25, "A");
        write_fmt(25, "(I3)", {p});
        write_record(25, "B");
    }
    const auto lines = test::lines_of(memory_contents(25));
    ASSERT_EQ(lines.size(), 128u);
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_EQ(lines[i].substr(0, 1), "A");
        EXPECT_EQ(lines[i + 1], "B");
    }
}

// What pile p writes inside a parallel loop: fixed-layout records, one left open on odd piles
// (the next pile continues it), free-format records, a flush, a record of the curve file and a
// locked block.
void pile_writes(int p) {
    write_fmt(16, "(' PILE',I3,$)", {p});
    if (p % 2 == 0) write_fmt(16, "(' END',/,A)", {"NEXT"});
    write_list(10, {"PILE", p});
    flush_channel(10);
    write_binary(28, BinRecord().i32(p).f64(0.5 * p));
    ChannelLock lk(32);
    write_record(32, "BLOCK " + std::to_string(p));
    append_text(32, "  LINE 2");
    end_record(32);
}

struct Files {
    std::string results, log, echo, curves;
    bool operator==(const Files&) const = default;
};

class Captures : public test::RunFixture {
  protected:
    void open_files() {
        open_memory(16);
        open_memory(10);
        open_memory(32);
        ASSERT_TRUE(open_channel(28, "curves.bin", OpenMode::Output, ChannelForm::Record));
        append_text(16, "BEFORE"); // an open record the first pile continues
    }
    // The files of piles 1 .. n written by a serial loop without captures.
    Files serial_files(int n) {
        open_files();
        for (int p = 1; p <= n; ++p)
            pile_writes(p);
        return files();
    }
    // Piles n down to 1 on the main thread, each in its capture; nothing flushed.
    void capture_in_reverse(int n) {
        for (int p = n; p >= 1; --p) {
            PileCapture cap(p);
            pile_writes(p);
        }
    }
    Files files() {
        close_channel(28);
        return {memory_contents(16), memory_contents(10), memory_contents(32),
                test::read_file(dir() / "curves.bin")};
    }
};

// Captured writes, flushed, give exactly what a serial loop without captures writes, whatever
// the order in which the piles ran; nothing reaches a file before the flush.
TEST_F(Captures, FlushWritesThePilesInPileOrderAsASerialLoopWould) {
    constexpr int n = 9;
    const Files serial = serial_files(n);
    ASSERT_NE(serial.results.find("BEFORE PILE  1 PILE  2 END\nNEXT\n"), std::string::npos);

    open_files();
    capture_in_reverse(n); // the last pile first, on the main thread
    EXPECT_EQ(memory_contents(16), "");
    EXPECT_EQ(memory_contents(10), "");
    flush_pile_captures();
    EXPECT_EQ(files(), serial);

    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        open_files();
#pragma omp parallel for schedule(static, 1) num_threads(threads)
        for (int p = 1; p <= n; ++p) {
            PileCapture cap(p);
            pile_writes(p);
        }
        flush_pile_captures();
        EXPECT_EQ(files(), serial);
    }
}

// A flush of a range of piles writes those piles alone, in pile order, and keeps the others for
// a later flush: the piles flushed in ranges as they become ready give the serial files.
TEST_F(Captures, RangesOfPilesFlushedInTurnGiveTheSerialFiles) {
    constexpr int n = 9;
    const Files serial = serial_files(n);

    open_files();
    capture_in_reverse(n);
    flush_pile_captures(1, 4);
    const std::string first = memory_contents(16);
    EXPECT_EQ(first, serial.results.substr(0, first.size()));
    EXPECT_NE(first.find("PILE  4"), std::string::npos);
    EXPECT_EQ(first.find("PILE  5"), std::string::npos);
    flush_pile_captures(7, 9); // out of turn: written at once, after what was written before
    EXPECT_NE(memory_contents(16).find("PILE  7"), std::string::npos);
    EXPECT_EQ(memory_contents(16).find("PILE  5"), std::string::npos);
    flush_pile_captures(); // piles 5 and 6, after all the others

    open_files();
    capture_in_reverse(n);
    flush_pile_captures(1, 4);
    flush_pile_captures(5, 6);
    flush_pile_captures();
    EXPECT_EQ(files(), serial);
}

// A capture opened inside another on the same thread joins it, and a flush there waits for the
// outer one; a capture never flushed reaches its file when the channels close; writes to a
// channel closed by the time of the flush are dropped.
TEST_F(Captures, NestingLateFlushAndClosedChannels) {
    open_memory(16);
    {
        PileCapture outer(2);
        write_record(16, "A");
        {
            PileCapture inner(1);
            write_record(16, "B");
            flush_pile_captures();
            EXPECT_EQ(memory_contents(16), "");
        }
        write_record(16, "C");
    }
    {
        PileCapture first(1);
        write_record(16, "D");
    }
    flush_pile_captures();
    EXPECT_EQ(memory_contents(16), "D\nA\nB\nC\n");

    open_memory(16);
    {
        PileCapture cap(1);
        write_record(16, "KEPT");
        write_record(10, "DROPPED"); // channel 10 is not open
    }
    close_all_channels();
    EXPECT_EQ(memory_contents(16), "KEPT\n");
    open_memory(10);
    flush_pile_captures();
    EXPECT_EQ(memory_contents(10), "");
}

// A child forked inside a pile's capture (a writer of the embedding program that forks from the
// body of a loop) ends that capture as its code goes on: none of what the pile wrote before the
// fork reaches a file of the child, whose own captures are flushed as in any process. The parent
// writes the pile's lines once.
TEST_F(Captures, AChildForkedInsideACaptureWritesNoneOfThePilesLines) {
    ASSERT_TRUE(open_channel(16, "parent.txt", OpenMode::Output));
    std::fflush(nullptr);
    pid_t child = -1;
    {
        PileCapture pile(1);
        write_record(16, "PILE 1 OF THE PARENT");
        child = ::fork();
    }
    if (child == 0) {
        const bool opened = open_channel(16, "child.txt", OpenMode::Output);
        {
            PileCapture pile(2);
            write_record(16, "PILE 2 OF THE CHILD");
        }
        flush_pile_captures();
        close_channel(16);
        std::_Exit(opened ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int st = -1;
    ASSERT_EQ(::waitpid(child, &st, 0), child);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    EXPECT_EQ(test::read_file(dir() / "child.txt"), "PILE 2 OF THE CHILD\n");
    flush_pile_captures();
    close_channel(16);
    EXPECT_EQ(test::read_file(dir() / "parent.txt"), "PILE 1 OF THE PARENT\n");
}

} // namespace
} // namespace pc
