// p-multipliers of closely spaced piles: the pair rules against hand-computed factors, the like
// piles of plane rows, the diameter of a pair, symmetric groups, and the direction weights.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "solve/solve.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;

double f32(float v) { return static_cast<double>(v); }
// The single-pair rules at a spacing ratio r (in diameters).
double side(double r) { return std::min(1.0, f32(0.64f) * std::pow(r, f32(0.34f))); }
double lead(double r) { return std::min(1.0, f32(0.70f) * std::pow(r, f32(0.26f))); }
double trail(double r) { return std::min(1.0, f32(0.48f) * std::pow(r, f32(0.38f))); }
// A pair at 45 degrees, r diameters apart: both rules with weight sqrt(1/2).
double skew(double r, bool leading) {
    const double fl = leading ? lead(r) : trail(r);
    return std::min(1.0, std::sqrt(0.5 * side(r) * side(r) + 0.5 * fl * fl));
}

struct Pile {
    double y, z;
    int prop = 1;
    int like = 1;     // plane rows
    double spac = 0.; // plane rows
};

class RedFac : public test::RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        PSECT.DIAMT(1, 1) = 24.0;
        PSECT.DIAMT(2, 1) = 48.0;
    }
    static void group(const std::vector<Pile>& ps, int model = 3) {
        CONTRL.IANTYP = model;
        PILES.NPILE = static_cast<int>(ps.size());
        for (int p = 1; p <= PILES.NPILE; ++p) {
            const Pile& q = ps[static_cast<std::size_t>(p - 1)];
            PILES.PCORY(p) = q.y;
            PILES.PCORZ(p) = q.z;
            PILES.IPPROP(p) = q.prop;
            PILES.PNUM(p) = q.like;
            PILES.PSPAC(p) = q.spac;
        }
    }
    static std::vector<double> along_y(double sign) {
        REDFACY(sign);
        std::vector<double> f;
        for (int p = 1; p <= PILES.NPILE; ++p) {
            EXPECT_EQ(PYMULT.YMULT(p), 1.0);
            f.push_back(PYMULT.PMULT(p));
        }
        return f;
    }
    static std::vector<double> along_z(double sign) {
        REDFACZ(sign);
        std::vector<double> f;
        for (int p = 1; p <= PILES.NPILE; ++p) {
            EXPECT_EQ(PYMULT.YMULTZ(p), 1.0);
            f.push_back(PYMULT.PMULTZ(p));
        }
        return f;
    }
    static void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-14) << "pile " << i + 1;
    }
};

