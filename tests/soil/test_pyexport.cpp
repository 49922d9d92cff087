// The curve file's blocks of a pile: the plot block (kind 0) in the plane and in space, the p-y
// block (kind 1) with its stations, flags and mirrored springs built from the soft clay curves of
// the half segments, both forms of the file, and the half-curves that carry no curve.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "tests/soil/curve_file.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;
constexpr double kDs = 60.0; // 240 in in four export segments
constexpr double kHalf = kDs / 2.0;

// The 17 default deflections of the soft clay criteria, as multiples of 8 y50.
constexpr double kClayList[17] = {0.0,   0.00025, 0.0025, 0.0075, 0.02, 0.04, 0.06, 0.10, 0.15,
                                  0.225, 0.30,    0.40,   0.50,   0.65, 0.80, 1.0,  1.2};

struct Point {
    int m;
    double y, p;
};
struct Station {
    int k = 0;
    double z = 0.0;
    int flag = 0, count = 0, family = 0;
    std::vector<Point> pts;
};

// A p-y block of the text form from line `at` on: the header, then the stations.
std::vector<Station> py_block(const std::vector<std::string>& lines, std::size_t at, int pile) {
    std::vector<Station> out;
    if (at >= lines.size()) {
        ADD_FAILURE() << "no p-y block";
        return out;
    }
    const auto head = test::numbers(lines[at++]);
    EXPECT_EQ(head.size(), 3u);
    if (head.size() != 3u) return out;
    EXPECT_EQ(head[0], pile);
    EXPECT_EQ(head[2], 1.0);
    for (int k = 1; k <= static_cast<int>(head[1]) && at + 1 < lines.size(); ++k) {
        Station s;
        const auto st = test::numbers(lines[at++]);
        const auto fl = test::numbers(lines[at++]);
        EXPECT_EQ(st.size(), 2u);
        EXPECT_EQ(fl.size(), 3u);
        if (st.size() != 2u || fl.size() != 3u) return out;
        s.k = static_cast<int>(st[0]);
        s.z = st[1];
        s.flag = static_cast<int>(fl[0]);
        s.count = static_cast<int>(fl[1]);
        s.family = static_cast<int>(fl[2]);
        for (int m = 1; m <= s.count && at < lines.size(); ++m) {
            const auto v = test::numbers(lines[at++]);
            EXPECT_EQ(v.size(), 3u);
            if (v.size() == 3u) s.pts.push_back({static_cast<int>(v[0]), v[1], v[2]});
        }
        out.push_back(s);
    }
    return out;
}

// The upper half (points n..2n-1) of a station's spring, and a check that the lower half
// mirrors it through the origin without repeating the first point.
std::vector<std::array<double, 2>> upper_half(const Station& s) {
    std::vector<std::array<double, 2>> up;
    const int c = static_cast<int>(s.pts.size());
    if (c % 2 == 0) {
        ADD_FAILURE() << "an even number of points at station " << s.k;
        return up;
    }
    const int n = (c + 1) / 2;
    for (int m = 1; m <= c; ++m)
        EXPECT_EQ(s.pts[static_cast<std::size_t>(m - 1)].m, m);
    for (int m = 1; m <= n - 1; ++m) {
        const auto& lo = s.pts[static_cast<std::size_t>(m - 1)];
        const auto& hi = s.pts[static_cast<std::size_t>(2 * n - m - 1)];
        EXPECT_EQ(lo.y, -hi.y) << "station " << s.k << " point " << m;
        EXPECT_EQ(lo.p, -hi.p) << "station " << s.k << " point " << m;
    }
    for (int m = n; m <= c; ++m)
        up.push_back(
            {s.pts[static_cast<std::size_t>(m - 1)].y, s.pts[static_cast<std::size_t>(m - 1)].p});
    return up;
}

// Eight significant digits of the text form.
void expect_close(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-7 * std::fabs(expected) + 1e-9) << what;
}

class CurveExport : public test::PyModel {
  protected:
    void SetUp() override {
        PyModel::SetUp();
        for (const int ch : {kChCurve, kChEcho, kChPlot, kChLog, kChResults})
            open_memory(ch);
        CONTRL.ICRVEX = 1;
        CONTRL.IPYPRT = 1;
        SOLFLG.KPYSTO = 1;
        CRVEXP.NSEGEX = 4;
    }

