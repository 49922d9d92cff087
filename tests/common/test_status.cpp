// The notes of steps that this build lacks: one per missing step per run, in plain grammar,
// whatever the number of piles or threads that meet the step.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/status.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Notes = test::RunFixture;

std::vector<std::string> log_lines() { return test::lines_of(memory_contents(10)); }

TEST_F(Notes, OnePerMissingStepPerRunInPlainGrammar) {
    open_memory(10);
    open_memory(16);
    // A step missed by many piles: each meets it every time.
    for (int p = 1; p <= 3; ++p) {
        note_not_available("THE TORQUE CURVE EXPORT (TQFILE)");
        note_not_available("THE TORQUE CURVE EXPORT (TQFILE)");
    }
    note_not_available("THE T-Z CURVE EXPORT (TZFILE)");
    note_not_available("THE T-Z CURVE EXPORT (TZFILE)");
    std::vector<std::string> notes;
    for (const auto& l : log_lines())
        if (l.rfind("     NOTE:", 0) == 0) notes.push_back(l);
    EXPECT_EQ(notes,
              (std::vector<std::string>{
                  "     NOTE: THE TORQUE CURVE EXPORT (TQFILE) IS NOT AVAILABLE IN THIS BUILD",
                  "     NOTE: THE T-Z CURVE EXPORT (TZFILE) IS NOT AVAILABLE IN THIS BUILD"}));
    EXPECT_EQ(CONSTS.KNOTAV, 1);

    // A new run notes again.
    reset_blocks();
    open_memory(10);
    note_not_available("THE T-Z CURVE EXPORT (TZFILE)");
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"     NOTE: THE T-Z CURVE EXPORT (TZFILE) IS "
                                                     "NOT AVAILABLE IN THIS BUILD"}));
    EXPECT_EQ(CONSTS.KNOTAV, 1);
}

// Stand-ins may run on the workers of a pile loop: still one note, never a torn or doubled one.
TEST_F(Notes, OneNoteFromManyThreads) {
    open_memory(10);
#pragma omp parallel for schedule(static) num_threads(4)
    for (int p = 1; p <= 400; ++p)
        note_not_available(p % 2 == 0 ? "THE STEP A" : "THE STEPS B", p % 2 != 0);
    auto l = log_lines();
    std::sort(l.begin(), l.end());
    EXPECT_EQ(l,
              (std::vector<std::string>{"     NOTE: THE STEP A IS NOT AVAILABLE IN THIS BUILD",
                                        "     NOTE: THE STEPS B ARE NOT AVAILABLE IN THIS BUILD"}));
}

} // namespace
} // namespace pc