// Two piles of 24 in, pile 1 at the origin; movement along Y or Z in the sense given.
TEST_F(RedFac, PairsByHand) {
    struct Case {
        const char* name;
        double y2, z2;
        char dir;
        double sign;
        double f1, f2;
    };
    const std::vector<Case> cases{
        {"side by side at 3 D", 0, 72, 'Y', 1, side(3), side(3)},
        {"side by side at 2.5 D, sense ignored", 0, -60, 'Y', -1, side(2.5), side(2.5)},
        {"side by side beyond 5 D", 0, 121, 'Y', 1, 1, 1},
        {"in line at 3 D, pile 2 leads", 72, 0, 'Y', 1, trail(3), lead(3)},
        {"in line at 3 D, reversed: pile 1 leads", 72, 0, 'Y', -1, lead(3), trail(3)},
        {"in line at 6 D: still reduced behind", -144, 0, 'Y', 1, lead(6), trail(6)},
        {"in line beyond 8 D", 193, 0, 'Y', 1, 1, 1},
        {"skewed at 45 degrees, 2 D each way", 48, 48, 'Y', 1, skew(std::sqrt(8.0), false),
         skew(std::sqrt(8.0), true)},
        {"skewed, reversed", 48, -48, 'Y', -1, skew(std::sqrt(8.0), true),
         skew(std::sqrt(8.0), false)},
        {"skewed beyond 8 D", 150, 120, 'Y', 1, 1, 1},
        {"coincident heads", 0, 0, 'Y', 1, 0, 0},
        {"along Z: in line, pile 2 leads", 0, 72, 'Z', 1, trail(3), lead(3)},
        {"along Z: side by side", 72, 0, 'Z', -1, side(3), side(3)},
        {"along Z: skewed", -48, 48, 'Z', -1, skew(std::sqrt(8.0), true),
         skew(std::sqrt(8.0), false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        group({{0, 0}, {c.y2, c.z2}});
        expect_near(c.dir == 'Y' ? along_y(c.sign) : along_z(c.sign), {c.f1, c.f2});
    }
}

TEST_F(RedFac, ASinglePileIsNotReduced) {
    for (const int model : {2, 3}) {
        group({{5, 7}}, model);
        EXPECT_EQ(along_y(-1), std::vector<double>{1.0});
        EXPECT_EQ(along_z(1), std::vector<double>{1.0});
    }
}

// Plane rows: like piles spread across the plane at the row's spacing, the row factor the mean
// of its lines. Spacings in diameters of 24 in.
TEST_F(RedFac, PlaneRowsOfLikePiles) {
    struct Case {
        const char* name;
        std::vector<Pile> rows;
        std::vector<double> want;
    };
    const double s3 = side(3);
    const double s2 = side(2);
    const std::vector<Case> cases{
        // Lines at 0, +3 D, -3 D: the middle one has two neighbours at 3 D, the outer ones one
        // (the other is 6 D away).
        {"row of 3", {{0, 0, 1, 3, 72}}, {(s3 * s3 + 2 * s3) / 3}},
        // Lines at +1.5 D and -1.5 D.
        {"row of 2", {{0, 0, 1, 2, 72}}, {s3}},
        // Lines at +1, -1, +3, -3 D: inner lines have two neighbours at 2 D.
        {"row of 4", {{0, 0, 1, 4, 48}}, {(2 * s2 * s2 + 2 * s2) / 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        group(c.rows, 2);
        expect_near(along_y(1), c.want);
    }
    // A row of 2 at 3 D behind a single pile 3 D ahead along +Y: each line of the row sees the
    // other like pile beside it and the pile ahead skewed, 1.5 D across; the pile ahead sees
    // both lines so.
    group({{0, 0, 1, 2, 72}, {72, 0, 1, 1, 0}}, 2);
    const double r = std::sqrt(3.0 * 3.0 + 1.5 * 1.5);
    const double theta = std::atan(1.5 / 3.0);
    const auto pair = [&](bool leading) {
        const double fs = side(r);
        const double fl = leading ? lead(r) : trail(r);
        return std::min(1.0, std::hypot(fs * std::sin(theta), fl * std::cos(theta)));
    };
    expect_near(along_y(1), {s3 * pair(false), pair(true) * pair(true)});
}

// The spacing ratio of a pair: the first pile's diameter, or the pair's mean with IAVDIA = 1.
TEST_F(RedFac, DiameterOfAPair) {
    struct Case {
        int iavdia;
        int prop1, prop2;
        double ratio; // of the in-line pair 108 in apart
    };
    const std::vector<Case> cases{
        {0, 1, 2, 108.0 / 24},                        // 24 in of pile 1 for both piles
        {0, 2, 1, 108.0 / 48},                        // 48 in of pile 1
        {1, 1, 2, 108.0 / 36},                        // mean of 24 and 48
        {1, 2, 2, 108.0 / 48}, {2, 1, 2, 108.0 / 24}, // any value but 1: the first pile's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.iavdia) + " " + std::to_string(c.prop1) + " " +
                     std::to_string(c.prop2));
        CONTRL.IAVDIA = c.iavdia;
        group({{0, 0, c.prop1}, {108, 0, c.prop2}});
        expect_near(along_y(1), {trail(c.ratio), lead(c.ratio)});
    }
}

// A square group of 4 x 4 at 3 D: the factors mirror across the movement, reverse with its
// sense, and turn with the group.
TEST_F(RedFac, SymmetricGroupsGiveSymmetricFactors) {
    std::vector<Pile> g;
    const auto at = [](int i, int j) { return static_cast<std::size_t>(4 * i + j); };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            g.push_back({72.0 * i - 108.0, 72.0 * j - 108.0});
    group(g);
    const auto yp = along_y(1);
    const auto ym = along_y(-1);
    const auto zp = along_z(1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(std::to_string(i) + " " + std::to_string(j));
            EXPECT_DOUBLE_EQ(yp[at(i, j)], yp[at(i, 3 - j)]);
            EXPECT_DOUBLE_EQ(yp[at(i, j)], ym[at(3 - i, j)]);
            EXPECT_DOUBLE_EQ(yp[at(i, j)], zp[at(j, i)]);
        }
    // The leading row is reduced least.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(yp[at(3, 1)], yp[at(i, 1)]);
}

// Repeated calls give the same factors, and a group that has changed gets its own.
TEST_F(RedFac, ChangedGeometryIsComputedAfresh) {
    group({{0, 0}, {72, 0}});
    const auto first = along_y(1);
    EXPECT_EQ(along_y(-1), (std::vector<double>{first[1], first[0]}));
    EXPECT_EQ(along_y(1), first);
    PILES.PCORY(2) = 96.0;
    expect_near(along_y(1), {trail(4), lead(4)});
    PSECT.DIAMT(1, 1) = 48.0;
    expect_near(along_y(1), {trail(2), lead(2)});
    CONTRL.IANTYP = 2;
    PILES.PNUM(1) = 2;
    PILES.PSPAC(1) = 96.0;
    const auto plane = along_y(1);
    EXPECT_NE(plane[0], trail(2));
    group({{0, 0}, {72, 0}, {0, 72}});
    EXPECT_EQ(along_y(1).size(), 3u);
}

// The pair rules exactly as stated, each factor formed before its far-pair rule is applied, the
// products in line order: the reference for the bits of the routine, which tests the far pairs
// before any power or angle and keeps its results. Space model, one line per pile.
std::vector<double> reference(bool along_y, double s) {
    const int n = PILES.NPILE;
    const auto d_of = [](int p) { return PSECT.DIAMT(PILES.IPPROP(p), 1); };
    std::vector<double> out;
    for (int i = 1; i <= n; ++i) {
        double prod = 1.0;
        for (int j = 1; j <= n; ++j) {
            if (j == i) continue;
            const double d = CONTRL.IAVDIA == 1 ? (d_of(i) + d_of(j)) / 2.0 : d_of(1);
            const auto al = [&](int p) { return along_y ? PILES.PCORY(p) : PILES.PCORZ(p); };
            const auto ac = [&](int p) { return along_y ? PILES.PCORZ(p) : PILES.PCORY(p); };
            const double a = (al(i) - al(j)) / d;
            const double c = (ac(i) - ac(j)) / d;
            double f = 0.0;
            if (std::fabs(a) < f32(1e-5f)) {
                f = side(std::fabs(c));
                if (std::fabs(c) > 5.0) f = 1.0;
            } else if (std::fabs(c) < f32(1e-6f)) {
                f = a * s > 0.0 ? lead(std::fabs(a)) : trail(std::fabs(a));
                if (std::fabs(a) > 8.0) f = 1.0;
            } else {
                const double theta = std::atan(std::fabs(c) / std::fabs(a));
                const double r = std::sqrt(a * a + c * c);
                const double fs = side(r);
                const double fl = a * s < 0.0 ? trail(r) : lead(r);
                const double x = fs * std::sin(theta);
                const double y = fl * std::cos(theta);
                f = std::min(1.0, std::sqrt(x * x + y * y));
                if (r > 8.0) f = 1.0;
            }
            prod *= f;
        }
        out.push_back(prod);
    }
    return out;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// An irregular group of 400 piles of two diameters: pairs side by side, in line and skewed, near
// and far, two at one head. For each sense the first call, a repeated call (the kept result) and
// a call after the run's reset (computed afresh) give the same bits as the reference.
TEST_F(RedFac, KeptFactorsAreTheFreshFactorsBitForBit) {
    std::vector<Pile> g;
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 1000) / 1000.0;
    };
    for (int p = 0; p < 400; ++p) {
        const int row = p / 20;
        const int col = p % 20;
        // A grid at 3 D with every fifth pile shifted: the shifted ones stand skewed to their
        // neighbours.
        double y = 72.0 * row + (p % 5 == 0 ? 30.0 * next() : 0.0);
        double z = 72.0 * col + (p % 7 == 0 ? 40.0 * next() : 0.0);
        g.push_back({y, z, p % 3 == 0 ? 2 : 1});
    }
    g[399].y = g[398].y; // two at one head
    g[399].z = g[398].z;
    for (const int iavdia : {0, 1}) {
        SCOPED_TRACE(iavdia);
        std::vector<std::vector<double>> first;
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 2) {
                // The reset that starts every run.
                reset_blocks();
                PSECT.DIAMT(1, 1) = 24.0;
                PSECT.DIAMT(2, 1) = 48.0;
                for (const bool valid : RFKEPT.VALID)
                    EXPECT_FALSE(valid);
            }
            CONTRL.IAVDIA = iavdia;
            group(g);
            int k = 0;
            for (const bool y : {true, false})
                for (const double s : {1.0, -1.0}) {
                    const auto f = y ? along_y(s) : along_z(s);
                    if (pass == 0) {
                        EXPECT_TRUE(same_bits(f, reference(y, s))) << y << " " << s;
                        first.push_back(f);
                    } else {
                        EXPECT_TRUE(same_bits(f, first[static_cast<std::size_t>(k)]))
                            << "pass " << pass << " " << y << " " << s;
                    }
                    ++k;
                }
        }
        EXPECT_EQ(first[0][398], 0.0);
    }
}

