// Stiff clay criteria. Code 2, stiff clay with free water: ultimate resistance pc = min((2 ca +
// gamma z) b + 2.83 ca z, 11 c b), y50 = e50 b; a static curve of four segments (square root,
// softening from As y50, a falling line from 6 As y50, a residual beyond 18 As y50) and a cyclic
// curve of three (a hump peaking at 0.45 yp, yp = 4.1 Ac y50, a falling line, a residual), both
// cut off by the initial line k z y. Codes 3 and 10, stiff clay without free water: pu =
// min(3 ca b + gamma b z + 0.5 ca z, 9 c b), y50 = 2.5 e50 b, the fourth-root curve 0.5 pu
// (y / y50)^0.25 reaching pu at 16 y50, stretched by 1 + 0.6 log10 N under N load cycles; code
// 10 cut off by k z y. ca is the average strength from the ground surface in layer 1 and the
// running average over the layer's nodes below it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "soil/pyframe.hpp"
#include "soil/soil.hpp"

// The criterion objects are kept and compared byte for byte (pykeep.hpp): none has padding.
#pragma GCC diagnostic error "-Wpadded"
namespace pc {
namespace {

const Format kWetBlock("(/,9X,'DEPTH BELOW GS',6X,'DIAM',8X,'C',9X,'CAVG',6X,'GAMMA',8X,'E50',/,"
                       "15X,A2,13X,A2,5X,2(A3,A1,2A2,A1,2X),A3,A1,2A2,A1,/,"
                       "9X,F10.2,5X,F10.3,3(1X,E10.2),E12.4)");
const Format kWetFactors("(9X,'AS =',F5.2,',',4X,'AC =',F5.2,',',4X,'EQ. DEPTH =',F8.2,1X,A2)");
const Format kWetLabels("(/,37X,'Y,',A2,13X,'P,',A3,A1,A2)");

const Format kDryBlock("(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,'CAVG',6X,'GAMMA',7X,'E50',/,"
                       "16X,A2,12X,A2,5X,3(A3,A1,A2,A2,A1,1X),/,"
                       "10X,F10.2,5X,F10.3,3E10.2,E12.4)");
const Format kEqDepth("(13X,'EQ. DEPTH =',F8.2,1X,A2)");
const Format kDryLabels("(/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");

// Multiples of the default deflection lists: code 2 static (times As y50) and cyclic (times
// yp); codes 3 and 10 (times the reference deflection ymax).
constexpr double kWetStatic[17] = {0.0, 0.5, 1.0, 1.5, 2.0,  2.5,  3.0,  3.5, 4.0,
                                   4.5, 5.0, 5.5, 6.0, 10.0, 14.0, 18.0, 26.0};
constexpr double kWetCyclic[17] = {0.0,  0.05, 0.10, 0.15, 0.20, 0.25, 0.30, 0.35, 0.40,
                                   0.45, 0.50, 0.55, 0.60, 1.0,  1.4,  1.8,  10.0};
constexpr double kDryList[17] = {0.0,   0.00025, 0.0025, 0.0075, 0.02, 0.04, 0.06, 0.10, 0.15,
                                 0.225, 0.30,    0.40,   0.50,   0.65, 0.80, 1.0,  1.2};

// Where e50 stays not positive (the generic unit system has no default) the curves have no
// deflection scale: the layer gives no resistance, and the run says so once per layer.
void warn_missing_e50(int code, int lay) {
    if (std::atomic_ref<int>(PYWARN.KE50WN(lay)).exchange(1) != 0) return;
    warning_block({"STIFF CLAY (SOIL CODE " + fmt_i(code, 0) + "), LAYER " + fmt_i(lay, 0) +
                       ": E50 IS NOT POSITIVE AND NO DEFAULT",
                   "APPLIES IN THESE UNITS; THE LAYER GIVES NO LATERAL SOIL RESISTANCE"});
}

std::string_view first_char(const FString<3>& s) { return s.view().substr(0, 1); }

// Code 2.
class StiffClayWet final : public KeptCriterion<StiffClayWet> {
  public:
    StiffClayWet(int p, int iset, int lay) : p_(p), iset_(iset), lay_(lay) {}

