// The front end under the limits that batch systems set on a job: the largest file it may
// write. A limit makes a write fail; the front end never ends by a signal for it, and a run that
// ends for it leaves no empty or scratch file.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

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
        EXPECT_NE(test::read_file(std_out).find("status 40; reports in "), std::string::npos);
        EXPECT_TRUE(fs::exists(out / "deck.log"));
        EXPECT_EQ(test::empty_or_scratch_files(out), std::set<std::string>{});
    }
}

} // namespace
} // namespace pc
