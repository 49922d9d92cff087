// The envelope store's resets: what each clears, what it leaves, and the memory a small run takes
// of the large pile-major tables.
#include <cmath>
#include <cstdint>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>

#include "common/blocks.hpp"
#include "report/report.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using EnvelopeReset = test::RunFixture;

constexpr double kMin = -5.0, kMax = 6.0; // what an earlier series left

// Fills the whole store of piles 1..piles (and the cap part) as an earlier series leaves it.
void fill_store(int piles) {
    ENVMIN.ENVCAPMN.fill(kMin);
    ENVMAX.ENVCAPMX.fill(kMax);
    for (int p = 1; p <= piles; ++p) {
        for (int c = 1; c <= kNumTopValues; ++c) {
            ENVMIN.ENVPTMN(p, c) = kMin;
            ENVMAX.ENVPTMX(p, c) = kMax;
        }
        for (int q = 1; q <= kNumResultCols; ++q)
            for (int s = 1; s <= kNodeSlots; ++s) {
                ENVMIN.ENVPRMN(p, s, q) = kMin;
                ENVMAX.ENVPRMX(p, s, q) = kMax;
            }
    }
}

// Expects pile p's entries to be 0 where `cleared` says so and as filled elsewhere.
template <class Cleared> void expect_pile(int p, Cleared cleared_top, bool profile_cleared) {
    for (int c = 1; c <= kNumTopValues; ++c) {
        const bool z = cleared_top(c);
        EXPECT_EQ(ENVMIN.ENVPTMN(p, c), z ? 0.0 : kMin) << "pile " << p << " column " << c;
        EXPECT_EQ(ENVMAX.ENVPTMX(p, c), z ? 0.0 : kMax) << "pile " << p << " column " << c;
    }
    int wrong = 0;
    for (int q = 1; q <= kNumResultCols; ++q)
        for (int s = 1; s <= kNodeSlots; ++s) {
            wrong += ENVMIN.ENVPRMN(p, s, q) != (profile_cleared ? 0.0 : kMin);
            wrong += ENVMAX.ENVPRMX(p, s, q) != (profile_cleared ? 0.0 : kMax);
        }
    EXPECT_EQ(wrong, 0) << "pile " << p;
}

TEST_F(EnvelopeReset, SpaceResetClearsTheRunsPilesAndTheCap) {
    PILES.NPILE = 3;
    fill_store(4); // entry 4: the cap pseudo-pile, after NPILE
    ENVRST();
    for (int e = 1; e <= kNumCapEnvelope; ++e) {
        EXPECT_EQ(ENVMIN.ENVCAPMN(e), 0.0);
        EXPECT_EQ(ENVMAX.ENVCAPMX(e), 0.0);
    }
    for (int p = 1; p <= 3; ++p)
        expect_pile(
            p, [](int) { return true; }, true);
    expect_pile(
        4, [](int) { return false; }, false);
}

// A plane series after a space series: the plane model's cap elements, its pile-top columns and
// every profile quantity are cleared, so a plane series in which no solution runs reports zeros
// and nothing of the space series; what the plane model never reads is left.
TEST_F(EnvelopeReset, PlaneResetAfterASpaceSeriesLeavesNoOldProfile) {
    PILES.NPILE = 3;
    fill_store(4);
    ENVRST2D();
    for (int e = 1; e <= kNumCapEnvelope; ++e) {
        const bool z = e <= 3 || (e >= 7 && e <= 9);
        EXPECT_EQ(ENVMIN.ENVCAPMN(e), z ? 0.0 : kMin) << e;
        EXPECT_EQ(ENVMAX.ENVCAPMX(e), z ? 0.0 : kMax) << e;
    }
    const auto plane_top = [](int c) { return c <= 7 || (c >= 14 && c <= 20); };
    for (int p = 1; p <= 3; ++p)
        expect_pile(p, plane_top, true);
    expect_pile(
        4, [](int) { return false; }, false);
}

TEST_F(EnvelopeReset, WithoutPilesOnlyTheCap) {
    PILES.NPILE = 0;
    fill_store(1);
    ENVRST();
    EXPECT_EQ(ENVMIN.ENVCAPMN(12), 0.0);
    expect_pile(
        1, [](int) { return false; }, false);
    ENVMAX.ENVCAPMX.fill(kMax);
    ENVRST2D();
    EXPECT_EQ(ENVMAX.ENVCAPMX(9), 0.0);
    EXPECT_EQ(ENVMAX.ENVCAPMX(10), kMax);
    expect_pile(
        1, [](int) { return false; }, false);
}

// Pages of a table in memory, by mincore: the tables are zero pages from the system until
// written.
std::vector<bool> resident_pages(const NodeResultTable& t) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = sizeof(double) * kMaxPileEntries * NodeResultTable::kBlock;
    const auto base = reinterpret_cast<std::uintptr_t>(t.data());
    EXPECT_EQ(base % page, 0u);
    std::vector<unsigned char> v((bytes + page - 1) / page);
    EXPECT_EQ(mincore(const_cast<double*>(t.data()), bytes, v.data()), 0);
    std::vector<bool> r(v.size());
    for (std::size_t k = 0; k < v.size(); ++k)
        r[k] = (v[k] & 1) != 0;
    return r;
}

// A run of 10 piles resets and writes its piles' profiles: the three node tables take memory for
// those piles only, not their 62 MB each.
TEST_F(EnvelopeReset, ATenPileRunTouchesOnlyItsPiles) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    PILES.NPILE = 10;
    ENVRST();
    for (int p = 1; p <= 10; ++p)
        for (int q = 1; q <= kNumResultCols; ++q)
            for (int s = 4; s <= 14; ++s)
                PILERES.PRRES(p, s, q) = 1.0;
    // Piles 1..10 end inside this page; every later page is untouched.
    const std::size_t used = (10 * NodeResultTable::kBlock * sizeof(double) + page - 1) / page;
    for (const NodeResultTable* t : {&ENVMIN.ENVPRMN, &ENVMAX.ENVPRMX, &PILERES.PRRES}) {
        const auto r = resident_pages(*t);
        std::size_t in = 0, late = 0;
        for (std::size_t k = 0; k < r.size(); ++k) {
            in += r[k];
            late += r[k] && k >= used;
        }
        EXPECT_EQ(late, 0u);
        EXPECT_LE(in, used);
        EXPECT_GT(r.size(), 100 * used);
    }
}

TEST(CapResultVectors, NegateAndCopy) {
    const double a[6] = {1.5, -2.0, 0.0, -0.0, INFINITY, 3e-300};
    double b[6] = {9, 9, 9, 9, 9, 9};
    NEG6(a, b);
    const double want[6] = {-1.5, 2.0, -0.0, 0.0, -INFINITY, -3e-300};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(b[k], want[k]) << k;
        EXPECT_EQ(std::signbit(b[k]), std::signbit(want[k])) << k;
    }
    NEG6(b, b); // twice: the vector it started from
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(b[k], a[k]);
        EXPECT_EQ(std::signbit(b[k]), std::signbit(a[k]));
    }
    double c[4] = {7, 7, 7, 7};
    COPY3(a, c);
    EXPECT_EQ(c[0], 1.5);
    EXPECT_EQ(c[1], -2.0);
    EXPECT_TRUE(c[2] == 0.0 && !std::signbit(c[2]));
    EXPECT_EQ(c[3], 7.0);
    EXPECT_EQ(a[0], 1.5);
}

} // namespace
} // namespace pc
