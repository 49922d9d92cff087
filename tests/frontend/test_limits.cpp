// The front end under the limits that batch systems set on a job: the largest file it may write,
// its address space and the files it may hold open. A limit makes a write, a mapping, an allocation
// or a thread fail; the front end never ends by a signal for it, and a run that ends for it leaves
// no empty or scratch file.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/bench_decks.hpp"
#include "tests/front_end_child.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// A write beyond the file-size limit fails as on a full disk, with the signal that the limit
// raises at its default action in the front end's process: the run ends with 40 and its warning
// on standard error. The limit cuts the runtime log first, or else the load-settlement dump.
TEST(Limits, AFileSizeLimitEndsTheRunWith40AndLeavesNoEmptyFile) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime does not live under a file-size limit";
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    for (const long blocks : {2L, 20L}) {
        SCOPED_TRACE(blocks);
        const std::string name = std::to_string(blocks) + "-blocks";
        const fs::path out = tmp.path() / name;
        const fs::path err = tmp.path() / (name + ".err");
        const fs::path std_out = tmp.path() / (name + ".out");
        test::Background run(deck, out, err, std_out, {.file_blocks = blocks});
        const int rc = run.wait();
        const std::string said = test::read_file(err);
        EXPECT_EQ(run.ended_by(), 0) << said;
        EXPECT_EQ(rc, 40) << said;
        EXPECT_NE(said.find("     A RUN FILE CANNOT BE WRITTEN:\n     CHANNEL "), std::string::npos)
            << said;
        EXPECT_NE(said.find("     FILE TOO LARGE\n"), std::string::npos) << said;
        EXPECT_NE(test::read_file(std_out).find("exit 40; reports in "), std::string::npos);
        EXPECT_TRUE(fs::exists(out / "deck.log"));
        EXPECT_EQ(test::empty_or_scratch_files(out), std::set<std::string>{});
    }
}

// Under an address-space limit the front end exits with a code that it or the run gives, never
// by a signal (an abort), and where it or the library ends for memory the folder holds no empty
// or scratch file. Below the library's tables the library loads all the same, and the run ends
// with 43 and the warning that memory was wanting; with a stack as large as the room left, the
// thread that follows the run cannot be started, and the folder is left as a names file that
// cannot be written leaves it. The load case asks for the automatic thread count: where a limit
// strikes depends on the machine's processors and the timing of the threads, what it leaves
// does not.
TEST(Limits, AnAddressSpaceLimitNeverEndsTheFrontEndByASignal) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes do not live under an address-space limit";
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "group.dat";
    bench::GroupDeck group;
    group.npile = 256;
    test::write_file(deck, bench::group_deck(group));
    const std::string no_thread = "pilecap: cannot start the thread that follows the run (";
    const struct {
        long mib;         // the address space
        long stack_mib;   // the stack, -1 as it is
        std::string says; // the start of the one line on standard error, when known
    } cases[] = {
        {100, -1, ""}, {200, -1, ""}, {300, -1, ""}, {400, -1, ""},
        {500, -1, ""}, {600, -1, ""}, {700, -1, ""}, {550, 400, no_thread},
    };
    // The codes of the front end and of a run; not 1: the deck reaches its full load, unless
    // the front end had no memory left to read the status file of a run that completed.
    const std::set<int> listed{0, 2, 4, 37, 38, 39, 40, 41, 42, 43, 44, 45};
    const std::string unread = "but the front end has not the memory to read its reports";
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.mib) + "-mib" +
                                 (c.stack_mib < 0 ? "" : "-stack-" + std::to_string(c.stack_mib));
        SCOPED_TRACE(name);
        const fs::path out = tmp.path() / name;
        const fs::path err = tmp.path() / (name + ".err");
        test::Background run(
            deck, out, err, "/dev/null",
            {.address_kib = c.mib * 1024, .stack_kib = c.stack_mib < 0 ? -1 : c.stack_mib * 1024});
        const int rc = run.wait();
        const std::string said = test::read_file(err);
        EXPECT_EQ(run.ended_by(), 0) << said;
        const bool run_unread = said.find(unread) != std::string::npos;
        EXPECT_TRUE(listed.count(rc) || (rc == 1 && run_unread)) << rc << "\n" << said;
        if (run_unread) {
            EXPECT_NE(rc, 2) << said;
        }
        if (rc == 2 || rc == 43) {
            EXPECT_EQ(test::empty_or_scratch_files(out), std::set<std::string>{}) << said;
        }
        // The memory warning is the log's, which the front end shows when it can read the log.
        if (rc == 43 && !run_unread) {
            EXPECT_NE(said.find("THE PROCESS CANNOT GIVE THE MEMORY THAT THE ANALYSIS NEEDS"),
                      std::string::npos)
                << said;
        }
        if (rc == 2) {
            EXPECT_FALSE(fs::exists(out / "Names.dat")) << said;
            EXPECT_EQ(test::lines_of(said).size(), 1u) << said;
        }
        if (!c.says.empty()) {
            EXPECT_EQ(rc, 2);
            EXPECT_TRUE(said.starts_with(c.says)) << said;
        }
    }
}