    int family() const override { return 2; }

    bool soil_values(const FrameNode& n, int& ierr) override {
        c_ = SOILC(n.x, ierr);
        if (ierr != 0) return false;
        double ca_layer = average_.next(n.first, n.x, c_);
        if (n.curve) {
            const double ct = SOILC(LAYERS.LAYTOP(lay_), ierr);
            if (ierr != 0) return false;
            ca_layer = (c_ + ct) / 2.0;
        }
        ca_ = lay_ == 1 ? CAVG(n.x, ierr) : ca_layer;
        gam_ = GAMAVG(n.x, ierr);
        if (ierr != 0) return false;
        e50_ = SOILE50(n.x);
        if (e50_ <= 0.0) DEFE50ST(c_, e50_, CONTRL.IUNITS);
        if (!(e50_ > 0.0)) warn_missing_e50(2, lay_);
        k_ = SOILK(n.x);
        if (k_ <= 0.0) DEFKCLAY(c_, k_, CONTRL.IUNITS, CURCAS.ISTATC);
        return true;
    }

    PyEqDepthIn eqdepth_values(const FrameNode& n) const override {
        PyEqDepthIn v;
        v.b = n.b;
        v.c = c_;
        v.ca = ca_;
        v.gam = gam_;
        v.zg = n.zg;
        return v;
    }

