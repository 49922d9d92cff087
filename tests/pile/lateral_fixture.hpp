#pragma once
// Piles for the lateral-analysis tests: the p-y model of the soil tests with a pile property of
// one uniform section of given rigidities, and calls of LLP and LLP2D that keep the closed state.
#include <cmath>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "pile/lateral.hpp"
#include "pile/pile.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc::test {

// Head values of one analysis, in the space model for both directions.
struct Lateral {
    LateralResult r;
    double V1 = 0.0, M1 = 0.0, V2 = 0.0, M2 = 0.0;
};

class LateralModel : public PyModel {
  protected:
    static constexpr int kPile = 1;

    void SetUp() override {
        PyModel::SetUp();
        CURCAS.TOLPIL = 1e-9;
        CURCAS.MAXITP = 100;
        open_memory(kChResults);
        open_memory(kChLog);
    }

    // Property 1 of length `length` in `segments` segments, width b, rigidities EIz and EIy.
    void section(double length, int segments, double b, double eiz, double eiy) {
        property(length, segments, b);
        auto& s = PSECT;
        s.EIZT(1, 1) = s.EIZB(1, 1) = eiz;
        s.EIYT(1, 1) = s.EIYB(1, 1) = eiy;
    }

    // An elastic subgrade from `top` to `bottom` without a stress limit, its modulus k (per unit
    // width, force per length cubed) at the two ends.
    void subgrade(double top, double bottom, double k_top, double k_bottom) {
        layers({{12, top, bottom}});
        SOILPR.SPK(1) = k_top;
        SOILPR.SPK(2) = k_bottom;
    }

    // Pile kPile with its head at `head`, the ground `ground` below it, head connections.
    void lateral_pile(double head, double ground, int con_z, int con_y = 2) {
        pile(kPile, head, ground);
        PILES.ICONZ(kPile) = con_z;
        PILES.ICONY(kPile) = con_y;
        discretise(kPile);
    }

    Lateral plane(double yt, double t, double P = 0.0) {
        Lateral out;
        int status = 0;
        out.r = lateral::plane_pile(work, kPile, yt, t, P, out.V1, out.M1, status, d3, g3, axdisp,
                                    axforc);
        EXPECT_EQ(status, 0);
        return out;
    }

    Lateral space(double yt1, double t1, double yt2, double t2, double P = 0.0) {
        Lateral out;
        int status = 0;
        out.r = lateral::space_pile(work, kPile, yt1, t1, yt2, t2, P, 0.0, out.V1, out.V2, out.M1,
                                    out.M2, status, d6, t6, axdisp, axforc);
        EXPECT_EQ(status, 0);
        return out;
    }

    lateral::LateralWork work;
    FArray1<double, 3> d3{};
    FArray2<double, 3, 3> g3{};
    FArray1<double, 6> d6{};
    FArray2<double, 6, 6> t6{};
    SlotArray axdisp{}, axforc{};
};

} // namespace pc::test
