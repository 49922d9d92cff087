// A run holds its files against other runs: a second run into any of them while one runs is
// refused before it empties, removes or writes anything, the first run's reports are those of a
// run alone, and a killed run holds nothing. At its end a run leaves no scratch file and, when it
// did not complete, no empty file. Runs at once need processes (one analysis per process): the
// first is the front end, held inside its run by a pipe in place of its moment-curvature
// listing, which the run opens once it holds its files and reads to its end in the input echo.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/file_lock.hpp"
#include "common/status.hpp"
#include "run/run.hpp"
#include "tests/front_end_child.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

using test::Background;
using test::Gate;

std::map<std::string, std::string> reports_of(const fs::path& dir) { return test::reports_in(dir); }

int front_end(const fs::path& deck, const fs::path& out, std::string& err) {
    int rc = 0;
    err = test::command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " --out " +
                                   out.string() + " 2>&1 >/dev/null",
                               rc);
    return rc;
}

class RunHold : public test::RunFixture {
  protected:
    // A deck with nonlinear cross sections, whose input echo reads the moment-curvature listing.
    fs::path deck(const std::string& stem = "deck") {
        const fs::path p = dir() / (stem + ".dat");
        if (!fs::exists(p)) test::write_file(p, test::data_deck("readin-nonlinear"));
        return p;
    }
    // The reports of the deck run alone.
    std::map<std::string, std::string> alone() {
        std::string err;
        EXPECT_EQ(front_end(deck(), dir() / "alone", err), 0) << err;
        return reports_of(dir() / "alone");
    }
    // A library caller's run in a folder: its names file, an input, the run.
    int library_run(const fs::path& folder, const std::vector<std::string>& names) {
        const fs::path here = fs::current_path();
        fs::current_path(folder);
        test::write_names_file(names);
        const int status = run_entry(1);
        fs::current_path(here);
        return status;
    }
};

TEST_F(RunHold, ASecondRunIntoTheFilesOfARunningOneIsRefusedAndTouchesNothing) {
    const fs::path out = dir() / "out";
    fs::create_directory(out);
    Gate gate(out / "deck.mphi");
    // Each open that locks the listing, the front end's and the run's, is held a while: the test
    // goes on only once the run holds its files and waits at its own open of the pipe.
    Background first(deck(), out, dir() / "first.err", "/dev/null", {},
                     {std::string("LD_PRELOAD=") + PILECAP_SLOW_LOCK_OPEN});
    PC_ASSERT_REACHED(gate, first.pid()) << test::read_file(dir() / "first.err");
    // The user's "no stop" in the first run's stop file, which a second front end must not
    // empty.
    test::write_file(out / "deck.stop", "0\n");

    enum class Caller { FrontEnd, InTheFolder, Elsewhere };
    struct Second {
        const char* what;
        Caller caller;
        const char* stem; // the front end's deck
    };
    const Second seconds[] = {
        {"the front end on the same deck and folder", Caller::FrontEnd, "deck"},
        {"the front end on another deck, same folder", Caller::FrontEnd, "other"},
        // Its names file and its log are the first run's: its warning is written nowhere.
        {"a library caller in the folder itself", Caller::InTheFolder, nullptr},
        // Its names file names its own files, the first run's summary report and its
        // equivalent-stiffness report, which the first run has not opened yet.
        {"a library caller elsewhere naming two reports", Caller::Elsewhere, nullptr},
    };
    for (const auto& s : seconds) {
        SCOPED_TRACE(s.what);
        if (s.caller == Caller::FrontEnd) {
            std::string err;
            EXPECT_EQ(front_end(deck(s.stem), out, err), 2);
            EXPECT_NE(err.find("the folder " + out.string() + " is in use by another run"),
                      std::string::npos)
                << err;
        } else if (s.caller == Caller::InTheFolder) {
            const fs::path here = fs::current_path();
            fs::current_path(out);
            EXPECT_EQ(run_entry(1), kStatusRunFile);
            fs::current_path(here);
        } else {
            const fs::path folder = dir() / "elsewhere";
            fs::create_directory(folder);
            test::write_file(folder / "input.dat", test::data_deck("readin-nonlinear"));
            auto names = test::default_run_names();
            names[3] = (out / "deck.summary").string();
            names[15] = (out / "deck.eqk").string();
            EXPECT_EQ(library_run(folder, names), kStatusRunFile);
            // Its warning is on its own log, which no other run holds; nothing else is left.
            EXPECT_EQ(test::files_in(folder),
                      (std::set<std::string>{"Names.dat", "input.dat", "run.log"}));
            const auto log = test::lines_of(test::read_file(folder / "run.log"));
            const std::vector<std::string> want = {
                std::string(29, ' ') + "**** WARNING ****",
                "     A RUN FILE IS IN USE BY ANOTHER RUN:",
                "     CHANNEL 18 : " + names[3],
                "     CHANNEL 24 : " + names[15],
            };
            EXPECT_NE(std::search(log.begin(), log.end(), want.begin(), want.end()), log.end())
                << test::text_of(log);
        }
    }
    EXPECT_TRUE(first.running()); // every second run met the first inside its run
    gate.release();
    EXPECT_EQ(first.wait(), 0) << test::read_file(dir() / "first.err");

    // The first run's files are those of the deck run alone, byte for byte but for the date
    // and the timing lines, its stop request as the user left it.
    EXPECT_EQ(test::read_file(out / "deck.stop"), "0\n");
    auto got = reports_of(out);
    auto want = alone();
    got.erase("deck.stop");
    want.erase("deck.stop");
    want.erase("deck.mphi"); // a pipe in the first run's folder
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [name, text] : want) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(got.count(name));
        EXPECT_TRUE(got[name] == text);
    }
}

