// The example deck of a space group runs through the front end to the cap tables of every load
// case and combination; the run ends as not available only for the pile reports that are not
// built yet, and says so.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(SpaceGroupExample, RunsToTheCapTablesOfEveryAnalysis) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "space.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "space-group.dat", deck);
    const std::string cmd =
        std::string(PILECAP_FRONTEND) + " " + deck.string() + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    const fs::path run = tmp.path() / "space.run";
    const std::string results = test::read_file(run / "space.results");
    const std::string log = test::read_file(run / "space.log");
    const std::string status = test::read_file(run / "space.status");
    // Two load cases and one combination, each with its cap tables and its status line.
    // (and the minimum and maximum envelopes of the cases, with theirs)
    EXPECT_EQ(count_of(results, "* TABLE L *   COMPUTATION ON PILE CAP"), 5) << results;
    EXPECT_EQ(count_of(results, "NUMBER OF GLOBAL ITERATIONS ="), 3);
    EXPECT_EQ(count_of(status, "    1 ANALYSIS COMPLETED"), 3) << status;
    EXPECT_EQ(count_of(log, "GLOBAL ITERATIONS"), 3 + 3);
    // The case reports take the case's print option: every pile of every analysis has its block.
    EXPECT_EQ(count_of(results, "* PILE VARNO *"), 5 * 4) << results;
    // Nothing is missing, and the run completes.
    EXPECT_EQ(log.find(" IN THIS BUILD"), std::string::npos) << log;
    EXPECT_NE(log.find("ANALYSIS COMPLETED"), std::string::npos);
}

} // namespace
} // namespace pc
