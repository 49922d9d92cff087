// A slab a thousand times stiffer than a concrete cap, on real piles, against the rigid cap on
// the same piles: the head forces and moments about each axis and the settlement of the heads
// agree, and a load in one plane gives no moment about the other axis. The piles stand in a
// rectangle that swapping Y and Z does not map onto itself, so a rotation turned into the wrong
// plane shows.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "slab/slab.hpp"
#include "solve/solve.hpp"
#include "tests/cap_fixture.hpp"
#include "tests/pile/lateral_fixture.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Mat6 = FArray2<double, 6, 6>;

struct Case {
    const char* name;
    std::array<double, 6> load; // FX (down), FY, FZ, MX, MY, MZ at the cap origin
};

class StiffSlab : public test::LateralModel, public testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        test::LateralModel::SetUp();
        reset_slab_blocks();
        reset_slab_hooks();
        dir = std::make_unique<test::TempDir>();
        CONTRL.IUNITS = 2;
        auto& c = CURCAS;
        c.ICUR = 1;
        c.DTFAC = 1.0;
        c.DTFACMIN = 0.01;
        c.TOLCAP = 1e-7;
        c.MAXITF = 40;
        LCASES.NLCASE = 1;
        for (const int u : {kChWarn, kChProgress, kChStop, kChPileTop})
            FILES.FNAMES(run_file_index(u)) = "run" + std::to_string(u);
        for (const int u : {kChSummary, kChCompact, kChStatus, kChCase, kChIter})
            open_memory(u);
        report_hooks().envewr = [](int, int) {};

        layers({{1, 0.0, 4.0, 25.0, 8.0, 0.01}, {4, 4.0, 30.0, 0.0, 10.0, 0.0, 0.0, 2e4, 35.0}});
        const double ei = 3e7 * 3.14159265358979 * std::pow(0.6, 4.0) / 64.0;
        section(20.0, 40, 0.6, ei, ei);
        test::head_curves({-0.1, -0.02, 0.0, 0.02, 0.1}, {-2500.0, -1500.0, 0.0, 1500.0, 2500.0},
                          {-0.01, 0.01}, {-50.0, 50.0});
        // Three rows along Y at 3 m, two along Z at 2 m: fixed-head vertical piles.
        int p = 0;
        for (const double y : {-3.0, 0.0, 3.0})
            for (const double z : {-2.0, 2.0})
                add_pile(++p, y, z);
        set_pile_segments();
    }
    void TearDown() override {
        reset_slab_hooks();
        reset_solver_hooks();
        reset_slab_blocks();
        close_all_channels();
        dir.reset();
        test::LateralModel::TearDown();
    }

    static void add_pile(int p, double y, double z) {
        test::add_cap_pile(p, {.y = y, .z = z, .axf = 1.0});
    }

    // The rigid cap: head displacements and head forces of every pile.
    void rigid(const Vec6& load, std::vector<Vec6>& disp, std::vector<Vec6>& force) {
        int series = 0, word = 0, status = 0;
        Vec6 P = load, pres{}, ures{}, spl{}, spd{};
        FArray1<double, 3> loc{};
        FArray1<int, 6> fl{};
        Vec6 U{};
        solver_hooks().fvec = [&U](Vec6& F, const Vec6& u, int& st) {
            if (CONTRL.KFLAG == 1) U = u;
            FVEC(F, u, st);
        };
        CAPSOLV(series, word, status, pres, ures, P, spl, spd, loc, fl);
        reset_solver_hooks();
        ASSERT_EQ(status, 0);
        for (int p = 1; p <= PILES.NPILE; ++p) {
            Mat6 tforig, tdhead, tl, tg;
            PILETRAN(p, tforig, tdhead, tl, tg);
            Vec6 u;
            for (int i = 1; i <= 6; ++i) {
                u(i) = 0.0;
                for (int j = 1; j <= 6; ++j)
                    u(i) += tdhead(i, j) * U(j);
            }
            Vec6 f;
            int st = 0;
            PHEADF(p, f, u, st);
            ASSERT_EQ(st, 0);
            disp[static_cast<std::size_t>(p)] = u;
            force[static_cast<std::size_t>(p)] = f;
        }
    }

    // The slab: a 4 x 6 m plate of 1 m elements, 1.5 m thick, the piles at slab (x, y) =
    // (PCORZ, PCORY); the head state of the final pass over the coupled piles.
    void slab(const Vec6& load, std::vector<Vec6>& disp, std::vector<Vec6>& force) {
        // The load at the origin in slab axes: UX along Z, UY along Y, UZ up; the generalised
        // forces of the slopes ROTX = dw/dx and ROTY = dw/dy are -MY and MZ; ROTZ turns
        // against the run's downward X.
        const double fs[6] = {load(3), load(2), -load(1), -load(5), load(6), -load(4)};
        std::ostringstream o;
        o.precision(17);
        const int nx = 4, ny = 6;
        o << "STIFF SLAB ON SIX PILES\n";
        o << (nx + 1) * (ny + 1) << ' ' << nx * ny << " 1 4 2 0 0 0 0 0 1 0 0 0 " << PILES.NPILE
          << " 1\n";
        o << "1.0 0.0 1.0 0.01 20 1.0e-4\n";
        auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int e = j * nx + i + 1;
                o << e << ' ' << e << " 1 " << node(i, j) << ' ' << node(i + 1, j) << ' '
                  << node(i + 1, j + 1) << ' ' << node(i, j + 1) << '\n';
            }
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                o << node(i, j) << ' ' << node(i, j) << ' ' << -2.0 + i << ' ' << -3.0 + j << '\n';
        o << "1 3.0e10 0.2 1.5\n";
        o << "0 0";
        for (const double v : fs)
            o << ' ' << v;
        o << '\n';
        for (int p = 1; p <= PILES.NPILE; ++p)
            o << PILES.PCORZ(p) << ' ' << PILES.PCORY(p) << '\n';
        const auto d = dir->path();
        test::write_file(d / "stiff.slab", o.str());
        const std::string list = (d / "cslab.dat").string();
        test::write_file(list, "unused\n" + (d / "stiff.slab").string() + "\n" +
                                   (d / "stiff.slabout").string() + "\n" +
                                   (d / "stiff.slabstep").string() + "\n" +
                                   (d / "stiff.slablog").string() + "\n");
        slab_hooks().pile_forces = [&](int k, Vec6& f, const Vec6& p, int& st) {
            PHEADF(k, f, p, st);
            disp[static_cast<std::size_t>(k)] = p;
            force[static_cast<std::size_t>(k)] = f;
        };
        SlabOutcome outcome = SlabOutcome::Failed;
        ASSERT_EQ(SLABFE(list, outcome), 0) << memory_contents(kChLog);
        ASSERT_EQ(outcome, SlabOutcome::Completed);
    }

    std::unique_ptr<test::TempDir> dir;
};

