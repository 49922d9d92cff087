// The t-z and torque blocks of a pile on the curve file: stations, flags and mirrored springs
// from the t-z curves of the half segments, the tip load on the positive side of the tip
// station, the text and record forms, and an export that stops on a failed tip check.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "axial/integration.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/run_files.hpp"
#include "soil/soil.hpp"
#include "tests/axial/axial_fixture.hpp"
#include "tests/soil/curve_file.hpp"

namespace pc::test {
namespace {

constexpr double kPi = 3.1415927;
constexpr double kD = 24.0;

struct Point {
    int k;
    double m, f;
};
struct Station {
    int j = 0;
    double x = 0.0;
    int flag = 0, count = 0;
    std::vector<Point> pts;
};
struct Block {
    std::vector<int> head;
    std::vector<Station> st;
};

class TzExport : public AxialModel {
  protected:
    void SetUp() override {
        AxialModel::SetUp();
        open_memory(kChCurve);
        CONTRL.IANTYP = 3;
        CRVEXP.NSEGEX = 4;
    }

    // Soft clay with a user side transfer of 2 psi, e50 0.01, and pile 1: driven, 240 in,
    // 24 in wide, head at 0 and the ground `ground` below it.
    static void model(double ground, double qt = 0.0, double c = 5.0) {
        layers({{1, 0, 600, 0.04, c, 0, 0.01, 2.0, qt}});
        pile(0.0, ground, 1, 240.0, 8, kD);
        set_section_sentinels(1);
    }

    // The builders' t-z curve of the soil above: movements and unit transfers.
    static void builder_curve(std::vector<double>& z, std::vector<double>& t) {
        TzTable TZT{}, TZZ{};
        TzValues TZTMAX{}, TZPHI{};
        TZTMAX(1) = 2.0;
        tz_shape(1, 1, 1, kD, TZT, TZZ, TZTMAX, TZPHI);
        z.assign(11, 0.0);
        t.assign(11, 0.0);
        for (int i = 1; i <= 10; ++i) {
            z[static_cast<std::size_t>(i)] = TZZ(i, 1);
            t[static_cast<std::size_t>(i)] = TZT(i, 1);
        }
    }

    // The blocks of text-form lines.
    static std::vector<Block> parse(const std::vector<std::string>& lines) {
        std::vector<Block> out;
        std::size_t at = 0;
        while (at < lines.size()) {
            Block b;
            const auto h = numbers(lines[at++]);
            for (double v : h)
                b.head.push_back(static_cast<int>(v));
            EXPECT_EQ(b.head.size(), 3u);
            if (b.head.size() != 3u) break;
            for (int j = 1; j <= b.head[1] && at + 1 < lines.size(); ++j) {
                Station s;
                const auto st = numbers(lines[at++]);
                const auto fl = numbers(lines[at++]);
                EXPECT_EQ(st.size(), 2u);
                EXPECT_EQ(fl.size(), 2u);
                if (st.size() != 2u || fl.size() != 2u) return out;
                s.j = static_cast<int>(st[0]);
                s.x = st[1];
                s.flag = static_cast<int>(fl[0]);
                s.count = static_cast<int>(fl[1]);
                for (int k = 1; k <= s.count && at < lines.size(); ++k) {
                    const auto v = numbers(lines[at++]);
                    EXPECT_EQ(v.size(), 3u);
                    if (v.size() == 3u) s.pts.push_back({static_cast<int>(v[0]), v[1], v[2]});
                }
                b.st.push_back(s);
            }
            out.push_back(b);
        }
        return out;
    }
    // The text form written so far, read back.
    static std::vector<Block> text_blocks() {
        close_channel(kChCurve);
        return parse(lines_of(memory_contents(kChCurve)));
    }
};

// Ground 60 in below the head, four export segments of 60 in: station 1 (segment middle 30 in
// above the ground) has no spring; station 2 carries half of its lower segment, stations 3 and 4
// both halves, the tip half of the last segment plus the tip load on its positive side only.
// Text lines exact; the record form carries the same records, read back to the builders' values.
TEST_F(TzExport, TextAndRecordFormsOfOnePile) {
    model(60.0, 100.0);
    std::vector<double> z, t;
    builder_curve(z, t);
    const double half = kPi * kD * 60.0 / 2.0; // S / 2 of one segment
    ASSERT_EQ(z[1], 0.0);
    ASSERT_EQ(t[1], 0.0);

    int status = 0;
    TZFILE(1, status);
    TQFILE(1, status);
    ASSERT_EQ(status, 0);
    close_channel(kChCurve);
    const std::string text = memory_contents(kChCurve);
    const auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), 2u * (1 + 5 * 2 + 19 * 4));
    static const Format kPoint("(I10,1P,2(1X,G15.8))");
    EXPECT_EQ(lines[0], "         1         5         2");
    EXPECT_EQ(lines[1], "         1    0.0000");
    EXPECT_EQ(lines[2], "         0         0");
    EXPECT_EQ(lines[3], "         2   60.0000");
    EXPECT_EQ(lines[4], "         1        19");
    EXPECT_EQ(lines[5], kPoint.str({1, -z[10], -t[10] * half}).text);
    EXPECT_EQ(lines[14], "        10   0.0000000       0.0000000    ");
    EXPECT_EQ(lines[23], kPoint.str({19, z[10], t[10] * half}).text);
    EXPECT_EQ(lines[24], "         3  120.0000");
    EXPECT_EQ(lines[26], kPoint.str({1, -z[10], -2.0 * t[10] * half}).text);
    EXPECT_EQ(lines[87], "         1         5         3");

