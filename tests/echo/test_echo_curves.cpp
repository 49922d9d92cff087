// The echo of the pile-head curves: the generated load-settlement and torque-rotation curves
// assembled from the branches of their generator for the representative pile, the rewritten
// curve references, the dump and plot records, failures of the generator, the stand-ins and the
// references that cannot be followed.
#include <filesystem>

#include <gtest/gtest.h>

#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "echo/echo.hpp"
#include "tests/echo/echo_curves_fixture.hpp"

namespace pc {
namespace {

using test::BranchCall;
using test::contains;
using test::force_of;
using test::ModelPile;
using test::motion_of;

class EchoCurves : public test::EchoCurvesFixture {};

// Generated curve w of the model below, as the representative pile r gives it.
void expect_curve(int w, int r) {
    const auto& g = GLSCRV;
    ASSERT_EQ(g.NGLSPT(w), 19) << "curve " << w;
    for (int j = 1; j <= 9; ++j) {
        // Pull-out: the largest first, negated.
        EXPECT_EQ(g.GLSLOAD(w, j), -test::force_of(r, 1, 10 - j)) << j;
        EXPECT_EQ(g.GLSDISP(w, j), -test::motion_of(1, 10 - j)) << j;
        EXPECT_EQ(g.GLSLOAD(w, 10 + j), test::force_of(r, 2, j)) << j;
        EXPECT_EQ(g.GLSDISP(w, 10 + j), test::motion_of(2, j)) << j;
    }
    EXPECT_EQ(g.GLSLOAD(w, 10), 0.0);
    EXPECT_EQ(g.GLSDISP(w, 10), 0.0);
    for (int j = 2; j <= 19; ++j) {
        EXPECT_LT(g.GLSLOAD(w, j - 1), g.GLSLOAD(w, j));
        EXPECT_LT(g.GLSDISP(w, j - 1), g.GLSDISP(w, j));
    }
}

TEST_F(EchoCurves, GeneratedCurvesComeFromTheRepresentativePileAndReplaceTheReferences) {
    CONTRL.IANTYP = 2;
    // Pile 1 asks for curve 3, pile 2 has user curve 1, pile 3 asks for curve 1. The list names
    // pile 3 for curve 1, pile 3 for curve 2 (asked by nobody) and pile 2 for curve 3.
    piles({{1, 0, 3}, {2, 1, 0}, {1, 0, 1}});
    ls_representatives({3, 3, 2});
    LSTAB.TOPMOV(2, 10) = LSTAB.TIPLOD(2, 10) = 7.0; // the origin column is cleared
    std::vector<BranchCall> calls;
    axial_hooks().lscurve = nine_points(&calls);

    int status = 0;
    echo_curves(status);
    ASSERT_EQ(status, 0);

    EXPECT_EQ(PILES.ILSCRV(1), -3);
    EXPECT_EQ(PILES.ILSCRV(2), 1);
    EXPECT_EQ(PILES.ILSCRV(3), -1);
    // Curve 3, which pile 1 uses, is computed for pile 2 and its property 2.
    const std::vector<BranchCall> want{{1, 1, 1, 3}, {1, 2, 1, 3}, {1, 1, 2, 3},
                                       {1, 2, 2, 3}, {2, 1, 3, 2}, {2, 2, 3, 2}};
    EXPECT_EQ(calls, want);
    expect_curve(1, 3);
    expect_curve(2, 3);
    expect_curve(3, 2);
    EXPECT_EQ(LSTAB.NLSPT, 19);
    EXPECT_EQ(LSTAB.TOPMOV(2, 10), 0.0);
    EXPECT_EQ(LSTAB.TIPLOD(2, 10), 0.0);

    // The dump: before each curve an empty record and the record of curve, pile and property.
    EXPECT_FALSE(channel_open(kChLSDump));
    EXPECT_EQ(test::read_file(dir() / "run.lsdump"),
              std::string("\n") + list_record({1, 3, 1}).text + "\n\n" +
                  list_record({2, 3, 1}).text + "\n\n" + list_record({3, 2, 2}).text + "\n");

    // The plot output file: heading, count, and per curve its numbers and points, loads in
    // internal units.
    const auto p = test::lines_of(plot());
    ASSERT_EQ(p.size(), 2u + 3u * 20u);
    EXPECT_EQ(p[0], "     * AXIAL LOAD-DISPLACEMENT CURVES *");
    EXPECT_EQ(p[1], "         3");
    EXPECT_EQ(p[2], "         1    1   19");
    const std::string b15(15, ' ');
    EXPECT_EQ(p[3], std::string(14, ' ') + "1" + b15 + "-319.000000" + std::string(13, ' ') +
                        "-0.19000000 ");
    EXPECT_EQ(p[12], std::string(13, ' ') + "10" + std::string(16, ' ') + "0.00000000" +
                         std::string(14, ' ') + "0.00000000 ");
    EXPECT_EQ(p[42], "         3    3   19");

    // The echo: loads in kips, the generated block after the heading.
    const std::string e = echo();
    EXPECT_TRUE(contains(e, "     * TABLE H *   AXIAL LOAD VS DISPLACEMENT \n"));
    EXPECT_TRUE(contains(e, "\n     AXIAL LOAD-DISPLACEMENT CURVES GENERATED INTERNALLY \n\n"
                            "       NUM OF CURVES  3\n"));
    EXPECT_TRUE(contains(e, std::string("\n") + std::string(14, ' ') + "-0.19000" +
                                std::string(13, ' ') + "-0.31900 \n"));
    EXPECT_FALSE(contains(e, "TABLE I")); // plane model
}

TEST_F(EchoCurves, TorqueCurvesInSpaceFollowTheirOwnList) {
    piles({{1, 0, 1, 0, 2}, {2, 0, 1, 5, 1}});
    ls_representatives({1});
    tr_representatives({2, 1});
    std::vector<BranchCall> ls, tr;
    axial_hooks().lscurve = nine_points(&ls);
    axial_hooks().trcurve = nine_points(&tr);
    int status = 0;
    echo_curves(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(PILES.ITRCRV(1), -2);
    EXPECT_EQ(PILES.ITRCRV(2), 5);
    EXPECT_EQ(tr,
              (std::vector<BranchCall>{{2, 1, 1, 2}, {2, 2, 1, 2}, {1, 1, 2, 1}, {1, 2, 2, 1}}));
    const auto& g = GTRCRV;
    EXPECT_EQ(g.NGTRPT(2), 19);
    EXPECT_EQ(g.GTRTORQ(2, 1), -force_of(1, 1, 9));
    EXPECT_EQ(g.GTRROT(2, 1), -motion_of(1, 9));
    EXPECT_EQ(g.GTRTORQ(2, 10), 0.0);
    EXPECT_EQ(g.GTRROT(2, 19), motion_of(2, 9));
    // The torque curves leave the load-settlement table alone: only curve 1 (property 1) wrote.
    EXPECT_EQ(LSTAB.NLSPT, 19);
    const std::string e = echo();
    EXPECT_TRUE(contains(e, "     * TABLE I *   TORS. MOM. VS ANGLE ROT. \n"));
    EXPECT_TRUE(contains(e, "\n     TORQUE-ROTATION CURVES GENERATED INTERNALLY \n"));
    EXPECT_TRUE(contains(plot(), "     * TORQUE-ROTATION CURVES *\n         2\n"));
    // The dump holds the load-settlement curve alone.
    EXPECT_EQ(test::read_file(dir() / "run.lsdump"),
              std::string("\n") + list_record({1, 1, 1}).text + "\n");
}

TEST_F(EchoCurves, NothingIsGeneratedWhenNoPileAsks) {
    piles({{1, 2, 1, 1, 1}});
    ls_representatives({1});
    tr_representatives({1});
    int calls = 0;
    const HeadCurveBranch count = [&calls](int, int, int, int, int&, int& n, BranchPoints&,
                                           BranchPoints&) {
        ++calls;
        n = 0;
    };
    axial_hooks().lscurve = count;
    axial_hooks().trcurve = count;
    int status = 0;
    echo_curves(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(PILES.ILSCRV(1), 2);
    EXPECT_FALSE(std::filesystem::exists(dir() / "run.lsdump"));
    EXPECT_FALSE(contains(echo(), "GENERATED INTERNALLY"));
    EXPECT_EQ(plot(), "");
}

// A generator that fails ends the echo with its status at once: the curves before it stay
// stored, the dump is closed, the later tables are not echoed.
TEST_F(EchoCurves, AFailingGeneratorEndsTheEchoAndKeepsTheCurvesBefore) {
    struct Case {
        bool torque;
        int pass;
        int code;
    };
    for (const Case c :
         {Case{false, 1, 32}, Case{false, 2, 33}, Case{true, 1, 34}, Case{true, 2, 35}}) {
        SCOPED_TRACE(std::to_string(c.code));
        TearDown();
        SetUp();
        CONTRL.IMCSET = 1; // Table J would follow
        piles({{1, 0, 1, 0, 1}, {1, 0, 2, 0, 2}});
        ls_representatives({1, 2});
        tr_representatives({1, 2});
        const HeadCurveBranch good = nine_points(nullptr);
        const HeadCurveBranch failing = [good, c](int pp, int pass, int w, int p, int& status,
                                                  int& n, BranchPoints& f, BranchPoints& u) {
            if (w == 2 && pass == c.pass) {
                status = c.code;
                return;
            }
            good(pp, pass, w, p, status, n, f, u);
        };
        axial_hooks().lscurve = c.torque ? good : failing;
        axial_hooks().trcurve = c.torque ? failing : good;
        // The last steps of the echo, as the echo takes them, over the piles filled above.
        int status = 0;
        echo_curves(status);
        if (status == 0) echo_mphi_and_factors();
        EXPECT_EQ(status, c.code);
        EXPECT_FALSE(channel_open(kChLSDump));
        if (c.torque) {
            EXPECT_EQ(GTRCRV.NGTRPT(1), 19);
            EXPECT_EQ(GTRCRV.GTRTORQ(1, 19), force_of(1, 2, 9));
            EXPECT_EQ(GLSCRV.NGLSPT(2), 19);
        } else {
            EXPECT_EQ(GLSCRV.NGLSPT(1), 19);
            EXPECT_EQ(GLSCRV.GLSLOAD(1, 1), -force_of(1, 1, 9));
            EXPECT_EQ(GLSCRV.NGLSPT(2), c.pass == 1 ? 0 : 19);
            EXPECT_FALSE(contains(echo(), "TABLE I"));
        }
        EXPECT_FALSE(contains(echo(), c.torque ? "TORQUE-ROTATION CURVES GENERATED"
                                               : "AXIAL LOAD-DISPLACEMENT CURVES GENERATED"));
        EXPECT_FALSE(contains(echo(), "TABLE J"));
    }
}

// The generators themselves on a driven pile in soft clay: the pile's curve number 0 becomes
// -w, the curves have 19 points with the origin at 10, the torque curve is odd-symmetric, the
// load-settlement curve is LSTAB's row, and the run is not held back.
TEST_F(EchoCurves, GeneratedCurvesOfARealPile) {
    piles({{1, 0, 1, 0, 1}}, 1);
    ls_representatives({1});
    tr_representatives({1});
    auto& l = LAYERS;
    auto& s = SOILPR;
    l.NLAYER = 1;
    l.ISOIL(1) = 1;
    l.LAYTOP(1) = 0.0;
    l.LAYBOT(1) = 2000.0;
    s.NSPPT = s.NSPPTG = 2;
    for (int n = 1; n <= 2; ++n) {
        s.SPDEP(n) = s.SPDEPG(n) = n == 1 ? 0.0 : 2000.0;
        s.SPGAM(n) = 0.04;
        s.SPCOH(n) = 5.0;
        s.SPE50(n) = 0.01;
    }
    CONSTS.EPS6 = 1e-6;
    CONSTS.PI = 3.141592653589793;
    PPROPS.IPTYPE(1) = 1;
    PPROPS.PLENG(1) = 600.0;
    PPROPS.NSEGP(1) = 20;
    PPROPS.NPSEC(1) = 1;
    auto& sec = PSECT;
    sec.SECBOT(1, 1) = 600.0;
    sec.DIAMT(1, 1) = sec.DIAMB(1, 1) = 24.0;
    sec.AREAT(1, 1) = sec.AREAB(1, 1) = 452.389;
    sec.PERIT(1, 1) = sec.PERIB(1, 1) = 75.398;
    sec.EMODT(1, 1) = sec.EMODB(1, 1) = 4.0e6;
    sec.GJT(1, 1) = sec.GJB(1, 1) = 5.0e10;
    int status = 0;
    echo_curves(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(PILES.ILSCRV(1), -1);
    EXPECT_EQ(PILES.ITRCRV(1), -1);
    const auto& g = GLSCRV;
    const auto& t = GTRCRV;
    ASSERT_EQ(g.NGLSPT(1), 19);
    ASSERT_EQ(t.NGTRPT(1), 19);
    EXPECT_EQ(g.GLSLOAD(1, 10), 0.0);
    EXPECT_EQ(g.GLSDISP(1, 10), 0.0);
    EXPECT_EQ(t.GTRTORQ(1, 10), 0.0);
    EXPECT_EQ(t.GTRROT(1, 10), 0.0);
    for (int j = 1; j <= 19; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(g.GLSLOAD(1, j), LSTAB.TOPLOD(1, j));
        EXPECT_EQ(g.GLSDISP(1, j), LSTAB.TOPMOV(1, j));
        EXPECT_EQ(t.GTRTORQ(1, j), -t.GTRTORQ(1, 20 - j));
        EXPECT_EQ(t.GTRROT(1, j), -t.GTRROT(1, 20 - j));
        // The clay's t-z curves soften past their peak, so only the movements must rise.
        if (j > 1) {
            EXPECT_LT(g.GLSDISP(1, j - 1), g.GLSDISP(1, j));
            EXPECT_LT(t.GTRROT(1, j - 1), t.GTRROT(1, j));
        }
    }
}

// Without soil nothing is generated (the reader refuses a pile that asks for a curve then).
TEST_F(EchoCurves, NoSoilNoGeneratedCurves) {
    TABLEF.NLAYIN = 0;
    piles({{1, 0, 1, 0, 1}});
    ls_representatives({1});
    tr_representatives({1});
    std::vector<BranchCall> calls;
    axial_hooks().lscurve = nine_points(&calls);
    axial_hooks().trcurve = nine_points(&calls);
    int status = 0;
    echo_curves(status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(PILES.ILSCRV(1), 0);
    EXPECT_FALSE(std::filesystem::exists(dir() / "run.lsdump"));
}

// A pile table whose references lead outside the curve tables was not built from the input the
// reader checked: nothing is generated or rewritten, and the run ends as a fault of ours (43).
TEST_F(EchoCurves, APileTableThatLeadsOutsideTheCurveTablesEndsTheRun) {
    struct Case {
        const char* name;
        int model;
        std::vector<ModelPile> piles;
        std::vector<int> ls_reps;
        std::vector<int> tr_reps;
        const char* item;
    };
    const std::vector<Case> cases{
        {"curve beyond the list",
         2,
         {{1, 3, 1}, {1, 0, 3}},
         {1, 2},
         {},
         "PILE ROW 2, GENERATED LOAD-SETTLEMENT CURVE = 3"},
        {"curve 0", 3, {{1, 0, 0, 1, 1}}, {1}, {}, "PILE 1, GENERATED LOAD-SETTLEMENT CURVE = 0"},
        {"representative 0",
         2,
         {{1, 0, 1}},
         {0},
         {},
         "LOAD-SETTLEMENT CURVE 1, REPRESENTATIVE PILE = 0"},
        {"representative beyond the table",
         2,
         {{1, 0, 1}},
         {1, 2},
         {},
         "LOAD-SETTLEMENT CURVE 2, REPRESENTATIVE PILE = 2"},
        {"representative without a property",
         2,
         {{0, 1, 1}, {1, 0, 1}},
         {1},
         {},
         "LOAD-SETTLEMENT CURVE 1, REPRESENTATIVE PILE = 1"},
        {"torque representative",
         3,
         {{1, 1, 1, 0, 1}},
         {},
         {3},
         "TORQUE-ROTATION CURVE 1, REPRESENTATIVE PILE = 3"},
        {"more torque curves than the table holds",
         3,
         {{1, 1, 1, 0, 1}},
         {},
         std::vector<int>(kMaxTrGen + 1, 1),
         "NUMBER OF GENERATED TORQUE-ROTATION CURVES = 51"},
    };
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TearDown();
            SetUp();
            CONTRL.IANTYP = c.model;
            piles(c.piles);
            ls_representatives(c.ls_reps);
            if (c.tr_reps.size() > static_cast<std::size_t>(kMaxTrGen)) {
                REPPIL.NTRGN = static_cast<int>(c.tr_reps.size());
            } else {
                tr_representatives(c.tr_reps);
            }
            int calls = 0;
            const HeadCurveBranch count = [&calls](int, int, int, int, int&, int& n, BranchPoints&,
                                                   BranchPoints&) {
                ++calls;
                n = 0;
            };
            axial_hooks().lscurve = count;
            axial_hooks().trcurve = count;
            int status = 0;
            echo_curves(status);
            EXPECT_EQ(status, kStatusInternal);
            EXPECT_TRUE(contains(log(), "     " + std::string(c.item) + "\n")) << log();
            EXPECT_TRUE(contains(log(), "THE PILE TABLE DOES NOT HOLD THE CURVE REFERENCES"));
            // Nothing of the failing kind was generated or rewritten.
            const bool torque = !c.tr_reps.empty();
            EXPECT_EQ(calls, torque ? 2 * static_cast<int>(c.ls_reps.size()) : 0);
            for (int p = 1; p <= PILES.NPILE; ++p) {
                const auto& m = c.piles[static_cast<std::size_t>(p - 1)];
                EXPECT_EQ(torque ? PILES.ITRCRV(p) : PILES.ILSCRV(p), torque ? m.tr : m.ls);
            }
        }
    }
}

TEST_F(EchoCurves, ADumpThatCannotBeOpenedEndsTheRun) {
    CONTRL.IANTYP = 2;
    piles({{1, 0, 1}});
    ls_representatives({1});
    FILES.FNAMES(run_file_index(kChLSDump)) = (dir() / "missing" / "run.lsdump").string();
    int calls = 0;
    axial_hooks().lscurve = [&calls](int, int, int, int, int&, int& n, BranchPoints&,
                                     BranchPoints&) {
        ++calls;
        n = 0;
    };
    int status = 0;
    echo_curves(status);
    EXPECT_EQ(status, kStatusRunFile);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(contains(log(), "CHANNEL 34 : "));
}

// A generator that breaks its contract (more points than a curve holds, or branches of
// different sizes) ends the run instead of leaving a misaligned curve.
TEST_F(EchoCurves, AGeneratorReturningTooManyOrUnequalBranchesIsAnInternalFault) {
    for (const int second : {kMaxBranchPoints + 1, 8}) {
        SCOPED_TRACE(second);
        TearDown();
        SetUp();
        CONTRL.IANTYP = 2;
        piles({{1, 0, 1}});
        ls_representatives({1});
        axial_hooks().lscurve = [second](int, int pass, int, int, int&, int& n, BranchPoints&,
                                         BranchPoints&) {
            n = pass == 1 ? (second > kMaxBranchPoints ? second : 9) : second;
        };
        int status = 0;
        echo_curves(status);
        EXPECT_EQ(status, kStatusInternal);
        EXPECT_FALSE(channel_open(kChLSDump));
    }
}

} // namespace
} // namespace pc