TEST_P(StiffSlab, TheHeadForcesAndSettlementsAreThoseOfTheRigidCap) {
    const auto& c = GetParam();
    Vec6 P;
    for (int i = 1; i <= 6; ++i)
        P(i) = c.load[static_cast<std::size_t>(i - 1)];
    const std::size_t n = static_cast<std::size_t>(PILES.NPILE) + 1;
    std::vector<Vec6> ur(n), fr(n), us(n), fs(n);
    rigid(P, ur, fr);
    slab(P, us, fs);
    // Scales: the largest head force and the largest head moment (torsion aside) of the rigid
    // cap, the largest settlement or lateral movement.
    double fmax = 0.0, mmax = 0.0, umax = 0.0;
    for (std::size_t p = 1; p < n; ++p) {
        for (int i = 1; i <= 3; ++i) {
            fmax = std::max(fmax, std::fabs(fr[p](i)));
            umax = std::max(umax, std::fabs(ur[p](i)));
        }
        for (int i = 5; i <= 6; ++i)
            mmax = std::max(mmax, std::fabs(fr[p](i)));
    }
    ASSERT_GT(fmax, 0.0);
    for (std::size_t p = 1; p < n; ++p) {
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(fs[p](i), fr[p](i), 0.02 * fmax) << c.name << " pile " << p << " F" << i;
        for (int i = 5; i <= 6; ++i)
            EXPECT_NEAR(fs[p](i), fr[p](i), 0.02 * std::max(mmax, 1e-2 * fmax))
                << c.name << " pile " << p << " M" << i;
        EXPECT_NEAR(us[p](1), ur[p](1), 0.02 * umax) << c.name << " pile " << p << " settlement";
    }
}

INSTANTIATE_TEST_SUITE_P(Loads,
                         StiffSlab,
                         testing::Values(Case{"vertical", {3000.0, 0, 0, 0, 0, 0}},
                                         Case{"along Y", {0, 240.0, 0, 0, 0, 0}},
                                         Case{"about Y", {0, 0, 0, 0, 1500.0, 0}},
                                         Case{"about Z", {0, 0, 0, 0, 0, 1500.0}}),
                         [](const auto& i) {
                             std::string s = i.param.name;
                             std::replace(s.begin(), s.end(), ' ', '_');
                             return s;
                         });

} // namespace
} // namespace pc