    const auto blocks = parse(lines);
    // The tip curve of the builders: at the tip along the axis, 180 in below the ground, in the
    // soil of the last segment, on the last section's area.
    TipTable QTIP{}, WTIP{};
    const TipPlace place{240.0, 180.0, 1};
    tip_curve(ResistanceForm::PileCurves, 1, 1, PSECT.AREAB(1, 1), 0.0, status, QTIP, WTIP, &place);
    ASSERT_EQ(status, 0);
    ASSERT_GT(QTIP(10), 0.0);
    ASSERT_EQ(blocks.size(), 2u);
    // Torque springs: rotations z / r, torques t S r / 2.
    const double r = kD / 2.0;
    const Station& q2 = blocks[1].st[1];
    ASSERT_EQ(q2.pts.size(), 19u);
    EXPECT_NEAR(q2.pts[18].m, z[10] / r, 1e-7 * z[10] / r);
    EXPECT_NEAR(q2.pts[18].f, t[10] * half * r, 1e-7 * t[10] * half * r);
    for (const Block& b : blocks) {
        for (const Station& s : b.st) {
            if (s.flag == 0) continue;
            for (int i = 1; i <= 9; ++i) {
                const Point& lo = s.pts[static_cast<std::size_t>(9 - i)];
                const Point& hi = s.pts[static_cast<std::size_t>(9 + i)];
                EXPECT_EQ(lo.m, -hi.m);
                // The tip load rides on the positive side of the t-z block's tip station only.
                if (b.head[2] == 2 && s.j == 5)
                    EXPECT_NEAR(hi.f + lo.f, tip_load(hi.m, 10, QTIP, WTIP), 1e-6 * QTIP(10))
                        << "point " << 10 + i;
                else
                    EXPECT_EQ(lo.f, -hi.f) << "block " << b.head[2] << " station " << s.j;
            }
        }
    }