    // Soft clay (c 10 psi, 0.04 pci, e50 0.005) from the ground line X = 0 down to `bottom`, or
    // the given layers.
    void soil(const std::vector<test::LayerSpec>& specs) {
        layers(specs);
        TABLEF.NLAYIN = LAYERS.NLAYER;
    }
    void clay(double bottom = 600.0) { soil({{1, 0.0, bottom, 10.0, 0.04, 0.005}}); }

    // Pile 1: head 60 in above the ground line (X = -60), 240 in long in 20 segments, 24 in
    // wide, or 24 in over its upper 120 in and 36 in below.
    void model(bool stepped = false, bool user_curves = false) {
        property(240.0, 20, 24.0);
        if (stepped) {
            auto& s = PSECT;
            PPROPS.NPSEC(1) = 2;
            s.SECBOT(1, 1) = 120.0;
            s.SECTOP(1, 2) = 120.0;
            s.SECBOT(1, 2) = 240.0;
            s.DIAMT(1, 2) = s.DIAMB(1, 2) = 36.0;
            set_section_sentinels(2);
        }
        pile(kPile, -60.0, 60.0);
        if (user_curves) {
            CONTRL.IPYUSR = 1;
            PILES.IPYCRV(kPile) = 1;
        }
        discretise(kPile);
    }

    // The soft clay half-curve of the segment whose middle is zmid below the ground line,
    // sampled at y.
    static double half(double zmid, double b, double y) {
        return test::SoftClayCurve{10.0, 0.04, b, zmid, 0.005}.stat(y) * kHalf;
    }

    std::vector<Station> export_pile() {
        int status = 0;
        PYEXPORT(kPile, status);
        EXPECT_EQ(status, 0);
        close_channel(kChCurve);
        return py_block(test::lines_of(memory_contents(kChCurve)), 0, kPile);
    }
};

// Default lists: a station whose lower segment lies above the ground has no spring; the first
// station below carries only its lower half-curve; inner stations the sum of both half-curves at
// their common deflections; the tip the last segment's half-curve, all mirrored in 33 points.
TEST_F(CurveExport, StationsOfAPileWithItsHeadAboveTheGround) {
    clay();
    model();
    const auto& n = PILENODE;
    const double z1 = n.ZNODE(kPile, 1), z2 = n.ZNODE(kPile, 2), s1 = n.SNODE(kPile, 1);
    const int nlay1 = n.NLAY1(kPile, 1), nlay2 = n.NLAY2(kPile, 1);
    const auto st = export_pile();
    ASSERT_EQ(st.size(), 5u);

    for (int k = 1; k <= 5; ++k) {
        const Station& s = st[static_cast<std::size_t>(k - 1)];
        SCOPED_TRACE(k);
        EXPECT_EQ(s.k, k);
        EXPECT_EQ(s.z, -60.0 + (k - 1) * kDs);
        EXPECT_EQ(s.family, 1);
        EXPECT_EQ(s.flag, k == 1 ? 0 : 1);
        EXPECT_EQ(s.count, k == 1 ? 0 : 33);
    }
    // Segment middles 30, 90 and 150 in below the ground line.
    const double y50 = 2.5 * 0.005 * 24.0;
    const auto first = upper_half(st[1]);
    ASSERT_EQ(first.size(), 17u);
    for (std::size_t j = 0; j < 17; ++j) {
        const double y = kClayList[j] * 8.0 * y50;
        expect_close(first[j][0], y, "deflection");
        expect_close(first[j][1], half(30.0, 24.0, y), "first station");
    }
    const std::array<std::array<double, 2>, 3> pairs = {{{30.0, 90.0}, {90.0, 150.0}}};
    for (int k = 3; k <= 4; ++k) {
        const auto up = upper_half(st[static_cast<std::size_t>(k - 1)]);
        ASSERT_EQ(up.size(), 17u);
        const auto& zz = pairs[static_cast<std::size_t>(k - 3)];
        for (const auto& pt : up)
            expect_close(pt[1], half(zz[0], 24.0, pt[0]) + half(zz[1], 24.0, pt[0]),
                         "station " + std::to_string(k));
    }
    const auto tip = upper_half(st[4]);
    ASSERT_EQ(tip.size(), 17u);
    for (const auto& pt : tip)
        expect_close(pt[1], half(150.0, 24.0, pt[0]), "tip");

    // The pile's node tables are as the discretisation left them.
    EXPECT_EQ(n.ZNODE(kPile, 1), z1);
    EXPECT_EQ(n.ZNODE(kPile, 2), z2);
    EXPECT_EQ(n.SNODE(kPile, 1), s1);
    EXPECT_EQ(n.NLAY1(kPile, 1), nlay1);
    EXPECT_EQ(n.NLAY2(kPile, 1), nlay2);
    EXPECT_EQ(n.KLAYND(kPile, 1), 1);
    EXPECT_EQ(SOLFLG.KPYGEN, 1);
    EXPECT_EQ(SOLFLG.IPYCUR, kPile);
}

