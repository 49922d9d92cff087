// The front end under the limits that batch systems set on a job: the largest file it may write,
// its address space and the files it may hold open. A limit makes a write, a mapping, an allocation
// or a thread fail; the front end never ends by a signal for it, and a run that ends for it leaves
// no empty or scratch file.
#include <filesystem>
#include <set>
#include <string>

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
    // The codes of the front end and of a run; not 1: the deck reaches its full load.
    const std::set<int> listed{0, 2, 4, 37, 38, 39, 40, 41, 42, 43, 44, 45};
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
        EXPECT_TRUE(listed.count(rc)) << rc << "\n" << said;
        if (rc == 2 || rc == 43) {
            EXPECT_EQ(test::empty_or_scratch_files(out), std::set<std::string>{}) << said;
        }
        if (rc == 43) {
            EXPECT_NE(said.find("THE PROCESS CANNOT GIVE THE MEMORY THAT THE ANALYSIS NEEDS"),
                      std::string::npos)
                << said;
        }
        if (rc == 2) {
            EXPECT_FALSE(fs::exists(out / "Names.dat"));
            EXPECT_EQ(test::lines_of(said).size(), 1u) << said;
        }
        if (!c.says.empty()) {
            EXPECT_EQ(rc, 2);
            EXPECT_TRUE(said.starts_with(c.says)) << said;
        }
    }
}

// Below the open files that a run holds at once, the run can open no runtime log and ends with
// 40: the terminal says why, the limit named, and the folder holds no empty or scratch file.
TEST(Limits, AnOpenFileLimitTooLowForARunIsNamedOnTheTerminal) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes hold files of their own";
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    for (const int files : {8, 16, 32}) {
        SCOPED_TRACE(files);
        const fs::path out = tmp.path() / (std::to_string(files) + "-files");
        const fs::path err = tmp.path() / (std::to_string(files) + ".err");
        int rc = 0;
        const std::string said = test::command_output(
            "exec 2>" + err.string() + "; ulimit -n " + std::to_string(files) + "; exec " +
                PILECAP_FRONTEND + " " + deck.string() + " --out " + out.string(),
            rc);
        const std::string why = test::read_file(err);
        EXPECT_EQ(rc, 40) << said << why;
        EXPECT_NE(why.find("pilecap: the run ended with status 40 and its runtime log " +
                           (out / "deck.log").string() + " holds no final message"),
                  std::string::npos)
            << why;
        EXPECT_NE(why.find("the limit of open files (ulimit -n) is " + std::to_string(files)),
                  std::string::npos)
            << why;
        EXPECT_TRUE(said.ends_with("exit 40; reports in " + out.string() + "\n")) << said;
        EXPECT_EQ(test::empty_or_scratch_files(out), std::set<std::string>{});
    }
}

} // namespace
} // namespace pc
