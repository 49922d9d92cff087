// SIGINT (Ctrl-C), SIGTERM (job schedulers, `timeout`, service managers) and SIGHUP (a closed
// terminal) ask the run to stop: it ends at its next check with status 4, as a run that the user
// stopped, and leaves no empty or scratch file. The signal comes while the run holds its files
// and waits in a call (the open of its moment-curvature listing, a pipe), which must go on
// undisturbed.
#include <chrono>
#include <filesystem>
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
        for (const auto& e : fs::directory_iterator(out)) {
            SCOPED_TRACE(e.path().filename().string());
            EXPECT_TRUE(e.is_regular_file());
            EXPECT_GT(fs::file_size(e.path()), 0u);
            EXPECT_NE(e.path().extension(), ".tmp");
        }
        EXPECT_TRUE(fs::exists(out / "deck.log"));
    }
}

} // namespace
} // namespace pc
