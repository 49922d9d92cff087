// One pile's profile in the compact report, the results report and its column extremes, and the
// two writers of a report region running at once on their own channels.
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/lines.hpp"
#include "common/run_files.hpp"
#include "input/input.hpp"
#include "report/report.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using ProfileWriters = test::RunFixture;

constexpr int kSlots = kNodeSlots;

// A 107 x 29 profile block.
struct Profile {
    std::vector<double> v = std::vector<double>(static_cast<std::size_t>(kSlots) * kNumResultCols);
    double& operator()(int s, int k) {
        return v[static_cast<std::size_t>(s - 1) + static_cast<std::size_t>(kSlots) * (k - 1)];
    }
    const double* data() const { return v.data(); }
};

// Values that differ by slot and column.
Profile varied(int nlast) {
    Profile P;
    for (int s = 4; s <= nlast; ++s)
        for (int k = 1; k <= kNumResultCols; ++k)
            P(s, k) = 1000.0 * k + 3.5 * (s - 4) * (k % 2 == 0 ? 1 : -1);
    return P;
}

void english_kips() {
    CONTRL.IUNITS = 1;
    CONTRL.IKIPS = 1;
    UNITLB(1, 1);
}

double number(const std::string& s) { return std::stod(s); }

// The whitespace-separated fields of a line.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> f;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t j = line.find(' ', i);
        if (i < line.size()) f.push_back(line.substr(i, j == std::string::npos ? j : j - i));
        i = j == std::string::npos ? line.size() : j;
    }
    return f;
}

TEST_F(ProfileWriters, CompactReportColumnsPerModelAndCase) {
    const Profile P = varied(6);
    struct Case {
        int model, axial, axvar, icomb, values;
    };
    const std::vector<Case> cases = {
        {2, 0, 1, 1, 15},  {2, 0, 1, 0, 13},  {2, 1, 1, 1, 11}, {2, 0, 0, 0, 9},
        {3, -1, 1, 2, 29}, {3, -1, 1, 0, 27}, {3, 2, 1, 0, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " axial " + std::to_string(c.axial) +
                     " axvar " + std::to_string(c.axvar) + " icomb " + std::to_string(c.icomb));
        open_memory(kChCompact);
        PROFWR(6, c.axial, c.axvar, c.icomb, c.model, 10.0, P.data());
        const auto lines = test::lines_of(memory_contents(kChCompact));
        ASSERT_EQ(lines.size(), 4u); // the flags and slots 4..6
        const auto head = fields(lines[0]);
        ASSERT_EQ(head.size(), 30u);
        EXPECT_EQ(lines[0].substr(0, 10), "        29");
        int on = 0;
        for (std::size_t i = 1; i < head.size(); ++i)
            on += head[i] == "1";
        EXPECT_EQ(on, c.values);
        for (std::size_t r = 1; r < lines.size(); ++r) {
            EXPECT_EQ(lines[r].substr(0, 6), "      ");
            const auto f = fields(lines[r]);
            ASSERT_EQ(f.size(), static_cast<std::size_t>(c.values + 1));
            EXPECT_DOUBLE_EQ(number(f[0]), 10.0 * static_cast<double>(r - 1)); // internal units
        }
    }
}

TEST_F(ProfileWriters, CompactReportWritesTinyValuesAsZero) {
    Profile P;
    P(4, 2) = 1.0e-51;
    P(4, 3) = 0.0;
    P(4, 4) = 1.0e-49;
    open_memory(kChCompact);
    PROFWR(4, -1, 1, 1, 3, 1.0, P.data());
    const auto row = test::lines_of(memory_contents(kChCompact)).at(1);
    const auto field = [&row](int i) {
        return row.substr(6 + 16 * static_cast<std::size_t>(i), 16);
    };
    EXPECT_EQ(field(2), field(3)); // 1e-51 as 0
    EXPECT_NE(field(4), field(3)); // 1e-49 kept
    EXPECT_DOUBLE_EQ(number(field(4)), 1.0e-49);
}

TEST_F(ProfileWriters, ResultsReportNodeStep) {
    english_kips();
    const int nlast = 14; // 10 segments
    Profile P = varied(nlast);
    ColumnFlags f{};
    f[7] = f[8] = f[23] = 1; // columns 8, 9, 24
    struct Case {
        int nstep;
        std::vector<int> slots;
    };
    const std::vector<Case> cases = {
        {3, {4, 7, 10, 13}},
        {5, {4, 9, 14}},
        {10, {4, 14}},
        {20, {4, 14}},
        {1, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {0, {4}},
        {-2, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.nstep));
        open_memory(kChResults);
        PROFDLM(f, nlast, c.nstep, 3, 24.0, P.data()); // 2 ft per segment
        const auto lines = test::lines_of(memory_contents(kChResults));
        ASSERT_EQ(lines.size(), c.slots.size());
        for (std::size_t r = 0; r < lines.size(); ++r) {
            const int s = c.slots[r];
            EXPECT_EQ(lines[r].size(), 1u + 12u * 4u);
            EXPECT_EQ(lines[r][0], ' ');
            const auto fld = [&](int i) {
                return number(lines[r].substr(1 + 12 * static_cast<std::size_t>(i), 12));
            };
            EXPECT_DOUBLE_EQ(fld(0), 2.0 * (s - 4));                   // depth in feet
            EXPECT_NEAR(fld(1), P(s, 8), 1e-4 * std::fabs(P(s, 8)));   // a displacement as held
            EXPECT_NEAR(fld(2), P(s, 9) / 1000.0, 1e-4);               // a moment in kips
            EXPECT_NEAR(fld(3), P(s, 24), 1e-4 * std::fabs(P(s, 24))); // demand/capacity as held
        }
    }
    // A pile without nodes writes nothing.
    open_memory(kChResults);
    PROFDLM(f, 3, 3, 3, 24.0, P.data());
    EXPECT_EQ(memory_contents(kChResults), "");
}

