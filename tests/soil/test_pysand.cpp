// The sand criteria (codes 4 and 8) through PYSOIL, checked against the published criteria
// computed here from their formulas. English units: unit weights in pci, k in pci, inches.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "tests/soil/py_fixture.hpp"

namespace pc {
namespace {

constexpr int kPile = 1;
constexpr double kPi = std::numbers::pi;

// The sand criterion (layer 1: z = zg).
struct SandCurve {
    double gam, phi_deg, b, z, k;
    bool stat = true;
    double phi() const { return phi_deg * kPi / 180.0; }
    double ps() const {
        const double f = phi(), a = f / 2.0, be = kPi / 4.0 + f / 2.0, k0 = 0.4;
        const double ka = std::pow(std::tan(kPi / 4.0 - f / 2.0), 2.0);
        const double tb = std::tan(be), tp = std::tan(f), ta = std::tan(a);
        const double pst = gam * z *
                           (k0 * z * tp * std::sin(be) / (std::tan(be - f) * std::cos(a)) +
                            tb / std::tan(be - f) * (b + z * tb * ta) +
                            k0 * z * tb * (tp * std::sin(be) - ta) - ka * b);
        const double psd =
            b * z * gam * (ka * (std::pow(tb, 8.0) - 1.0) + k0 * tp * std::pow(tb, 4.0));
        return std::min(pst, psd);
    }
    double a() const {
        return test::sand_coefficient(stat ? test::kSandAStatic : test::kSandACyclic, z / b);
    }
    double bc() const {
        return test::sand_coefficient(stat ? test::kSandBStatic : test::kSandBCyclic, z / b);
    }
    double p(double y) const {
        const double pu = a() * ps(), pm = bc() * ps(), yu = 3.0 * b / 80.0, ym = b / 60.0;
        const double kz = k * z;
        const double m = (pu - pm) / (yu - ym), n = pm / (m * ym);
        const double c = pm / std::pow(ym, 1.0 / n);
        const double yk = std::pow(c / kz, n / (n - 1.0));
        if (y <= yk && y < ym) return kz * y;
        if (y < ym) return std::min(c * std::pow(y, 1.0 / n), kz * y);
        if (y < yu) return std::min(pm + m * (y - ym), kz * y);
        return std::min(pu, kz * y);
    }
};

// The API sand criterion (layer 1).
struct ApiCurve {
    double gam, phi_deg, b, z, k;
    bool stat = true;
    double pu() const {
        const double f = phi_deg * kPi / 180.0, a = f / 2.0, be = kPi / 4.0 + f / 2.0, k0 = 0.4;
        const double ka = std::pow(std::tan(kPi / 4.0 - f / 2.0), 2.0);
        const double tb = std::tan(be), tp = std::tan(f), ta = std::tan(a);
        const double c1 =
            tb * (tb * tb * ta + k0 * (tp * std::sin(be) * (1.0 / std::cos(a) + 1.0) - ta));
        const double c2 = tb * tb - ka;
        const double c3 = std::pow(tb, 4.0) * (tb * tb + k0 * tp) - ka;
        return std::min((c1 * z + c2 * b) * gam * z, c3 * b * gam * z);
    }
    double a() const { return stat ? std::max(0.9, 3.0 - 0.8 * z / b) : 0.9; }
    double p(double y) const { return a() * pu() * std::tanh(k * z * y / (a() * pu())); }
};

class SandModel : public test::PyModel {
  protected:
    void labels() {
        english_labels();
        ULABEL.UFOR3 = "LBS";
    }
};

// Nodes at z / b = 0.5, 1.5 and 7 of a 24 in pile (12 in spacing), static and cyclic.
TEST_F(SandModel, SandCurveAgainstThePublishedCriterion) {
    pile_in({{4, 0.0, 600.0, 0.0, 0.036, 0.0, 0.0, 90.0, 35.0}}, 240.0, 24.0);
    for (const int istatc : {1, 0}) {
        CURCAS.ISTATC = istatc;
        for (const int node : {2, 4, 15}) {
            SCOPED_TRACE(testing::Message() << "istatc " << istatc << " node " << node);
            const SandCurve s{0.036, 35.0, 24.0, 12.0 * (node - 1), 90.0, istatc == 1};
            const double ym = 24.0 / 60.0, yu = 3.0 * 24.0 / 80.0, pu = s.a() * s.ps();
            for (const double y : {1e-4, 0.01, 0.1, 0.5 * ym, ym, (ym + yu) / 2.0, yu, 3.0})
                EXPECT_NEAR(p_at(node, y), s.p(y), 1e-9 * pu) << y;
            EXPECT_EQ(p_at(node, 0.0), 0.0);
            EXPECT_EQ(esec(node), 90.0 * s.z); // k z, without multipliers
        }
    }
    // The published factors at the nodes used: z / b = 7 takes the last column.
    const SandCurve deep{0.036, 35.0, 24.0, 168.0, 90.0};
    EXPECT_NEAR(deep.a(), 0.88, 1e-15);
    EXPECT_NEAR(deep.bc(), 0.50, 1e-15);
    // The integral: each node's tributary 12 in times pu = A ps, under either loading.
    double sum = 0.0;
    for (int j = 2; j <= 21; ++j) {
        const SandCurve s{0.036, 35.0, 24.0, 12.0 * (j - 1), 90.0, false};
        sum += 12.0 * s.a() * s.ps();
    }
    EXPECT_NEAR(PYPILE.PUINT(kPile, 1), sum, 1e-9 * sum);
}

// The printed block at z / b near 0 and at 7: A and B of the first and the last columns.
TEST_F(SandModel, SandPrintedBlockShowsTheTableEnds) {
    pile_in({{4, 0.0, 600.0, 0.0, 0.036, 0.0, 0.0, 90.0, 35.0}}, 240.0, 24.0);
    labels();
    CONTRL.IPYPRT = 1;
    SOLFLG.KPYGEN = 1;
    SOLFLG.KPYSTO = 0;
    SOLFLG.IPYCUR = 1;
    SOLFLG.NPYPTS = 1;
    PYPRNT.PYPYV(1, 1) = 1.0;
    const std::string b(11, ' ');
    const SandCurve deep{0.036, 35.0, 24.0, 168.0, 90.0};
    const Format values("(10X,F10.2,5X,2F10.2,E10.2,2F10.2,10X,2E10.2)");
    for (const double x : {0.01, 168.0}) {
        SCOPED_TRACE(x);
        open_memory(kChEcho);
        move_node_one(kPile, x);
        ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
        close_channel(kChEcho);
        const auto e = test::lines_of(memory_contents(kChEcho));
        ASSERT_EQ(e.size(), 9u);
        EXPECT_EQ(e[0], "");
        EXPECT_EQ(e[1], b + "DEPTH BELOW GS      DIAM      PHI     GAMMA          A         B"
                            "               PCT       PCD");
        EXPECT_EQ(e[2], std::string(17, ' ') + "FT" + std::string(13, ' ') + "IN" +
                            std::string(13, ' ') + "LBS/FT**3");
        EXPECT_EQ(e[3].substr(0, 45), values.str({x / 12.0, 24.0, 35.0}).text);
        EXPECT_EQ(e[3].substr(55, 20), x < 1.0 ? "      2.83      2.14" : "      0.88      0.50");
        EXPECT_EQ(e[4], std::string(13, ' ') + "EQ. DEPTH =" + fmt_f(x / 12.0, 8, 2).text + " FT");
        EXPECT_EQ(e[5], "");
        EXPECT_EQ(e[6], std::string(38, ' ') + "Y" + std::string(19, ' ') + "P");
        EXPECT_EQ(e[7], std::string(38, ' ') + "IN" + std::string(15, ' ') + "LBS/IN");
        EXPECT_EQ(e[8].substr(0, 21), std::string(21, ' '));
    }
    EXPECT_GT(deep.a(), deep.bc());
}

// API sand, b = 16 in (6 in spacing): A falls from 3 at the ground line to 0.9 at z = 2.625 b
// (node 8, z = 42 in) and stays there; under cyclic loading it is 0.9 throughout.
TEST_F(SandModel, ApiSandFactorFallsToItsFloor) {
    pile_in({{8, 0.0, 600.0, 0.0, 0.036, 0.0, 0.0, 60.0, 33.0}}, 120.0, 16.0);
    struct Case {
        int node;
        double a;
    };
    const Case cases[] = {{2, 2.7}, {5, 1.8}, {8, 0.9}, {11, 0.9}};
    for (const int istatc : {1, 0}) {
        CURCAS.ISTATC = istatc;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "istatc " << istatc << " node " << c.node);
            const ApiCurve a{0.036, 33.0, 16.0, 6.0 * (c.node - 1), 60.0, istatc == 1};
            EXPECT_NEAR(a.a(), istatc == 1 ? c.a : 0.9, 1e-12);
            for (const double y : {1e-3, 0.05, 0.3, 2.0})
                EXPECT_NEAR(p_at(c.node, y), a.p(y), 1e-9 * a.a() * a.pu()) << y;
            EXPECT_NEAR(p_at(c.node, 1e3) / a.pu(), a.a(), 1e-12);
            EXPECT_EQ(p_at(c.node, 0.0), 0.0);
            EXPECT_EQ(esec(c.node), 60.0 * a.z);
        }
    }
    // The default list reaches 1.2 times the deflection of 0.9999 A pu.
    CONTRL.IPYPRT = 1;
    SOLFLG.KPYGEN = 1;
    SOLFLG.KPYSTO = 1;
    SOLFLG.NPYPTS = 0;
    CURCAS.ISTATC = 1;
    move_node_one(kPile, 42.0);
    ASSERT_EQ(run_pysoil(kPile, 0.0), 0);
    const ApiCurve a{0.036, 33.0, 16.0, 42.0, 60.0};
    const double y0 = a.a() * a.pu() / (60.0 * 42.0);
    EXPECT_NEAR(PYCURVE.YCURV(11) / y0, 1.8317807, 1e-12);
    EXPECT_NEAR(PYCURVE.YCURV(17) / y0, 1.2 * 4.951636, 1e-12);
    EXPECT_NEAR(PYCURVE.PCURV(11) / (a.a() * a.pu()), 0.95, 1e-7);
    EXPECT_EQ(PYCURVE.KPYFAM, 8);
}

