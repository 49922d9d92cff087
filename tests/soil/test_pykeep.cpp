// The depth-only p-y terms kept between evaluations of a pile: the results are bitwise those of
// an evaluation from scratch, for every criterion and loading, and any change of what the terms
// depend on is seen.
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "soil/pykeep.hpp"
#include "soil/soil.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

using test::soil_of;

struct Result {
    PyArray esec, esys, psoil;
    double puint[2], eqdepth, xgrnd, pcap;
    int status;
};

bool same(const Result& a, const Result& b) {
    const auto eq = [](const auto& x, const auto& y) {
        return std::memcmp(&x, &y, sizeof(x)) == 0;
    };
    return eq(a.esec, b.esec) && eq(a.esys, b.esys) && eq(a.psoil, b.psoil) &&
           eq(a.puint, b.puint) && eq(a.eqdepth, b.eqdepth) && eq(a.xgrnd, b.xgrnd) &&
           eq(a.pcap, b.pcap) && a.status == b.status;
}

class KeptPyTerms : public test::PyModel {
  protected:
    // Two layers of one criterion split at 60 in (the lower one at its equivalent depth), a
    // head 6 in below the soil top (a point above it), soil movement along the pile.
    void model(int code) {
        layers({soil_of(code, 0.0, 60.0), soil_of(code, 60.0, 600.0)});
        CONTRL.ILAYEQ = 1;
        SOILMOV.NSMOV = 1;
        property(240.0, 20, 24.0);
        pile(kPile, 18.0, -18.0);
        discretise(kPile);
    }
    // The model of criterion code with the pile's head and ground line moved, static (ISTATC 1,
    // one cycle) or cyclic (20 cycles), nothing kept and no equivalent depth stored.
    void start(int code, double head, double ground, int istatc) {
        model(code);
        pile(kPile, head, ground);
        discretise(kPile);
        CURCAS.ISTATC = istatc;
        CURCAS.CYCLES = istatc == 1 ? 1.0 : 20.0;
        PYKEPT.PILE[kPile].reset();
        PYPILE.EQDEPTH.fill(0.0);
    }
    // One evaluation at the deflections scale * (0.02 i) less a soil movement of 0.001 i.
    Result evaluate(double scale) {
        for (int i = 1; i <= 21; ++i) {
            ydef(i) = scale * 0.02 * i;
            ysm1(i) = 0.001 * i;
            ysm2(i) = -0.0005 * i;
        }
        Result r{};
        r.status = 0;
        PYSOIL(1, r.status, kPile, kPile, ydef, esec, ysm1, ysm2, esys, psoil);
        r.esec = esec;
        r.esys = esys;
        r.psoil = psoil;
        r.puint[0] = PYPILE.PUINT(kPile, 1);
        r.puint[1] = PYPILE.PUINT(kPile, 2);
        r.eqdepth = PYPILE.EQDEPTH(kPile, 2);
        r.xgrnd = PYPILE.XGRND(kPile);
        r.pcap = PYPILE.PCAP(kPile);
        return r;
    }
    // The same evaluation with nothing kept.
    Result fresh(double scale) {
        PYKEPT.PILE[kPile].reset();
        return evaluate(scale);
    }
};

