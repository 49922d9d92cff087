// Line-building writes, in-memory lines, unit conversions and running extremes.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"

namespace pc {
namespace {

// Pins the exact text and exact doubles that the line writers, unit conversions and running
// extremes must produce. Each test starts with all channels closed, the shared blocks reset and
// channel 16 held in memory, so what is written there can be compared byte for byte. The writers
// for a channel and the in-memory builders that advance a caller's position are run over the same
// values where their results are meant to match or differ. The conversion test steers its
// functions only through the shared CONTRL switches.
class Lines : public ::testing::Test {
  protected:
    void SetUp() override {
        close_all_channels();
        reset_blocks();
        open_memory(16);
    }
    void TearDown() override { close_all_channels(); }
    std::string field(int w, int d, double x) {
        // Reopening gives each call an empty channel; otherwise fields from earlier cases would
        // pile up in the returned text.
        open_memory(16);
        WRREAL(16, w, d, x);
        end_record(16);
        std::string s = memory_contents(16);
        // Drops the line end that end_record added, leaving only the field.
        s.pop_back();
        return s;
    }
};

// With d = 3 the fixed form keeps four significant digits: 5.000, 50.00, 999.9, and 1000 goes over
// to the exponent. The two writers part at small magnitudes: WRREAL stays fixed for 0.05 but not
// 0.009, while FMREAL already uses the exponent at 1.0.
TEST_F(Lines, RealFieldChoosesFixedOrExponentByMagnitude) {
    struct Case {
        int w, d;
        double x;
        const char* wrreal;
        const char* fmreal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        {10, 3, 5.0,     "     5.000", "     5.000"},
        {10, 3, 50.0,    "     50.00", "     50.00"},
        {10, 3, 999.9,   "     999.9", "     999.9"},
        {10, 3, 1000.0,  " 1.000E+03", " 1.000E+03"},
        {10, 3, 0.5,     "     0.500", " 5.000E-01"},
        {10, 3, 1.5,     "     1.500", "     1.500"},
        {10, 3, 1.0,     "     1.000", " 1.000E+00"},
        {10, 3, -0.02,   "  -0.02000", "-2.000E-02"},
        {10, 3, 0.05,    "   0.05000", " 5.000E-02"},
        {10, 3, 0.009,   " 9.000E-03", " 9.000E-03"},
        {10, 3, 0.0,     "     0.000", "     0.000"},
        {10, 3, -0.0,    "     0.000", "     0.000"},
        {10, 3, 1e-60,   "     0.000", "     0.000"},
        {10, 0, 5.0,     "    5.E+00", "    5.E+00"},
        {12, 4, 2.0e4,   "  2.0000E+04", "  2.0000E+04"},
        {12, 4, 9999.0,  "      9999.0", "      9999.0"},
        {10, 3, nan,     "       NaN", "       NaN"},
        {5, 3, 12345.0,  "*****", "*****"},
        {10, 3, -1234.5, "-1.234E+03", "-1.234E+03"},
        {10, 3, 1.0e100, " 1.000+100", " 1.000+100"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "w=" << c.w << " d=" << c.d << " x=" << c.x);
        EXPECT_EQ(field(c.w, c.d, c.x), c.wrreal);
        FText line;
        int p = 0;
        FMREAL(line, c.w, c.d, c.x, p);
        EXPECT_EQ(line.text, c.fmreal);
        // The mark follows the value, not the text: 12345 in five columns gives asterisks yet
        // counts as finite.
        EXPECT_EQ(line.nonfinite, !std::isfinite(c.x));
        EXPECT_EQ(p, c.w);
    }
}

TEST_F(Lines, BuiltLineEndsInOneBlank) {
    WRINT(16, 5, 42);
    WRBLNK(16, 2);
    WRBLNK(16, 0);
    WRS10(16, "ABC");
    WRS6(16, "TOOLONGTEXT");
    WRS1(16, "XY");
    WRS2(16, "Z");
    WRS3(16, "ABCD");
    WRTRIM(16, "trim me    ");
    WRTRIM(16, "    ");
    // An empty line still yields a blank before its line end, as the second call shows, so the
    // blank after "trim me" comes from here and not from WRTRIM.
    WREOL(16);
    WREOL(16);
    EXPECT_EQ(memory_contents(16), "   42   ABC         TOOLON XZ ABCtrim me \n \n");
}

TEST_F(Lines, InMemoryLineBuilding) {
    FText line{"0123456789"};
    int p = 10;
    ADDBLK(line, 3, p);
    EXPECT_EQ(p, 13);
    ADDCHR(line, "ABCDEF", 2, p);
    EXPECT_EQ(p, 15);
    ADDBLK(line, 0, p);
    EXPECT_EQ(p, 15);
    EXPECT_EQ(line.text, "0123456789   AB");
    // Moving back inside the text overwrites in place: columns 2 to 4 change and the rest keeps
    // its position.
    p = 2;
    ADDCHR(line, "x", 3, p); // a shorter text is padded
    EXPECT_EQ(line.text, "01x  56789   AB");
}

TEST_F(Lines, UnitConversionsFollowTheUnitSystem) {
    struct Case {
        int iunits, ikips;
        double toft, tokip, topcf, tomm4, frompsf;
    };
    // Only the first row scales TOKIP, 2500 to 2.5; it needs both IUNITS 1 and IKIPS 1. Expected
    // values repeat the chained operations because the comparison is exact to the last bit.
    const Case cases[] = {
        {1, 1, 2.0, 2.5, ((1.0 * 12.0) * 12.0) * 12.0, 1.0, (1.0 / 12.0) / 12.0},
        {1, 0, 2.0, 2500.0, ((1.0 * 12.0) * 12.0) * 12.0, 1.0, (1.0 / 12.0) / 12.0},
        {2, 1, 24.0, 2500.0, 1.0, 1.0e12, 1.0},
        {3, 1, 2.0, 2500.0, ((1.0 * 12.0) * 12.0) * 12.0, 1.0, (1.0 / 12.0) / 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "IUNITS=" << c.iunits << " IKIPS=" << c.ikips);
        CONTRL.IUNITS = c.iunits;
        CONTRL.IKIPS = c.ikips;
        EXPECT_EQ(TOFT(24.0), c.toft);
        EXPECT_EQ(TOKIP(2500.0), c.tokip);
        EXPECT_EQ(TOPCF(1.0), c.topcf);
        EXPECT_EQ(TOMM4(1.0), c.tomm4);
        EXPECT_EQ(FROMPSF(1.0), c.frompsf);
    }
    // The chains are single operations in order: 0.1 per cubic foot is not 0.1 / 1728.
    CONTRL.IUNITS = 1;
    EXPECT_EQ(FROMPCF(120.0), ((120.0 / 12.0) / 12.0) / 12.0);
    EXPECT_EQ(FROMMM(1.0), 1.0);
    CONTRL.IUNITS = 2;
    EXPECT_EQ(FROMMM4(1.0), (((1.0 / 1000.0) / 1000.0) / 1000.0) / 1000.0);
}

TEST_F(Lines, RunningExtremesIgnoreNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double a = 1.0;
    UPDMAX(a, 1.0);
    EXPECT_EQ(a, 1.0);
    UPDMAX(a, 3.0);
    EXPECT_EQ(a, 3.0);
    UPDMAX(a, nan);
    EXPECT_EQ(a, 3.0);
    UPDMIN(a, -2.0);
    EXPECT_EQ(a, -2.0);
    // A NaN start is never replaced, so a running extreme must be seeded with a number.
    double b = nan;
    UPDMIN(b, 0.0);
    EXPECT_TRUE(std::isnan(b));
    UPDMAX(b, 0.0);
    EXPECT_TRUE(std::isnan(b));
}

} // namespace
} // namespace pc