// Point counts: 2n - 1 for a list of n deflections, 17 by default; a list of 25 gives 49, and
// with KYEXP 0 a list that was read is not used.
TEST_F(CurveExport, PointCountsFollowTheDeflectionList) {
    struct Case {
        int kyexp, nyexp, points;
    };
    for (const Case c :
         {Case{0, 0, 33}, Case{1, 25, 49}, Case{0, 25, 33}, Case{1, 0, 33}, Case{1, 3, 5}}) {
        SCOPED_TRACE(std::to_string(c.kyexp) + " " + std::to_string(c.nyexp));
        open_memory(kChCurve);
        clay();
        model();
        auto& e = CRVEXP;
        e.KYEXP = c.kyexp;
        e.NYEXP = c.nyexp;
        for (int k = 1; k <= 25; ++k)
            e.YEXP(k) = 0.01 * k * k;
        const auto st = export_pile();
        ASSERT_EQ(st.size(), 5u);
        for (std::size_t k = 1; k < 5; ++k) {
            EXPECT_EQ(st[k].count, c.points);
            EXPECT_EQ(st[k].pts.size(), static_cast<std::size_t>(c.points));
        }
        if (c.kyexp == 1 && c.nyexp > 0) {
            // The listed deflections, the same for both half-curves: p(j) = pa(j) + pb(j).
            const auto up = upper_half(st[2]);
            for (std::size_t j = 0; j < up.size(); ++j) {
                const double y = e.YEXP(static_cast<int>(j) + 1);
                expect_close(up[j][0], y, "listed deflection");
                expect_close(up[j][1], half(30.0, 24.0, y) + half(90.0, 24.0, y), "sum");
            }
        }
    }
}

// Two half-curves on different deflections (24 in above, 36 in below, so y50 0.3 and 0.45 in):
// the station takes the deflections of the one that ends first and adds the other interpolated
// linearly between its own points. The width is that at the segment middle, not at the head.
TEST_F(CurveExport, HalfCurvesOnDifferentDeflectionsMergeOnTheShorterOne) {
    clay();
    model(true);
    const auto st = export_pile();
    ASSERT_EQ(st.size(), 5u);
    const double ya50 = 0.3, yb50 = 0.45;
    const auto b_at = [&](double y) {
        int i = 1;
        while (i < 16 && kClayList[i] * 8.0 * yb50 < y)
            ++i;
        const double y0 = kClayList[i - 1] * 8.0 * yb50, y1 = kClayList[i] * 8.0 * yb50;
        const double p0 = half(90.0, 36.0, y0), p1 = half(90.0, 36.0, y1);
        return p0 + (y - y0) * (p1 - p0) / (y1 - y0);
    };
    const auto up = upper_half(st[2]);
    ASSERT_EQ(up.size(), 17u);
    for (std::size_t j = 0; j < 17; ++j) {
        const double y = kClayList[j] * 8.0 * ya50;
        expect_close(up[j][0], y, "deflection of the upper half-curve");
        expect_close(up[j][1], half(30.0, 24.0, y) + b_at(y), "merged");
    }
    // Both segments of station 4 are 36 in wide: the common deflections of y50 = 0.45 in.
    const auto down = upper_half(st[3]);
    ASSERT_EQ(down.size(), 17u);
    expect_close(down[16][0], 1.2 * 8.0 * yb50, "last deflection");
    expect_close(down[16][1], half(90.0, 36.0, down[16][0]) + half(150.0, 36.0, down[16][0]),
                 "same width");
}