    void at_depth(const FrameNode& n) override {
        b_ = n.b;
        z_ = n.z;
        kz_ = k_ * z_;
        const double at = PYPILE.XGRND(p_) + z_;
        as_ = ASCLAY(p_, iset_, at);
        ac_ = ACCLAY(p_, iset_, at);
        const double pct = (2.0 * ca_ + gam_ * z_) * b_ + 2.83 * ca_ * z_;
        pc_ = std::min(pct, 11.0 * c_ * b_);
        y50_ = e50_ * b_;
        yp_ = 4.1 * ac_ * y50_;
        static_ = CURCAS.ISTATC == 1;
        r_ = static_ ? 1.225 * std::sqrt(as_) - 0.411 - 0.75 * as_ : 0.936 * ac_ - 0.418 * ac_;
        scaled_ = y50_ > 0.0;
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        const auto cube = first_char(u.CCUBE);
        write_fmt(kChEcho, kWetBlock,
                  {u.UDEP2,
                   u.USML2,
                   u.UFRP3,
                   u.CSLASH,
                   u.UDEP2,
                   u.CSTAR2,
                   u.CSQ,
                   u.UFRP3,
                   u.CSLASH,
                   u.UDEP2,
                   u.CSTAR2,
                   u.CSQ,
                   u.UFRP3,
                   u.CSLASH,
                   u.UDEP2,
                   u.CSTAR2,
                   cube,
                   TOFT(n.zg),
                   TOMM(n.b),
                   TOKIP(TOPSF(c_)),
                   TOKIP(TOPSF(ca_)),
                   TOKIP(TOPCF(gam_)),
                   e50_});
        write_fmt(kChEcho, kWetFactors, {as_, ac_, TOFT(n.z), u.UDEP2});
        write_fmt(kChEcho, kWetLabels, {u.ULEN2, u.UFRP3, u.CSLASH, u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    double integrated_pu() const override { return pc_; }

    // The trapezoid over consecutive nodes of pc times the residual ratio; the previous pc
    // carries over from the cap pass into the pile pass.
    double pu_increment(const FrameNode& n) override {
        const double inc = (pc_prev_ + pc_) / 2.0 * r_ * n.trib;
        pc_prev_ = pc_;
        return inc;
    }

    double resistance(double y) const override {
        if (!scaled_) return 0.0;
        if (y < CONSTS.EPS14) return kz_ * y;
        return std::min(static_ ? static_curve(y) : cyclic_curve(y), kz_ * y);
    }

    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y < CONSTS.EPS14) return scaled_ ? kz_ : 0.0;
        return frame_modulus(n, y, p);
    }

    double default_deflection(int k) const override {
        if (!scaled_) return unscaled_deflection(b_, k);
        return static_ ? kWetStatic[k - 1] * as_ * y50_ : kWetCyclic[k - 1] * yp_;
    }

  private:
    double static_curve(double y) const {
        const double root = 0.5 * pc_ * std::sqrt(y / y50_);
        const double ay = as_ * y50_;
        if (y <= ay) return root;
        if (y <= 6.0 * ay) return root - 0.055 * pc_ * std::pow(y / ay - 1.0, 1.25);
        const double start = 0.5 * pc_ * std::sqrt(6.0 * as_) - 0.411 * pc_;
        if (y <= 18.0 * ay) return start - 0.0625 * pc_ * (y - 6.0 * ay) / y50_;
        return start - 0.75 * as_ * pc_;
    }

    double cyclic_curve(double y) const {
        if (y <= 0.6 * yp_) {
            const double h = 0.45 * yp_;
            return ac_ * pc_ * (1.0 - std::pow(std::fabs((y - h) / h), 2.5));
        }
        if (y <= 1.8 * yp_) return 0.936 * ac_ * pc_ - 0.085 * pc_ * (y - 0.6 * yp_) / y50_;
        return 0.936 * ac_ * pc_ - 0.102 * pc_ * yp_ / y50_;
    }

    int p_, iset_, lay_;
    [[maybe_unused]] int unused_ =
        0; // No padding: the kept state is compared byte for byte (pykeep.hpp).
    LayerAverage average_;
    double c_ = 0.0, ca_ = 0.0, gam_ = 0.0, e50_ = 0.0, k_ = 0.0;
    double b_ = 0.0, z_ = 0.0, kz_ = 0.0, as_ = 0.0, ac_ = 0.0, pc_ = 0.0, y50_ = 0.0, yp_ = 0.0;
    double r_ = 0.0, pc_prev_ = 0.0;
    bool static_ = true, scaled_ = false;
    [[maybe_unused]] char unused_tail_[6]{};
};

// Codes 3 and 10.
class StiffClayDry final : public KeptCriterion<StiffClayDry> {
  public:
    StiffClayDry(int code, int lay) : code_(code), lay_(lay) {
        // Fewer than one cycle (an input that asks for none) counts as one: the static curve.
        if (CURCAS.ISTATC != 1) log_cycles_ = std::log10(std::max(load_cycles(), 1.0));
    }

    int family() const override { return code_; }

    bool soil_values(const FrameNode& n, int& ierr) override {
        c_ = SOILC(n.x, ierr);
        if (ierr != 0) return false;
        const double ca_surface = CAVG(n.x, ierr);
        gam_ = GAMAVG(n.x, ierr);
        if (ierr != 0) return false;
        e50_ = SOILE50(n.x);
        if (e50_ <= 0.0) DEFE50ST(c_, e50_, CONTRL.IUNITS);
        double ca_layer = average_.next(n.first, n.x, c_);
        if (n.curve) {
            const double ct = SOILC(LAYERS.LAYTOP(lay_), ierr);
            if (ierr != 0) return false;
            ca_layer = (c_ + ct) / 2.0;
        }
        ca_ = lay_ == 1 ? ca_surface : ca_layer;
        ca_layer_ = ca_layer;
        if (!(e50_ > 0.0)) warn_missing_e50(code_, lay_);
        if (code_ == 10) {
            k_ = SOILK(n.x);
            if (k_ <= 0.0) DEFKCLAY(c_, k_, CONTRL.IUNITS, CURCAS.ISTATC);
        }
        return true;
    }

    PyEqDepthIn eqdepth_values(const FrameNode& n) const override {
        PyEqDepthIn v;
        v.b = n.b;
        v.c = c_;
        v.ca = ca_layer_;
        v.gam = gam_;
        v.zg = n.zg;
        return v;
    }

