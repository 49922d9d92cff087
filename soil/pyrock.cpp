// Rock and a linear soil, on the one-pass frame (depths below the ground line; the cap's level
// only for the load model and printed curves).
// Code 9, weak rock: pur = alpha_r qur b (1 + 1.4 x / b) down to 3b and 5.2 alpha_r qur b
// below (qur the average uniaxial strength, alpha_r = 1 - RQD / 150), the initial line Kir y
// up to ya, then 0.5 pur (y / yrm)^0.25 up to pur, yrm = krm b. Code 6, vuggy limestone, with c
// half the uniaxial strength: 2000 c y up to 0.0004 b, then a line of slope 100 c up to b c at
// 0.0024 b, and b c beyond. Code 12, elastic subgrade: Es b y, cut off at ST b from y = ST / Es
// on when a maximum stress ST is given.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "soil/pyframe.hpp"
#include "soil/soil.hpp"

// The criterion objects are kept and compared byte for byte (pykeep.hpp): none has padding.
#pragma GCC diagnostic error "-Wpadded"
namespace pc {
namespace {

const Format kRockBlock("(/,/,14X,'DEPTH',5X,'DIAM',7X,'C',8X,' PU ',3X,'GAMMA AVG',6X,'KRM',/,"
                        "16X,A2,7X,A2,4X,3(A3,A1,A2,A2,A1,1X),/,"
                        "10X,F10.2,F10.3,3E10.2,E12.3,/,"
                        "37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
const Format kRockPoint("(21X,2E20.3)");
const Format kRockPlotPoint("(1P,2(2X,G15.8))");
const Format kZeroStrength("(/,7X,'--------------------WARNING----------------------',/,"
                           "7X,'THE UNIAXIAL COMPRESION STRENGTH IS 0 FOR WEAK ROCK ',/,"
                           "7X,'ACCORDING TO THE INPUT DATA.',/,"
                           "7X,'PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");

const Format kVuggyBlock("(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,/,"
                         "16X,A2,12X,A2,5X,A3,A1,A2,A2,A1,1X,/,"
                         "10X,F10.2,5X,F10.3,E10.1,/,"
                         "38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
const Format kElastBlock("(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'ST',11X,'ES',/,"
                         "16X,A2,12X,A2,6X,A3,A1,A2,A2,A1,5X,A3,A1,A2,A2,A1,1X,/,"
                         "10X,F10.2,5X,F10.3,E11.2,3X,E11.2,/,/,"
                         "38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
const Format kLinearPlotPoint("(1P,1X,2(G15.8,2X))");

// Multiples of yrm in the default list of weak rock.
constexpr double kRockList[17] = {0.0005, 0.001, 0.003, 0.006, 0.009, 0.02, 0.04, 0.06, 0.08,
                                  0.1,    0.25,  0.5,   0.75,  1.0,   4.0,  8.0,  12.0};

std::string_view first_char(const FString<3>& s) { return s.view().substr(0, 1); }

// The points of codes 6 and 12: channel 32 as the frame writes them, channel 17 in their own
// layout.
void linear_point(double y, double p) {
    WRBLNK(kChEcho, 21);
    WRREAL(kChEcho, 20, 5, y);
    WRREAL(kChEcho, 20, 5, TOKIP(p));
    WREOL(kChEcho);
    write_fmt(kChPlot, kLinearPlotPoint, {y, p});
}

// The modulus at zero deflection of codes 6 and 12: the initial slope over the y-multiplier,
// times the ratio of the multipliers by depth.
double initial_modulus(const FrameNode& n, double slope) {
    double es = slope / n.ymult;
    if (n.depth_set) es = es * n.pm / n.ym;
    return es;
}

// Code 9.
class WeakRock final : public KeptCriterion<WeakRock> {
  public:
    explicit WeakRock(int lay) : lay_(lay) {}

    int family() const override { return 9; }
    FrameShape shape() const override { return kOnePassFrame; }

    // A zero strength below the layer's first node ends the run (status 21); at the first node
    // it gives no resistance.
    bool soil_values(const FrameNode& n, int& ierr) override {
        c_ = 0.5 * SOILC(n.x, ierr);
        if (ierr != 0) return false;
        ar_ = 1.0 - SOILRQD(n.x) / 150.0;
        if (!n.first && c_ < 1e-10) {
            for (const int u : {kChEcho, kChLog}) {
                ChannelLock lock(u);
                write_fmt(u, kZeroStrength, {});
            }
            ierr = 21;
            return false;
        }
        const double running = average_.next(n.first, n.x, c_);
        if (lay_ == 1) {
            cav_ = 0.5 * CAVG(n.x, ierr);
        } else if (n.curve) {
            const double ct = 0.5 * SOILC(LAYERS.LAYTOP(lay_), ierr);
            cav_ = (c_ + ct) / 2.0;
        } else {
            cav_ = running;
        }
        if (ierr != 0) return false;
        gam_ = GAMAVG(n.x, ierr);
        if (ierr != 0) return false;
        krm_ = SOILE50(n.x);
        eir_ = SOILEIR(n.x);
        return true;
    }

    PyEqDepthIn eqdepth_values(const FrameNode&) const override { return PyEqDepthIn{}; }

    void at_depth(const FrameNode& n) override {
        b_ = n.b;
        const double xr = n.zg + 1e-8;
        if (xr <= 3.0 * b_) {
            pur_ = 2.0 * ar_ * cav_ * (b_ + 1.4 * xr);
            kir_ = (100.0 + 400.0 * xr / (3.0 * b_)) * eir_;
        } else {
            pur_ = 10.4 * ar_ * cav_ * b_;
            kir_ = 500.0 * eir_;
        }
        yrm_ = krm_ * b_;
        // Without krm (or without a rock modulus) the quarter-power branch is out of reach:
        // the curve stays on its initial line.
        ya_ = yrm_ > 0.0 && kir_ > 0.0
                  ? std::pow(0.5 * pur_ / (std::pow(yrm_, 0.25) * kir_), 4.0 / 3.0)
                  : std::numeric_limits<double>::infinity();
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        write_list(kChPlot, {n.x});
        write_fmt(kChEcho, kRockBlock,
                  {u.UDEP2,
                   u.USML2,
                   u.UFRP3,
                   u.CSLASH,
                   u.ULEN2,
                   u.CSTAR2,
                   u.CSQ,
                   u.UFRP3,
                   u.CSLASH,
                   u.ULEN2,
                   "  ",
                   " ",
                   u.UFRP3,
                   u.CSLASH,
                   u.UDEP2,
                   u.CSTAR2,
                   first_char(u.CCUBE),
                   TOFT(n.zg),
                   TOMM(n.b),
                   TOKIP(c_),
                   TOKIP(pur_),
                   TOKIP(TOPCF(gam_)),
                   krm_,
                   u.ULEN2,
                   u.UFRP3,
                   u.CSLASH,
                   u.ULEN2});
    }

    double integrated_pu() const override { return pur_; }

    // pur over the pile's node spacing at every node after the layer's first, and over the
    // rest of the layer below its last node.
    double pu_increment(const FrameNode& n) override {
        double inc = n.first ? 0.0 : n.h * pur_;
        if (n.last) inc += (LAYERS.LAYBOT(lay_) - n.x) * pur_;
        return inc;
    }

    double resistance(double y) const override {
        if (y < ya_) return kir_ * y;
        return std::min(pur_, 0.5 * pur_ * std::pow(y / yrm_, 0.25));
    }

    // On the initial line the modulus is Kir, without the multipliers.
    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y < ya_) return kir_;
        return frame_modulus(n, y, p);
    }

    double default_deflection(int k) const override {
        return yrm_ > 0.0 ? kRockList[k - 1] * yrm_ : unscaled_deflection(b_, k);
    }

    void print_point(const FrameNode&, int, double y, double p) const override {
        write_fmt(kChEcho, kRockPoint, {y, TOKIP(p)});
        write_fmt(kChPlot, kRockPlotPoint, {y, p});
    }

  private:
    int lay_;
    [[maybe_unused]] int unused_ =
        0; // No padding: the kept state is compared byte for byte (pykeep.hpp).
    LayerAverage average_;
    double c_ = 0.0, ar_ = 1.0, cav_ = 0.0, gam_ = 0.0, krm_ = 0.0, eir_ = 0.0;
    double b_ = 0.0, pur_ = 0.0, kir_ = 0.0, yrm_ = 0.0, ya_ = 0.0;
};

// Code 6. Its ultimate resistance b c is integrated into PUINT by the frame's rule, so that it
// counts in the equivalent depth of the layers below.
class VuggyLimestone final : public KeptCriterion<VuggyLimestone> {
  public:
    int family() const override { return 6; }
    FrameShape shape() const override { return kOnePassFrame; }

    bool soil_values(const FrameNode& n, int& ierr) override {
        c_ = 0.5 * SOILC(n.x, ierr);
        if (ierr != 0) return false;
        CAVG(n.x, ierr);
        if (ierr != 0) return false;
        GAMAVG(n.x, ierr);
        return ierr == 0;
    }

    PyEqDepthIn eqdepth_values(const FrameNode&) const override { return PyEqDepthIn{}; }

    void at_depth(const FrameNode& n) override {
        b_ = n.b;
        y1_ = 0.0004 * b_;
        p1_ = 2000.0 * c_ * y1_;
        y2_ = 0.0024 * b_; // where the second segment reaches b c
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        write_fmt(kChEcho, kVuggyBlock,
                  {u.UDEP2, u.USML2, u.UFRP3, u.CSLASH, u.ULEN2, u.CSTAR2, u.CSQ, TOFT(n.zg),
                   TOMM(n.b), TOKIP(c_), u.ULEN2, u.UFRP3, u.CSLASH, u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    double integrated_pu() const override { return b_ * c_; }

    // The published criterion holds b c beyond 0.0024 b.
    double resistance(double y) const override {
        if (y < y1_) return 2000.0 * c_ * y;
        if (y < y2_) return p1_ + 100.0 * c_ * (y - y1_);
        return b_ * c_;
    }

    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y < CONSTS.EPS14) return initial_modulus(n, 2000.0 * c_);
        return frame_modulus(n, y, p);
    }

    double default_deflection(int k) const override { return (k - 1) * y2_ / 15.0; }

    void print_point(const FrameNode&, int, double y, double p) const override {
        linear_point(y, p);
    }

  private:
    double c_ = 0.0, b_ = 0.0, y1_ = 0.0, p1_ = 0.0, y2_ = 0.0;
};

// Code 12. The strength column holds the maximum stress ST, the k column the subgrade modulus
// Es (force per length cubed). The cut-off ST b is the ultimate resistance integrated into
// PUINT by the frame's rule (0 where Es gives no resistance); a line without a cut-off has none,
// and the layers below it keep their plain depth (the frame's plain_depth).
class ElasticSubgrade final : public KeptCriterion<ElasticSubgrade> {
  public:
    int family() const override { return 6; }
    FrameShape shape() const override { return kOnePassFrame; }

    bool soil_values(const FrameNode& n, int& ierr) override {
        st_ = SOILC(n.x, ierr);
        if (ierr != 0) return false;
        es_ = SOILK(n.x);
        GAMAVG(n.x, ierr);
        return ierr == 0;
    }

    PyEqDepthIn eqdepth_values(const FrameNode&) const override { return PyEqDepthIn{}; }

    // Es not positive gives no resistance; then no cut-off exists (ST / Es is not formed).
    void at_depth(const FrameNode& n) override {
        b_ = n.b;
        kb_ = es_ > 0.0 ? es_ * b_ : 0.0;
        pmax_ = st_ * b_;
        cut_ = st_ > 0.0 && es_ > 0.0;
        ylim_ = cut_ ? st_ / es_ : 0.0;
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        write_fmt(kChEcho, kElastBlock,
                  {u.UDEP2,    u.USML2,   u.UFRP3,    u.CSLASH,   u.ULEN2,  u.CSTAR2,
                   u.CSQ,      u.UFRP3,   u.CSLASH,   u.ULEN2,    u.CSTAR2, first_char(u.CCUBE),
                   TOFT(n.zg), TOMM(n.b), TOKIP(st_), TOKIP(es_), u.ULEN2,  u.UFRP3,
                   u.CSLASH,   u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    double integrated_pu() const override { return cut_ ? pmax_ : 0.0; }

    double resistance(double y) const override { return cut_ && y >= ylim_ ? pmax_ : kb_ * y; }

    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y == 0.0) return initial_modulus(n, kb_);
        return frame_modulus(n, y, p);
    }

    // Steps of a tenth of ST / Es up to 1.6 ST / Es; b / 320 without a cut-off.
    double default_deflection(int k) const override {
        return cut_ ? (k - 1) * ylim_ / 10.0 : unscaled_deflection(b_, k);
    }

    void print_point(const FrameNode&, int, double y, double p) const override {
        linear_point(y, p);
    }

  private:
    double st_ = 0.0, es_ = 0.0, b_ = 0.0, kb_ = 0.0, pmax_ = 0.0, ylim_ = 0.0;
    bool cut_ = false;
    [[maybe_unused]] char
        unused_tail_[7]{}; // No padding: the kept state is compared byte for byte (pykeep.hpp).
};

} // namespace

// A number of load cycles of exactly 0 becomes 1 for every later reader.
void PYWROCK(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil) {
    reset_cycles(false);
    run_criterion<WeakRock>(PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil},
                            lay);
}

void PYVUGGY(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil) {
    run_criterion<VuggyLimestone>(
        PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil});
}

void PYELAST(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil) {
    run_criterion<ElasticSubgrade>(
        PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil});
}

} // namespace pc
