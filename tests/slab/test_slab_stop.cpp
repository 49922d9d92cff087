// A stop request inside a flexible cap's slab analysis and inside the writing of the slab decks
// (ICAPFE 2): a SIGTERM that comes while the run is in the slab's load steps, or writing the
// decks, ends the run with 4 at its next check, as a stop ends the cap solution: the slab's files
// closed and its scratch files gone, the run's folder without an empty or scratch file.
//
// The run is held at its stop checks, so that the signal comes in the state the test means and
// never at a moment: while the run waits at its moment-curvature listing (it holds its files, the
// stop-request file among them) the stop-request file becomes a named pipe, and every later check
// waits in its open of the pipe for a writer. The test lets each check go on (a writer that comes
// and goes: no request) until one comes in the state it waits for; it then signals, and the
// front end's own request is the writer of that check.
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/front_end_child.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// The example with its records replaced ([line] = text, of the pile deck or the slab deck), as
// cap.dat and cap.slab in the folder.
fs::path example(const fs::path& dir,
                 const std::vector<std::pair<int, std::string>>& pile_edits,
                 const std::vector<std::pair<int, std::string>>& slab_edits) {
    for (const auto& [ext, edits] :
         {std::pair{".dat", pile_edits}, std::pair{".slab", slab_edits}}) {
        auto lines = test::lines_of(
            test::read_file(fs::path(PILECAP_EXAMPLES) / (std::string("flexible-cap") + ext)));
        for (const auto& [line, text] : edits)
            lines[static_cast<std::size_t>(line - 1)] = text;
        test::write_file(dir / (std::string("cap") + ext), test::text_of(lines));
    }
    return dir / "cap.dat";
}

// Runs the deck into the folder out and sends SIGTERM at the first stop check of the run that
// comes while inside() holds; the exit code, -1 when the run never reached such a check. unseen:
// why the run's system calls cannot be read here, where they cannot (the exit code is then -1).
int stopped_when(const fs::path& deck,
                 const fs::path& out,
                 const std::function<bool(pid_t)>& inside,
                 const fs::path& err,
                 std::string& unseen) {
    const fs::path stop = out / "cap.stop";
    test::Gate gate(out / "cap.mphi");
    test::Background run(deck, out, err);
    const test::Reach reach = gate.reach(run.pid());
    if (reach.kind == test::Reach::Unseen) unseen = reach.why;
    if (reach.kind != test::Reach::Reached) return -1;
    std::error_code ec;
    fs::remove(stop, ec);
    if (::mkfifo(stop.c_str(), 0644) != 0) return -1;
    gate.release();
    for (;;) {
        // The run's next check: a thread of it waits in its open of the pipe.
        bool waiting = false;
        for (int k = 0; k < 6000 && !waiting && run.running(); ++k) {
            waiting = test::waits_in_open(run.pid(), stop);
            if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!waiting) return -1;
        if (inside(run.pid())) break;
        const int fd = ::open(stop.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    run.signal(SIGTERM);
    return run.wait();
}

// What a stopped run leaves in its folder: the final message of a stop, no empty or scratch file,
// and none of the slab's list and scratch files.
void expect_stopped_run(const fs::path& out, const fs::path& err) {
    std::error_code ec;
    fs::remove(out / "cap.stop", ec); // the pipe of the test
    EXPECT_NE(test::read_file(out / "cap.log").find("*** ANALYSIS STOPPED BY USER ***"),
              std::string::npos);
    EXPECT_EQ(test::empty_or_scratch_files(out), std::set<std::string>{});
    for (const char* scratch : {"cslab.dat", "fort2", "fort3", "fort4"})
        EXPECT_FALSE(fs::exists(out / scratch)) << scratch;
    EXPECT_NE(test::read_file(err).find("pilecap: stop requested"), std::string::npos);
}

// Runs the deck as stopped_when does: it ends 4 and leaves its folder as a stopped run does. The
// test is skipped where the run's system calls cannot be read (the caller returns when it is).
void expect_stopped_when(const fs::path& deck,
                         const fs::path& out,
                         const std::function<bool(pid_t)>& inside,
                         const fs::path& err) {
    std::string unseen;
    const int code = stopped_when(deck, out, inside, err, unseen);
    if (!unseen.empty()) GTEST_SKIP() << unseen;
    EXPECT_EQ(code, 4) << test::read_file(err);
    expect_stopped_run(out, err);
}

// A slab deck of 3,000 load steps: the stop comes once the step-data file has taken the first
// steps (its buffer written out), and the slab ends there, short of its last step.
TEST(SlabStop, ASignalInsideTheSlabStepsEndsTheRunWith4) {
    test::TempDir tmp;
    const fs::path deck = example(tmp.path(), {}, {{3, "1.0 0.0 3000.0 0.01 20 1.0E-4"}});
    const fs::path out = tmp.path() / "run";
    fs::create_directory(out);
    const fs::path steps = tmp.path() / "cap.slabstep";
    const auto inside = [&](pid_t) {
        std::error_code ec;
        return fs::file_size(steps, ec) > 0 && !ec;
    };
    const fs::path err = tmp.path() / "run.err";
    expect_stopped_when(deck, out, inside, err);
    if (IsSkipped()) return;
    const std::string data = test::read_file(steps);
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(data.find("END_STEP_DATA"), std::string::npos);
    EXPECT_EQ(data.back(), '\n');
    EXPECT_FALSE(test::read_file(tmp.path() / "cap.slabout").empty());
}

// ICAPFE 2 on a mesh of 200 x 200 elements: the stop comes while the run writes the numeric
// deck, which it leaves as written so far, short of its elements; or while it writes the keyword
// deck, the numeric deck then whole and the keyword deck short of its end.
TEST(SlabStop, ASignalWhileTheSlabDecksAreWrittenEndsTheRunWith4) {
    for (const bool keyword : {false, true}) {
        SCOPED_TRACE(keyword ? "keyword deck" : "numeric deck");
        test::TempDir tmp;
        const fs::path deck = example(tmp.path(),
                                      {{4, "2 3 0 2 0 1 0 0 0 0 0 0 0 0 0 1 0 1 0 0 1 1 1 0"},
                                       {7, "0.0 0.0 200 200 3.0E7 0.2"}},
                                      {});
        const fs::path out = tmp.path() / "run";
        fs::create_directory(out);
        const fs::path numeric = tmp.path() / "cap.capdeck";
        const fs::path written = keyword ? tmp.path() / "cap.capdeck.kw" : numeric;
        const auto inside = [&](pid_t pid) {
            // The keyword deck is opened with the numeric one: it is written once that is closed.
            return test::open_for_writing(pid, written) &&
                   (!keyword || !test::open_for_writing(pid, numeric));
        };
        const fs::path err = tmp.path() / "run.err";
        expect_stopped_when(deck, out, inside, err);
        if (IsSkipped()) return;
        const auto lines = test::lines_of(test::read_file(numeric));
        if (!keyword) {
            // The deck holds its heading and control records and fewer than its 40,000
            // elements.
            EXPECT_GE(lines.size(), 3u);
            EXPECT_LT(lines.size(), 3u + 40000u);
            continue;
        }
        // Heading, control records, 40,000 elements, 120,801 nodes, the material, the load and
        // the four piles: the numeric deck whole; the keyword deck short of its last line.
        EXPECT_EQ(lines.size(), 3u + 40000u + 120801u + 1u + 1u + 4u);
        const auto kw = test::lines_of(test::read_file(written));
        EXPECT_FALSE(kw.empty());
        EXPECT_TRUE(kw.empty() || kw.back() != " END_DATA");
    }
}

} // namespace
} // namespace pc
