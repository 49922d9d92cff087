// One uniform soil against the same soil split into two identical layers: a boundary on a node
// or between nodes changes neither the curves nor the integrated ultimate resistance beyond the
// rectangle rule's own error.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;

class PyLayerSplit : public test::PyModel {
  protected:
    struct Result {
        PyArray esec, psoil;
        double puint = 0.0; // summed over the layers
        double eqdepth = 0.0;
    };
    // A 240 in pile of 20 segments from the ground surface; the deflection grows along the pile
    // so that the nodes sample the whole curve.
    Result evaluate(const std::vector<test::LayerSpec>& soil) {
        layers(soil);
        property(240.0, 20, 24.0);
        pile(kPile, 0.0);
        discretise(kPile);
        PYPILE.EQDEPTH.fill(0.0);
        for (int i = 1; i <= 21; ++i)
            ydef(i) = 0.02 * i;
        int status = 0;
        PYSOIL(1, status, kPile, kPile, ydef, esec, ysm1, ysm2, esys, psoil);
        EXPECT_EQ(status, 0);
        Result r{esec, psoil};
        for (int l = 1; l <= LAYERS.NLAYER; ++l)
            r.puint += PYPILE.PUINT(kPile, l);
        r.eqdepth = PYPILE.EQDEPTH(kPile, LAYERS.NLAYER);
        return r;
    }
};

TEST_F(PyLayerSplit, TwoIdenticalLayersActAsOne) {
    const test::LayerSpec clay{1, 0.0, 600.0, 10.0, 0.04, 0.005};
    test::LayerSpec sand{4, 0.0, 600.0};
    sand.gam = 0.04;
    sand.phi = 35.0;
    struct Case {
        const char* what;
        test::LayerSpec soil;
        double split; // the boundary: 120 in is node 11
    };
    const std::vector<Case> cases = {
        {"soft clay, on a node", clay, 120.0},
        {"soft clay, between nodes", clay, 126.0},
        {"sand, on a node", sand, 120.0},
        {"sand, between nodes", sand, 126.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CONTRL.ILAYEQ = 0;
        const Result one = evaluate({k.soil});
        auto upper = k.soil, lower = k.soil;
        upper.bottom = lower.top = k.split;

        // The lower layer at its plain depth: the same curve at every node, and the integral
        // split without losing a segment (the upper layer's last node covers the rest of its
        // layer at its own resistance, a rectangle rule's difference of well below 1 %).
        const Result plain = evaluate({upper, lower});
        for (int i = 1; i <= 21; ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(plain.psoil(i), one.psoil(i));
            EXPECT_DOUBLE_EQ(plain.esec(i), one.esec(i));
        }
        EXPECT_NEAR(plain.puint, one.puint, 0.01 * one.puint);

        // With an equivalent depth the lower layer starts where the resistance above, by the
        // rectangle rule, would be mobilised: within a third of a segment of its top, and the
        // curves within the rule's own error.
        CONTRL.ILAYEQ = 1;
        const Result eq = evaluate({upper, lower});
        EXPECT_NEAR(eq.eqdepth, k.split, 4.0);
        for (int i = 1; i <= 21; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(eq.psoil(i), one.psoil(i), 0.015 * std::fabs(one.psoil(i)));
        }
    }
}

} // namespace
} // namespace pc
