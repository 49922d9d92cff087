// Distributed loads and soil movements at the pile nodes, the checks of their entries, and the
// soil-movement profile by case and by pile.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "loads/loads.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

constexpr double kPi = std::numbers::pi;
double deg(double d) { return d * kPi / 180.0; }

// Ten piles of property 1: 10 long in 4 elements, nodes at 0, 2.5, 5, 7.5 and 10 below the head.
class NodalLoads : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        CONTRL.IANTYP = 2;
        PILES.NPILE = 10;
        for (int p = 1; p <= 10; ++p)
            PILES.IPPROP(p) = 1;
        PPROPS.NSEGP(1) = 4;
        PPROPS.PLENG(1) = 10.0;
        LCASES.NLCASE = 2;
        LCASES.LCSCAL(1) = 1.0;
        LCASES.LCSCAL(2) = 1.0;
        // Set 1 of each kind: the constant 1 over the whole pile.
        set(DLSETS.NDLSET, DLSETS.NDLSPT, DLSETS.DLSDEP, DLSETS.DLSVAL, 1, {{0, 1}, {10, 1}});
        set(SMSETS.NSMSET, SMSETS.NSMSPT, SMSETS.SMSDEP, SMSETS.SMSVAL, 1, {{0, 1}, {10, 1}});
    }
    static void set(int& nset,
                    FArray1<int, kMaxSets>& npt,
                    FArray2<double, kMaxSets, kMaxSetPoints>& dep,
                    FArray2<double, kMaxSets, kMaxSetPoints>& val,
                    int s,
                    std::vector<std::pair<double, double>> points) {
        if (nset < s) nset = s;
        npt(s) = static_cast<int>(points.size());
        for (int k = 1; k <= npt(s); ++k) {
            dep(s, k) = points[static_cast<std::size_t>(k - 1)].first;
            val(s, k) = points[static_cast<std::size_t>(k - 1)].second;
        }
    }
    static void load_set(int s, std::vector<std::pair<double, double>> points) {
        set(DLSETS.NDLSET, DLSETS.NDLSPT, DLSETS.DLSDEP, DLSETS.DLSVAL, s, std::move(points));
    }
    // Entry e of case c: AXIS, INI_PILE, END_PILE, INC_PILE, SET_Y, FACTOR_Y, SET_Z, FACTOR_Z.
    static void entry(FArray1<int, kMaxCases>& count,
                      FArray3<int, kMaxCases, kMaxCaseItems, 7>& ent,
                      FArray3<double, kMaxCases, kMaxCaseItems, 2>& fac,
                      int c,
                      int e,
                      std::vector<double> v) {
        if (count(c) < e) count(c) = e;
        ent(c, e, 1) = e;
        for (int k = 0; k < 5; ++k)
            ent(c, e, k + 2) = static_cast<int>(v[static_cast<std::size_t>(k)]);
        fac(c, e, 1) = v[5];
        ent(c, e, 7) = static_cast<int>(v[6]);
        fac(c, e, 2) = v[7];
    }
    static void dl(int c, int e, std::vector<double> v) {
        entry(LCASES.NDLENT, LCASES.DLENT, LCASES.DLEFAC, c, e, std::move(v));
    }
    static void sm(int c, int e, std::vector<double> v) {
        entry(LCASES.NSMENT, LCASES.SMENT, LCASES.SMEFAC, c, e, std::move(v));
    }
    static std::vector<int> loaded_piles() {
        std::vector<int> p;
        for (int i = 1; i <= PILES.NPILE; ++i)
            if (DLNOD.NDLNOD(i) != 0) p.push_back(i);
        return p;
    }
    static std::vector<double> row(const FArray2<double, kMaxPileEntries, kMaxNodes>& t, int p) {
        std::vector<double> r;
        for (int n = 1; n <= 5; ++n)
            r.push_back(t(p, n));
        return r;
    }
};