// A zero friction angle: code 4 gives no resistance at any node; code 8 passes at the layer's
// first node with no resistance there and ends the run with status 30 at the next node. The
// lower layer (from 60 in, node 6 its first node) lies under soft clay.
TEST_F(SandModel, ZeroFrictionAngleAtTheFirstAndALaterNode) {
    open_memory(kChLog);
    open_memory(kChEcho);
    const test::LayerSpec clay{1, 0.0, 60.0, 10.0, 0.04, 0.005};
    for (const int code : {4, 8}) {
        SCOPED_TRACE(code);
        // Zero at the layer top, 35 degrees at its bottom.
        pile_in({clay, {code, 60.0, 600.0, 0.0, 0.036, 0.0, 0.0, 90.0, 0.0}}, 240.0, 24.0);
        SOILPR.SPPHI(4) = 35.0 * kPi / 180.0;
        ASSERT_EQ(run_pysoil(kPile, 0.5), 0);
        EXPECT_EQ(psoil(6), 0.0);
        EXPECT_EQ(esec(6), 0.0);
        EXPECT_LT(psoil(7), 0.0);
        // Zero throughout the layer.
        SOILPR.SPPHI(4) = 0.0;
        for (const double y : {0.0, 0.01, 0.5}) {
            const int status = run_pysoil(kPile, y);
            EXPECT_EQ(status, code == 4 ? 0 : 30);
            for (int j = 6; j <= 21 && code == 4; ++j) {
                EXPECT_EQ(psoil(j), 0.0) << j;
                EXPECT_EQ(esec(j), 0.0) << j;
            }
        }
    }
    for (const int u : {kChLog, kChEcho}) {
        const auto lines = test::lines_of(memory_contents(u));
        const auto at = std::find(lines.begin(), lines.end(),
                                  "       --------------------WARNING----------------------");
        ASSERT_NE(at, lines.end()) << u;
        ASSERT_GT(at - lines.begin(), 0);
        EXPECT_EQ(*(at - 1), "");
        EXPECT_EQ(*(at + 1), "       THE FRICTION ANGLE IS 0 FOR SAND ACCORING TO THE INPUT");
        EXPECT_EQ(*(at + 2), "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.");
    }
    EXPECT_EQ(status_message(30).back(),
              list_record({"    SAND, THE FRICTION ANGLE IS ZERO"}).text);
}

} // namespace
} // namespace pc
