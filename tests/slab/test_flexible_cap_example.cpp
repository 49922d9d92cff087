// The example deck of a flexible cap runs through the front end: the space solution hands each
// analysis to the slab, whose deck sits beside the input data file, and the run completes. The
// slab's files are named from the stem of the input; the run's input is left as it was.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

TEST(FlexibleCapExample, RunsThroughTheSlabToTheEnd) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "flex.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat", deck);
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab", tmp.path() / "flex.slab");
    const std::string before = test::read_file(deck);
    const std::string cmd =
        std::string(PILECAP_FRONTEND) + " " + deck.string() + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    const fs::path run = tmp.path() / "flex.run";
    const std::string log = test::read_file(run / "flex.log");
    EXPECT_EQ(WEXITSTATUS(rc), 0) << log;
    EXPECT_NE(log.find("ANALYSIS COMPLETED"), std::string::npos) << log;
    EXPECT_EQ(log.find("**** WARNING ****"), std::string::npos) << log;
    // The slab wrote its report beside the input, and left the input as it was.
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / "flex.slabout"));
    EXPECT_FALSE(test::read_file(tmp.path() / "flex.slabout").empty());
    EXPECT_EQ(test::read_file(deck), before);
}

} // namespace
} // namespace pc