// The largest groups: 2500 space piles, and plane rows whose like piles add up to 2500. Every
// factor is a reduction, and a pile inside the group is reduced more than the leading corner.
TEST_F(RedFac, LargestGroups) {
    std::vector<Pile> space;
    for (int p = 0; p < kMaxPiles; ++p)
        space.push_back({72.0 * (p % 50), 72.0 * (p / 50)});
    std::vector<Pile> plane;
    for (int r = 0; r < 10; ++r)
        plane.push_back({72.0 * r, 0, 1, 250, 72});
    // The inside piles: the middle of the square, the middle row.
    const std::pair<std::size_t, std::vector<Pile>> groups[] = {{25 * 50 + 25, space}, {5, plane}};
    for (const auto& [inside, g] : groups) {
        const int model = g.size() == space.size() ? 3 : 2;
        SCOPED_TRACE(model);
        group(g, model);
        const auto f = along_y(-1);
        ASSERT_EQ(f.size(), g.size());
        for (const double v : f) {
            EXPECT_GT(v, 0.0);
            EXPECT_LE(v, 1.0);
        }
        EXPECT_LT(f[inside], f[0]);
    }
}

// REDFACDIR: the factors along Y and Z combined with weights from the movement, the load or the
// predefined movement.
TEST_F(RedFac, DirectionWeights) {
    struct Case {
        const char* name;
        int mode;
        double uy, uz, fy, fz;
        double my, mz; // predefined movement
        int itcap, ktors;
        double wy, wz;
    };
    const std::vector<Case> cases{
        {"movement", 2, 3, -4, 9, 9, 1, 1, 5, 0, 3, 4},
        {"load while the cap has not moved", 2, 0, 0, 0, -5, 1, 1, 5, 0, 0, 1},
        {"neither: along Y", 2, 0, 0, 0, 0, 1, 1, 5, 0, 1, 0},
        {"predefined movement", 4, 3, 4, 1, 1, 0, -2, 5, 0, 0, 1},
        {"no predefined movement: both alike", 4, 3, 4, 1, 1, 0, 0, 5, 0, 1, 1},
        {"pure torsion late in the iterations", 2, 3, 0, 0, 0, 1, 1, 21, 1, 1, 1},
        {"pure torsion at iteration 20", 2, 3, 0, 0, 0, 1, 1, 20, 1, 1, 0},
        {"torsion keeps the predefined weights", 4, 3, 0, 0, 0, 2, 1, 21, 1, 2, 1},
    };
    group({{0, 0}, {72, 0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CONTRL.PYMODE = c.mode;
        CONTRL.PYMOVE(1) = c.my;
        CONTRL.PYMOVE(2) = c.mz;
        for (int p = 1; p <= 2; ++p) {
            PYMULT.PMULTY(p) = 0.6 / p;
            PYMULT.PMULTZ(p) = 0.8 / p;
            PYMULT.YMULTY(p) = 0.5;
            PYMULT.YMULTZ(p) = 1.0;
        }
        Vec6 u{}, f{};
        u(2) = c.uy;
        u(3) = c.uz;
        f(2) = c.fy;
        f(3) = c.fz;
        REDFACDIR(u, f, c.itcap, c.ktors);
        const double len = std::hypot(c.wy, c.wz);
        for (int p = 1; p <= 2; ++p) {
            EXPECT_NEAR(PYMULT.PMULT(p), std::hypot(c.wy / len * 0.6 / p, c.wz / len * 0.8 / p),
                        1e-15);
            EXPECT_NEAR(PYMULT.YMULT(p), std::hypot(c.wy / len * 0.5, c.wz / len), 1e-15);
            EXPECT_EQ(PYMULT.PMULTY(p), 0.6 / p); // user factors stay
        }
    }
}

// The computed modes take the factors for the sense of the movement (mode 1) or of the
// predefined movement (mode 3), and keep them as the factors along Y and Z.
TEST_F(RedFac, ComputedModesFollowTheSense) {
    struct Case {
        const char* name;
        int mode;
        double uy, uz;
        double my, mz;
        int itcap, ktors;
        double py1, pz1; // factors of pile 1 along Y and Z
        double wy, wz;
    };
    // Pile 2 3 D ahead of pile 1 along +Y, pile 3 3 D beside pile 1 along +Z.
    const double s3 = side(3);
    const std::vector<Case> cases{
        {"moving +Y, +Z", 1, 2, 1, 5, 5, 3, 0, trail(3) * s3, s3 * trail(3), 2, 1},
        {"moving -Y, -Z", 1, -2, -1, 5, 5, 3, 0, lead(3) * s3, s3 * lead(3), 2, 1},
        {"torsion late: both senses +", 1, -2, -1, 5, 5, 25, 1, trail(3) * s3, s3 * trail(3), 1, 1},
        {"predefined -Y, +Z", 3, 2, 1, -1, 3, 3, 0, lead(3) * s3, s3 * trail(3), 1, 3},
    };
    group({{0, 0}, {72, 0}, {0, 72}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CONTRL.PYMODE = c.mode;
        CONTRL.PYMOVE(1) = c.my;
        CONTRL.PYMOVE(2) = c.mz;
        Vec6 u{}, f{};
        u(2) = c.uy;
        u(3) = c.uz;
        REDFACDIR(u, f, c.itcap, c.ktors);
        EXPECT_NEAR(PYMULT.PMULTY(1), c.py1, 1e-14);
        EXPECT_NEAR(PYMULT.PMULTZ(1), c.pz1, 1e-14);
        const double len = std::hypot(c.wy, c.wz);
        EXPECT_NEAR(PYMULT.PMULT(1), std::hypot(c.wy / len * c.py1, c.wz / len * c.pz1), 1e-14);
        for (int p = 1; p <= 3; ++p)
            EXPECT_DOUBLE_EQ(PYMULT.YMULT(p), 1.0);
    }
}

} // namespace
} // namespace pc
