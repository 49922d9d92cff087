// What a failed slab analysis names is its cause. Piles whose lateral analysis cannot close
// (a tolerance of 0, no iterations allowed) end it naming the pile and why, never as slab
// equations that are singular; a load, a rigidity or springs too large for the range of the
// numbers end it with 45 naming where the first value that is not finite arose; a slab that
// nothing holds is still singular.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"
#include "tests/slab/slab_fixture.hpp"
#include "tests/slab/slab_run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// One record of the example's pile deck (".dat") or slab deck (".slab") replaced.
struct Edit {
    const char* file;
    int line;
    const char* text;
};

struct Cause {
    const char* name;
    std::vector<Edit> edits;
    int code;
    std::vector<std::string> lines; // of the warning block the terminal shows
};

void PrintTo(const Cause& c, std::ostream* os) { *os << c.name; }

class FlexibleCapCause : public ::testing::TestWithParam<Cause> {};

// The example through the front end with one record changed: the exit code, the terminal's
// warning, and no diagnosis of singular slab equations unless the slab is singular.
TEST_P(FlexibleCapCause, TheTerminalNamesTheCause) {
    const Cause& c = GetParam();
    test::TempDir tmp;
    for (const char* ext : {".dat", ".slab"}) {
        std::string text =
            test::read_file(fs::path(PILECAP_EXAMPLES) / (std::string("flexible-cap") + ext));
        auto lines = test::lines_of(text);
        for (const auto& e : c.edits)
            if (std::string(e.file) == ext) lines[static_cast<std::size_t>(e.line - 1)] = e.text;
        test::write_file(tmp.path() / (std::string("cap") + ext), test::text_of(lines));
    }
    int code = -1;
    const std::string out = test::command_output(
        std::string(PILECAP_FRONTEND) + " " + (tmp.path() / "cap.dat").string() + " 2>&1", code);
    EXPECT_EQ(code, c.code) << out;
    std::string block = "**** WARNING ****\n";
    for (const auto& l : c.lines)
        block += "     " + l + "\n";
    EXPECT_NE(out.find(block), std::string::npos) << out;
    const bool singular = c.lines.front().starts_with("THE SLAB EQUATIONS ARE SINGULAR");
    EXPECT_EQ(out.find("SINGULAR") != std::string::npos, singular) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Example,
    FlexibleCapCause,
    ::testing::Values(
        Cause{"PileToleranceOfZero",
              {{".dat", 11, "1.0E-5 0.0 1.0 0.01"}},
              kStatusSlabFailed,
              {"THE SLAB ANALYSIS STOPS: COUPLED PILE 1 (IN SLAB ELEMENT 1)",
               "ITS LATERAL ANALYSIS DID NOT CLOSE IN 100 ITERATIONS AT SLAB STEP 1, ITERATION 1",
               "THE TOLERANCE ON PILE DEFLECTIONS IS 0: A TOLERANCE OF 0 OR BELOW CAN "
               "NEVER BE MET"}},
        Cause{"NoIterationsForAPile",
              {{".dat", 10, "0 0 0 1 100 100 0"}},
              kStatusSlabFailed,
              {"THE SLAB ANALYSIS STOPS: COUPLED PILE 1 (IN SLAB ELEMENT 1)",
               "ITS LATERAL ANALYSIS DID NOT CLOSE IN 0 ITERATIONS AT SLAB STEP 1, ITERATION 1",
               "THE ITERATIONS ALLOWED FOR A PILE ARE 0: NO PILE CAN CLOSE IN FEWER THAN 1"}},
        Cause{"LoadOf1E308",
              {{".slab", 66, "0 0 0.0 0.0 -1.0E308 0.0 0.0 0.0"}},
              kStatusNotFinite,
              {"LOAD CASE 1, SLAB STEP 1, ITERATION 1 OF THE SLAB ANALYSIS:",
               "THE DISPLACEMENT AT NODE 1, DEGREE OF FREEDOM UX IS NOT A FINITE NUMBER",
               "THE LARGEST FORCE ON THE SLAB IS -2.5E+307 AT NODE 15, DEGREE OF FREEDOM UZ: "
               "THE SOLUTION OF THE SLAB EQUATIONS OVERFLOWS"}},
        Cause{"YoungModulusOf1E308",
              {{".slab", 65, "1 1.0E308 0.2 1.5"}},
              kStatusNotFinite,
              {"LOAD CASE 1, SLAB STEP 1, ITERATION 1 OF THE SLAB ANALYSIS:",
               "THE STIFFNESS MATRIX OF ELEMENT 1 IS NOT A FINITE NUMBER",
               "THE RIGIDITIES OF ITS MATERIAL 1 (DECK LINE 65) ARE NOT FINITE NUMBERS: YOUNG "
               "MODULUS 1E+308, POISSON RATIO 0.2, THICKNESS 1.5"}},
        Cause{"NothingHoldsTheSlab",
              {{".slab", 2, "36 25 1 4 2 0 0 0 0 0 1 0 0 0 4 0"}},
              kStatusSlabFailed,
              {"THE SLAB EQUATIONS ARE SINGULAR AT NODE 36, DEGREE OF FREEDOM UY",
               "PIVOT -1.315027475357071E-06 AGAINST THE DIAGONAL TERM 21874999.803691216 OF ITS "
               "EQUATION",
               "NO RESTRAINT, SPRING, PILE OR STIFFNESS OF THE SLAB HOLDS A MODE THAT MOVES "
               "IT"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Two springs of 1.5E308 on one node of a sound material: their sum overflows the element's
// matrix, which the warning says is the springs' doing, not the material's.
class SlabCause : public test::SlabRunTest {};

TEST_F(SlabCause, SpringsThatOverflowAnElementMatrixAreNamedAsSuch) {
    auto lines = test::lines_of(test::read_file(test::data_case("slab-two-elements") / "deck.dat"));
    lines[1] = "6 2 1 4 2 3 1 2 1 0 0 0 1 0 0 0";
    lines.insert(lines.begin() + 16,
                 {"6 0.0 0.0 1.5E308 0.0 0.0 0.0", "6 0.0 0.0 1.5E308 0.0 0.0 0.0"});
    ASSERT_EQ(run_text(test::text_of(lines)), kStatusNotFinite) << report();
    const std::string log = runtime_log();
    EXPECT_NE(log.find("     SLAB STEP 1, ITERATION 1 OF THE SLAB ANALYSIS:\n"
                       "     THE STIFFNESS MATRIX OF ELEMENT 2 (LABEL 12) IS NOT A FINITE NUMBER\n"
                       "     ITS SPRINGS OR COUPLED PILES, OR THE TERMS OF ITS MATERIAL 1 (DECK "
                       "LINE 15), OVERFLOW\n"),
              std::string::npos)
        << log;
    EXPECT_NE(report().find("THE STIFFNESS MATRIX OF ELEMENT 2"), std::string::npos);
}

// Linear piles under the example's slab, one of which raises a condition of the cap solution
// from its third evaluation on: a lateral analysis that did not close (1) or p-y curves that stop
// short of the tip (5) end the slab analysis naming the pile, as they fail a step of the rigid
// cap; an axial profile that did not converge (4) fails neither.
TEST_F(SlabCause, APileConditionThatFailsACapStepEndsTheSlabAnalysisNamingThePile) {
    struct Case {
        int condition;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {1, kStatusSlabFailed,
         "ITS LATERAL ANALYSIS DID NOT CLOSE IN 100 ITERATIONS AT SLAB STEP 1, ITERATION 2"},
        {5, kStatusSlabFailed,
         "ITS P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE AT SLAB STEP 1, ITERATION 2"},
        {4, 0, nullptr},
    };
    const std::string deck = test::read_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        TearDown();
        SetUp();
        reset_blocks();
        PILES.NPILE = 4;
        CURCAS.MAXITP = 100;
        CURCAS.TOLPIL = 1e-5;
        int calls = 0;
        slab_hooks().pile_stiffness = [](int, FArray2<double, 6, 6>& K, const FArray1<double, 6>&,
                                         int&) {
            K.fill(0.0);
            for (int i = 1; i <= 6; ++i)
                K(i, i) = i <= 3 ? -1e6 : -1e7;
        };
        slab_hooks().pile_forces = [&](int k, FArray1<double, 6>& f, const FArray1<double, 6>& p,
                                       int&) {
            for (int i = 1; i <= 6; ++i)
                f(i) = (i <= 3 ? -1e6 : -1e7) * p(i);
            if (k == 2 && ++calls >= 2) SOLFLG.ICOND.store(c.condition);
        };
        EXPECT_EQ(run_text(deck), c.status) << runtime_log();
        reset_blocks();
        if (c.status == 0) continue;
        const std::string log = runtime_log();
        EXPECT_NE(log.find("     THE SLAB ANALYSIS STOPS: COUPLED PILE 2 (IN SLAB ELEMENT 16)\n"
                           "     " +
                           std::string(c.line) + "\n"),
                  std::string::npos)
            << log;
    }
}

class SlabOverflow : public test::SlabFixture {};

// Element matrices each finite whose sum at a node overflows as the front assembles them: the
// equations overflow at that variable (45), which is no singularity.
TEST_F(SlabOverflow, EquationsThatOverflowAsTheyAreEliminatedAreNotSingular) {
    build_mesh(4, 2, 2, 2, [](int i, int j) { return test::Point{1.0 * i, 1.0 * j}; });
    ASSERT_EQ(stiffness(), 0);
    auto& W = SLABWK;
    double largest = 0.0;
    for (int k = 0; k < W.ELSTIF.size1() * W.ELSTIF.size2() * W.ELSTIF.size3(); ++k)
        largest = std::max(largest, std::fabs(W.ELSTIF.data()[k]));
    for (int k = 0; k < W.ELSTIF.size1() * W.ELSTIF.size2() * W.ELSTIF.size3(); ++k)
        W.ELSTIF.data()[k] *= 1.5e308 / largest;
    W.ELRHS.fill(1.0);
    int status = 0;
    CHECK2(W.XYNOD, W.NODFIX, W.KODFIX, W.NODEL, W.MATEL, status);
    ASSERT_EQ(status, 0);
    open_memory(kChSlabEqns);
    open_memory(kChSlabRhs);
    open_memory(kChStdErr);
    FRSOLV(W.VALFIX, W.DSDIS, W.ELRHS, W.NODFIX, W.REACT, W.ELSTIF, W.KODFIX, W.NODEL, W.ASDIS,
           W.TSDIS, status);
    EXPECT_EQ(status, kStatusNotFinite);
    const std::string log = memory_contents(kChStdErr);
    EXPECT_NE(log.find("     THE SLAB EQUATIONS OVERFLOW AT NODE "), std::string::npos) << log;
    EXPECT_EQ(log.find("SINGULAR"), std::string::npos) << log;
    EXPECT_EQ(report().find("NEGATIVE OR ZERO PIVOT"), std::string::npos);
}

} // namespace
} // namespace pc
