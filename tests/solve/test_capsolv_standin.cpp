// The stand-in space cap solution: what it leaves for their callers, a stop request inside a
// solution, and no result claimed.
#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "solve/solve.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using CapSolveStandIn = test::RunFixture;

TEST_F(CapSolveStandIn, LeavesADefinedStateAndEndsNotAvailable) {
    // The solution looks for a stop request in the file of this name, so it must match the file
    // written before each of the two calls.
    FILES.FNAMES(run_file_index(kChStop)) = "run.stop";
    for (const bool plane : {false}) {
        SCOPED_TRACE(plane ? "plane" : "space");
        for (const int u : {kChLog, kChResults, kChStatus})
            open_memory(u);
        // With 0 in the file no stop is requested, and the first call runs on to its not-available
        // end.
        test::write_file(dir() / "run.stop", "0\n");
        // Flags start nonzero so that clearing them shows: untouched, the sum checked below would
        // be 1 + 3 + 1 = 5.
        SOLFLG.KPYGEN = 1;
        SOLFLG.ICOND = 3;
        SOLFLG.KCAPPY = 1;
        SOILMOV.NSMOV = 2;
        SOILMOV.SMOVY0(2) = 0.5;
        SOILMOV.SMOVZ0(2) = -0.5;
        TGTSRC.KESTIM = 1;
        TGTSRC.KTGST = 2;
        CONTRL.IPYPRT = 7;
        int series = 0, work = -1, status = 0;
        Vec6 pres{}, ures{}, load{}, spl{}, spd{};
        // Nonzero fill: a pair the call left alone would add up to 18, not 0.
        pres.fill(9.0);
        ures.fill(9.0);
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        (plane ? CAPSOLV2D : CAPSOLV)(series, work, status, pres, ures, load, spl, spd, loc, fl);
        EXPECT_EQ(status, kStatusNotAvailable);
        EXPECT_EQ(work, plane ? 7 : -1);
        EXPECT_EQ(SOLFLG.KPYGEN + SOLFLG.ICOND + SOLFLG.KCAPPY, 0);
        // The whole movement is expected in force, 0.5 from 0.5, as at a load fraction of 1.
        EXPECT_EQ(SOILMOV.SMOVY(2), 0.5);
        EXPECT_EQ(SOILMOV.SMOVZ(2), -0.5);
        EXPECT_EQ(TGTSRC.KTGST, -1);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(pres(k) + ures(k), 0.0);
        EXPECT_EQ(memory_contents(kChStatus), "     9 ANALYSIS NOT PERFORMED\n");
        const std::string name = plane ? "(CAPSOLV2D)" : "(CAPSOLV)";
        for (const int u : {kChLog, kChResults}) {
            const auto l = test::lines_of(memory_contents(u));
            // The first of the three lines is only counted, its text left unchecked.
            ASSERT_EQ(l.size(), 3u);
            EXPECT_EQ(l[1], std::string(29, ' ') + "**** WARNING ****");
            EXPECT_EQ(l[2], "     THE FOUNDATION EQUILIBRIUM SOLUTION " + name +
                                " IS NOT AVAILABLE IN THIS BUILD");
        }

        // A stop request found inside the solution: status 4 and nothing more.
        for (const int u : {kChLog, kChStatus})
            open_memory(u);
        test::write_file(dir() / "run.stop", "1\n");
        // Status still holds the first call's result; cleared, a stop status can only come from
        // the second call.
        status = 0;
        (plane ? CAPSOLV2D : CAPSOLV)(series, work, status, pres, ures, load, spl, spd, loc, fl);
        EXPECT_EQ(status, kStatusStop);
        // Both channels were reopened, so empty contents mean the stop ended the call before any
        // warning or status line was written.
        EXPECT_EQ(memory_contents(kChStatus), "");
        EXPECT_EQ(memory_contents(kChLog), "");
    }
}

} // namespace
} // namespace pc
