#pragma once
// A small model for the echo of the curves, moment-curvature sets and reduction factors: the
// pile table and the property and section values that the earlier echo steps build are filled
// directly, the reports go to memory channels, and the curve generators and reduction-factor
// routines can be replaced by doubles (restored after each test).
#include <string>
#include <vector>

#include "axial/axial.hpp"
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "input/input.hpp"
#include "solve/solve.hpp"
#include "tests/support.hpp"

namespace pc::test {

// One pile of the model: property, load-settlement curve (0 generated), its generated number,
// and the same for the torque-rotation curve.
struct ModelPile {
    int prop = 1;
    int ls = 0;
    int lsgen = 1;
    int tr = 0;
    int trgen = 1;
};

// A call of a curve generator as a double records it.
struct BranchCall {
    int pp, pass, w, p;
    bool operator==(const BranchCall&) const = default;
};

// The points of the double below: force(i) = 100 p + 10 pass + i, motion(i) = 0.01 i + 0.1 pass.
inline double force_of(int p, int pass, int i) { return 100.0 * p + 10.0 * pass + i; }
inline double motion_of(int pass, int i) { return 0.01 * i + 0.1 * pass; }

class EchoCurvesFixture : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        for (const int ch : {kChEcho, kChPlot, kChLog, kChResults})
            open_memory(ch);
        FILES.FNAMES(run_file_index(kChInput)) = "input.dat";
        FILES.FNAMES(run_file_index(kChLSDump)) = (dir() / "run.lsdump").string();
        units(1, 1);
        CONTRL.IANTYP = 3;
        TABLEF.NLAYIN = 1;
    }
    void TearDown() override { RunFixture::TearDown(); }

    static void units(int iunits, int kips) {
        CONTRL.IUNITS = iunits;
        CONTRL.IKIPS = kips;
        UNITLB(iunits == 2 ? -1 : iunits, kips);
    }

    static void piles(const std::vector<ModelPile>& ps, int nprop = 2) {
        auto& t = PILES;
        t.NPILE = static_cast<int>(ps.size());
        for (int p = 1; p <= t.NPILE; ++p) {
            const auto& m = ps[static_cast<std::size_t>(p - 1)];
            t.IPPROP(p) = m.prop;
            t.ILSCRV(p) = m.ls;
            t.ILSGEN(p) = m.lsgen;
            t.ITRCRV(p) = m.tr;
            t.ITRGEN(p) = m.trgen;
        }
        TABLEE.NPPROP = nprop;
    }

    static void ls_representatives(const std::vector<int>& reps) {
        REPPIL.NLSGN = static_cast<int>(reps.size());
        for (int w = 1; w <= REPPIL.NLSGN; ++w)
            REPPIL.LSGPIL(w) = reps[static_cast<std::size_t>(w - 1)];
    }
    static void tr_representatives(const std::vector<int>& reps) {
        REPPIL.NTRGN = static_cast<int>(reps.size());
        for (int w = 1; w <= REPPIL.NTRGN; ++w)
            REPPIL.TRGPIL(w) = reps[static_cast<std::size_t>(w - 1)];
    }

    // A double of the generators: nine points per branch that tell the representative pile and
    // the pass apart (force_of, motion_of).
    static HeadCurveBranch nine_points(std::vector<BranchCall>* calls) {
        return [calls](int pp, int pass, int w, int p, int&, int& n, BranchPoints& f,
                       BranchPoints& u) {
            if (calls) calls->push_back({pp, pass, w, p});
            n = 9;
            for (int i = 1; i <= n; ++i) {
                f(i) = force_of(p, pass, i);
                u(i) = motion_of(pass, i);
            }
        };
    }

    static std::string echo() { return memory_contents(kChEcho); }
    static std::string plot() { return memory_contents(kChPlot); }
    static std::string log() { return memory_contents(kChLog); }
};

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace pc::test