TEST_F(ProfileWriters, ExtremesWithDepthsTiesKeepTheShallowerNode) {
    english_kips();
    const int nlast = 9;
    Profile P;
    for (int s = 4; s <= nlast; ++s)
        for (int k = 1; k <= kNumResultCols; ++k)
            P(s, k) = 2000.0; // constant
    const double col3[] = {1, 5, 2, 5, -3, -3};
    for (int s = 4; s <= nlast; ++s) {
        P(s, 3) = col3[s - 4];
        P(s, 12) = 1000.0 * col3[s - 4];
    }
    open_memory(kChPileTop);
    PROFEXT(17, nlast, 3, 36.0, P.data()); // 3 ft per segment
    const auto lines = test::lines_of(memory_contents(kChPileTop));
    ASSERT_EQ(lines.size(), 4u);
    std::array<double, kNumResultCols> vmin{}, vmax{}, dmin{}, dmax{};
    int pmin = 0, pmax = 0;
    FString<5> lab;
    ASSERT_TRUE(read_prof_values(lines[0], pmin, vmin));
    ASSERT_TRUE(read_prof_depths(lines[1], lab, dmin));
    EXPECT_EQ(lab.view(), "x(FT)");
    ASSERT_TRUE(read_prof_values(lines[2], pmax, vmax));
    ASSERT_TRUE(read_prof_depths(lines[3], lab, dmax));
    EXPECT_EQ(pmin, 17);
    EXPECT_EQ(pmax, 17);
    for (int k = 1; k <= kNumResultCols; ++k) {
        SCOPED_TRACE(k);
        const auto i = static_cast<std::size_t>(k - 1);
        if (k == 3 || k == 12) continue;
        const double printed = k >= 9 && k <= 23 ? 2.0 : 2000.0; // only 9-23 in kips
        EXPECT_DOUBLE_EQ(vmin[i], printed);
        EXPECT_DOUBLE_EQ(vmax[i], printed);
        EXPECT_EQ(dmin[i], 0.0); // constant: the head for both
        EXPECT_EQ(dmax[i], 0.0);
    }
    EXPECT_DOUBLE_EQ(vmax[2], 5.0);
    EXPECT_DOUBLE_EQ(dmax[2], 3.0); // slot 5, not slot 7
    EXPECT_DOUBLE_EQ(vmin[2], -3.0);
    EXPECT_DOUBLE_EQ(dmin[2], 12.0); // slot 8, not slot 9
    EXPECT_DOUBLE_EQ(vmax[11], 5.0); // shear in kips
    EXPECT_DOUBLE_EQ(vmin[11], -3.0);
}

// The writers of a pile's report run on two threads at the same time: the compact report on
// one, the results report and the scratch file on the other. Each channel must get exactly what
// a serial run writes.
TEST_F(ProfileWriters, TwoThreadsWriteTheirChannelsAtOnce) {
    english_kips();
    const int nlast = 54;
    Profile P = varied(nlast);
    ColumnFlags f{};
    for (int k = 1; k <= 23; ++k)
        f[static_cast<std::size_t>(k - 1)] = 1;
    COLLAB(3);
    // Section 0: a pile-top line built field by field, then the profile.
    const auto section0 = [&] {
        WRBLNK(kChCompact, 5);
        for (int k = 1; k <= 13; ++k)
            WRREAL(kChCompact, 15, 8, P(4, k));
        WREOL(kChCompact);
        PROFWR(nlast, -1, 1, 1, 3, 12.0, P.data());
    };
    // Section 1: the header rows and the profile, then the extremes.
    const auto section1 = [&] {
        COLHDR(0, f);
        PROFDLM(f, nlast, 1, 3, 12.0, P.data());
        PROFEXT(1, nlast, 3, 12.0, P.data());
    };
    for (int u : {kChCompact, kChResults, kChPileTop})
        open_memory(u);
    section0();
    section1();
    const std::string c14 = memory_contents(kChCompact), c16 = memory_contents(kChResults),
                      c13 = memory_contents(kChPileTop);
    for (int u : {kChCompact, kChResults, kChPileTop})
        open_memory(u);
    constexpr int kRepeats = 60;
    std::thread a([&] {
        for (int i = 0; i < kRepeats; ++i)
            section0();
    });
    std::thread b([&] {
        for (int i = 0; i < kRepeats; ++i)
            section1();
    });
    a.join();
    b.join();
    std::string e14, e16, e13;
    for (int i = 0; i < kRepeats; ++i) {
        e14 += c14;
        e16 += c16;
        e13 += c13;
    }
    EXPECT_TRUE(memory_contents(kChCompact) == e14);
    EXPECT_TRUE(memory_contents(kChResults) == e16);
    EXPECT_TRUE(memory_contents(kChPileTop) == e13);
}

} // namespace
} // namespace pc
