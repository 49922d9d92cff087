// Sand criteria. Code 4: the ultimate resistance ps of a wedge (at the effective depth z) or of
// flow around the pile (at the depth below the ground line zg), whichever is smaller; pu = A ps
// at yu = 3b/80, pm = B ps at ym = b/60, with A and B read against z / b; the curve is the
// initial line k z y, a parabola C y^(1/n) up to ym, a straight line to (yu, pu) and pu beyond,
// every branch capped by k z y. Code 8 (API sand): pu from the coefficients C1, C2, C3, A =
// max(0.9, 3 - 0.8 z / b) under static loading and 0.9 under cyclic, and p = A pu tanh(k z y /
// (A pu)). Angles in radians.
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

const Format kSandBlock("(/,11X,'DEPTH BELOW GS',6X,'DIAM',6X,'PHI',5X,'GAMMA',10X,'A',9X,'B',"
                        "15X,'PCT',7X,'PCD',/,17X,A2,13X,A2,13X,A3,A1,A2,A2,A1,/,"
                        "10X,F10.2,5X,2F10.2,E10.2,2F10.2,10X,2E10.2)");
const Format kApiBlock("(/,/,5X,'DEPTH',6X,'DIAM',6X,'PHI',2X,'GAMMA AVG',8X,'A',9X,'B',5X,'PCT',"
                       "7X,'PCD',/,7X,A2,8X,A2,12X,A3,A1,A2,A2,A1,/,"
                       "2F10.2,F10.1,E10.3,2F10.2,2E10.3)");