TEST_F(NodalLoads, PileRangeOfAnEntry) {
    struct Case {
        int ini, end, inc;
        std::vector<int> piles;
    };
    const std::vector<Case> cases = {
        {5, 0, 0, {5}},        {2, 8, 0, {2, 8}},   {8, 2, 3, {2, 5, 8}}, {4, 4, 0, {4}},
        {1, 10, 4, {1, 5, 9}}, {10, 1, 0, {1, 10}}, {3, 0, 7, {3}},       {1, 3, 1, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ini) + " " + std::to_string(c.end) + " " +
                     std::to_string(c.inc));
        LCASES.NDLENT(1) = 0;
        dl(1, 1, {0, double(c.ini), double(c.end), double(c.inc), 1, 1.0, 0, 0.0});
        int status = 0;
        check_load_entries(status);
        EXPECT_EQ(status, 0);
        DLCASE(1);
        EXPECT_EQ(loaded_piles(), c.piles);
        for (const int p : c.piles)
            EXPECT_EQ(DLNOD.NDLNOD(p), 5);
    }
}

// A range beyond the pile table would write the cap pseudo-pile's slot or beyond the tables; a
// negative step walks away from the range; a set beyond its table was never given.
TEST_F(NodalLoads, EntriesOutsideThePileTableOrTheSetsAreRejected) {
    struct Case {
        const char* what;
        bool movement;
        int model;
        std::vector<double> entry;
        std::string item;
        std::string problem;
    };
    const std::string dle = "LOAD CASE 2, DISTRIBUTED-LOAD ENTRY 1, ";
    const std::string sme = "LOAD CASE 2, SOIL-MOVEMENT ENTRY 1, ";
    const std::string beyond = " ARE NOT ALL IN THE PILE TABLE, WHICH HOLDS PILES 1 TO 10";
    const std::vector<Case> cases = {
        {"past the last pile",
         false,
         2,
         {0, 5, 11, 0, 1, 1, 0, 0},
         dle + "INI_PILE = 5, END_PILE = 11",
         "THE PILES 5 TO 11" + beyond},
        {"the cap pseudo-pile alone",
         false,
         2,
         {0, 11, 0, 0, 1, 1, 0, 0},
         dle + "INI_PILE = 11, END_PILE = 0",
         "THE PILES 11 TO 11" + beyond},
        {"pile 0 at the lower end",
         false,
         2,
         {0, 0, 4, 1, 1, 1, 0, 0},
         dle + "INI_PILE = 0, END_PILE = 4",
         "THE PILES 0 TO 4" + beyond},
        {"a negative end",
         false,
         2,
         {0, 3, -2, 0, 1, 1, 0, 0},
         dle + "INI_PILE = 3, END_PILE = -2",
         "THE PILES -2 TO 3" + beyond},
        {"a negative step",
         false,
         2,
         {0, 2, 8, -1, 1, 1, 0, 0},
         dle + "INC_PILE = -1",
         "THE PILE STEP CANNOT BE NEGATIVE"},
        {"a load set that does not exist",
         false,
         2,
         {0, 1, 2, 0, 2, 1, 0, 0},
         dle + "SET_Y = 2",
         "NO SUCH SET OF DISTRIBUTED LOAD: THE FILE HAS 1"},
        {"a second-axis set in space",
         false,
         3,
         {0, 1, 2, 0, 1, 1, 3, 1},
         dle + "SET_Z = 3",
         "NO SUCH SET OF DISTRIBUTED LOAD: THE FILE HAS 1"},
        {"a movement range past the last pile",
         true,
         2,
         {1, 1, 12, 0, 1, 1, 0, 0},
         sme + "INI_PILE = 1, END_PILE = 12",
         "THE PILES 1 TO 12" + beyond},
        {"a movement set that does not exist",
         true,
         3,
         {1, 1, 10, 5, 2, 1, 0, 0},
         sme + "SET_Y = 2",
         "NO SUCH SET OF SOIL MOVEMENT: THE FILE HAS 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        close_all_channels();
        open_memory(kChLog);
        open_memory(kChResults);
        FILES.FNAMES(run_file_index(kChInput)) = "deck.dat";
        CONTRL.IANTYP = c.model;
        // Case 1 holds a sound entry of each kind; case 2 the entry under test at line 42.
        dl(1, 1, {1, 1, 10, 0, 1, 1, 1, 1});
        sm(1, 1, {1, 10, 1, 3, 1, 1, 0, 0});
        LCASES.NDLENT(2) = 0;
        LCASES.NSMENT(2) = 0;
        auto& lines = c.movement ? ENTLIN.SMELIN : ENTLIN.DLELIN;
        if (c.movement)
            sm(2, 1, c.entry);
        else
            dl(2, 1, c.entry);
        for (int k = 1; k <= kEntryValues; ++k)
            lines(2, 1, k) = 42;
        int status = 0;
        check_load_entries(status);
        EXPECT_EQ(status, kStatusInputInconsistent);
        const auto l = test::lines_of(memory_contents(kChLog));
        ASSERT_EQ(l.size(), 7u);
        EXPECT_EQ(l[1], std::string(29, ' ') + "**** WARNING ****");
        EXPECT_EQ(l[2], "     FILE    : deck.dat");
        EXPECT_EQ(l[3], "     LINE    : 42");
        EXPECT_EQ(l[4], "     SECTION : 3, LOAD CASES");
        EXPECT_EQ(l[5], "     ITEM    : " + c.item);
        EXPECT_EQ(l[6], "     " + c.problem);
        EXPECT_EQ(memory_contents(kChResults), memory_contents(kChLog));
    }

    // The plane model never reads the second-axis set.
    CONTRL.IANTYP = 2;
    LCASES.NSMENT(2) = 0;
    dl(2, 1, {0, 1, 2, 0, 1, 1, 99, 1});
    int status = 0;
    check_load_entries(status);
    EXPECT_EQ(status, 0);
}

// Node depths within the single-precision 1e-8 of a set's first or last depth take that
// point's value, also from just outside the set; farther outside the value is 0.
TEST_F(NodalLoads, SetValuesAtAndBeyondTheEnds) {
    load_set(2, {{2.5 + 5e-9, 10.0}, {7.5 - 5e-9, 30.0}});
    load_set(3, {{2.5 + 2e-8, 1.0}, {7.5 - 2e-8, 3.0}});
    load_set(4, {{0.0, 0.0}, {2.5, 4.0}, {10.0, 4.0}});
    load_set(5, {{5.0, 9.0}});
    const struct {
        int set;
        std::vector<double> values;
    } cases[] = {
        {2, {0.0, 10.0, 20.0, 30.0, 0.0}}, {3, {0.0, 0.0, 2.0, 0.0, 0.0}},
        {4, {0.0, 4.0, 4.0, 4.0, 4.0}},    {5, {0.0, 0.0, 0.0, 0.0, 0.0}}, // one point: no profile
        {0, {0.0, 0.0, 0.0, 0.0, 0.0}},                                    // no set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        LCASES.NDLENT(1) = 0;
        dl(1, 1, {0, 3, 0, 0, double(c.set), 1.0, 0, 0.0});
        DLCASE(1);
        EXPECT_EQ(DLNOD.NDLNOD(3), 5); // the pile is in the range whatever the set gives
        EXPECT_EQ(row(DLNOD.DLNDEP, 3), (std::vector<double>{0, 2.5, 5, 7.5, 10}));
        const auto got = row(DLNOD.DLNODY, 3);
        for (std::size_t n = 0; n < 5; ++n)
            EXPECT_NEAR(got[n], c.values[n], 1e-7) << n;
    }
}

// Node depths below the head are the correctly rounded (n - 1) x length / 100, the tip the pile's
// length itself (summed segment by segment, 100 segments of 0.21 reach 21.00000000000005; as
// 19 x 0.21 node 20 would lie at 3.9899999999999998, below 3.99).
TEST_F(NodalLoads, NodeDepthsEndOnThePileLength) {
    PPROPS.NSEGP(1) = 100;
    PPROPS.PLENG(1) = 21.0;
    dl(1, 1, {0, 3, 0, 0, 1.0, 1.0, 0, 0.0});
    DLCASE(1);
    ASSERT_EQ(DLNOD.NDLNOD(3), 101);
    EXPECT_EQ(DLNOD.DLNDEP(3, 101), 21.0);
    EXPECT_EQ(DLNOD.DLNDEP(3, 51), 10.5);
    for (int n = 1; n <= 100; ++n)
        EXPECT_EQ(DLNOD.DLNDEP(3, n), (n - 1) * 21.0 / 100.0) << n;
    EXPECT_EQ(DLNOD.DLNDEP(3, 20), 3.99);
}

// A global load on a pile battered 30 degrees in the X-Y plane: lateral part cos 30, axial part
// sin 30 summed to the head; the space model with the same pile gives the same.
TEST_F(NodalLoads, GlobalLoadsResolvedIntoThePileAxes) {
    const double c30 = std::cos(deg(30));
    LCASES.LCSCAL(1) = 2.0;
    LCASES.IDLAXH(1) = 1;
    load_set(2, {{0, 6}, {10, 6}});
    dl(1, 1, {1, 1, 0, 0, 2, 1.0, 0, 0.0});

    PILES.PBATT(1) = deg(30);
    DLCASE(1);
    for (const double v : row(DLNOD.DLNODY, 1))
        EXPECT_DOUBLE_EQ(v, 12 * c30);
    // Four elements of 2.5 under 12 per unit length, axial share sin 30.
    EXPECT_NEAR(DLNOD.PHAXL(1), 60.0, 1e-12);
    EXPECT_EQ(DLNOD.KDLAX, 1);
    const std::vector<double> plane = row(DLNOD.DLNODY, 1);

    CONTRL.IANTYP = 3;
    PILES.PALPHA(1) = 0.0;
    PILES.PBETA(1) = deg(60);
    PILES.PTHETA(1) = 0.0;
    PILES.PBATT(1) = kPi / 2 - deg(60);
    DLCASE(1);
    const auto y = row(DLNOD.DLNODY, 1);
    for (std::size_t n = 0; n < 5; ++n) {
        EXPECT_NEAR(y[n], plane[n], 1e-12);
        EXPECT_EQ(DLNOD.DLNODZ(1, static_cast<int>(n + 1)), 0.0);
    }
    EXPECT_NEAR(DLNOD.PHAXL(1), 60.0, 1e-12);

    // Any orientation splits the horizontal load (3, 4) into two lateral parts and an axial
    // part of the same magnitude; a vertical pile turned 90 degrees about its axis sees
    // (Y, Z) = (4, -3).
    load_set(3, {{0, 4}, {10, 4}});
    LCASES.NDLENT(1) = 0;
    dl(1, 1, {1, 1, 2, 0, 2, 0.5, 3, 1.0}); // Y: 6 x 0.5 = 3, Z: 4
    PILES.PALPHA(1) = deg(25);
    PILES.PBETA(1) = deg(70);
    PILES.PTHETA(1) = deg(40);
    PILES.PALPHA(2) = 0.0;
    PILES.PBETA(2) = kPi / 2;
    PILES.PTHETA(2) = kPi / 2;
    LCASES.LCSCAL(1) = 1.0;
    DLCASE(1);
    const double axial = DLNOD.PHAXL(1) / 10.0; // per unit length
    for (int n = 1; n <= 5; ++n) {
        const double ly = DLNOD.DLNODY(1, n);
        const double lz = DLNOD.DLNODZ(1, n);
        EXPECT_NEAR(ly * ly + lz * lz + axial * axial, 25.0, 1e-12);
        EXPECT_NEAR(DLNOD.DLNODY(2, n), 4.0, 1e-12);
        EXPECT_NEAR(DLNOD.DLNODZ(2, n), -3.0, 1e-12);
    }
    EXPECT_NEAR(DLNOD.PHAXL(2), 0.0, 1e-12);
    EXPECT_NEAR(axial, std::cos(deg(70)) * (std::cos(deg(25)) * 3 + std::sin(deg(25)) * 4), 1e-12);
}

// AXIS 0 is local for a distributed load but global for a soil movement, AXIS 1 the opposite;
// any other value is global for both. Soil movement has no axial part.
TEST_F(NodalLoads, SoilMovementAxisRunsOppositeToDistributedLoadAxis) {
    const double c30 = std::cos(deg(30));
    PILES.PBATT(4) = deg(30);
    LCASES.IDLAXH(1) = 1;
    const struct {
        int axis;
        double load, movement;
    } cases[] = {{0, 1.0, c30}, {1, c30, 1.0}, {2, c30, c30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        dl(1, 1, {double(c.axis), 4, 0, 0, 1, 1.0, 0, 0.0});
        sm(1, 1, {double(c.axis), 4, 0, 0, 1, 1.0, 0, 0.0});
        DLCASE(1);
        SMCASE(1);
        for (int n = 1; n <= 5; ++n) {
            EXPECT_DOUBLE_EQ(DLNOD.DLNODY(4, n), c.load);
            EXPECT_DOUBLE_EQ(DLNOD.SMNODY(4, n), c.movement);
        }
        EXPECT_EQ(row(DLNOD.SMNDEP, 4), (std::vector<double>{0, 2.5, 5, 7.5, 10}));
        EXPECT_EQ(DLNOD.NSMNOD(4), 5);
        EXPECT_EQ(DLNOD.KDLAX, c.axis == 0 ? 0 : 1);
    }
    // The movement leaves the pile-head loads of the distributed loads alone.
    const double phaxl = DLNOD.PHAXL(4);
    SMCASE(1);
    EXPECT_EQ(DLNOD.PHAXL(4), phaxl);
}

TEST_F(NodalLoads, CombinationsAddTheirMembersAndTheTablesScaleInPlace) {
    LCASES.LCSCAL(1) = 2.0;
    LCASES.LCSCAL(2) = 3.0;
    LCASES.IDLAXH(1) = 1;
    PILES.PBATT(1) = deg(30);
    dl(1, 1, {1, 1, 0, 0, 1, 1.0, 0, 0.0});
    sm(1, 1, {1, 1, 0, 0, 1, 1.0, 0, 0.0});
    dl(2, 1, {0, 2, 0, 0, 1, 1.0, 0, 0.0});
    sm(2, 1, {0, 2, 0, 0, 1, 1.0, 0, 0.0});
    auto& B = LCOMBS;
    B.NLCOMB = 1;
    B.NCBCAS(1) = 2;
    B.ICBCAS(1, 1) = 1;
    B.CBFAC(1, 1) = 1.5;
    B.ICBCAS(1, 2) = 1; // the same case again adds again
    B.CBFAC(1, 2) = 0.5;

    // Case 2 first: the combination clears its piles before adding.
    DLCASE(2);
    SMCASE(2);
    EXPECT_EQ(DLNOD.NDLNOD(2), 5);
    DLCOMB(1);
    SMCOMB(1);
    EXPECT_EQ(DLNOD.NDLNOD(2), 0);
    EXPECT_EQ(DLNOD.DLNODY(2, 3), 0.0);
    EXPECT_EQ(DLNOD.NSMNOD(2), 0);
    const double f = 2.0 * 1.5 + 2.0 * 0.5;
    EXPECT_DOUBLE_EQ(DLNOD.SMNODY(1, 3), f); // local movement
    EXPECT_NEAR(DLNOD.DLNODY(1, 3), f * std::cos(deg(30)), 1e-12);
    EXPECT_NEAR(DLNOD.PHAXL(1), f * 10 * 0.5, 1e-12);

    // Scaling for an incremental point multiplies in place, again on a second call; the
    // pile-head axial loads stay.
    SCALDL(0.5);
    SCALSM(0.25);
    SCALSM(2.0);
    EXPECT_NEAR(DLNOD.DLNODY(1, 3), 0.5 * f * std::cos(deg(30)), 1e-12);
    EXPECT_DOUBLE_EQ(DLNOD.SMNODY(1, 3), 0.5 * f);
    EXPECT_NEAR(DLNOD.PHAXL(1), f * 5, 1e-12);

    // Clearing for the stiffness points keeps KDLAX.
    CLRDL();
    CLRSM();
    EXPECT_EQ(DLNOD.KDLAX, 1);
    EXPECT_EQ(DLNOD.PHAXL(1), 0.0);
    EXPECT_EQ(DLNOD.NDLNOD(1), 0);
    EXPECT_EQ(DLNOD.DLNODY(1, 3), 0.0);
    EXPECT_EQ(DLNOD.NSMNOD(1), 0);
    EXPECT_EQ(DLNOD.SMNODY(1, 3), 0.0);
}

TEST_F(NodalLoads, SoilMovementProfileByCaseAndByPile) {
    auto& S = SOILMOV;
    S.NSMOV = 3;
    for (int k = 1; k <= 3; ++k) {
        S.SMDEP(k) = 2.0 * k;
        S.SMOVYIN(k) = 0.1 * k;
        S.SMOVZIN(k) = -0.2 * k;
    }
    LCASES.LCSCAL(2) = 4.0;
    SMSCAL(0);
    EXPECT_EQ(S.SMOVY0(2), 0.2);
    EXPECT_EQ(S.SMOVZ0(3), -0.2 * 3);
    SMSCAL(2);
    EXPECT_EQ(S.SMOVY0(2), 4.0 * 0.2);
    EXPECT_EQ(S.SMOVYIN(2), 0.2); // the input profile stays

    // The step's movements resolved across each pile.
    for (int k = 1; k <= 3; ++k) {
        S.SMOVY(k) = 3.0 * k;
        S.SMOVZ(k) = 4.0 * k;
    }
    PILES.PBATT(5) = deg(30);
    SMPILE(5);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(SMPP.SMPPD(5, k), 2.0 * k);
        EXPECT_DOUBLE_EQ(SMPP.SMPPY(5, k), 3.0 * k * std::cos(deg(30)));
        EXPECT_EQ(SMPP.SMPPZ(5, k), 0.0);
        EXPECT_EQ(SMPP.SMPPD(4, k), 0.0); // only the pile's own row
    }

    CONTRL.IANTYP = 3;
    for (int p = 1; p <= 10; ++p) {
        PILES.PALPHA(p) = deg(10 * p);
        PILES.PBETA(p) = deg(90 - 3 * p);
        PILES.PTHETA(p) = deg(7 * p);
    }
    PILES.PALPHA(1) = 0.0;
    PILES.PBETA(1) = kPi / 2;
    PILES.PTHETA(1) = 0.0;
    // Each pile on its own thread gives what the piles give one after the other.
#pragma omp parallel for schedule(static) num_threads(4)
    for (int p = 1; p <= 10; ++p)
        SMPILE(p);
    std::vector<double> parallel;
    for (int p = 1; p <= 10; ++p)
        for (int k = 1; k <= 3; ++k) {
            parallel.push_back(SMPP.SMPPY(p, k));
            parallel.push_back(SMPP.SMPPZ(p, k));
        }
    for (int p = 1; p <= 10; ++p)
        SMPILE(p);
    std::size_t i = 0;
    for (int p = 1; p <= 10; ++p) {
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(parallel[i++], SMPP.SMPPY(p, k));
            EXPECT_EQ(parallel[i++], SMPP.SMPPZ(p, k));
            // Only the part across the pile remains of the horizontal movement (3k, 4k).
            EXPECT_LE(std::hypot(SMPP.SMPPY(p, k), SMPP.SMPPZ(p, k)), 5.0 * k + 1e-12);
        }
    }
    EXPECT_DOUBLE_EQ(SMPP.SMPPY(1, 2), 6.0); // vertical pile: the movement unchanged
    EXPECT_DOUBLE_EQ(SMPP.SMPPZ(1, 2), 8.0);

    // No profile: the resolved profile is left as it was.
    S.NSMOV = 0;
    S.SMOVY(1) = 100.0;
    SMPILE(1);
    EXPECT_DOUBLE_EQ(SMPP.SMPPY(1, 1), 3.0);
}

} // namespace
} // namespace pc
