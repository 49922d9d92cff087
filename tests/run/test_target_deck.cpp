// A deck with an estimation of the equivalent stiffness toward the total applied load runs
// through the entry to its end: each point is solved once, writes the cap's matrix at the origin
// and the piles' equivalent stiffnesses, and is reported; the run ends with status 0.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class TargetDeck : public test::RunFixture {};

TEST_F(TargetDeck, EstimationPointsRunToTheEndOfTheRun) {
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", test::data_deck("target-estimation"));
    EXPECT_EQ(run_entry(1), 0);
    const std::string status = file("run.status");
    const std::string log = file("run.log");
    // Case 1, the two points of case 2 and their full load, the combination: each solved to
    // its end, none given up and none asked to be repeated.
    EXPECT_EQ(count_of(status, "    1 ANALYSIS COMPLETED"), 5) << status;
    EXPECT_EQ(count_of(status, "    10 ANALYSIS COMPLETED"), 0) << status;
    EXPECT_EQ(count_of(status, "NO CONVERGENCE"), 0) << status;
    EXPECT_EQ(count_of(status, "STIFFNESS ESTIMATION, POINT :"), 2) << status;
    // The estimation's report of the points, read back from what each point wrote.
    EXPECT_EQ(count_of(file("run.results"), "* PILE CAP STIFFNESS ESTIMATION *"), 1);
    // Nothing warned about.
    EXPECT_EQ(log.find("**** WARNING ****"), std::string::npos) << log;
}

} // namespace
} // namespace pc