// Under a limit of open files below what a run holds at once, a file of the run or the front
// end's names file cannot be opened, and the terminal names the limit whatever file it was: the
// names file (the front end ends 2 and leaves no names file), the runtime log (the run leaves
// none), a report, a scratch file or a file of the flexible cap's slab (the run ends 40 with its
// warning, and the warning alone: the pile-top scratch file's is written as a load case ends,
// and the line that the case has ended follows it in the log). The folder holds no empty or
// scratch file. The shell closes what the test runner leaves open, so that the front end starts
// with its three streams alone.
TEST(Limits, AnOpenFileLimitTooLowForARunIsNamedOnTheTerminal) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes hold files of their own";
    test::TempDir tmp;
    for (const char* ext : {".dat", ".slab"})
        fs::copy_file(fs::path(PILECAP_EXAMPLES) / (std::string("flexible-cap") + ext),
                      tmp.path() / (std::string("flex") + ext));
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", tmp.path() / "deck.dat");
    const std::string head = std::string(29, ' ') + "**** WARNING ****";
    const struct {
        int files;
        const char* stem;
        int rc;
        std::string says; // on standard error before the limit
        // When given, all of standard error from its heading to the limit, each line by its
        // beginning.
        std::vector<std::string> warning;
    } cases[] = {
        {4, "deck", 2, "pilecap: cannot write {out}/Names.dat (Too many open files)", {}},
        {8, "deck", 40, "pilecap: the run ended with status 40 and left no runtime log {log}", {}},
        {16, "deck", 40, "pilecap: the run ended with status 40 and left no runtime log {log}", {}},
        {32, "deck", 40, "pilecap: the run ended with status 40 and left no runtime log {log}", {}},
        {40, "deck", 40, "     A RUN FILE CANNOT BE OPENED:", {}},
        {45,
         "deck",
         40,
         "     A RUN FILE CANNOT BE OPENED:",
         {head, "     A RUN FILE CANNOT BE OPENED:", "     CHANNEL "}},
        {56, "flex", 40, "     THE SCRATCH FILE CANNOT BE OPENED", {}},
    };
    const auto filled = [](std::string text, const std::string& key, const std::string& value) {
        const auto at = text.find(key);
        if (at != std::string::npos) text.replace(at, key.size(), value);
        return text;
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.files) + "-files";
        SCOPED_TRACE(name);
        const fs::path out = tmp.path() / name;
        const fs::path err = tmp.path() / (name + ".err");
        const fs::path log = out / (std::string(c.stem) + ".log");
        int rc = 0;
        const std::string said = test::command_output_alone(
            "exec 2>" + err.string() + "; ulimit -n " + std::to_string(c.files) + "; exec " +
                PILECAP_FRONTEND + " " + (tmp.path() / (std::string(c.stem) + ".dat")).string() +
                " --out " + out.string(),
            rc);
        const std::string why = test::read_file(err);
        EXPECT_EQ(rc, c.rc) << said << why;
        const std::string says =
            filled(filled(c.says, "{out}", out.string()), "{log}", log.string());
        EXPECT_NE(why.find(says), std::string::npos) << why;
        const std::string limit =
            "the limit of open files (ulimit -n) is " + std::to_string(c.files);
        EXPECT_NE(why.find(limit), std::string::npos) << why;
        if (!c.warning.empty()) {
            const std::vector<std::string> lines = test::lines_of(why);
            auto from = std::find(lines.begin(), lines.end(), head);
            auto to = std::find_if(from, lines.end(),
                                   [](const std::string& l) { return l.starts_with("pilecap: "); });
            // The block's lines begin as given: which run file fails at a limit can move by
            // one while the front end's follower holds the progress file for an instant, so the
            // channel's own line is compared up to its number.
            const std::vector<std::string> block(from, to);
            EXPECT_EQ(block.size(), c.warning.size()) << why;
            for (std::size_t k = 0; k < std::min(block.size(), c.warning.size()); ++k)
                EXPECT_TRUE(block[k].starts_with(c.warning[k])) << why;
        }
        if (c.rc == 2) {
            EXPECT_EQ(why, says + "; " + limit + ": raise it and run again\n");
            EXPECT_EQ(said, "");
            EXPECT_EQ(test::files_in(out), std::set<std::string>{});
        } else {
            EXPECT_NE(said.find("exit 40; reports in " + out.string()), std::string::npos) << said;
        }
        EXPECT_EQ(test::empty_or_scratch_files(out), std::set<std::string>{});
    }
}