// The system lets go of a killed run's locks: the next run in its folder runs as if alone.
TEST_F(RunHold, AKilledRunDoesNotHoldItsFolder) {
    const fs::path out = dir() / "out";
    fs::create_directory(out);
    {
        Gate gate(out / "deck.mphi");
        Background killed(deck(), out, dir() / "killed.err");
        PC_ASSERT_REACHED(gate, killed.pid());
        killed.kill();
        EXPECT_EQ(killed.wait(), -1);
    }
    fs::remove(out / "deck.mphi");
    std::string err;
    EXPECT_EQ(front_end(deck(), out, err), 0) << err;
    EXPECT_TRUE(reports_of(out) == alone());
}

// A front end is refused where a run of another caller holds a file of the folder: a report it
// writes, the names file or the stop file it reads (held shared). A lock of this process stands
// for the other run's; the folder is left as it was.
TEST_F(RunHold, AFrontEndIsRefusedWhereAnotherCallersRunHoldsAFile) {
    const fs::path out = dir() / "out";
    std::string err;
    ASSERT_EQ(front_end(deck(), out, err), 0) << err;
    // Each file by its content and its identity: a file removed and written again is another.
    const auto snapshot = [&out] {
        std::map<std::string, std::pair<ino_t, std::string>> files;
        for (const auto& e : fs::directory_iterator(out)) {
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            files[e.path().filename().string()] = {st.st_ino, test::read_file(e.path())};
        }
        return files;
    };
    const auto before = snapshot();
    using K = FileLocks::Kind;
    const std::pair<const char*, K> held[] = {
        {"deck.results", K::Exclusive}, {"Names.dat", K::Shared}, {"deck.stop", K::Shared}};
    for (const auto& [name, kind] : held) {
        SCOPED_TRACE(name);
        FileLocks other;
        ASSERT_EQ(other.lock((out / name).string(), kind, false), FileLocks::Result::Held);
        EXPECT_EQ(front_end(deck(), out, err), 2);
        EXPECT_NE(err.find("is in use by another run"), std::string::npos) << err;
        EXPECT_TRUE(snapshot() == before);
    }
}

