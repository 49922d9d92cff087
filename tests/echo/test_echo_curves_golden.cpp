// Tables G to K as the input echo writes them, against expected files: a space model in English
// units with forces in kips (every table, the generated curves from a double of their
// generators, the reduction factors from the stand-ins) and a plane model in SI (the p-y print
// list, user curves only, the listing of a nonlinear cross section without Table J, factors for
// a predefined movement). PILECAP_UPDATE_GOLDEN=1 rewrites the expected files.
#include <gtest/gtest.h>

#include "echo/echo.hpp"
#include "tests/echo/echo_curves_fixture.hpp"
#include "tests/golden.hpp"

namespace pc {
namespace {

class EchoCurvesGolden : public test::EchoCurvesFixture {
  protected:
    static void user_ls_curve(int c, const std::vector<std::pair<double, double>>& pts) {
        auto& h = TABLEH;
        h.NLSCRV = std::max(h.NLSCRV, c);
        h.LSINNP(c) = static_cast<int>(pts.size());
        for (int k = 1; k <= h.LSINNP(c); ++k) {
            h.LSINL(c, k) = pts[static_cast<std::size_t>(k - 1)].first;
            h.LSIND(c, k) = pts[static_cast<std::size_t>(k - 1)].second;
        }
    }
    static void nonlinear_section(int x, int type) {
        XSECT.NSECT = std::max(XSECT.NSECT, x);
        XSECT.IXSNL(x) = 1;
        XSECT.NLTYPE(x) = type;
        MCSECT.NMCGZ = std::max(MCSECT.NMCGZ, x);
        MCSECT.MGZNC(x, 0) = 1;
        MCSECT.MGZNC(x, 1) = 2;
        MCSECT.MGZM(x, 1, 2) = 1.0e6;
        MCSECT.MGZC(x, 1, 2) = 1.0e-3;
    }
    void run_steps() {
        int status = 0;
        echo_curves(status);
        ASSERT_EQ(status, 0);
        echo_mphi_and_factors();
    }
};

TEST_F(EchoCurvesGolden, SpaceModelInKips) {
    auto& k = CONTRL;
    k.IPYPRT = 1;
    k.IPYUSR = 1;
    k.ILSUSR = 1;
    k.ITRUSR = 1;
    k.IMCSET = 1;
    k.IRFDEP = 1;
    k.ISMOVE = 1;
    k.PYMODE = 1;

    auto& g = TABLEG;
    g.NPYSET = 1;
    g.PYINNC(1, 0) = 2;
    const double depth[] = {24.0, 126.0};
    for (int c = 1; c <= 2; ++c) {
        g.PYINP(1, c, 0) = depth[c - 1];
        g.PYINNC(1, c) = 3;
        for (int p = 1; p <= 3; ++p) {
            g.PYINY(1, c, p) = 0.25 * (p - 1) * c;
            g.PYINP(1, c, p) = 120.5 * (p - 1) * c;
        }
    }
    user_ls_curve(1, {{-150000.0, -0.5}, {0.0, 0.0}, {250000.0, 0.75}});
    auto& t = TABLEI;
    t.NTRCRV = 1;
    t.TRINNP(1) = 2;
    t.TRINT(1, 1) = 0.0;
    t.TRINR(1, 1) = 0.0;
    t.TRINT(1, 2) = 36000.0;
    t.TRINR(1, 2) = 0.0125;

    piles({{1, 0, 1, 0, 1}, {1, 1, 1, 1, 1}, {2, 0, 2, 1, 1}});
    // Three diameters apart: pile 2 in line with pile 1 along Y, pile 3 beside it.
    PILES.PCORY(2) = 72.0;
    PILES.PCORZ(3) = 72.0;
    ls_representatives({1, 3});
    tr_representatives({2});
    axial_hooks().lscurve = nine_points(nullptr);
    axial_hooks().trcurve = nine_points(nullptr);

    auto& j = TABLEJ;
    j.NMCSET = 2;
    j.MCINNC(1, 0) = 1;
    j.MCINM(1, 1, 0) = 50000.0;
    j.MCINNC(1, 1) = 3;
    const double bm[] = {0.0, 2.4e6, 2.4e6};
    const double bc[] = {0.0, 2.0e-4, 3.0e-3};
    for (int p = 1; p <= 3; ++p) {
        j.MCINM(1, 1, p) = bm[p - 1];
        j.MCINC(1, 1, p) = bc[p - 1];
    }
    j.MCINNC(2, 0) = 2;
    for (int c = 1; c <= 2; ++c) {
        j.MCINM(2, c, 0) = -20000.0 * c;
        j.MCINNC(2, c) = 4;
        for (int p = 1; p <= 4; ++p) {
            j.MCINM(2, c, p) = 1.5e6 * (p - 1) / c;
            j.MCINC(2, c, p) = 1.0e-4 * (p - 1) * (p - 1);
        }
    }
    nonlinear_section(1, 1);
    open_memory(kChMPhi, "   SET   3  (CROSS SECTION 1, ABOUT Z)    \n"
                         "   MOMENT 1.0000E+06  CURVATURE 1.0000E-03\n"
                         "\n");

    auto& r = RFDEPTH;
    r.NRFSET = 1;
    r.KRFSET(1, 1) = 7;
    r.KRFSET(1, 2) = 2;
    r.RFDEP(1, 1) = 0.0;
    r.RFP(1, 1) = 0.6;
    r.RFY(1, 1) = 1.0;
    r.RFDEP(1, 2) = 240.0;
    r.RFP(1, 2) = 1.0;
    r.RFY(1, 2) = 1.25;
    auto& s = SOILMOV;
    s.NSMOV = 2;
    s.SMDEP(1) = 0.0;
    s.SMOVY(1) = 1.5;
    s.SMOVZ(1) = -0.5;
    s.SMDEP(2) = 360.0;
    s.SMOVY(2) = 0.0;
    s.SMOVZ(2) = 0.0;

    PSECT.DIAMT(1, 1) = 24.0;
    LCASES.NLCASE = 1;
    LCASES.LCSCAL(1) = 1.0;
    LCASES.NCLOAD(1) = 1;
    LCASES.CLOAD(1, 1, 2) = -1000.0;
    LCASES.CLOAD(1, 1, 4) = 500.0;

    run_steps();
    test::expect_golden(echo(), "echo-curves-space", "echo");
}

TEST_F(EchoCurvesGolden, PlaneModelInSI) {
    units(2, 0);
    auto& k = CONTRL;
    k.IANTYP = 2;
    k.IPYPRT = 1;
    k.ILSUSR = 1;
    k.IMCSET = 0;
    k.ISMOVE = 1;
    k.PYMODE = 3;
    k.PYMOVE(1) = -0.05;
    k.PYMOVE(2) = 0.0;

    auto& q = PYPRNT;
    q.NPYPRT = 2;
    q.KPYPIL(1) = 1;
    q.PYPDEP(1) = 1.5;
    q.KPYPIL(2) = 2;
    q.PYPDEP(2) = 12.25;
    user_ls_curve(1, {{0.0, 0.0}, {850.0, 0.012}});
    piles({{1, 1, 1}, {1, 1, 1}});
    nonlinear_section(1, 3);
    nonlinear_section(2, 10);
    open_memory(kChMPhi, "MOMENT-CURVATURE OF CROSS SECTION 1\r\n  1.0E+03   2.0E-03\r\n");
    auto& s = SOILMOV;
    s.NSMOV = 2;
    s.SMDEP(1) = 0.0;
    s.SMOVY(1) = 0.02;
    s.SMDEP(2) = 6.5;
    s.SMOVY(2) = 0.0;

    PSECT.DIAMT(1, 1) = 0.6;
    // A row of 3 like piles and, 3 diameters behind it along -Y, a row of 2, both at 3 diameters.
    PILES.PNUM(1) = 3.0;
    PILES.PNUM(2) = 2.0;
    PILES.PSPAC(1) = 1.8;
    PILES.PSPAC(2) = 1.8;
    PILES.PCORY(2) = 1.8;
    run_steps();
    test::expect_golden(echo(), "echo-curves-plane", "echo");
}

} // namespace
} // namespace pc
