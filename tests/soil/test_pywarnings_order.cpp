// Warnings raised by the p-y evaluation of piles on worker threads, each pile inside its capture,
// reach the runtime log, the results and the summary in pile order: one thread and four give
// the same bytes as a serial loop without captures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

const Format kPileLine("(' PILE',I5,'  STATUS',I4)");

struct Reports {
    std::string log, results, summary;
    bool operator==(const Reports&) const = default;
};

class WarningOrder : public test::PyModel {
  protected:
    // Soft clay over sand, the profiles ending at 245 in: piles with their heads at 6 in or
    // deeper reach below it and raise the unit-weight warning with their own depth.
    void SetUp() override {
        PyModel::SetUp();
        layers({{1, 0.0, 120.0, 8.0, 0.04, 0.01}, {4, 120.0, 600.0, 0.0, 0.036, 0, 0, 90.0, 35.0}});
        SOILPR.SPDEP(4) = SOILPR.SPDEPG(4) = 245.0;
        property(240.0, 20, 24.0);
        for (int p = 1; p <= kPiles; ++p)
            pile(p, (p % 6) * 3.0);
        set_pile_segments();
    }

    // Three evaluations of each pile (the iterations of a solution), then its summary line.
    static void evaluate(int p) {
        int status = 0;
        PILESEG(p, status);
        for (int it = 1; it <= 3 && status == 0; ++it) {
            PyArray y{}, e{}, s1{}, s2{}, sy{}, ps{};
            y.fill(0.001 * it * p);
            PYSOIL(1, status, p, p, y, e, s1, s2, sy, ps);
        }
        write_fmt(kChSummary, kPileLine, {p, status});
    }

    // threads 0: a serial loop without captures.
    Reports run(int threads) {
        for (const int u : {kChLog, kChResults, kChSummary})
            open_memory(u);
        PYPILE.EQDEPTH.fill(0.0);
        PYPILE.PUINT.fill(0.0);
        PYPILE.XGRND.fill(0.0);
        if (threads == 0) {
            for (int p = 1; p <= kPiles; ++p)
                evaluate(p);
        } else {
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
            for (int p = 1; p <= kPiles; ++p) {
                PileCapture cap(p);
                evaluate(p);
            }
            flush_pile_captures();
        }
        return {memory_contents(kChLog), memory_contents(kChResults), memory_contents(kChSummary)};
    }

    static constexpr int kPiles = 60;
};

TEST_F(WarningOrder, OneAndFourThreadsWriteTheSerialReports) {
    const Reports serial = run(0);
    const auto log = test::lines_of(serial.log);
    int warnings = 0;
    for (const auto& l : log)
        if (l.find("**** WARNING ****") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, kPiles * 4 / 6); // the piles with heads at 6, 9, 12 and 15 in
    EXPECT_EQ(test::lines_of(serial.summary).size(), static_cast<std::size_t>(kPiles));
    ASSERT_NE(serial.results.find(" 0.25E+03"), std::string::npos) << serial.results;

    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(run(1), serial);
        EXPECT_EQ(run(4), serial);
    }
}

} // namespace
} // namespace pc
