// The thread-count rule.
#include <omp.h>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/platform.hpp"
#include "common/threads.hpp"

namespace pc {
namespace {

TEST(ThreadRule, CountsForProcessorsRequestsItemsAndMode) {
    struct Case {
        int processors, requested, items, mode, expect;
    };
    // clang-format off
    const Case cases[] = {
        {8, 0, 100, 0, 6}, {4, 0, 100, 0, 2}, {3, 0, 100, 0, 2}, {2, 0, 100, 0, 1},
        {1, 0, 100, 0, 1}, {8, 12, 100, 0, 8}, {16, 0, 5, 0, 5}, {8, 0, 100, 1, 2},
        {2, 3, 10, 0, 2},  {8, 1, 100, 1, 1},  {16, 3, 100, 0, 3},
        // Below one thread the runtime cannot go: no piles, a negative request.
        {8, 0, 0, 0, 1},   {8, -2, 100, 0, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "p=" << c.processors << " req=" << c.requested
                                          << " items=" << c.items << " mode=" << c.mode);
        EXPECT_EQ(thread_count(c.requested, c.processors, c.items, c.mode), c.expect);
    }
}

// The count goes to the regions through NTHRSET; the runtime's process-wide setting stays as
// the process has it.
TEST(ThreadRule, SetsTheRegionCountAndKeepsTheLargestCounts) {
    reset_blocks();
    set_processor_count_for_test(8);
    const int process = omp_get_max_threads();
    omp_set_num_threads(3); // the process's own choice, not the rule's 6
    int req = 0, mx = 8, items = 100, mode = 0;
    SETTHR(req, mx, THREAD.NTHRCAS, THREAD.NTHRRUN, items, mode);
    EXPECT_EQ(THREAD.NTHRSET, 6);
    EXPECT_EQ(omp_get_max_threads(), 3);
    mode = 1;
    SETTHR2D(req, mx, THREAD.NTHRCAS, THREAD.NTHRRUN, items, mode);
    EXPECT_EQ(THREAD.NTHRSET, 2);
    EXPECT_EQ(THREAD.NTHRCAS, 6);
    EXPECT_EQ(THREAD.NTHRRUN, 6);
    EXPECT_EQ(omp_get_max_threads(), 3);
    omp_set_num_threads(process);
    set_processor_count_for_test(0);
    reset_blocks();
}

} // namespace
} // namespace pc
