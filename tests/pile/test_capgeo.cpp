// Discretisation of the cap's pseudo-pile down the face of an embedded cap.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kCap = 3; // two piles, then the cap

class CapGeo : public test::PyModel {
  protected:
    void SetUp() override {
        PyModel::SetUp();
        open_memory(kChResults);
        open_memory(kChLog);
        PILES.NPILE = kCap - 1;
    }
    // Soft-clay layers with the given tops, the last bottom at `bottom`; the cap's top at `top`,
    // thickness `thick` in `n` segments.
    void model(const std::vector<double>& tops, double bottom, double top, double thick, int n) {
        std::vector<test::LayerSpec> s;
        for (std::size_t k = 0; k < tops.size(); ++k)
            s.push_back({1, tops[k], k + 1 < tops.size() ? tops[k + 1] : bottom, 10.0, 0.04});
        layers(s);
        PILES.PCORX(kCap) = top;
        PILES.HCAPP = thick;
        CAPDAT.NCAPIN = n;
    }
    struct Range {
        int first, last, holds;
    };
    void expect_ranges(const std::vector<Range>& want) {
        for (std::size_t k = 0; k < want.size(); ++k) {
            const int l = static_cast<int>(k) + 1;
            SCOPED_TRACE(l);
            EXPECT_EQ(PILENODE.NLAY1(kCap, l), want[k].first);
            EXPECT_EQ(PILENODE.NLAY2(kCap, l), want[k].last);
            EXPECT_EQ(PILENODE.KLAYND(kCap, l), want[k].holds);
        }
    }
};

using CapRoutine = void (*)(int&);
const CapRoutine kBoth[] = {CAPGEO, CAPGEO2D};

TEST_F(CapGeo, LayerRangesOfTheCapFace) {
    struct Case {
        const char* what;
        std::vector<double> tops;
        std::vector<Range> ranges;
    };
    // Cap from -20 to 20 in four segments: nodes at -20, -10, 0, 10, 20.
    const std::vector<Case> cases = {
        // The upper nodes lie above the soil; the layer below the cap keeps first node 0.
        {"top above the ground", {0.0, 100.0, 200.0}, {{3, 5, 1}, {0, 5, 0}, {0, 5, 0}}},
        {"face across two layers", {0.0, 15.0}, {{3, 4, 1}, {5, 5, 1}}},
        {"face in the soil", {-50.0, 5.0}, {{1, 3, 1}, {4, 5, 1}}},
    };
    for (const auto& c : cases) {
        for (const CapRoutine r : kBoth) {
            SCOPED_TRACE(c.what);
            model(c.tops, 1000.0, -20.0, 40.0, 4);
            int status = 0;
            r(status);
            EXPECT_EQ(status, 0);
            expect_ranges(c.ranges);
            EXPECT_EQ(PILES.XCAPTP, -20.0);
            for (int j = 1; j <= 5; ++j)
                EXPECT_DOUBLE_EQ(PILENODE.ZNODE(kCap, j), -20.0 + 10.0 * (j - 1));
        }
    }
}

// The face takes its springs from the soil layers also where piles take their p-y curves from
// sets of input curves: the same nodes and layer ranges with IPYUSR 0 and 1 (with 1 the face
// once had no ranges, and no springs).
TEST_F(CapGeo, InputCurvesLeaveTheFaceItsLayers) {
    for (const CapRoutine r : kBoth)
        for (const int ipyusr : {0, 1}) {
            SCOPED_TRACE(ipyusr);
            model({0.0, 15.0}, 1000.0, -20.0, 40.0, 4);
            CONTRL.IPYUSR = ipyusr;
            int status = 0;
            r(status);
            EXPECT_EQ(status, 0);
            expect_ranges({{3, 4, 1}, {5, 5, 1}});
            EXPECT_DOUBLE_EQ(PILENODE.ZNODE(kCap, 5), 20.0);
        }
}

TEST_F(CapGeo, CapBelowTheDeepestLayerIsFatalInBothModels) {
    for (const CapRoutine r : kBoth) {
        open_memory(kChResults);
        open_memory(kChLog);
        model({0.0}, 15.0, -20.0, 40.0, 4);
        int status = 0;
        r(status);
        EXPECT_EQ(status, kStatusPileBelowLayers);
        const std::string want = "\n\n\n     **** FATAL ERROR ****\n"
                                 "     THE PILE LENGTH,   0.40E+02(IN ), EXTENDS BELOW THE\n"
                                 "     BOTTOM OF THE DEEPEST LAYER.\n";
        EXPECT_EQ(memory_contents(kChResults), want);
        EXPECT_EQ(memory_contents(kChLog), want);
        // A tip exactly at the bottom passes, also where the segments summed one by one would
        // pass it (30 segments of 2.1 / 30 sum to 2.100000000000001).
        model({0.0}, 20.0, -20.0, 40.0, 4);
        status = 0;
        r(status);
        EXPECT_EQ(status, 0);
        model({0.0}, 2.1, 0.0, 2.1, 30);
        r(status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(PILENODE.ZNODE(kCap, 31), 2.1);
    }
}

} // namespace
} // namespace pc