// A single export deflection: the spring of an inner station sums the two resistances there,
// at the smaller of the two deflections (y-multipliers growing with depth, 1 at X = 0 to 2 at
// X = 600 in, set them apart).
TEST_F(CurveExport, OneDeflectionSumsTheTwoResistances) {
    clay();
    model(true);
    auto& e = CRVEXP;
    e.KYEXP = 1;
    e.NYEXP = 1;
    e.YEXP(1) = 0.3;
    CONTRL.IRFDEP = 1;
    PILES.IRFSET(kPile) = 1;
    auto& r = RFDEPTH;
    r.KRFSET(1, 2) = 2;
    r.RFDEP(1, 1) = 0.0;
    r.RFDEP(1, 2) = 600.0;
    r.RFP(1, 1) = r.RFP(1, 2) = 1.0;
    r.RFY(1, 1) = 1.0;
    r.RFY(1, 2) = 2.0;
    const auto st = export_pile();
    ASSERT_EQ(st.size(), 5u);
    const std::array<double, 5> ys = {0.0, 0.3 * 1.05, 0.3 * 1.05, 0.3 * 1.15, 0.3 * 1.25};
    const std::array<double, 5> expected = {
        0.0, half(30.0, 24.0, 0.3), half(30.0, 24.0, 0.3) + half(90.0, 36.0, 0.3),
        half(90.0, 36.0, 0.3) + half(150.0, 36.0, 0.3), half(150.0, 36.0, 0.3)};
    for (std::size_t k = 1; k < 5; ++k) {
        SCOPED_TRACE(k + 1);
        ASSERT_EQ(st[k].count, 1);
        ASSERT_EQ(st[k].pts.size(), 1u);
        EXPECT_EQ(st[k].pts[0].m, 1);
        expect_close(st[k].pts[0].y, ys[k], "deflection");
        expect_close(st[k].pts[0].p, expected[k], "resistance");
    }
}

// A segment whose middle no criterion evaluates (a layer of user p-y curves, or below the last
// layer) stores no curve: the station above it keeps the half-curve of its upper segment alone.
// Below the last layer, where no soil resists, the stations below carry the zero curves that
// their segments left, flagged by their X; in a layer of user p-y curves, whose curves are the
// piles' sets and not in the file, they have no spring (flag 0, no points).
TEST_F(CurveExport, ASegmentWithoutCurveLeavesTheOtherHalfCurveUnchanged) {
    const std::vector<std::vector<test::LayerSpec>> soils = {
        {{1, 0.0, 75.0, 10.0, 0.04, 0.005}, {5, 75.0, 600.0}},
        {{1, 0.0, 75.0, 10.0, 0.04, 0.005}},
    };
    for (std::size_t c = 0; c < soils.size(); ++c) {
        SCOPED_TRACE(c == 0 ? "user p-y curve layer" : "below the last layer");
        const bool user_curves = c == 0;
        open_memory(kChCurve);
        soil(soils[c]);
        model(false, true);
        const auto st = export_pile();
        ASSERT_EQ(st.size(), 5u);
        const auto up = upper_half(st[2]);
        ASSERT_EQ(up.size(), 17u);
        for (std::size_t j = 0; j < 17; ++j) {
            const double y = kClayList[j] * 8.0 * 0.3;
            expect_close(up[j][0], y, "deflection");
            expect_close(up[j][1], half(30.0, 24.0, y), "upper half-curve alone");
        }
        for (std::size_t k = 3; k < 5; ++k) {
            EXPECT_EQ(st[k].flag, user_curves ? 0 : 1);
            EXPECT_EQ(st[k].pts.size(), user_curves ? 0u : 33u);
            for (const auto& pt : st[k].pts) {
                EXPECT_EQ(pt.y, 0.0);
                EXPECT_EQ(pt.p, 0.0);
            }
        }
    }
}