// Every criterion, static and cyclic: the second and later evaluations reuse the terms kept
// before at every node in the soil and give bitwise what an evaluation from scratch gives. From
// the third on (the second has seen the equivalent depth stored by the first), a layer whose
// nodes all kept their terms is evaluated directly from the kept copies: layer 2 with the head
// buried (layer 1 holds points above the head), both with the head above the ground line.
TEST_F(KeptPyTerms, KeptEqualsFreshForEveryCriterion) {
    const int codes[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    struct Head {
        const char* what;
        double head, ground;
        std::uint64_t direct; // layers evaluated from the kept copies per call from the third
        std::uint64_t in_soil;
    };
    const Head heads[] = {{"buried head", 18.0, -18.0, 1, 21},
                          {"head above the ground", -12.0, 12.0, 2, 19}};
    for (const auto& h : heads) {
        for (const int code : codes) {
            for (const int istatc : {1, 0}) {
                SCOPED_TRACE(testing::Message()
                             << h.what << ", code " << code << " ISTATC " << istatc);
                start(code, h.head, h.ground, istatc);
                evaluate(1.0);
                const Result second = evaluate(1.5);
                const auto reused = kept_reuses(kPile);
                const auto repeats = kept_repeats(kPile);
                const Result third = evaluate(0.5);
                const Result fourth = evaluate(1e-16); // below the small-deflection limit
                // By the third call every node in the soil reuses its terms (the first call
                // leaves the first node of layer 2 out: it computes the equivalent depth there).
                EXPECT_EQ(kept_reuses(kPile) - reused, 2 * h.in_soil);
                EXPECT_EQ(kept_repeats(kPile) - repeats, 2 * h.direct);
                EXPECT_EQ(second.status, 0);
                EXPECT_TRUE(same(second, fresh(1.5)));
                EXPECT_TRUE(same(third, fresh(0.5)));
                EXPECT_TRUE(same(fourth, fresh(1e-16)));
            }
        }
    }
}

// The closure iterations of one lateral solution: inside the scope the second and later
// evaluations take the kept terms directly, and every one of them is bitwise the evaluation from
// scratch, with the head above the ground line (nodes without soil) and buried (a point above the
// head, evaluated in full at every call).
TEST_F(KeptPyTerms, ClosureIterationsEqualFreshForEveryCriterion) {
    const int codes[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    struct Head {
        const char* what;
        double head, ground;
        bool direct; // every layer evaluated from the kept copies after the first call
    };
    const Head heads[] = {{"head above the ground", -12.0, 12.0, true},
                          {"buried head", 18.0, -18.0, false}};
    for (const auto& h : heads) {
        for (const int code : codes) {
            for (const int istatc : {1, 0}) {
                SCOPED_TRACE(testing::Message()
                             << h.what << ", code " << code << " ISTATC " << istatc);
                start(code, h.head, h.ground, istatc);
                evaluate(0.8); // the equivalent depth is stored before the scope
                Result second, third, fourth;
                std::uint64_t repeats = 0;
                {
                    const PyClosureScope closure(kPile);
                    evaluate(1.0);
                    second = evaluate(1.5);
                    third = evaluate(0.5);
                    fourth = evaluate(1e-16); // below the criteria's small-deflection limit
                    repeats = kept_repeats(kPile);
                }
                if (h.direct) {
                    // Two layers, three calls after the first; also the first where the call
                    // before the scope stored no equivalent depth (criteria without one).
                    const bool eq_depth = code != 6 && code != 9 && code != 11 && code != 12;
                    EXPECT_EQ(repeats, eq_depth ? 6u : 8u);
                } else {
                    EXPECT_LT(repeats, 6u);
                }
                EXPECT_EQ(second.status, 0);
                EXPECT_TRUE(same(second, fresh(1.5)));
                EXPECT_TRUE(same(third, fresh(0.5)));
                EXPECT_TRUE(same(fourth, fresh(1e-16)));
            }
        }
    }
}

// A change of what the depth terms depend on, between two evaluations at the same deflections:
// the result is the one from scratch with the change, and it differs from the one before.
TEST_F(KeptPyTerms, AChangedInputIsRecomputed) {
    struct Case {
        const char* what;
        int code;
        std::function<void()> change;
        bool reaches_the_terms; // false: only the node values change
        std::function<void()> before = [] {};
        bool changes_the_result = true;
    };
    // A set of multipliers along depth over the pile.
    const auto depth_factors = [] {
        CONTRL.IRFDEP = 1;
        PILES.IRFSET(kPile) = 1;
        auto& r = RFDEPTH;
        r.KRFSET(1, 2) = 2;
        r.RFDEP(1, 1) = 0.0;
        r.RFDEP(1, 2) = 300.0;
        r.RFP(1, 1) = 0.5;
        r.RFP(1, 2) = 1.0;
        r.RFY(1, 1) = r.RFY(1, 2) = 1.0;
    };
    const std::vector<Case> cases = {
        {"cyclic loading", 1, [] { CURCAS.ISTATC = 0; }, true},
        {"number of cycles", 3, [] { CURCAS.CYCLES = 50.0; }, true},
        {"p-multiplier", 4, [] { PYMULT.PMULT(kPile) = 0.7; }, false},
        {"multipliers along depth", 4, depth_factors, true},
        {"a multiplier of the set along depth", 4, [] { RFDEPTH.RFP(1, 1) = 0.6; }, true,
         depth_factors},
        {"a y-multiplier", 1, [] { PYMULT.YMULT(kPile) = 1.3; }, false},
        // Where the width is looked up (the same along the pile).
        {"an axial position", 1, [] { PILENODE.SNODE(kPile, 9) += 0.5; }, true, [] {}, false},
        {"a stored equivalent depth", 1, [] { PYPILE.EQDEPTH(kPile, 2) += 3.0; }, true},
        {"the layer's last node", 4, [] { PILENODE.NLAY2(kPile, 1) -= 1; }, true},
        {"cap level", 1,
         [] {
             PILES.PCORX(kPile) = PILES.PTOPX(kPile) = 20.0;
             int status = 0;
             PILESEG(kPile, status);
         },
         true},
        {"a moved node", 8, [] { PILENODE.ZNODE(kPile, 7) += 0.25; }, true},
        {"the layer's first node", 1, [] { PILENODE.NLAY1(kPile, 2) += 1; }, true},
        {"a soil strength", 1, [] { SOILPR.SPCOH(3) = SOILPR.SPCOH(4) = 12.0; }, true},
        {"a unit weight", 4, [] { SOILPR.SPGAM(1) = 0.05; }, true},
        {"the pile's width", 8, [] { PSECT.DIAMT(1, 1) = PSECT.DIAMB(1, 1) = 30.0; }, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        model(k.code);
        CURCAS.CYCLES = 5.0;
        k.before();
        PYKEPT.PILE[kPile].reset();
        PYPILE.EQDEPTH.fill(0.0);
        evaluate(1.0);
        evaluate(1.0);
        const auto repeats = kept_repeats(kPile);
        // Layer 2 (layer 1 holds points above the buried head) is evaluated from its copies.
        const Result before = evaluate(1.0);
        EXPECT_EQ(kept_repeats(kPile), repeats + 1);
        const auto reused = kept_reuses(kPile);
        EXPECT_GT(reused, 0u);
        k.change();
        const Result after = evaluate(1.0);
        EXPECT_NE(same(after, before), k.changes_the_result);
        if (k.reaches_the_terms) {
            EXPECT_LT(kept_reuses(kPile), reused + 21u);
        }
        EXPECT_TRUE(same(after, fresh(1.0)));
    }
}

} // namespace
} // namespace pc