    void at_depth(const FrameNode& n) override {
        const double b = n.b;
        const double z = n.z;
        b_ = b;
        pu_ = std::min(3.0 * ca_ * b + gam_ * b * z + 0.5 * ca_ * z, 9.0 * c_ * b);
        y50_ = 2.5 * e50_ * b;
        static_ = CURCAS.ISTATC == 1;
        ymax_ = static_ ? 16.0 * y50_ : (16.0 + 9.6 * log_cycles_) * y50_;
        stretch_ = 1.0 + 0.6 * log_cycles_;
        kz_ = code_ == 10 ? k_ * z : 0.0;
        scaled_ = y50_ > 0.0;
        es0_ = scaled_ ? 0.5 * pu_ * std::pow(y50_ / small_deflection(), 0.75) / y50_ : 0.0;
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        write_fmt(kChEcho, kDryBlock,
                  {u.UDEP2,
                   u.USML2,
                   u.UFRP3,
                   u.CSLASH,
                   u.UDEP2,
                   u.CSTAR2,
                   u.CSQ,
                   u.UFRP3,
                   u.CSLASH,
                   u.UDEP2,
                   u.CSTAR2,
                   u.CSQ,
                   u.UFRP3,
                   u.CSLASH,
                   u.UDEP2,
                   u.CSTAR2,
                   first_char(u.CCUBE),
                   TOFT(n.zg),
                   TOMM(n.b),
                   TOKIP(TOPSF(c_)),
                   TOKIP(TOPSF(ca_)),
                   TOKIP(TOPCF(gam_)),
                   e50_});
        write_fmt(kChEcho, kEqDepth, {TOFT(n.z), u.UDEP2});
        write_fmt(kChEcho, kDryLabels, {u.ULEN2, u.UFRP3, u.CSLASH, u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    double integrated_pu() const override { return pu_; }

    // The curve value also below the small deflection (and so at the cap level whatever the
    // deflection).
    double resistance(double y) const override {
        if (!scaled_) return 0.0;
        double p = 0.0;
        if (static_)
            p = y <= ymax_ ? 0.5 * pu_ * std::pow(y / y50_, 0.25) : pu_;
        else
            p = std::min(0.5 * pu_ * std::pow(y / (stretch_ * y50_), 0.25), pu_);
        if (code_ == 10) p = std::min(p, kz_ * y);
        return p;
    }

    // Below the small deflection: the static curve's secant there (code 3) or the initial
    // modulus (code 10).
    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y < small_deflection()) return code_ == 10 ? (scaled_ ? kz_ : 0.0) : es0_;
        return frame_modulus(n, y, p);
    }

    double default_deflection(int k) const override {
        return scaled_ ? kDryList[k - 1] * ymax_ : unscaled_deflection(b_, k);
    }

  private:
    int code_, lay_;
    double log_cycles_ = 0.0;
    LayerAverage average_;
    double c_ = 0.0, ca_ = 0.0, ca_layer_ = 0.0, gam_ = 0.0, e50_ = 0.0, k_ = 0.0;
    double b_ = 0.0, pu_ = 0.0, y50_ = 0.0, ymax_ = 0.0, stretch_ = 1.0, kz_ = 0.0, es0_ = 0.0;
    bool static_ = true, scaled_ = false;
    [[maybe_unused]] char
        unused_tail_[6]{}; // No padding: the kept state is compared byte for byte (pykeep.hpp).
};

} // namespace

void PYSTWET(int iset,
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
    run_criterion<StiffClayWet>(
        PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil}, p, iset, lay);
}

void PYSTDRY(int iset,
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
    run_criterion<StiffClayDry>(
        PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil}, 3, lay);
}

void PYSTDRYK(int iset,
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
    run_criterion<StiffClayDry>(
        PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil}, 10, lay);
}

} // namespace pc