// A failed soil lookup (the unit-weight profile ends 80 in below the ground line, above the
// middles of segments 3 and 4) sets the status; the later stations below the ground still have
// their records, with zero points, and the merge of two such curves divides nothing by zero.
TEST_F(CurveExport, AFailedLookupLeavesZeroCurvesBelowIt) {
    clay();
    SOILPR.NSPPTG = 2;
    SOILPR.SPDEPG(2) = 80.0;
    model();
    int status = 0;
    PYEXPORT(kPile, status);
    EXPECT_EQ(status, 22);
    close_channel(kChCurve);
    const auto st = py_block(test::lines_of(memory_contents(kChCurve)), 0, kPile);
    ASSERT_EQ(st.size(), 5u);
    for (const auto& pt : upper_half(st[1]))
        expect_close(pt[1], half(30.0, 24.0, pt[0]), "before the failure");
    for (std::size_t k = 2; k < 5; ++k) {
        ASSERT_EQ(st[k].count, 33);
        for (const auto& pt : st[k].pts) {
            EXPECT_EQ(pt.y, 0.0);
            EXPECT_EQ(pt.p, 0.0);
        }
    }
}

// Plot blocks: the plane model's head, axis directions by the batter angle and four values per
// segment; the space model's three head records, its axes from alpha and beta and six values.
// The values are those of the section at each segment's middle.
TEST_F(CurveExport, PlotBlocksInThePlaneAndInSpace) {
    clay();
    model(true);
    auto& t = PILES;
    t.PCORY(kPile) = 30.0;
    t.PCORZ(kPile) = -12.0;
    auto& s = PSECT;
    for (int k = 1; k <= 2; ++k) {
        s.AREAT(1, k) = s.AREAB(1, k) = 10.0 * k;
        s.XIZT(1, k) = s.XIZB(1, k) = 100.0 * k;
        s.XIYT(1, k) = s.XIYB(1, k) = 200.0 * k;
        s.EMODT(1, k) = s.EMODB(1, k) = 29.0e6;
        s.GJT(1, k) = s.GJB(1, k) = 1.0e9 * k;
    }
    struct Model {
        int iantyp;
        std::vector<std::vector<double>> head;
        std::size_t values;
    };
    const double th = CONSTS.PI / 2.0 - 0.25;
    const double a = 0.3, b = 0.2;
    const std::vector<Model> models = {
        {2,
         {{240.0}, {-60.0, 30.0}, {std::cos(th), std::sin(th)}, {-std::sin(th), std::cos(th)}},
         4},
        {3,
         {{240.0},
          {-60.0, 30.0, -12.0},
          {std::sin(b), std::cos(b) * std::cos(a), std::cos(b) * std::sin(a)},
          {-std::cos(b), std::sin(b) * std::cos(a), std::sin(b) * std::sin(a)},
          {0.0, -std::sin(a), std::cos(a)}},
         6},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.iantyp);
        open_memory(kChCurve);
        CONTRL.IANTYP = m.iantyp;
        t.PBATT(kPile) = 0.25;
        t.PALPHA(kPile) = a;
        t.PBETA(kPile) = b;
        int status = 0;
        PLOTPILE(kPile, status);
        close_channel(kChCurve);
        const auto lines = test::lines_of(memory_contents(kChCurve));
        ASSERT_EQ(lines.size(), 1 + m.head.size() + 8);
        EXPECT_EQ(lines[0], "         1         4         0");
        for (std::size_t r = 0; r < m.head.size(); ++r) {
            EXPECT_EQ(lines[r + 1].substr(0, 10), std::string(10, ' '));
            EXPECT_EQ(lines[r + 1].size(), 10 + 16 * m.head[r].size());
            const auto v = test::numbers(lines[r + 1]);
            ASSERT_EQ(v.size(), m.head[r].size());
            for (std::size_t j = 0; j < v.size(); ++j)
                expect_close(v[j], m.head[r][j], "head record " + std::to_string(r + 2));
        }
        for (int k = 1; k <= 4; ++k) {
            const std::size_t at = 1 + m.head.size() + 2 * static_cast<std::size_t>(k - 1);
            const double xk = -60.0 + 30.0 + (k - 1) * kDs;
            static const Format kStation("(I10,F10.4)");
            EXPECT_EQ(lines[at], kStation.str({k, xk}).text);
            const int sec = k <= 2 ? 1 : 2; // the sections change 120 in below the head
            const std::vector<double> all = {
                sec == 1 ? 24.0 : 36.0, 10.0 * sec, 100.0 * sec, 200.0 * sec, 29.0e6, 1.0e9 * sec};
            const std::vector<double> want =
                m.values == 6 ? all : std::vector<double>{all[0], all[1], all[2], all[4]};
            const auto v = test::numbers(lines[at + 1]);
            ASSERT_EQ(v.size(), m.values);
            for (std::size_t j = 0; j < v.size(); ++j)
                expect_close(v[j], want[j], "values of segment " + std::to_string(k));
        }
    }
    // 1PG15.8: fixed form in its range, one digit before the point in the exponent form.
    open_memory(kChCurve);
    int status = 0;
    PLOTPILE(kPile, status);
    close_channel(kChCurve);
    const auto lines = test::lines_of(memory_contents(kChCurve));
    EXPECT_EQ(lines[1], std::string(13, ' ') + "240.00000    ");
    EXPECT_EQ(lines[7].substr(10 + 4 * 16, 16), "   29000000.    ");
    EXPECT_EQ(lines[7].substr(10 + 5 * 16), "  1.00000000E+09");
}