// A file that a run opens late and outside the names file (the slab report beside the input of
// a flexible cap, which two runs of one deck into two folders share) is held from when it is
// opened: a run that finds it held by another ends with status 40 and leaves it as it was. A
// lock of this process stands for the other run's.
TEST_F(RunHold, AFileOpenedLateIsHeldWhenItIsOpened) {
    test::write_names_file(test::default_run_names());
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat", dir() / "input.dat");
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab", dir() / "input.slab");
    test::write_file(dir() / "input.slabout", "the other run's slab report\n");
    FileLocks other;
    ASSERT_EQ(other.lock((dir() / "input.slabout").string(), FileLocks::Kind::Exclusive, false),
              FileLocks::Result::Held);
    EXPECT_EQ(run_entry(1), kStatusRunFile);
    EXPECT_TRUE(file("input.slabout") == "the other run's slab report\n");
}

// The locks themselves: all or none, nothing created when one is refused; shared beside shared;
// a file that is not a regular one (a device every run may name) is not locked.
TEST(FileLocks, AllOrNoneSharedBesideSharedAndNoLockOnADevice) {
    test::TempDir tmp;
    const std::string a = (tmp.path() / "a").string();
    const std::string b = (tmp.path() / "b").string();
    test::write_file(a, "first\n");
    using K = FileLocks::Kind;
    FileLocks one, two;
    ASSERT_TRUE(lock_all(one, {{a, K::Exclusive, true}}).empty());
    EXPECT_EQ(lock_all(two, {{b, K::Exclusive, true}, {a, K::Exclusive, true}}),
              (std::vector<std::size_t>{1}));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(two.entries().empty());
    one.release();
    ASSERT_TRUE(lock_all(two, {{b, K::Exclusive, true}, {a, K::Exclusive, true}}).empty());
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(one.lock(b, K::Shared, false), FileLocks::Result::InUse);
    two.undo_from(0); // the file its lock made goes with it
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(test::read_file(a), "first\n");

    EXPECT_EQ(one.lock(a, K::Shared, false), FileLocks::Result::Held);
    EXPECT_EQ(two.lock(a, K::Shared, false), FileLocks::Result::Held);
    EXPECT_EQ(two.lock(a, K::Exclusive, false), FileLocks::Result::Held); // held already
    FileLocks three;
    EXPECT_EQ(three.lock(a, K::Exclusive, false), FileLocks::Result::InUse);
    EXPECT_EQ(three.lock("/dev/null", K::Exclusive, false), FileLocks::Result::Unlockable);
    EXPECT_EQ(three.lock(tmp.path().string(), K::Exclusive, false), FileLocks::Result::Unlockable);
}

// ---- What a run leaves -----------------------------------------------------------------------

TEST_F(RunHold, ACompletedRunLeavesNoScratchFile) {
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat",
                     test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat"));
    // Scratch files of an earlier run of the same names.
    test::write_file(dir() / "run.flex.tmp", "old\n");
    test::write_file(dir() / "run.kpoint.tmp", "old\n");
    ASSERT_EQ(run_entry(1), kStatusOk);
    const std::set<std::string> want = {
        "Names.dat",  "input.dat",   "run.axial", "run.axlist",   "run.cases",   "run.compact",
        "run.curves", "run.echo",    "run.eqk",   "run.iter",     "run.log",     "run.lsdump",
        "run.mphi",   "run.pilestf", "run.plot",  "run.progress", "run.results", "run.status",
        "run.stop",   "run.summary", "run.trace"};
    EXPECT_EQ(test::files_in(dir()), want);
}

// A run that does not complete leaves no empty file, whoever called it; a file it did not
// touch stays.
TEST_F(RunHold, ARunThatDoesNotCompleteLeavesNoEmptyFile) {
    test::write_names_file(test::default_run_names());
    std::string d = test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat");
    d.replace(d.find("\n1 2 "), 5, "\n1 4 "); // no such model
    test::write_file(dir() / "input.dat", d);
    test::write_file(dir() / "run.pilestf", "an earlier run's\n");
    ASSERT_EQ(run_entry(1), kStatusInputInconsistent);
    for (const auto& e : fs::directory_iterator(dir()))
        EXPECT_GT(fs::file_size(e.path()), 0u) << e.path();
    EXPECT_EQ(file("run.pilestf"), "an earlier run's\n");
    EXPECT_TRUE(fs::exists(dir() / "run.log"));
}

} // namespace
} // namespace pc
