// SIGINT (Ctrl-C), SIGTERM (job schedulers, `timeout`, service managers) and SIGHUP (a closed
// terminal) ask the run to stop: it ends at its next check with status 4, as a run that the user
// stopped, and leaves no empty or scratch file. The signal comes while the run holds its files
// and waits in a call (the open of its moment-curvature listing, a pipe), which must go on
// undisturbed. A second signal while the stop is pending ends the front end at once by that
// signal, as a command-line tool ends.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <signal.h>

#include <gtest/gtest.h>

#include "tests/front_end_child.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// Waits up to a minute for a condition.
template <class F> bool within_a_minute(F ready) {
    for (int k = 0; k < 6000; ++k) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Signals, AStopSignalEndsTheRunAsAStopRequest) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const struct {
        int sig;
        const char* name;
    } signals[] = {{SIGINT, "int"}, {SIGTERM, "term"}, {SIGHUP, "hup"}};
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        const fs::path out = tmp.path() / s.name;
        fs::create_directory(out);
        const fs::path err = tmp.path() / (std::string(s.name) + ".err");
        const fs::path std_out = tmp.path() / (std::string(s.name) + ".out");
        int rc = 0;
        {
            test::Gate gate(out / "deck.mphi");
            test::Background run(deck, out, err, std_out);
            // The run holds its files (it made them to lock them) and waits at the pipe.
            ASSERT_TRUE(within_a_minute([&] { return fs::exists(out / "deck.results"); }));
            run.signal(s.sig);
            ASSERT_TRUE(within_a_minute([&] {
                return test::read_file(out / "deck.stop") == "1\n";
            })) << test::read_file(err);
            ASSERT_TRUE(gate.reached());
            gate.release();
            rc = run.wait();
        }
        EXPECT_EQ(rc, 4) << test::read_file(err);
        const std::string said = test::read_file(std_out);
        EXPECT_NE(said.find("*** ANALYSIS STOPPED BY USER ***"), std::string::npos) << said;
        EXPECT_NE(said.find("status 4; reports in "), std::string::npos) << said;
        EXPECT_NE(test::read_file(err).find("pilecap: stop requested"), std::string::npos);
        fs::remove(out / "deck.mphi");
        for (const auto& e : fs::directory_iterator(out)) {
            SCOPED_TRACE(e.path().filename().string());
            EXPECT_TRUE(e.is_regular_file());
            EXPECT_GT(fs::file_size(e.path()), 0u);
            EXPECT_NE(e.path().extension(), ".tmp");
        }
        EXPECT_TRUE(fs::exists(out / "deck.log"));
    }
}

// The run waits at the pipe, which no one opens to write, and cannot reach its next check: the
// first signal asks for a stop, the second (the same or another of the three) ends the front
// end by its default action. What that leaves (cut reports, scratch files, the stop request)
// the next run into the folder removes: it completes and leaves the folder as a run into a new
// folder does.
TEST(Signals, ASecondSignalWhileAStopIsPendingEndsTheFrontEndByThatSignal) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer holds a signal raised in a handler of its program";
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const fs::path fresh = tmp.path() / "fresh";
    {
        test::Background run(deck, fresh, tmp.path() / "fresh.err");
        ASSERT_EQ(run.wait(), 0) << test::read_file(tmp.path() / "fresh.err");
    }
    const struct {
        int first;
        int second;
        const char* name;
    } pairs[] = {{SIGINT, SIGINT, "int-int"},
                 {SIGTERM, SIGTERM, "term-term"},
                 {SIGHUP, SIGHUP, "hup-hup"},
                 {SIGINT, SIGTERM, "int-term"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.name);
        const fs::path out = tmp.path() / p.name;
        fs::create_directory(out);
        const fs::path err = tmp.path() / (std::string(p.name) + ".err");
        {
            test::Gate gate(out / "deck.mphi");
            test::Background run(deck, out, err);
            // The run holds its files; no writer ever opens the pipe.
            ASSERT_TRUE(within_a_minute([&] { return fs::exists(out / "deck.results"); }));
            run.signal(p.first);
            ASSERT_TRUE(within_a_minute([&] {
                return test::read_file(out / "deck.stop") == "1\n";
            })) << test::read_file(err);
            run.signal(p.second);
            ASSERT_TRUE(within_a_minute([&] { return !run.running(); })) << test::read_file(err);
            EXPECT_EQ(run.wait(), -1);
            EXPECT_EQ(run.ended_by(), p.second) << test::read_file(err);
        }
        EXPECT_NE(test::read_file(err).find("pilecap: stop requested"), std::string::npos);
        fs::remove(out / "deck.mphi");
        const fs::path again_err = tmp.path() / (std::string(p.name) + ".again.err");
        test::Background again(deck, out, again_err);
        EXPECT_EQ(again.wait(), 0) << test::read_file(again_err);
        EXPECT_EQ(test::files_in(out), test::files_in(fresh));
        EXPECT_EQ(test::empty_or_scratch_files(out), test::empty_or_scratch_files(fresh));
    }
}

} // namespace
} // namespace pc
