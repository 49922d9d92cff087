#pragma once
// Whole slab analyses for the tests: a list file naming a deck and the slab's outputs in a
// private working folder, the runtime log in memory, and readers of the slab report and the
// step-data file.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "slab/slab.hpp"
#include "tests/support.hpp"

namespace pc::test {

// One node line of the step-data file: the label, UX .. ROTZ, SXX .. SH_YZ.
struct StepNode {
    int label = 0;
    std::array<double, 14> v{};
};
// One Gauss point line of the slab report.
struct GaussLine {
    int element = 0; // the label shown above it
    int point = 0;
    double x = 0.0, y = 0.0;
    std::array<double, 8> s{};
};

// The last "**** WARNING ****" block of a log, as the front end shows it on the terminal: its
// lines after the heading, without their five leading blanks.
std::vector<std::string> last_warning(const std::string& log);

class SlabRunTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The list file "cslab.dat" in the working folder: line 1 unused, then the deck and the
    // report, step-data and log files of the folder.
    std::string write_list(const std::string& deck);
    // SLABFE on a list naming the deck; the status it returns.
    int run(const std::string& deck);
    int run_text(const std::string& deck_text); // the deck written to the folder first

    std::string report() const;
    std::string steps() const;
    std::string iteration_log() const;
    std::string runtime_log() const;

    // The displacements of the last step report, node by node (1-based: [n - 1]).
    std::vector<std::array<double, 6>> last_displacements() const;
    std::vector<std::array<double, 6>> last_reactions() const;
    // The Gauss point lines of the last step.
    std::vector<GaussLine> last_gauss_points() const;
    // x, y of every node from the echo of the slab report ([n - 1]).
    std::vector<std::array<double, 2>> node_coordinates() const;
    // The node lines of each step of the step-data file, by step number.
    std::map<int, std::vector<StepNode>> step_blocks() const;

    SlabOutcome outcome = SlabOutcome::Failed;
    std::unique_ptr<TempDir> dir;
};

} // namespace pc::test
