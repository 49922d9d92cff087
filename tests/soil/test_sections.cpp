// Section lookups by depth and the node positions above a buried pile head.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "soil/soil.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

class SectionLookups : public test::RunFixture {
  protected:
    // Property b with sections [top, bottom] in order; the pile head of pile p at depth head.
    void property(int b, double length, const std::vector<std::pair<double, double>>& sections) {
        PPROPS.PLENG(b) = length;
        PPROPS.NPSEC(b) = static_cast<int>(sections.size());
        for (std::size_t k = 0; k < sections.size(); ++k) {
            const int j = static_cast<int>(k) + 1;
            PSECT.SECTOP(b, j) = sections[k].first;
            PSECT.SECBOT(b, j) = sections[k].second;
        }
    }
    void head(int p, double depth) { PILES.PTOPX(p) = depth; }
};

// Section 1 over [0, 10] uniform with D = 1, section 2 over [10, 20] tapered with D from 2 to 4,
// pile head at depth 3: every rule at the boundary, inside, above the head and below the tip.
TEST_F(SectionLookups, BoundariesOfTheThreeSearchRules) {
    const int p = 7, b = 1;
    const double top = 3.0;
    head(p, top);
    property(b, 20.0, {{0.0, 10.0}, {10.0, 20.0}});
    auto& t = PSECT;
    t.DIAMT(b, 1) = t.DIAMB(b, 1) = 1.0;
    t.DIAMT(b, 2) = 2.0;
    t.DIAMB(b, 2) = 4.0;
    t.EMODT(b, 1) = 100.0; // step by next top
    t.EMODT(b, 2) = 200.0;
    t.EMODB(b, 2) = 999.0; // never read
    t.IEIZ(b, 1) = 11;
    t.IEIZ(b, 2) = 12;
    t.ISECTP(b, 1) = 0; // step by bottom
    t.ISECTP(b, 2) = 1;
    t.ISECNL(b, 1) = 5;
    t.ISECNL(b, 2) = 6;
    set_section_sentinels(b);

    struct Case {
        double r; // distance below the head
        double diam;
        double emod;
        int ieiz;
        int itaper;
        int inonlin;
    };
    const Case cases[] = {
        {10.0, 1.0, 200.0, 12, 0, 5}, // boundary: section 1 by bottom, section 2 by next top
        {15.0, 3.0, 200.0, 12, 1, 6}, {0.0, 1.0, 100.0, 11, 0, 5}, // top of section 1
        {-1.0, 1.0, 100.0, 11, 0, 5},                              // above the head
        {25.0, 4.0, 200.0, 12, 1, 6}, // below the tip, short of the sentinel (24)
        {24.0, 4.0, 200.0, 12, 1, 6}, // at the sentinel
        {30.0, 4.0, 200.0, 12, 1, 6}, // beyond it
        {12.5, 2.5, 200.0, 12, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        const double s = top + c.r;
        EXPECT_DOUBLE_EQ(SECDIAM(p, b, s), c.diam);
        EXPECT_EQ(SECEMOD(p, b, s), c.emod);
        EXPECT_EQ(IEIZIND(p, b, s), c.ieiz);
        EXPECT_EQ(ITAPER(p, b, s), c.itaper);
        EXPECT_EQ(INONLIN(p, b, s), c.inonlin);
    }
    EXPECT_DOUBLE_EQ(PSECT.SECTOP(b, 3), 24.0);
}

// Every interpolated and stepped column reads its own pair: one tapered section whose columns
// all differ, looked up at its quarter point.
TEST_F(SectionLookups, EachLookupReadsItsColumns) {
    const int p = 1, b = 1;
    head(p, 0.0);
    property(b, 8.0, {{0.0, 8.0}});
    auto& t = PSECT;
    using Col = FArray2<double, kMaxPropRows, kMaxPropSections>;
    struct Pair {
        double (*f)(int, int, double);
        Col* top;
        Col* bot;
    };
    const Pair pairs[] = {
        {SECIZ, &t.XIZT, &t.XIZB},    {SECIY, &t.XIYT, &t.XIYB},     {SECAREA, &t.AREAT, &t.AREAB},
        {SECGJ, &t.GJT, &t.GJB},      {SECMN, &t.XMNT, &t.XMNB},     {SECVN, &t.XVNT, &t.XVNB},
        {SECMNZ, &t.XMNZT, &t.XMNZB}, {SECMNY, &t.XMNYT, &t.XMNYB},  {SECVNZ, &t.XVNZT, &t.XVNZB},
        {SECVNY, &t.XVNYT, &t.XVNYB}, {SECCURZ, &t.CURZT, &t.CURZB}, {SECCURY, &t.CURYT, &t.CURYB},
        {SECEIZ, &t.EIZT, &t.EIZB},   {SECEIY, &t.EIYT, &t.EIYB},    {SECDIAM, &t.DIAMT, &t.DIAMB},
    };
    double v = 1.0;
    for (const auto& q : pairs) {
        (*q.top)(b, 1) = v;
        (*q.bot)(b, 1) = v + 4.0;
        v += 10.0;
    }
    t.IEIY(b, 1) = 3;
    t.ISECMN(b, 1) = 1;
    t.SECHZV(b, 1) = 0.7;
    set_section_sentinels(1);
    v = 1.0;
    for (const auto& q : pairs) {
        EXPECT_DOUBLE_EQ(q.f(p, b, 2.0), v + 1.0) << v;
        v += 10.0;
    }
    EXPECT_EQ(IEIYIND(p, b, 2.0), 3);
    EXPECT_EQ(IMNCAP(p, b, 2.0), 1);
    EXPECT_DOUBLE_EQ(SECHZ(p, b, 2.0), 0.7);
    EXPECT_EQ(SECHY(p, b, 2.0), 0.0); // nothing supplies the depth in the bending planes
}

// A property with 20 sections finds each of them, and the sentinel of one row leaves every
// section of that row and of its neighbours as it was.
TEST_F(SectionLookups, TwentySectionsAndTheSentinel) {
    const int p = 3;
    head(p, 50.0);
    std::vector<std::pair<double, double>> sections;
    for (int j = 1; j <= 20; ++j)
        sections.push_back({j - 1.0, static_cast<double>(j)});
    for (const int b : {1, 2, 3}) {
        property(b, 20.0, sections);
        for (int j = 1; j <= 20; ++j) {
            PSECT.DIAMT(b, j) = PSECT.DIAMB(b, j) = 100.0 * b + j;
            PSECT.IEIZ(b, j) = 100 * b + j;
        }
    }
    set_section_sentinels(3);
    for (const int b : {1, 2, 3}) {
        EXPECT_EQ(PSECT.SECTOP(b, 21), 24.0);
        for (int j = 1; j <= 20; ++j) {
            SCOPED_TRACE(100 * b + j);
            EXPECT_EQ(PSECT.SECTOP(b, j), j - 1.0);
            EXPECT_EQ(PSECT.SECBOT(b, j), static_cast<double>(j));
            EXPECT_EQ(SECDIAM(p, b, 50.0 + j - 0.5), 100.0 * b + j);
            EXPECT_EQ(IEIZIND(p, b, 50.0 + j - 0.5), 100 * b + j);
        }
    }
}

// A section of zero length gives its top value, never 0/0 or an infinite slope; a width below
// 1e-5 gives the top width of the last section.
TEST_F(SectionLookups, ZeroLengthSectionsAndZeroWidths) {
    const int p = 1;
    head(p, 0.0);
    property(1, 20.0, {{0.0, 5.0}, {8.0, 8.0}, {8.0, 20.0}});
    auto& t = PSECT;
    t.AREAT(1, 1) = t.AREAB(1, 1) = 1.0;
    t.AREAT(1, 2) = 2.0;
    t.AREAB(1, 2) = 3.0;
    t.AREAT(1, 3) = t.AREAB(1, 3) = 5.0;
    property(2, 0.0, {{0.0, 0.0}});
    t.AREAT(2, 1) = 7.0;
    t.AREAB(2, 1) = 9.0;
    t.DIAMT(2, 1) = t.DIAMB(2, 1) = 0.0;
    property(3, 10.0, {{0.0, 5.0}, {5.0, 10.0}});
    t.DIAMT(3, 1) = t.DIAMB(3, 1) = 0.0;
    t.DIAMT(3, 2) = 0.6;
    t.DIAMB(3, 2) = 0.8;
    set_section_sentinels(3);

    EXPECT_EQ(SECAREA(p, 1, 6.0), 2.0); // in the gap above the zero-length section
    EXPECT_EQ(SECAREA(p, 1, 8.0), 2.0); // on it
    EXPECT_EQ(SECAREA(p, 1, 9.0), 5.0);
    EXPECT_EQ(SECAREA(p, 2, 0.0), 7.0);
    EXPECT_EQ(SECDIAM(p, 2, 0.0), 0.0);  // the last section's top width is 0 as well
    EXPECT_EQ(SECDIAM(p, 3, 2.0), 0.6);  // a zero width takes the top width of the last section
    EXPECT_EQ(SECDIAM(p, 3, -4.0), 0.6); // also above the head
    EXPECT_DOUBLE_EQ(SECDIAM(p, 3, 7.5), 0.7);
    EXPECT_EQ(SECDIAM(p, 3, 12.0), 0.8);
}

// The lookups write nothing: many piles on many threads at once give the serial answers and
// leave the section table byte for byte as it was.
TEST_F(SectionLookups, ParallelLookupsOnlyRead) {
    for (int b = 1; b <= 3; ++b) {
        property(b, 30.0, {{0.0, 10.0}, {10.0, 25.0}, {25.0, 30.0}});
        for (int j = 1; j <= 3; ++j) {
            PSECT.DIAMT(b, j) = b + j;
            PSECT.DIAMB(b, j) = b + 2.0 * j;
            PSECT.EMODT(b, j) = 10.0 * j;
        }
    }
    set_section_sentinels(3);
    const int n = 400;
    for (int p = 1; p <= n; ++p)
        head(p, 0.01 * p);
    const auto snapshot = [] {
        const auto& t = PSECT.SECTOP;
        std::vector<double> v(t.data(), t.data() + static_cast<std::size_t>(kMaxPropRows) *
                                                       (kMaxPropSections + 1));
        return v;
    };
    const auto before = snapshot();
    std::vector<double> serial(static_cast<std::size_t>(n)), parallel(serial.size());
    const auto value = [](int p) {
        const int b = 1 + p % 3;
        double sum = 0.0;
        for (double s = -2.0; s <= 40.0; s += 0.25)
            sum += SECDIAM(p, b, s) + SECEMOD(p, b, s);
        return sum;
    };
    for (int p = 1; p <= n; ++p)
        serial[static_cast<std::size_t>(p - 1)] = value(p);
#pragma omp parallel for schedule(static) num_threads(4)
    for (int p = 1; p <= n; ++p)
        parallel[static_cast<std::size_t>(p - 1)] = value(p);
    EXPECT_EQ(serial, parallel);
    EXPECT_EQ(before, snapshot());
}

// Node positions: node 1 is the head, nodes 0 and -1 lie one and two segments above it along
// the first segment's direction (the vertical spacing for ZNODE, the axial one for SNODE).
TEST_F(SectionLookups, NodesAboveTheHead) {
    const int p = 12;
    auto& n = PILENODE;
    for (int j = 1; j <= 5; ++j) {
        n.ZNODE(p, j) = 10.0 + 2.5 * (j - 1);
        n.SNODE(p, j) = 10.0 + 3.0 * (j - 1);
    }
    EXPECT_EQ(ZNODEX(p, 1), 10.0);
    EXPECT_EQ(ZNODEX(p, 4), 17.5);
    EXPECT_EQ(ZNODEX(p, 0), 7.5);
    EXPECT_EQ(ZNODEX(p, -1), 5.0);
    EXPECT_EQ(SNODEX(p, 1), 10.0);
    EXPECT_EQ(SNODEX(p, 0), 7.0);
    EXPECT_EQ(SNODEX(p, -1), 4.0);
    EXPECT_EQ(SNODEX(p, -3), -2.0);
}

} // namespace
} // namespace pc