const Format kEqDepth("(13X,'EQ. DEPTH =',F8.2,1X,A2)");
const Format kSandLabels("(/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
const Format kApiLabels("(/,37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
const Format kApiPlotPoint("(1P,2(2X,G15.8))");
const Format kZeroPhi("(/,7X,'--------------------WARNING----------------------',/,"
                      "7X,'THE FRICTION ANGLE IS 0 FOR SAND ACCORING TO THE INPUT',/,"
                      "7X,'DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");

// A and B of the sand criterion against depth over width (abscissae sand_ratios()).
FArray1<double, 10> table(const double (&v)[10]) {
    FArray1<double, 10> t{};
    for (int k = 1; k <= 10; ++k)
        t(k) = v[k - 1];
    return t;
}
const FArray1<double, 10> kAStatic =
    table({2.83, 2.48, 2.11, 1.76, 1.48, 1.23, 1.06, 0.90, 0.88, 0.88});
const FArray1<double, 10> kBStatic =
    table({2.14, 1.83, 1.54, 1.27, 1.05, 0.86, 0.71, 0.53, 0.50, 0.50});
const FArray1<double, 10> kACyclic =
    table({0.75, 0.93, 1.07, 1.11, 1.03, 0.98, 0.94, 0.90, 0.88, 0.88});
const FArray1<double, 10> kBCyclic =
    table({0.53, 0.72, 0.83, 0.86, 0.82, 0.77, 0.70, 0.55, 0.55, 0.55});

constexpr double kK0 = kSandK0;
using Angles = SandAngles;

double degrees(double phi) { return phi * 180.0 / CONSTS.PI; }

// Code 4.
class Sand final : public KeptCriterion<Sand> {
  public:
    Sand(int p, int iset) : p_(p), iset_(iset) {}

    int family() const override { return 4; }

    bool soil_values(const FrameNode& n, int& ierr) override {
        gam_ = GAMAVG(n.x, ierr);
        if (ierr != 0) return false;
        const double phi = SOILPHI(n.x, ierr);
        if (ierr != 0) return false;
        phi_ = phi; // the angle terms are depth terms: at_depth forms them
        k_ = SOILK(n.x);
        if (k_ <= 0.0) DEFKSAND(phi, gam_, k_, CONTRL.IUNITS);
        return true;
    }

    PyEqDepthIn eqdepth_values(const FrameNode& n) const override {
        return sand_eqdepth(n, gam_, Angles(phi_));
    }

    void at_depth(const FrameNode& n) override {
        ang_ = Angles(phi_);
        const double b = n.b;
        const double z = n.z;
        const double tb = std::tan(ang_.beta), ta = std::tan(ang_.alpha);
        const double tp = std::tan(ang_.phi), sb = std::sin(ang_.beta);
        const double tbp = std::tan(ang_.beta - ang_.phi);
        pst_ = gam_ * z *
               (kK0 * z * tp * sb / (tbp * std::cos(ang_.alpha)) + tb / tbp * (b + z * tb * ta) +
                kK0 * z * tb * (tp * sb - ta) - ang_.ka * b);
        const double tb4 = std::pow(tb, 4.0);
        psd_ = b * n.zg * gam_ * (ang_.ka * (std::pow(tb, 8.0) - 1.0) + kK0 * tp * tb4);
        const double ps = std::min(pst_, psd_);
        const double at = PYPILE.XGRND(p_) + z;
        a_ = COEFZB(p_, iset_, at, sand_a_table(CURCAS.ISTATC), sand_ratios());
        b_coef_ = COEFZB(p_, iset_, at, sand_b_table(CURCAS.ISTATC), sand_ratios());
        pu_ = a_ * ps;
        yu_ = 3.0 * b / 80.0;
        ym_ = b / 60.0;
        pm_ = b_coef_ * ps;
        kz_ = k_ * z;
        // A zero friction angle (or unit weight) leaves no resistance to mobilise: the curve is
        // zero at every deflection instead of a parabola of undefined exponent. A value that is
        // not a number is not zero: it reaches the frame's check of pu and of the curve.
        zero_ = pm_ <= 0.0 || pu_ <= pm_;
        yk_ = 2.0 * b;
        if (z > 0.0 && !zero_) {
            m_ = (pu_ - pm_) / (yu_ - ym_);
            n_ = pm_ / (m_ * ym_);
            c_ = pm_ / std::pow(ym_, 1.0 / n_);
            yk_ = kz_ > 0.0 ? std::pow(c_ / kz_, n_ / (n_ - 1.0))
                            : std::numeric_limits<double>::infinity();
        }
        if (z <= 0.0) zero_ = true;
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        write_fmt(kChEcho, kSandBlock,
                  {u.UDEP2, u.USML2, u.UFRP3, u.CSLASH, u.UDEP2, u.CSTAR2,
                   u.CCUBE.view().substr(0, 1), TOFT(n.zg), TOMM(n.b), degrees(ang_.phi),
                   TOKIP(TOPCF(gam_)), a_, b_coef_, TOKIP(pst_), TOKIP(psd_)});
        write_fmt(kChEcho, kEqDepth, {TOFT(n.z), u.UDEP2});
        write_fmt(kChEcho, kSandLabels, {u.ULEN2, u.UFRP3, u.CSLASH, u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    double integrated_pu() const override { return pu_; }

    double resistance(double y) const override {
        if (zero_) return 0.0;
        const double line = kz_ * y;
        if (y < ym_) return y <= yk_ ? line : std::min(c_ * std::pow(y, 1.0 / n_), line);
        if (y < yu_) return std::min(pm_ + m_ * (y - ym_), line);
        return std::min(pu_, line);
    }

    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y < CONSTS.EPS14) return zero_ ? 0.0 : kz_;
        return frame_modulus(n, y, p);
    }

    double default_deflection(int k) const override {
        const double d = yk_ <= ym_ ? yk_ : ym_ / 10.0;
        if (k == 1) return 0.0;
        if (k == 2) return d / 2.0;
        if (k == 3) return d;
        if (k <= 12) return d + (k - 3) * (ym_ - d) / 10.0;
        switch (k) {
        case 13:
            return ym_;
        case 14:
            return (yu_ + 2.0 * ym_) / 3.0;
        case 15:
            return (2.0 * yu_ + ym_) / 3.0;
        case 16:
            return yu_;
        default:
            return 1.2 * yu_;
        }
    }

  private:
    int p_, iset_;
    Angles ang_{0.0};
    double phi_ = 0.0;
    double gam_ = 0.0, k_ = 0.0;
    double pst_ = 0.0, psd_ = 0.0, a_ = 0.0, b_coef_ = 0.0, pu_ = 0.0, pm_ = 0.0, yu_ = 0.0;
    double ym_ = 0.0, kz_ = 0.0, m_ = 0.0, n_ = 1.0, c_ = 0.0, yk_ = 0.0;
    bool zero_ = true;
    [[maybe_unused]] char
        unused_tail_[7]{}; // No padding: the kept state is compared byte for byte (pykeep.hpp).
};

// Code 8.
class ApiSand final : public KeptCriterion<ApiSand> {
  public:
    int family() const override { return 8; }

    // A zero friction angle below the layer's first node ends the run (status 30); at the
    // first node it gives no resistance.
    bool soil_values(const FrameNode& n, int& ierr) override {
        gam_ = GAMAVG(n.x, ierr);
        if (ierr != 0) return false;
        c_ = SOILC(n.x, ierr);
        if (ierr != 0) return false;
        const double phi = SOILPHI(n.x, ierr);
        if (ierr != 0) return false;
        if (!n.first && phi < 1e-10) {
            for (const int u : {kChLog, kChEcho}) {
                ChannelLock lock(u);
                write_fmt(u, kZeroPhi, {});
            }
            ierr = 30;
            return false;
        }
        phi_ = phi; // the angle terms are depth terms: at_depth forms them
        k_ = SOILK(n.x);
        if (k_ <= 0.0) DEFKSAND(phi, gam_, k_, CONTRL.IUNITS);
        return true;
    }

    PyEqDepthIn eqdepth_values(const FrameNode& n) const override {
        PyEqDepthIn v = sand_eqdepth(n, gam_, Angles(phi_));
        v.c = c_;
        return v;
    }

    void at_depth(const FrameNode& n) override {
        ang_ = Angles(phi_);
        b_ = n.b;
        const double z = n.z;
        const double tb = std::tan(ang_.beta), ta = std::tan(ang_.alpha);
        const double tp = std::tan(ang_.phi);
        const double c1 =
            tb * (tb * tb * ta +
                  kK0 * (tp * std::sin(ang_.beta) * (1.0 / std::cos(ang_.alpha) + 1.0) - ta));
        const double c2 = tb * tb - ang_.ka;
        const double c3 = std::pow(tb, 4.0) * (tb * tb + kK0 * tp) - ang_.ka;
        pus_ = (c1 * z + c2 * b_) * gam_ * n.zg;
        pud_ = c3 * b_ * gam_ * n.zg;
        // The wedge down to the depth (C3 - C2) b / C1 where it meets the flow-around value.
        const double pu = z * c1 <= (c3 - c2) * b_ ? pus_ : pud_;
        a_ = CURCAS.ISTATC == 1 ? std::max(0.9, 3.0 - 0.8 * z / b_) : 0.9;
        apu_ = a_ * pu;
        kz_ = k_ * z;
        // Without a depth, a modulus or a resistance the curve is zero at every deflection.
        y0_ = z >= 1e-10 && kz_ > 0.0 && apu_ > 0.0 ? apu_ / kz_ : 0.0;
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        write_fmt(kChEcho, kApiBlock,
                  {u.UDEP2, u.USML2, u.UFRP3, u.CSLASH, u.UDEP2, u.CSTAR2,
                   u.CCUBE.view().substr(0, 1), TOFT(n.zg), TOMM(n.b), degrees(ang_.phi),
                   TOKIP(TOPCF(gam_)), a_, 0.0, TOKIP(pus_), TOKIP(pud_)});
        write_fmt(kChEcho, kEqDepth, {TOFT(n.z), u.UDEP2});
        write_fmt(kChEcho, kApiLabels, {u.ULEN2, u.UFRP3, u.CSLASH, u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    double integrated_pu() const override { return apu_; }

    double resistance(double y) const override {
        return y0_ > 0.0 ? apu_ * std::tanh(y / y0_) : 0.0;
    }

    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y < CONSTS.EPS14) return apu_ > 0.0 && kz_ > 0.0 ? kz_ : 0.0;
        return frame_modulus(n, y, p);
    }

    // Up to and beyond the deflections where p reaches 0.95, 0.99 and 0.9999 of A pu.
    double default_deflection(int k) const override {
        if (!(y0_ > 0.0)) return unscaled_deflection(b_, k);
        const double y95 = 1.8317807 * y0_, y99 = 2.646653 * y0_, y4 = 4.951636 * y0_;
        if (k <= 10) return (k - 1) * y95 / 10.0;
        switch (k) {
        case 11:
            return y95;
        case 12:
            return (y95 + y99) / 2.0;
        case 13:
            return y99;
        case 14:
            return (y4 + 2.0 * y99) / 3.0;
        case 15:
            return (2.0 * y4 + y99) / 3.0;
        case 16:
            return y4;
        default:
            return 1.2 * y4;
        }
    }

    void print_point(const FrameNode&, int, double y, double p) const override {
        WRBLNK(kChEcho, 21);
        WRREAL(kChEcho, 20, 5, y);
        WRREAL(kChEcho, 20, 5, TOKIP(p));
        WREOL(kChEcho);
        write_fmt(kChPlot, kApiPlotPoint, {y, p});
    }

  private:
    Angles ang_{0.0};
    double phi_ = 0.0;
    double gam_ = 0.0, c_ = 0.0, k_ = 0.0, b_ = 0.0;
    double pus_ = 0.0, pud_ = 0.0, a_ = 0.0, apu_ = 0.0, kz_ = 0.0, y0_ = 0.0;
};

} // namespace

SandAngles::SandAngles(double phi_rad)
    : phi(phi_rad), alpha(phi_rad / 2.0), beta(CONSTS.PI / 4.0 + phi_rad / 2.0) {
    const double t = std::tan(CONSTS.PI / 4.0 - phi_rad / 2.0);
    ka = t * t;
}

PyEqDepthIn sand_eqdepth(const FrameNode& n, double gam, const SandAngles& a) {
    PyEqDepthIn v;
    v.b = n.b;
    v.gam = gam;
    v.phi = a.phi;
    v.alpha = a.alpha;
    v.beta = a.beta;
    v.k0 = kSandK0;
    v.ka = a.ka;
    const double tb = std::tan(a.beta);
    v.tan2beta = tb * tb;
    v.zg = n.zg;
    v.ratios = &sand_ratios();
    return v;
}

const FArray1<double, 10>& sand_a_table(int istatc) { return istatc == 1 ? kAStatic : kACyclic; }
const FArray1<double, 10>& sand_b_table(int istatc) { return istatc == 1 ? kBStatic : kBCyclic; }

void PYSAND(int iset,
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
    run_criterion<Sand>(PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil}, p,
                        iset);
}

void PYAPISND(int iset,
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
    run_criterion<ApiSand>(PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil});
}

} // namespace pc