// The program's allocations fail one at a time, the N-th alone (tests/fail_allocation.cpp): those
// of the libraries as they load (each of the first and last 64, one in 37 between), those of the
// front end's objects of static storage duration (none: they are constants) and those of main, to
// a little beyond the last. Each time the front end either says that it has not the memory and
// exits 2, or does what it does without the failure: never an abort.
TEST(Limits, AnAllocationThatFailsBeforeMainEndsTheFrontEndWith2) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes keep the allocation functions to themselves";
    const std::string no_memory = "pilecap: not enough memory for the front end\n";
    const struct {
        const char* args;
        int code;           // without a failure
        const char* begins; // what it says then
        bool load;          // the libraries' allocations fail in turn too
    } cases[] = {
        {"--version", 0, "pilecap 1.0\n", true},
        {"--help", 0, "usage: pilecap INPUT", false},
        {"--bogus", 2, "pilecap: unknown option --bogus; usage: ", false},
    };
    const auto front_end = [](const std::string& args, long n, int& rc) {
        return test::command_output("PILECAP_FAIL_ALLOCATION=" + std::to_string(n) +
                                        " LD_PRELOAD='" + PILECAP_FAIL_ALLOCATION + "' '" +
                                        PILECAP_FRONTEND + "' " + args + " 2>&1",
                                    rc);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        int rc = -1;
        std::string said = front_end(c.args, 0, rc);
        const std::size_t count_at = said.rfind("allocations ");
        ASSERT_NE(count_at, std::string::npos) << said;
        long load = 0, before_main = 0, all = 0;
        ASSERT_EQ(std::sscanf(said.c_str() + count_at, "allocations %ld %ld %ld", &load,
                              &before_main, &all),
                  3)
            << said;
        said.erase(count_at);
        EXPECT_EQ(rc, c.code) << said;
        EXPECT_TRUE(said.starts_with(c.begins)) << said;
        ASSERT_GT(load, 0);
        EXPECT_EQ(before_main, load) << "the front end's objects of static storage allocate";
        const std::string normal = said;
        for (long n = c.load ? 1 : load - 8; n <= all + 8; ++n) {
            if (n > 64 && n + 64 <= load && n % 37 != 0) continue;
            SCOPED_TRACE(n);
            said = front_end(c.args, n, rc);
            if (rc == 2 && said == no_memory) continue;
            EXPECT_EQ(rc, c.code) << said;
            EXPECT_EQ(said, normal);
        }
    }
}

} // namespace
} // namespace pc