// The record form of one pile: every record framed by its length, integers as 4-byte and reals
// as 8-byte little-endian values, the same items as the text form. The text form of the same
// pile: one line per record in its layout. Two export segments of 120 in: the upper one's middle
// lies on the ground line and stores no curve, so station 1 has no spring, and stations 2 and 3
// carry the lower segment's half-curve (its middle 120 in below the ground line) alone.
TEST_F(CurveExport, RecordAndTextFormsOfOnePile) {
    clay();
    model();
    CONTRL.IANTYP = 3;
    auto& e = CRVEXP;
    e.NSEGEX = 2;
    e.KYEXP = 1;
    e.NYEXP = 2;
    e.YEXP(1) = 0.0;
    e.YEXP(2) = 0.5;
    auto& s = PSECT;
    s.AREAT(1, 1) = s.AREAB(1, 1) = 0.5;
    s.XIZT(1, 1) = s.XIZB(1, 1) = 0.25;
    s.XIYT(1, 1) = s.XIYB(1, 1) = 0.125;
    s.EMODT(1, 1) = s.EMODB(1, 1) = 2.0;
    s.GJT(1, 1) = s.GJB(1, 1) = 4.0;
    const double spring = test::SoftClayCurve{10.0, 0.04, 24.0, 120.0, 0.005}.stat(0.5) * 60.0;

    CONTRL.ICRVBN = 1;
    int status = 0;
    PLOTPILE(kPile, status);
    PYEXPORT(kPile, status);
    ASSERT_EQ(status, 0);
    close_channel(kChCurve);
    const std::string bytes = memory_contents(kChCurve);

    // Plot block: header, length, head, three axes, two (station, values) pairs.
    std::string expect;
    const auto frame = [&](const std::string& payload) {
        const auto n = static_cast<std::uint32_t>(payload.size());
        std::string len;
        for (int k = 0; k < 4; ++k)
            len.push_back(static_cast<char>((n >> (8 * k)) & 0xffu));
        expect += len + payload + len;
    };
    const auto i32 = [](std::int32_t v) {
        std::string b;
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xffu));
        return b;
    };
    const auto f64 = [](double v) {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        std::string b;
        for (int k = 0; k < 8; ++k)
            b.push_back(static_cast<char>((u >> (8 * k)) & 0xffu));
        return b;
    };
    frame(i32(1) + i32(2) + i32(0));
    frame(f64(240.0));
    frame(f64(-60.0) + f64(0.0) + f64(0.0));
    frame(f64(0.0) + f64(1.0) + f64(0.0));
    frame(f64(-1.0) + f64(0.0) + f64(0.0));
    frame(f64(0.0) + f64(-0.0) + f64(1.0));
    for (int k = 1; k <= 2; ++k) {
        frame(i32(k) + f64((k - 1) * 120.0));
        frame(f64(24.0) + f64(0.5) + f64(0.25) + f64(0.125) + f64(2.0) + f64(4.0));
    }
    const std::size_t plot_bytes = expect.size();
    ASSERT_EQ(plot_bytes, 20u + 16 + 4 * 32 + 2 * (20 + 56));
    ASSERT_GE(bytes.size(), plot_bytes);
    EXPECT_EQ(bytes.substr(0, plot_bytes), expect);

    // The p-y block: header (p, 3, 1); station 1 (station, flag 0 0 family); stations 2 and 3
    // (station, flag 1 3 1, three points of 20 bytes).
    std::string py;
    const auto frame_py = [&](const std::string& payload) {
        expect.clear();
        frame(payload);
        py += expect;
    };
    frame_py(i32(1) + i32(3) + i32(1));
    for (int k = 1; k <= 3; ++k) {
        frame_py(i32(k) + f64(-60.0 + (k - 1) * 120.0));
        frame_py(i32(k == 1 ? 0 : 1) + i32(k == 1 ? 0 : 3) + i32(1));
        if (k == 1) continue;
        frame_py(i32(1) + f64(-0.5) + f64(-spring));
        frame_py(i32(2) + f64(0.0) + f64(0.0));
        frame_py(i32(3) + f64(0.5) + f64(spring));
    }
    ASSERT_EQ(bytes.size(), plot_bytes + py.size());
    // Framing and integers byte for byte; the resistances to a tolerance, as the test's curve
    // formula and the criterion may differ in the last bit.
    const auto got = test::framed_records(bytes.substr(plot_bytes));
    const auto want = test::framed_records(py);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t r = 0; r < got.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(got[r].size(), want[r].size());
        if (got[r].size() != 20u) {
            EXPECT_EQ(got[r], want[r]);
            continue;
        }
        test::Payload a(got[r]), b(want[r]);
        EXPECT_EQ(a.i32(), b.i32());
        EXPECT_EQ(a.f64(), b.f64());
        const double pa = a.f64(), pb = b.f64();
        EXPECT_NEAR(pa, pb, 1e-12 * std::fabs(pb));
        EXPECT_TRUE(a.done());
    }

    // The same pile in the text form.
    CONTRL.ICRVBN = 0;
    open_memory(kChCurve);
    PLOTPILE(kPile, status);
    PYEXPORT(kPile, status);
    close_channel(kChCurve);
    const auto lines = test::lines_of(memory_contents(kChCurve));
    static const Format kPoint("(I10,1P,2(1X,G15.8))");
    const std::vector<std::string> text = {
        "         1         2         0",
        "             240.00000    ",
        "            -60.000000       0.0000000       0.0000000    ",
        "             0.0000000       1.0000000       0.0000000    ",
        "            -1.0000000       0.0000000       0.0000000    ",
        "             0.0000000      -0.0000000       1.0000000    ",
        "         1    0.0000",
        "             24.000000      0.50000000      0.25000000      0.12500000       2.0000000  "
        "     4.0000000    ",
        "         2  120.0000",
        "             24.000000      0.50000000      0.25000000      0.12500000       2.0000000  "
        "     4.0000000    ",
        "         1         3         1",
        "         1  -60.0000",
        "         0         0         1",
        "         2   60.0000",
        "         1         3         1",
        kPoint.str({1, -0.5, -spring}).text,
        "         2   0.0000000       0.0000000    ",
        kPoint.str({3, 0.5, spring}).text,
        "         3  180.0000",
        "         1         3         1",
        kPoint.str({1, -0.5, -spring}).text,
        "         2   0.0000000       0.0000000    ",
        kPoint.str({3, 0.5, spring}).text,
    };
    ASSERT_EQ(lines.size(), text.size());
    for (std::size_t r = 0; r < text.size(); ++r)
        EXPECT_EQ(lines[r], text[r]) << r;
}

} // namespace
} // namespace pc
