// Memory that fails while a run locks and opens its files (tests/run/fault_probe.cpp, in a process
// of its own): the run ends with 43, not as a file that cannot be opened, leaves no file that it
// made or emptied empty, and holds no lock after it, so that the process's next run in the
// folder is not refused.
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

class RunFileMemory : public test::RunFixture {
  protected:
    // The probe in the test's folder, its standard error left out.
    std::string probe(const std::string& args, int& rc) {
        return test::command_output("cd '" + dir().string() + "' && ASAN_OPTIONS=\"$ASAN_OPTIONS" +
                                        ":detect_leaks=0\" " + PILECAP_FAULT_PROBE + " " + args +
                                        " 2>/dev/null",
                                    rc);
    }
    // Empties the folder but for the names file and the deck.
    void keep_only_the_deck() {
        for (const auto& e : fs::directory_iterator(dir())) {
            const std::string name = e.path().filename().string();
            if (name != "Names.dat" && name != "input.dat") fs::remove_all(e.path());
        }
    }
};

// A deck that the run refuses at its first record, once it holds and has opened its files: the
// last few hundred allocations of the run span the names file's records, the locks of the files,
// their opening and the refusal. The run whose single failed allocation is the n-th of those ends
// with 43 (or, where the allocation only saved time, as the run without failures), and the next
// run of the process in the folder, where nothing fails, ends as a run without failures: never
// refused for a lock that the first one kept. Neither leaves an empty file or a scratch file.
TEST_F(RunFileMemory, EveryAllocationThatFailsWhileTheFilesOpenEndsWith43AndLeavesNoFileOrLock) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime keeps the allocation functions to itself";
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", "not a deck\n");
    const std::regex kOutcome("status (\\d+)\nfailed (\\d+) of (\\d+)\n(next (\\d+)\n)?");
    int rc = -1;
    std::smatch m;
    const std::string counted = probe("count", rc);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(std::regex_match(counted, m, kOutcome)) << counted;
    const std::string refused = m[1];
    ASSERT_NE(refused, "0");
    ASSERT_NE(refused, std::to_string(kStatusRunFile));
    ASSERT_NE(refused, std::to_string(kStatusInternal));
    const unsigned long total = std::stoul(m[3]);
    constexpr unsigned long kSpan = 300;
    ASSERT_GT(total, kSpan);

    int ended_43 = 0;
    for (unsigned long n = total - kSpan; n <= total; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
        keep_only_the_deck();
        const std::string out = probe("once " + std::to_string(n) + " again", rc);
        ASSERT_EQ(rc, 0);
        ASSERT_TRUE(std::regex_match(out, m, kOutcome)) << out;
        EXPECT_EQ(m[2], "1");
        if (m[1] == std::to_string(kStatusInternal)) {
            ++ended_43;
        } else {
            EXPECT_EQ(m[1], refused);
        }
        EXPECT_EQ(m[5], refused) << "the run after it";
        EXPECT_EQ(test::empty_or_scratch_files(dir()), std::set<std::string>{});
    }
    EXPECT_GT(ended_43, 0);
}

} // namespace
} // namespace pc