    // The record form: the same records in the same order, framed.
    CONTRL.ICRVBN = 1;
    open_memory(kChCurve);
    TZFILE(1, status);
    TQFILE(1, status);
    ASSERT_EQ(status, 0);
    close_channel(kChCurve);
    const auto recs = framed_records(memory_contents(kChCurve));
    ASSERT_EQ(recs.size(), lines.size());
    std::size_t n = 0;
    for (const Block& b : blocks) {
        Payload h(recs[n++]);
        for (int v : b.head)
            EXPECT_EQ(h.i32(), v);
        EXPECT_TRUE(h.done());
        for (const Station& s : b.st) {
            Payload st(recs[n++]);
            EXPECT_EQ(st.i32(), s.j);
            EXPECT_EQ(st.f64(), 60.0 * (s.j - 1));
            EXPECT_TRUE(st.done());
            Payload fl(recs[n++]);
            EXPECT_EQ(fl.i32(), s.flag);
            EXPECT_EQ(fl.i32(), s.count);
            EXPECT_TRUE(fl.done());
            for (const Point& p : s.pts) {
                ASSERT_EQ(recs[n].size(), 20u);
                Payload v(recs[n++]);
                EXPECT_EQ(v.i32(), p.k);
                const double m = v.f64(), f = v.f64();
                EXPECT_NEAR(m, p.m, 1e-7 * std::fabs(p.m) + 1e-12);
                EXPECT_NEAR(f, p.f, 1e-7 * std::fabs(p.f) + 1e-12);
            }
        }
    }
    // Station 2 of the t-z block, point 19, to the builders' values in full precision.
    Payload p19(recs[1 + 4 + 18]);
    EXPECT_EQ(p19.i32(), 19);
    EXPECT_EQ(p19.f64(), z[10]);
    EXPECT_DOUBLE_EQ(p19.f64(), t[10] * half);
}

// Ground at the head, any number of export segments: the forces of point 1 over all stations add
// up to -t pi D hs times the number of segments (t the transfer at the curve's last point), and
// the text block has 1 + 2 (NSEGEX + 1) + 19 (NSEGEX + 1) lines.
TEST_F(TzExport, PointOneSumsToTheSideResistanceOfThePile) {
    model(0.0, 100.0);
    std::vector<double> z, t;
    builder_curve(z, t);
    for (const int nseg : {1, 3, 4, 7}) {
        SCOPED_TRACE(nseg);
        CRVEXP.NSEGEX = nseg;
        open_memory(kChCurve);
        int status = 0;
        TZFILE(1, status);
        ASSERT_EQ(status, 0);
        const auto blocks = text_blocks();
        ASSERT_EQ(blocks.size(), 1u);
        ASSERT_EQ(blocks[0].st.size(), static_cast<std::size_t>(nseg + 1));
        double sum = 0.0;
        for (const Station& s : blocks[0].st) {
            ASSERT_EQ(s.pts.size(), 19u);
            sum += s.pts[0].f;
        }
        const double want = -t[10] * kPi * kD * (240.0 / nseg) * nseg;
        EXPECT_NEAR(sum, want, 1e-6 * std::fabs(want));
    }
}

// A driven pile whose tip in clay has no strength: status 33 with its warning block on the
// results report and the runtime log; the records before the tip station's curve stay. A call
// with a status already set writes nothing.
TEST_F(TzExport, AFailedTipCheckEndsTheExport) {
    model(0.0, 0.0, 0.0);
    int status = 0;
    TZFILE(1, status);
    EXPECT_EQ(status, 33);
    close_channel(kChCurve);
    const auto lines = lines_of(memory_contents(kChCurve));
    // Header, stations 1 to 3 with their springs, station 4 and its flag.
    EXPECT_EQ(lines.size(), 1u + 3 * 21 + 2);
    EXPECT_EQ(lines.back(), "         1        19");
    for (const int ch : {kChResults, kChLog}) {
        const auto out = lines_of(memory_contents(ch));
        ASSERT_GE(out.size(), 3u);
        EXPECT_EQ(out[out.size() - 2], std::string(29, ' ') + "**** WARNING ****");
        EXPECT_EQ(out.back(),
                  "     THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE");
    }

    open_memory(kChCurve);
    TZFILE(1, status);
    TQFILE(1, status);
    EXPECT_EQ(status, 33);
    close_channel(kChCurve);
    EXPECT_EQ(memory_contents(kChCurve), "");
}

} // namespace
} // namespace pc::test
